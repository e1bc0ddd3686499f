#include "analysis/volumechange.h"

#include <array>
#include <cmath>

#include "profiles/layerwalk.h"

namespace morvik {

namespace {

constexpr double kE = 2.71828182845904;
constexpr double kLayerTol = 1e-10;      // cm: a point on a layer's bottom
constexpr double kNoStressDepth = 40;    // cm: no stress term at or above this depth
constexpr double kReferenceStress = 40;  // cm of depth
constexpr double kSwellStrainFactor = 0.8;
constexpr double kShrinkStrainFactor = 0.5;

// log10 of the ratio of the final to the initial suction head. Where the two
// profiles agree the ratio is exactly 1 and its logarithm exactly 0, which
// saves three transcendental calls on every unchanged point (heads of 10^300
// and more would overflow, so those keep the full computation).
double HeadRatioLog(double initialPF, double finalPF) {
    if (initialPF == finalPF && std::fabs(initialPF) < 300) return 0.0;
    return std::log10(std::pow(10.0, finalPF) / std::pow(10.0, initialPF));
}

// log10(sigma / 40) of point i. It is the same at every station, so a caller
// may pass a cache (entries start as NaN) to compute it once per point.
double StressLog(double sigma, double* cache, int i) {
    if (cache != nullptr && !std::isnan(cache[i])) return cache[i];
    const double v = std::log10(sigma / kReferenceStress);
    if (cache != nullptr) cache[i] = v;
    return v;
}

}  // namespace

StepStatus CalcStationProfile(const Project& p, StationTable& table, int column,
                              ConstProfileSpan Em, ConstProfileSpan Z, ConstProfileSpan Vx,
                              int num, double X) {
    std::array<double, kMaxPoints> EmHead{};
    CalcSuctionHeads(Em, num, EmHead);
    return CalcStationProfileFromHeads(p, table, column, EmHead, Z, Vx, num, X);
}

void CalcSuctionHeads(ConstProfileSpan profile, int num, ProfileSpan heads) {
    for (int i = 0; i <= num; ++i) heads[i] = std::pow(10.0, profile[i]);
}

StepStatus CalcStationProfileFromHeads(const Project& p, StationTable& table, int column,
                                       ConstProfileSpan EmHead, ConstProfileSpan Z,
                                       ConstProfileSpan Vx, int num, double X) {
    const double Xc = X * 12 * 2.54;
    LayerWalk w(p);
    for (int i = 0; i <= num; ++i) {
        w.MoveTo(Z[i], kLateralWalkTol);
        const double KoHo = p.Layers[w.L].KoHo;
        if (KoHo == 0)
            return {false, "Layer " + std::to_string(w.L + 1) +
                               ": KoHo is 0, so the suction across the edge zone is undefined.\r"
                               "Review the soil properties of the layer and reanalyze."};
        // e^0 is exactly 1: skip the power where the point does not decay.
        const double exponent = -Xc * Vx[i] / KoHo;
        const double decay = exponent == 0 ? 1.0 : std::pow(kE, exponent);
        table[i][column] = std::log10(EmHead[i] * decay);
        if (i != num && Z[i] == w.bottom) w.Advance();
    }
    return {};
}

void StationColumn(const StationTable& table, int column, int num, ProfileSpan out) {
    for (int i = 0; i <= num; ++i) out[i] = table[i][column];
}

double CalcSwell(const Project& p, ConstProfileSpan initialProfile, ConstProfileSpan finalProfile,
                 ConstProfileSpan Z, int num, ProfileSpan out, double* stressLogs) {
    LayerWalk w(p);
    double total = 0;
    for (int i = 1; i <= num; ++i) {
        // A boundary passed between grid points: the point takes the deeper layer.
        w.MoveTo(Z[i], kLayerTol);
        const double lg = HeadRatioLog(initialProfile[i], finalProfile[i]);
        const SoilLayer& layer = p.Layers[w.L];
        const double sigma = Z[i] > kNoStressDepth ? Z[i] * (2 * layer.KoWetting + 1) / 3 : 0;
        const double t1 = -layer.GammaHSwell * lg;
        double t2 = sigma == 0 ? 0 : -layer.GammaHSwell * StressLog(sigma, stressLogs, i);
        // On the layer's bottom the point keeps the upper layer's values.
        if (std::fabs(Z[i] - w.bottom) < kLayerTol) w.Advance();
        if (t2 > 0) t2 = 0;
        const double strain = kSwellStrainFactor * (t1 + t2);
        if (strain > 0) {
            const double dz = (Z[i] - Z[i - 1]) * strain;
            out[i] = dz;
            total = total + dz;
        } else {
            out[i] = 0;
        }
    }
    return total;
}

double CalcShrink(const Project& p, ConstProfileSpan initialProfile, ConstProfileSpan finalProfile,
                  ConstProfileSpan Z, int num, ProfileSpan out, double* stressLogs) {
    LayerWalk w(p);
    double total = 0;
    for (int i = 1; i <= num; ++i) {
        w.MoveTo(Z[i], kLayerTol);
        const double lg = HeadRatioLog(initialProfile[i], finalProfile[i]);
        const double sigma =
            Z[i] > kNoStressDepth ? Z[i] * (2 * p.Layers[w.L].KoDrying + 1) / 3 : 0;
        auto terms = [&](int L, double& t1, double& t2) {
            const double G = p.Layers[L].GammaHShrink;
            t1 = -G * lg;
            t2 = sigma == 0 ? 0 : G * StressLog(sigma, stressLogs, i);
        };
        double t1 = 0;
        double t2 = 0;
        terms(w.L, t1, t2);
        // On the layer's bottom the point takes the lower layer's index (the
        // stress keeps the upper layer's Ko).
        if (std::fabs(Z[i] - w.bottom) < kLayerTol) {
            w.Advance();
            terms(w.L, t1, t2);
        }
        if (t2 < 0) t2 = 0;
        const double strain = kShrinkStrainFactor * (t1 + t2);
        if (strain < 0) {
            const double dz = (Z[i] - Z[i - 1]) * strain;
            out[i] = dz;
            total = total + dz;
        } else {
            out[i] = 0;
        }
    }
    return total;
}

}  // namespace morvik
