// The depth grid (cm) and the constant-suction profile every other profile is
// built on. Round5CM lives in model/units.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/messages.h"
#include "model/project.h"

namespace morvik {

using ProfileSpan = std::span<double, kMaxPoints>;
using ConstProfileSpan = std::span<const double, kMaxPoints>;

// Failure codes of the profile procedures, shown as "Analysis Error ( 2 - code )".
enum ProfileFailure : int {
    kFailBoundaryIndex = 1,  // the walk needed a layer boundary below the eleventh
    kFailPointIndex = 2,     // more than 1001 grid points
    kFailSuctionHead = 3,    // 10^EqS - depth not positive: log undefined
    kFailDepth = 4,          // depth to constant suction not a positive number
};

// Walk grid into Z and constant-suction profile into Hm (pF) from the
// project's layers; DEqS depth to constant suction in cm, EqS constant
// suction in pF. Returns the last point index. On failure reports
// "Analysis Error ( 2 - code )" to sink and returns 0.
int16_t CalcEqProfile(const Project& p, ProfileSpan Hm, ProfileSpan Z, double DEqS, double EqS,
                      MessageSink& sink);

// H[k] = log10(10^EqS - Z[k]) for k = 0..num on an existing grid. No checks
// (a non-positive head gives -inf/NaN).
void CalcEqProfile2(ProfileSpan H, ConstProfileSpan Z, int num, double EqS);

// Uniform grid Z[i] = IncZ * i for i = 0..num.
void CalcZ(ProfileSpan Z, int num, double IncZ);

// English analysis grid: PointDepth = 3.048 * i for i = 0..n, then EqProfile
// recomputed on it from EqSuction. False when EqProfile is undefined at a point.
bool BuildEnglishGrid(Project& p, int n);

// The analysis run's grid: CalcEqProfile(EqProfile, PointDepth) with
// DepthEqSuction in cm, then BuildEnglishGrid in English units. Returns the
// last point index (not stored in LastPoint), or 0 after reporting to sink.
int16_t CalcAnalysisGrid(Project& p, MessageSink& sink);

// Sum of the thicknesses of the layers in use, in the unit shown (cm or ft).
double CalcTotalDepth(const Project& p);

// Top and bottom pixel row of each layer in the input diagrams for ScaleDepth
// pixels per unit shown (depth 0 at row 35); unused layers stay {0, 0}.
using LayerRows = std::array<std::array<int16_t, 2>, 11>;
LayerRows CalcLayerRange(const Project& p, double ScaleDepth);

}  // namespace morvik
