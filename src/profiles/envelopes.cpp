#include "profiles/envelopes.h"

#include <cmath>
#include <limits>

#include "model/numtext.h"
#include "model/units.h"
#include "profiles/layerwalk.h"

namespace morvik {

namespace {

// Constants of the seasonal envelopes, used exactly as the suction model
// defines them (decimal values, not the full-precision constants).
constexpr double kPi = 3.14159265359;
constexpr double kN = 3.17460317460317e-08;  // 1/s: one seasonal cycle in 31 500 000 s

constexpr double kBoundaryTol = 1e-11;      // cm: a point on a layer boundary below the zone
constexpr double kZoneDepthTol = 1e-9;      // cm: a point at the root or wetting depth
constexpr double kZoneBoundaryTol = 1e-8;   // cm: a point in the zone on a layer boundary
constexpr double kMeasuredDepthTol = 1e-10; // cm: a point at a measured depth

double LengthCm(const Project& p, double v) { return p.Units == English ? v * kCmPerFoot : v; }

std::string AlphaError(const Project& p, int layer) {
    return "Layer " + std::to_string(layer + 1) + ": the diffusion coefficient alpha (" +
           GeneralForm(p.Layers[layer].AlphaMean) +
           ") is not greater than 0, so the suction envelope cannot be computed.\r"
           "Review the soil properties of the layer and reanalyze.";
}

// The seasonal envelopes: P(z) = Eq(z) + (P(z0) - Eq(z0)) x e^(-k(L) x (z - z0)),
// k(L) = sqrt(pi x n / AlphaMean[L]). With a zone (tree roots, wetted flower
// bed) the surface suction is held down to zoneDepthCm and the decay starts
// from the deepest point of the zone.
StepStatus SeasonalEnvelope(const Project& p, ProfileSpan P, ConstProfileSpan Hm,
                            ConstProfileSpan Z, double surface, bool hasZone, double zoneDepthCm,
                            int num, double bDepth) {
    LayerWalk w(p);
    // Decay rate of each layer in the exponent of exp: k(L) x ln e', 1/cm;
    // NaN for a layer whose alpha allows no decay constant (an error only
    // where the envelope decays through it).
    double rate[kMaxLayers];
    for (int L = 0; L <= w.last; ++L) {
        const double alpha = p.Layers[L].AlphaMean;
        rate[L] = alpha > 0 && std::isfinite(alpha) ? std::sqrt(kPi * kN / alpha) * kLnSuctionE
                                                    : std::numeric_limits<double>::quiet_NaN();
    }
    auto decay = [&](int L, double z, double z0, double& value) {
        if (std::isnan(rate[L])) return false;
        value = std::exp(-rate[L] * (z - z0));
        return true;
    };

    P[0] = surface;
    double A = P[0] - Hm[0];
    double z0 = Z[0];
    for (int d = 1; d <= num; ++d) {
        const double z = Z[d];
        if (hasZone && (z < zoneDepthCm || std::fabs(z - zoneDepthCm) < kZoneDepthTol)) {
            w.MoveTo(z, kZoneBoundaryTol);
            P[d] = surface;
            A = surface - Hm[d];
            z0 = z;
            if (std::fabs(z - w.bottom) < kZoneBoundaryTol) w.Advance();
            continue;
        }

        // A boundary passed between two grid points (English grid) is treated
        // as a point on it: decay with the deeper layer's constant from the
        // point above. The last point keeps the rule of a boundary point.
        if (d != num && w.MoveTo(z, kBoundaryTol)) {
            A = P[d - 1] - Hm[d - 1];
            z0 = Z[d - 1];
        }
        double f = 0;
        if (!decay(w.L, z, z0, f)) return {false, AlphaError(p, w.L)};
        P[d] = Hm[d] + A * f;

        if (d != num && std::fabs(z - w.bottom) < kBoundaryTol && w.Advance()) {
            A = P[d - 1] - Hm[d - 1];
            z0 = Z[d - 1];
            if (!decay(w.L, z, z0, f)) return {false, AlphaError(p, w.L)};
            P[d] = Hm[d] + A * f;
        }
    }
    if (bDepth != 0) ApplyVerticalBarrier(P, Hm, Z, num, LengthCm(p, bDepth));
    return {};
}

}  // namespace

void ApplyVerticalBarrier(ProfileSpan P, ConstProfileSpan Hm, ConstProfileSpan Z, int num,
                          double bDepthCm) {
    if (bDepthCm == 0) return;
    for (int d = 0; d <= num && Z[d] <= bDepthCm; ++d) P[d] = Hm[d];
}

StepStatus CalcDryLimitProfile(const Project& p, ProfileSpan Hmax, ConstProfileSpan Hm,
                               ConstProfileSpan Z, double DLS, int num, double bDepth) {
    return SeasonalEnvelope(p, Hmax, Hm, Z, DLS, false, 0, num, bDepth);
}

StepStatus CalcWetLimitProfile(const Project& p, ProfileSpan Hmin, ConstProfileSpan Hm,
                               ConstProfileSpan Z, double WLS, int num, double bDepth) {
    return SeasonalEnvelope(p, Hmin, Hm, Z, WLS, false, 0, num, bDepth);
}

StepStatus CalcTreeProfile(const Project& p, ProfileSpan Hmax, ConstProfileSpan Hm,
                           ConstProfileSpan Z, double TSuction, double TDepth, int num,
                           double bDepth) {
    return SeasonalEnvelope(p, Hmax, Hm, Z, TSuction, true, LengthCm(p, TDepth), num, bDepth);
}

StepStatus CalcFBProfile(const Project& p, ProfileSpan Hmin, ConstProfileSpan Hm,
                         ConstProfileSpan Z, double FBSuction, double FBDepth, int num,
                         double bDepth) {
    return SeasonalEnvelope(p, Hmin, Hm, Z, FBSuction, true, LengthCm(p, FBDepth), num, bDepth);
}

bool CalcMSuctionProfile(const Project& p, const MeasuredPoints& pts, ProfileSpan Hmeasured,
                         ConstProfileSpan Z, int num, ConstProfileSpan Hm, double bDepth,
                         MessageSink& sink) {
    const int count = pts.Count < 1 ? 1 : (pts.Count > kMaxMPoints ? kMaxMPoints : pts.Count);
    double D[kMaxMPoints];
    for (int k = 0; k < count; ++k) D[k] = LengthCm(p, pts.Depth[k]);
    if (count > 1 && pts.Depth[0] - pts.Depth[1] == 0) return true;  // second point still at the surface
    const int last = count - 1;

    Hmeasured[0] = pts.Suction[0];
    // The grid only deepens: a point starts its search at the segment where
    // the point above ended, since every earlier segment lies above it by
    // more than the tolerance.
    int from = 0;
    for (int d = 1; d <= num; ++d) {
        const double z = Z[d];
        if (!(z > Z[d - 1])) from = 0;
        int k = from;
        for (;;) {
            if (std::fabs(z - D[k]) < kMeasuredDepthTol) {
                Hmeasured[d] = pts.Suction[k];
                from = k;
                break;
            }
            if (k == last) {
                // Below the deepest measured point the deepest suction holds.
                Hmeasured[d] = pts.Suction[last];
                from = k;
                break;
            }
            if (!(D[k + 1] > D[k])) {
                // A point added with the depth of the one before it.
                sink.Report("", "Change depth of added layer.", MessageIcon::None);
                return false;
            }
            if (std::fabs(z - D[k + 1]) < kMeasuredDepthTol) {
                Hmeasured[d] = pts.Suction[k + 1];
                from = k;
                break;
            }
            if (z < D[k + 1]) {
                Hmeasured[d] = pts.Suction[k] + (pts.Suction[k + 1] - pts.Suction[k]) *
                                                    (z - D[k]) / (D[k + 1] - D[k]);
                from = k;
                break;
            }
            ++k;
        }
    }
    if (bDepth != 0) ApplyVerticalBarrier(Hmeasured, Hm, Z, num, LengthCm(p, bDepth));
    return true;
}

}  // namespace morvik

namespace morvik {

void DetermineSuctionValues(const Project& p, int curIProfile, int curFProfile, double& ISuction,
                            double& FSuction) {
    auto pick = [](int kind, double dry, double wet, double& suction) {
        if (kind == DryEnvelope) suction = dry;
        else if (kind == WetEnvelope) suction = wet;
        else if (kind == ConstantEnvelope || kind == MeasuredEnvelope) suction = 0;
    };
    pick(curIProfile, p.IDDSuction, p.IDWSuction, ISuction);
    pick(curFProfile, p.FDDSuction, p.FDWSuction, FSuction);
}

void DetermineEmSuctionValues(int kind, double& suction) {
    if (kind == DryEnvelope || kind == WetEnvelope) suction = 0;
}

}  // namespace morvik
