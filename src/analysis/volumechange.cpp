#include "analysis/volumechange.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "model/units.h"
#include "profiles/layerwalk.h"

namespace morvik {

namespace {

constexpr double kLayerTol = 1e-10;      // cm: a point on a layer's bottom
constexpr double kNoStressDepth = 40;    // cm: no stress term at or above this depth
constexpr double kReferenceStress = 40;  // cm of depth
constexpr double kSwellStrainFactor = 0.8;
constexpr double kShrinkStrainFactor = 0.5;

// log10(sigma / 40) of point i. It is the same at every station, so a caller
// may pass a cache (entries start as NaN) to compute it once per point.
double StressLog(double sigma, double* cache, int i) {
    if (cache != nullptr && !std::isnan(cache[i])) return cache[i];
    const double v = std::log10(sigma / kReferenceStress);
    if (cache != nullptr) cache[i] = v;
    return v;
}

std::string KoHoError(int layer) {
    return "Layer " + std::to_string(layer + 1) +
           ": KoHo is 0, so the suction across the edge zone is undefined.\r"
           "Review the soil properties of the layer and reanalyze.";
}

}  // namespace

StepStatus CalcStationDecay(const Project& p, ConstProfileSpan Z, ConstProfileSpan Vx, int num,
                            ProfileSpan decay) {
    int zeroLayer = -1;
    ForEachLayerRun(p, Z.data(), num, kLateralWalkTol, [&](int layer, int first, int last) {
        const double KoHo = p.Layers[layer].KoHo;
        if (zeroLayer >= 0) return;
        if (KoHo == 0) {
            zeroLayer = layer;
            return;
        }
        for (int i = first; i <= last; ++i) decay[i] = Vx[i] / KoHo * kLog10SuctionE;
    });
    if (zeroLayer >= 0) return {false, KoHoError(zeroLayer)};
    return {};
}

StepStatus CalcStationProfile(const Project& p, StationTable& table, int column,
                              ConstProfileSpan Em, ConstProfileSpan Z, ConstProfileSpan Vx,
                              int num, double X) {
    std::array<double, kMaxPoints> decay{};
    if (StepStatus s = CalcStationDecay(p, Z, Vx, num, decay); !s.Ok) return s;
    const double Xc = X * 12 * kCmPerInch;
    for (int i = 0; i <= num; ++i) table[i][column] = Em[i] - Xc * decay[i];
    return {};
}

void CalcSuctionHeads(ConstProfileSpan profile, int num, ProfileSpan heads) {
    for (int i = 0; i <= num; ++i) heads[i] = std::pow(10.0, profile[i]);
}

StepStatus CalcStationProfileFromHeads(const Project& p, StationTable& table, int column,
                                       ConstProfileSpan EmHead, ConstProfileSpan Z,
                                       ConstProfileSpan Vx, int num, double X) {
    std::array<double, kMaxPoints> Em{};
    for (int i = 0; i <= num; ++i) Em[i] = std::log10(EmHead[i]);
    return CalcStationProfile(p, table, column, Em, Z, Vx, num, X);
}

void StationColumn(const StationTable& table, int column, int num, ProfileSpan out) {
    for (int i = 0; i <= num; ++i) out[i] = table[i][column];
}

void CalcMovementTerms(const Project& p, ConstProfileSpan Z, int num, bool swell,
                       MovementTerms& terms, double* stressLogs) {
    terms.num = num;
    terms.swell = swell;
    terms.G[0] = terms.t2[0] = terms.dZ[0] = 0;
    LayerWalk w(p);
    for (int i = 1; i <= num; ++i) {
        // A boundary passed between grid points: the point takes the deeper layer.
        w.MoveTo(Z[i], kLayerTol);
        const SoilLayer& layer = p.Layers[w.L];
        const double Ko = swell ? layer.KoWetting : layer.KoDrying;
        const double sigma = Z[i] > kNoStressDepth ? Z[i] * (2 * Ko + 1) / 3 : 0;
        const bool onBottom = std::fabs(Z[i] - w.bottom) < kLayerTol;
        double G = 0;
        double t2 = 0;
        if (swell) {
            // On the layer's bottom the point keeps the upper layer's values.
            G = layer.GammaHSwell;
            t2 = sigma == 0 ? 0 : -G * StressLog(sigma, stressLogs, i);
            if (onBottom) w.Advance();
            if (t2 > 0) t2 = 0;
        } else {
            // On the layer's bottom the point takes the lower layer's index
            // (the stress keeps the upper layer's Ko).
            if (onBottom) w.Advance();
            G = p.Layers[w.L].GammaHShrink;
            t2 = sigma == 0 ? 0 : G * StressLog(sigma, stressLogs, i);
            if (t2 < 0) t2 = 0;
        }
        terms.G[i] = G;
        terms.t2[i] = t2;
        terms.dZ[i] = Z[i] - Z[i - 1];
    }
}

namespace {

// Movement of one point: strain = factor x (t1 + t2) with
// t1 = -G x log10(h_f / h_i) = -G x (final - initial) in pF; only strains of
// the kind computed count.
template <bool Swell>
inline double PointMovement(double G, double t2, double dZ, double initialPF, double finalPF) {
    const double t1 = -G * (finalPF - initialPF);
    // A strain of the other kind counts as 0 (dZ > 0, so dZ x 0 is 0); the
    // selection comes before the product so that the loop has no branch.
    if constexpr (Swell) {
        const double strain = kSwellStrainFactor * (t1 + t2);
        return dZ * (strain > 0 ? strain : 0.0);
    } else {
        const double strain = kShrinkStrainFactor * (t1 + t2);
        return dZ * (strain < 0 ? strain : 0.0);
    }
}

inline double PointMovement(const MovementTerms& t, int i, double initialPF, double finalPF) {
    return t.swell ? PointMovement<true>(t.G[i], t.t2[i], t.dZ[i], initialPF, finalPF)
                   : PointMovement<false>(t.G[i], t.t2[i], t.dZ[i], initialPF, finalPF);
}

template <bool Swell>
void StationMovements(const MovementTerms& t, const StationTable& initialTable,
                      const StationTable& finalTable, double (&total)[kStations],
                      ProfileSpan DeltaZ) {
    for (int i = 1; i <= t.num; ++i) {
        const double* I = initialTable[i];
        const double* F = finalTable[i];
        const double G = t.G[i], t2 = t.t2[i], dZ = t.dZ[i];
        DeltaZ[i] = PointMovement<Swell>(G, t2, dZ, I[0], F[0]);
        for (int k = 0; k < kStations; ++k)
            total[k] = total[k] + PointMovement<Swell>(G, t2, dZ, I[k], F[k]);
    }
}

double ColumnMovement(const MovementTerms& t, ConstProfileSpan initialProfile,
                      ConstProfileSpan finalProfile, ProfileSpan out) {
    double total = 0;
    for (int i = 1; i <= t.num; ++i) {
        const double dz = PointMovement(t, i, initialProfile[i], finalProfile[i]);
        out[i] = dz;
        total = total + dz;  // + 0 where the point does not move
    }
    return total;
}

}  // namespace

void CalcStationMovements(const MovementTerms& t, const StationTable& initialTable,
                          const StationTable& finalTable, double (&Ym)[kStations],
                          ProfileSpan DeltaZ) {
    double total[kStations] = {};
    DeltaZ[0] = 0;
    if (t.swell) StationMovements<true>(t, initialTable, finalTable, total, DeltaZ);
    else StationMovements<false>(t, initialTable, finalTable, total, DeltaZ);
    for (int k = 0; k < kStations; ++k) Ym[k] = total[k];
}

double CalcSwell(const Project& p, ConstProfileSpan initialProfile, ConstProfileSpan finalProfile,
                 ConstProfileSpan Z, int num, ProfileSpan out, double* stressLogs) {
    auto t = std::make_unique_for_overwrite<MovementTerms>();
    CalcMovementTerms(p, Z, num, true, *t, stressLogs);
    return ColumnMovement(*t, initialProfile, finalProfile, out);
}

double CalcShrink(const Project& p, ConstProfileSpan initialProfile, ConstProfileSpan finalProfile,
                  ConstProfileSpan Z, int num, ProfileSpan out, double* stressLogs) {
    auto t = std::make_unique_for_overwrite<MovementTerms>();
    CalcMovementTerms(p, Z, num, false, *t, stressLogs);
    return ColumnMovement(*t, initialProfile, finalProfile, out);
}

}  // namespace morvik
