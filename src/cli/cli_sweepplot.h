// The picture of a one-field sweep: Ym at the slab edge (inches on the left,
// cm on the right) against the varied field, swell and shrink told apart,
// failed combinations marked on the axis. Written as SVG text.
#pragma once

#include <string>
#include <vector>

namespace morvik {

struct SweepPoint {
    double X = 0;
    bool Completed = false;
    bool Swell = false;
    double YmCm = 0;
};

// title: the project name; xLabel: the field with its unit ("DepthEqSuction
// (ft)"); fixed: the inputs set for the study ("EmOption = 1"), or empty.
std::string SweepPlotSvg(const std::string& title, const std::string& xLabel, const std::string& fixed,
                         const std::vector<SweepPoint>& points);

}  // namespace morvik
