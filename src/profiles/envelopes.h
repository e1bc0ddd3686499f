// Suction envelopes at the slab edge (or at the distant location of a
// horizontal barrier, tree or flower bed): the seasonal envelopes decaying
// layer by layer towards the constant-suction profile, the measured profile,
// and the vertical moisture barrier. Z is the grid (cm), num its last index,
// Hm the constant-suction profile on it; depths and bDepth come in the unit
// shown (cm, or ft in English units) and are converted to cm here.
#pragma once

#include <string>

#include "model/messages.h"
#include "model/project.h"
#include "profiles/depthgrid.h"

namespace morvik {

// Outcome of a computation step that has no failure handler of its own: Ok,
// or the text that must stop the analysis (it names the layer or quantity).
struct StepStatus {
    bool Ok = true;
    std::string Error;
};

// Default Dry Design Envelope into Hmax, surface suction DLS (pF). Fails
// (Hmax partly written) when a layer reached has AlphaMean <= 0.
StepStatus CalcDryLimitProfile(const Project& p, ProfileSpan Hmax, ConstProfileSpan Hm,
                               ConstProfileSpan Z, double DLS, int num, double bDepth);

// Default Wet Design Envelope into Hmin, surface suction WLS (pF).
StepStatus CalcWetLimitProfile(const Project& p, ProfileSpan Hmin, ConstProfileSpan Hm,
                               ConstProfileSpan Z, double WLS, int num, double bDepth);

// Tree Envelope into Hmax: TSuction (pF) held down to the root depth TDepth,
// decaying below it.
StepStatus CalcTreeProfile(const Project& p, ProfileSpan Hmax, ConstProfileSpan Hm,
                           ConstProfileSpan Z, double TSuction, double TDepth, int num,
                           double bDepth);

// Flower Bed Envelope into Hmin: FBSuction (pF) held down to the wetting
// depth FBDepth, decaying below it.
StepStatus CalcFBProfile(const Project& p, ProfileSpan Hmin, ConstProfileSpan Hm,
                         ConstProfileSpan Z, double FBSuction, double FBDepth, int num,
                         double bDepth);

// Measured Suction Profile into Hmeasured from points 0..pts.Count-1 (depths
// in the unit shown), linear in depth between points, the deepest suction
// held below the deepest point. A second point still at depth 0 leaves
// Hmeasured unchanged. A repeated depth further down reports the box
// "Change depth of added layer." (no title, no icon) to sink and returns
// false with the profile computed so far.
bool CalcMSuctionProfile(const Project& p, const MeasuredPoints& pts, ProfileSpan Hmeasured,
                         ConstProfileSpan Z, int num, ConstProfileSpan Hm, double bDepth,
                         MessageSink& sink);

// Vertical barrier: P[d] = Hm[d] for d = 0, 1, ... while Z[d] <= bDepth (cm),
// never past num. Nothing happens when bDepthCm is 0.
void ApplyVerticalBarrier(ProfileSpan P, ConstProfileSpan Hm, ConstProfileSpan Z, int num,
                          double bDepthCm);

}  // namespace morvik

namespace morvik {

// Surface suctions of the envelopes chosen for the input diagrams: ISuction
// becomes IDDSuction for a dry envelope (curIProfile 0), IDWSuction for a
// wet one (1), 0 for a constant or measured profile (4, 5), and is left as
// it was for a tree or flower bed (2, 3); FSuction likewise from curFProfile
// and the final fields.
void DetermineSuctionValues(const Project& p, int curIProfile, int curFProfile, double& ISuction,
                            double& FSuction);

// The suction handed to the Em diagram: 0 for a dry or wet envelope (kind 0
// or 1), left as it was otherwise.
void DetermineEmSuctionValues(int kind, double& suction);

}  // namespace morvik
