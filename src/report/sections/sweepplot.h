// The picture of a one-field sweep: Ym at the slab edge (inches on the left
// axis, cm on the right) against the varied field, swell and shrink told
// apart, failed combinations marked on the axis. Drawn on the report's page
// interface, so the SVG, PNG and PDF files and the tests share one drawing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/sections/reportpage.h"

namespace morvik {

// The figure is 10 by 6.5 inches, in twips from its top-left corner.
inline constexpr double kSweepPlotWidth = 14400;
inline constexpr double kSweepPlotHeight = 9360;

struct SweepPoint {
    double X = 0;            // the varied field's value, in its own unit
    bool Completed = false;  // false: an input rule failed or the analysis stopped
    bool Swell = false;      // edge lift; otherwise centre lift (shrink)
    double YmCm = 0;         // Ym at the slab edge, cm (negative for shrink)
};

struct SweepPlot {
    std::string Title;   // the project's name
    std::string XLabel;  // the field with its unit ("DepthEqSuction (ft)")
    std::string Fixed;   // the inputs set for the study ("EmOption = 1"), or empty
    std::vector<SweepPoint> Points;  // in the order of the sweep

    // A Monte Carlo sweep (Samples true) draws, in place of Points, the
    // histogram of Ym at the slab edge and its cumulative curve.
    bool Samples = false;
    std::vector<double> SwellCm, ShrinkCm;  // Ym of each completed sample, cm, as magnitudes
    size_t Failed = 0;                      // samples without a result
    double LimitCm = 0;                     // the limit marked on the axis, cm; 0: none
};

// Round ticks for an axis from lo to hi: a step of 1, 2 or 5 times a power
// of ten giving about `count` ticks, the decimals that step needs, and the
// span from..to of whole steps that holds lo..hi. The pictures share it.
struct Ticks {
    double from, to, step;
    int decimals;
};
Ticks NiceTicks(double lo, double hi, int count);

// Draws the whole figure on page (one page, nothing else drawn on it): the
// points against the field, or for samples the distribution of Ym.
void DrawSweepPlot(ReportPage& page, const SweepPlot& plot);

// The distribution figure of a Monte Carlo sweep (DrawSweepPlot draws it
// when plot.Samples): a histogram of Ym in inches (cm along the top), swell
// and shrink as outlined bars of their own colours, and the share of samples
// at or below each Ym as a curve against the right axis (0..100%), one per
// movement; the limit, when given, as a dashed vertical line.
void DrawSweepDistribution(ReportPage& page, const SweepPlot& plot);

}  // namespace morvik
