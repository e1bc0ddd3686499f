// Edge moisture variation distance Em: typed in, from the PTI 2nd-edition
// chart, or by the PTI 3rd-edition method (moisture index and a
// depth-weighted Ff x alpha). Lengths in the unit shown (cm or ft); the chart
// library answers in feet.
#pragma once

#include <optional>
#include <string>

#include "model/messages.h"
#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik {

// The depth-weighted Ff x alpha of the 3rd-edition method: the top third of
// the points down to DepthEqSuction weighs 3, the middle third 2, the bottom
// third 1 (5 cm or 0.1 ft steps; a depth on a boundary belongs to the lower
// layer). Count is the number of points N; Ok false when N is 0 or above 1000.
struct EmWeights {
    bool Ok = true;
    int Count = 0;
    double Shrink = 0;  // weighted Ff x AlphaShrink
    double Swell = 0;   // weighted Ff x AlphaSwell
};
EmWeights CalcEmWeights(const Project& p);

// Sets EmCenter and EmEdge (and, for the 3rd edition, EmCenterTMI, EmEdgeTMI,
// EmCenterUD, EmEdgeUD) by EmOption from the current inputs and the layer
// alphas as CalcSoilParams last left them. Returns nothing when Em is usable,
// else the message that must stop the analysis or the Em button: a chart
// function missing from lib, a depth grid the 3rd-edition weighting cannot
// take, or a chart that gave an Em of 0 or less (ChartEmMissingMessage).
std::optional<Message> CalcEm(Project& p, const LookupLibrary& lib);

// True when EmOption is a chart method and EmCenter or EmEdge is 0 or less.
bool ChartEmMissing(const Project& p);

// The message for an Em of 0 or less from a chart (no chart table installed,
// or the index outside the digitised range): names the chart and the lift,
// and suggests user-input Em. Title, text ("\r" between lines), error icon.
Message ChartEmMissingMessage(const Project& p);

}  // namespace morvik
