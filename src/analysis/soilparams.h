// Soil compression parameters of every layer: mineral zone, chart gamma_0,
// GammaH (mean, swell, shrink), coarse-grain correction, S, alpha, P, KoHo.
#pragma once

#include <cstdint>
#include <string>

#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik {

// Mineral classification zone of a soil (PI and LL in %): 1..7, or 10 when
// the point lies in no zone.
int16_t FindZone(double PI, double LL);

// ZoneChart = FindZone(PI, LL) for every layer in use whose Gamma100Option is 1;
// other layers keep their ZoneChart.
void CalcZones(Project& p);

// Sets PIfc, LLfc and, by ZoneChart, Gamma100 of layer i (0..9): zones 1..6 from
// the library's CalcGamma100, zone 7 0.01 (library not called), zone 10 unchanged.
// Returns false (Gamma100 unchanged) when a zone 1..6 layer finds no
// CalcGamma100 in lib.
bool CalcChartGamma(Project& p, int i, const LookupLibrary& lib);

// Outcome of CalcSoilParams. Ok false: Layer (0-based) is the first layer that
// failed and Error a text for the engineer ("Layer 3: ...").
struct SoilParamsStatus {
    bool Ok = true;
    int Layer = -1;
    std::string Error;
};

// Every derived value of layers 0..LayerCount-1 (CalcChartGamma for chart
// layers). A layer with S = 0 (P undefined) gets P = KoHo = 0 and fails the
// status; so does a chart layer when the library cannot be called. All other
// layers are still computed.
SoilParamsStatus CalcSoilParams(Project& p, const LookupLibrary& lib);

}  // namespace morvik
