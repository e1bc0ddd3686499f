#include "analysis/analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "analysis/soilparams.h"
#include "analysis/volumechange.h"
#include "model/numtext.h"
#include "profiles/depthgrid.h"
#include "profiles/em.h"
#include "profiles/envelopes.h"
#include "profiles/lateral.h"
#include "profiles/layerwalk.h"

namespace morvik {

// Choices of this computation where the method leaves them open, in one place:
// - Below the deepest measured point the measured profile holds the deepest
//   measured suction.
// - A horizontal barrier with a Tree or Flower Bed Envelope at zero or
//   negative distance: that state applies at the slab edge (its gradient is
//   taken from the edge profile over EmUsed; the outer profile is not read).
// - Every walk down the layers stops at the last layer in use; a grid that
//   reaches below the soil keeps the last layer's values.
// - A layer boundary lying between two grid points (English grid) moves the
//   walk to the layer that holds the next point. In the envelopes that point
//   is computed as a boundary point is (decay from the point above with the
//   deeper layer's constant), except the last point, which keeps the rule of
//   a last point on a boundary; elsewhere it takes the deeper layer's values.
// - Codes of the caught "Analysis Error" boxes: 11 a lateral length of 0,
//   6 a KoHo of 0 in the edge profile. After a caught failure the
//   coefficients not reached are 0 and the edge points not reached keep the
//   source profile, never the values of an earlier run.
// - The run stops, naming the layer or quantity, on: S of 0 (P undefined),
//   alpha of 0 or less in a layer a seasonal envelope decays through, KoHo
//   of 0 in a layer the grid reaches, any result that is not a finite
//   number, a depth grid that could not be built, a chart Em of 0 or less
//   or a missing chart function; and as an input failure (rule 44,
//   txtBHorLength) on a horizontal barrier at least
//   as long as a positive EmUsed.
// - English runs recompute the constant-suction profile on the uniform
//   0.1 ft grid that replaces the walk grid.

namespace {

constexpr double kGoverningTol = 1e-5;  // pF: the first point where the edge profiles differ
constexpr double kSameFeatureTol = 1e-8;  // two under-slab features this close are one

AnalysisOutcome Stop(std::string text) {
    AnalysisOutcome out;
    out.Status = AnalysisStatus::Stopped;
    out.StopMessage = {"Analysis Error", std::move(text), MessageIcon::Critical};
    return out;
}

AnalysisOutcome StopHorizontalBarrier() {
    InputFailure f;
    f.rule = kRuleHorizontalBarrier;
    f.field = "txtBHorLength";
    f.page = PageSuction;
    f.lines = {"Horizontal Barrier length must be :", "   1. Greater than or equal to 0",
               "   2. Less than Em"};
    f.separator = "\r";
    AnalysisOutcome out;
    out.Status = AnalysisStatus::InputStopped;
    out.StopMessage = {"Input Error!", f.Message(), MessageIcon::None};
    out.Failure = f;
    return out;
}

// Initial (or final) envelope into its target array: the outer profile when
// it sits at a distance, else the edge profile.
StepStatus CalcEnvelope(Project& p, bool initial, int n, MessageSink& sink) {
    const int16_t kind = initial ? p.ISuctionType : p.FSuctionType;
    const double b = (initial ? p.IVerBarrier : p.FVerBarrier) == 1 ? p.BVerDepth : 0;
    double* target = SitsAtDistance(p, initial) ? (initial ? p.IAddProfile : p.FAddProfile)
                                                : (initial ? p.IEdgeProfile : p.FEdgeProfile);
    ProfileSpan P(target, kMaxPoints);
    switch (kind) {
    case DryEnvelope:
        CalcEqProfile2(p.EqProfile, p.PointDepth, n, p.EqSuction);
        return CalcDryLimitProfile(p, P, p.EqProfile, p.PointDepth,
                                   initial ? p.IDDSuction : p.FDDSuction, n, b);
    case WetEnvelope:
        CalcEqProfile2(p.EqProfile, p.PointDepth, n, p.EqSuction);
        return CalcWetLimitProfile(p, P, p.EqProfile, p.PointDepth,
                                   initial ? p.IDWSuction : p.FDWSuction, n, b);
    case TreeEnvelope:
        CalcEqProfile2(p.EqProfile, p.PointDepth, n, p.EqSuction);
        return CalcTreeProfile(p, P, p.EqProfile, p.PointDepth,
                               initial ? p.ITreeSuction : p.FTreeSuction,
                               initial ? p.ITreeDepth : p.FTreeDepth, n, b);
    case FlowerBedEnvelope:
        CalcEqProfile2(p.EqProfile, p.PointDepth, n, p.EqSuction);
        return CalcFBProfile(p, P, p.EqProfile, p.PointDepth,
                             initial ? p.IFBSuction : p.FFBSuction,
                             initial ? p.IFBDepth : p.FFBDepth, n, b);
    case ConstantEnvelope:
        CalcEqProfile2(P, p.PointDepth, n, p.EqSuction);
        return {};
    case MeasuredEnvelope:
        CalcMSuctionProfile(p, initial ? p.IMPoints : p.FMPoints, P, p.PointDepth, n,
                            p.EqProfile, b, sink);
        return {};
    default:
        return {false, std::string(initial ? "The initial" : "The final") +
                           " suction envelope type is unknown (" + std::to_string(kind) + ")."};
    }
}

// Every layer the grid reaches needs a KoHo other than 0: the lateral decay
// divides by it.
StepStatus CheckKoHo(const Project& p, int n) {
    LayerWalk w(p);
    for (int i = 0; i <= n; ++i) {
        w.MoveTo(p.PointDepth[i], kLateralWalkTol);
        const double KoHo = p.Layers[w.L].KoHo;
        if (KoHo == 0 || !std::isfinite(KoHo))
            return {false, "Layer " + std::to_string(w.L + 1) + ": KoHo is " + GeneralForm(KoHo) +
                               ", so the suction across the edge zone is undefined.\r"
                               "Review the soil properties of the layer and reanalyze."};
        if (i != n && p.PointDepth[i] == w.bottom) w.Advance();
    }
    return {};
}

// Under-slab distance of a Tree or Flower Bed Envelope at a negative distance.
double UnderSlabDistance(const Project& p, bool initial) {
    const int16_t kind = initial ? p.ISuctionType : p.FSuctionType;
    const double tree = initial ? p.ITreeDist : p.FTreeDist;
    const double fb = initial ? p.IFBDist : p.FFBDist;
    if (kind == TreeEnvelope && tree < 0) return std::fabs(tree);
    if (kind == FlowerBedEnvelope && fb < 0) return std::fabs(fb);
    return 0;
}

void CopyColumn(StationTable& table, int column, const double* profile, int n) {
    for (int i = 0; i <= n; ++i) table[i][column] = profile[i];
}

// Fills the station coordinates and the columns of both station tables.
StepStatus CalcStations(Project& p, int n, MessageSink& sink) {
    const double g = UnderSlabDistance(p, true);
    const double h = UnderSlabDistance(p, false);
    int underSlabCount = (g > 0 ? 1 : 0) + (h > 0 ? 1 : 0);
    if (underSlabCount == 2 && std::fabs(h - g) < kSameFeatureTol) underSlabCount = 1;

    // Which columns hold a slab-edge profile rather than a computed one.
    std::array<bool, kStations> edgeI{};
    std::array<bool, kStations> edgeF{};
    edgeI[0] = edgeF[0] = true;
    double* X = p.StationX;
    if (underSlabCount == 0) {
        X[0] = p.BHorLength > 0 ? p.EmUsed - p.BHorLength : p.EmUsed;
        for (int k = 1; k <= 9; ++k) X[k] = X[0] - k * (X[0] / 10);
    } else {
        CalcLateralGradient(p, p.IEdgeProfile, p.EmProfile, p.PointDepth, p.IVx, n, p.EmUsed - g, sink);
        CalcLateralGradient(p, p.FEdgeProfile, p.EmProfile, p.PointDepth, p.FVx, n, p.EmUsed - h, sink);
        X[0] = p.EmUsed;
        if (underSlabCount == 1) {
            const double d = std::max(g, h);
            X[1] = p.EmUsed - d;
            edgeI[1] = g > 0;
            edgeF[1] = h > 0;
            for (int k = 2; k <= 9; ++k) X[k] = X[1] - (k - 1) * (X[1] / 9);
        } else {
            const double dn = std::min(g, h);
            const double df = std::max(g, h);
            X[1] = p.EmUsed - dn;
            edgeI[1] = edgeF[1] = true;
            X[2] = p.EmUsed - df;
            edgeI[2] = g == df;
            edgeF[2] = h == df;
            for (int k = 3; k <= 9; ++k) X[k] = X[2] - (k - 2) * (X[2] / 8);
        }
    }
    X[10] = 0;

    CopyColumn(p.IStationProfiles, 0, p.IEdgeProfile, n);
    CopyColumn(p.FStationProfiles, 0, p.FEdgeProfile, n);
    std::array<double, kMaxPoints> EmHead{};
    CalcSuctionHeads(p.EmProfile, n, EmHead);
    for (int k = 1; k <= 9; ++k) {
        if (edgeI[k]) {
            CopyColumn(p.IStationProfiles, k, p.IEdgeProfile, n);
        } else {
            const StepStatus s = CalcStationProfileFromHeads(p, p.IStationProfiles, k, EmHead,
                                                    p.PointDepth, p.IVx, n, X[k]);
            if (!s.Ok) return s;
        }
        if (edgeF[k]) {
            CopyColumn(p.FStationProfiles, k, p.FEdgeProfile, n);
        } else {
            const StepStatus s = CalcStationProfileFromHeads(p, p.FStationProfiles, k, EmHead,
                                                    p.PointDepth, p.FVx, n, X[k]);
            if (!s.Ok) return s;
        }
    }
    CopyColumn(p.IStationProfiles, 10, p.EmProfile, n);
    CopyColumn(p.FStationProfiles, 10, p.EmProfile, n);
    return {};
}

// The first result that is not a finite number, named for the engineer.
StepStatus CheckFinite(const Project& p, int n) {
    auto at = [&](int i) {
        return " at a depth of " + FormatNumber(p.PointDepth[i], "0.00") + " cm";
    };
    struct Named {
        const char* name;
        const double* values;
    };
    const Named profiles[] = {
        {"The constant suction profile", p.EqProfile},
        {"The initial suction profile at the slab edge", p.IEdgeProfile},
        {"The final suction profile at the slab edge", p.FEdgeProfile},
        {"The suction profile at Em", p.EmProfile},
        {"The initial lateral decay coefficient", p.IVx},
        {"The final lateral decay coefficient", p.FVx},
        {"The movement at the slab edge", p.DeltaZ},
    };
    const std::string tail = " is not a finite number";
    const std::string review = ".\rReview all inputs and reanalyze.";
    for (const Named& q : profiles)
        for (int i = 0; i <= n; ++i)
            if (!std::isfinite(q.values[i])) return {false, q.name + tail + at(i) + review};
    for (int k = 0; k < kStations; ++k) {
        for (int i = 0; i <= n; ++i) {
            if (!std::isfinite(p.IStationProfiles[i][k]))
                return {false, "The initial suction profile of station " + std::to_string(k) + tail +
                                   at(i) + review};
            if (!std::isfinite(p.FStationProfiles[i][k]))
                return {false, "The final suction profile of station " + std::to_string(k) + tail +
                                   at(i) + review};
        }
        if (!std::isfinite(p.Ym[k]) || !std::isfinite(p.StationX[k]))
            return {false, "The movement of station " + std::to_string(k) + tail + review};
    }
    return {};
}

}  // namespace

AnalysisOutcome ComputeAnalysis(Project& p, const LookupLibrary& lib, MessageSink& sink) {
    // 1. Soil parameters.
    const SoilParamsStatus soil = CalcSoilParams(p, lib);
    if (!soil.Ok) return Stop(soil.Error);

    // 2. Depth grid (English: the uniform 0.1 ft grid with the constant
    // suction recomputed on it).
    const int n = CalcAnalysisGrid(p, sink);
    // The grid walk has reported its own "Analysis Error ( 2 - " box; a run
    // on a one-point grid would show a movement of 0 as if it were a result.
    if (n <= 0)
        return Stop("The depth grid could not be built, so no movement was computed.\r"
                    "Review the layer thicknesses, the depth to constant suction and the "
                    "constant suction, and reanalyze.");

    // 3, 4. Initial and final envelopes.
    for (const bool initial : {true, false}) {
        const StepStatus s = CalcEnvelope(p, initial, n, sink);
        if (!s.Ok) return Stop(s.Error);
    }

    // 5, 6. Profile at Em, then Em.
    ChooseEmProfile(p, n);
    if (const std::optional<Message> em = CalcEm(p, lib)) {
        AnalysisOutcome out;
        out.Status = AnalysisStatus::Stopped;
        out.StopMessage = *em;
        return out;
    }

    // 7. Em of the run; a horizontal barrier must be shorter than it.
    ChooseEmUsed(p, n);
    if (p.BHorLength > 0 && p.EmUsed > 0 && p.BHorLength >= p.EmUsed) return StopHorizontalBarrier();

    // 8. Lateral step.
    if (const StepStatus s = CheckKoHo(p, n); !s.Ok) return Stop(s.Error);
    CalcLateralStep(p, n, sink);

    // 9. Governing movement; swell when the edge profiles never differ.
    p.IsSwell = 1;
    for (int i = 0; i <= n; ++i) {
        if (std::fabs(p.IEdgeProfile[i] - p.FEdgeProfile[i]) > kGoverningTol) {
            p.IsSwell = p.IEdgeProfile[i] > p.FEdgeProfile[i] ? 1 : 0;
            break;
        }
    }

    // 10, 11. Under-slab features and the stations.
    if (const StepStatus s = CalcStations(p, n, sink); !s.Ok) return Stop(s.Error);

    // 12. Movement at each station; station 0's per-point movement is DeltaZ.
    std::fill(std::begin(p.DeltaZ), std::end(p.DeltaZ), 0.0);
    std::array<double, kMaxPoints> initial{};
    std::array<double, kMaxPoints> final_{};
    std::array<double, kMaxPoints> scratch{};
    std::array<double, kMaxPoints> stressLogs{};
    stressLogs.fill(std::numeric_limits<double>::quiet_NaN());
    for (int k = 0; k < kStations; ++k) {
        StationColumn(p.IStationProfiles, k, n, initial);
        StationColumn(p.FStationProfiles, k, n, final_);
        scratch.fill(0);
        ProfileSpan out = k == 0 ? ProfileSpan(p.DeltaZ, kMaxPoints) : ProfileSpan(scratch);
        p.Ym[k] = p.IsSwell == 1 ? CalcSwell(p, initial, final_, p.PointDepth, n, out, stressLogs.data())
                                 : CalcShrink(p, initial, final_, p.PointDepth, n, out, stressLogs.data());
    }

    if (const StepStatus s = CheckFinite(p, n); !s.Ok) return Stop(s.Error);

    AnalysisOutcome out;
    out.LastPoint = static_cast<int16_t>(n);
    return out;
}

}  // namespace morvik
