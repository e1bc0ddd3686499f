#include "analysis/analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include <string>

#include "analysis/soilparams.h"
#include "analysis/volumechange.h"
#include "model/numtext.h"
#include "model/units.h"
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

constexpr double kSameFeatureTol = 1e-8;  // two under-slab features this close are one

AnalysisOutcome Stop(std::string text) {
    AnalysisOutcome out;
    out.Status = AnalysisStatus::Stopped;
    out.StopMessage = {"Analysis Error", std::move(text), MessageIcon::Critical};
    return out;
}

AnalysisOutcome StopHorizontalBarrier() {
    const InputFailure f = HorizontalBarrierFailure();
    AnalysisOutcome out;
    out.Status = AnalysisStatus::InputStopped;
    out.StopMessage = {"Input Error!", f.Message(), MessageIcon::None};
    out.Failure = f;
    return out;
}

// Initial (or final) envelope into its target array: the outer profile when
// it sits at a distance, else the edge profile. EqProfile is the constant
// suction profile on the run's final grid already (the grid step computes it
// there), so the envelopes use it as it stands.
StepStatus CalcEnvelope(Project& p, bool initial, int n, MessageSink& sink) {
    const int16_t kind = initial ? p.ISuctionType : p.FSuctionType;
    const double b = (initial ? p.IVerBarrier : p.FVerBarrier) == 1 ? p.BVerDepth : 0;
    double* target = SitsAtDistance(p, initial) ? (initial ? p.IAddProfile : p.FAddProfile)
                                                : (initial ? p.IEdgeProfile : p.FEdgeProfile);
    ProfileSpan P(target, kMaxPoints);
    switch (kind) {
    case DryEnvelope:
        return CalcDryLimitProfile(p, P, p.EqProfile, p.PointDepth,
                                   initial ? p.IDDSuction : p.FDDSuction, n, b);
    case WetEnvelope:
        return CalcWetLimitProfile(p, P, p.EqProfile, p.PointDepth,
                                   initial ? p.IDWSuction : p.FDWSuction, n, b);
    case TreeEnvelope:
        return CalcTreeProfile(p, P, p.EqProfile, p.PointDepth,
                               initial ? p.ITreeSuction : p.FTreeSuction,
                               initial ? p.ITreeDepth : p.FTreeDepth, n, b);
    case FlowerBedEnvelope:
        return CalcFBProfile(p, P, p.EqProfile, p.PointDepth,
                             initial ? p.IFBSuction : p.FFBSuction,
                             initial ? p.IFBDepth : p.FFBDepth, n, b);
    case ConstantEnvelope:
        CopyProfile(P, p.EqProfile, n);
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
    int bad = -1;
    ForEachLayerRun(p, p.PointDepth, n, kLateralWalkTol, [&](int layer, int, int) {
        const double KoHo = p.Layers[layer].KoHo;
        if (bad < 0 && (KoHo == 0 || !std::isfinite(KoHo))) bad = layer;
    });
    if (bad >= 0)
        return {false, "Layer " + std::to_string(bad + 1) + ": KoHo is " +
                           GeneralForm(p.Layers[bad].KoHo) +
                           ", so the suction across the edge zone is undefined.\r"
                           "Review the soil properties of the layer and reanalyze."};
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

// The computation works on pF values and never forms a suction head 10^pF;
// a pF beyond this gives a head (or its inverse) outside the range of a
// double, which the method cannot work with.
constexpr double kMaxHeadPF = 308;

// Fills the station coordinates and the columns of both station tables.
// stationsInRange: every value of both tables is a number whose suction head
// is one too (|pF| <= kMaxHeadPF).
StepStatus CalcStations(Project& p, int n, MessageSink& sink, bool& stationsInRange) {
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

    // Computed columns as CalcStationProfile gives them, row by row: each
    // state's decay per point once, then every station of the row.
    auto decayI = std::make_unique_for_overwrite<std::array<double, kMaxPoints>>();
    auto decayF = std::make_unique_for_overwrite<std::array<double, kMaxPoints>>();
    if (StepStatus s = CalcStationDecay(p, p.PointDepth, p.IVx, n, *decayI); !s.Ok) return s;
    if (StepStatus s = CalcStationDecay(p, p.PointDepth, p.FVx, n, *decayF); !s.Ok) return s;
    double Xc[kStations];
    for (int k = 0; k < kStations; ++k) Xc[k] = X[k] * 12 * kCmPerInch;
    std::vector<int> edgeColumnsI, edgeColumnsF;
    for (int k = 0; k <= 9; ++k) {
        if (edgeI[k]) edgeColumnsI.push_back(k);
        if (edgeF[k]) edgeColumnsF.push_back(k);
    }
    // A computed value em - Xc x decay is monotone in Xc, so the row's
    // computed values lie between those at the smallest and the largest Xc:
    // checking those two checks them all (the edge columns and the Em column
    // are the profiles CheckFinite checks).
    // (column 9 is always a computed one)
    double XcMinI = Xc[9], XcMaxI = Xc[9], XcMinF = Xc[9], XcMaxF = Xc[9];
    for (int k = 1; k <= 9; ++k) {
        if (!edgeI[k]) XcMinI = std::min(XcMinI, Xc[k]), XcMaxI = std::max(XcMaxI, Xc[k]);
        if (!edgeF[k]) XcMinF = std::min(XcMinF, Xc[k]), XcMaxF = std::max(XcMaxF, Xc[k]);
    }
    bool outside = false;
    for (int i = 0; i <= n; ++i) {
        const double em = p.EmProfile[i];
        double* I = p.IStationProfiles[i];
        double* F = p.FStationProfiles[i];
        const double iEdge = p.IEdgeProfile[i], fEdge = p.FEdgeProfile[i];
        const double dI = (*decayI)[i], dF = (*decayF)[i];
        for (int k = 1; k <= 9; ++k) {
            I[k] = em - Xc[k] * dI;
            F[k] = em - Xc[k] * dF;
        }
        for (int k : edgeColumnsI) I[k] = iEdge;
        for (int k : edgeColumnsF) F[k] = fEdge;
        I[10] = em;
        F[10] = em;
        outside |= !(std::fabs(em - XcMinI * dI) <= kMaxHeadPF) | !(std::fabs(em - XcMaxI * dI) <= kMaxHeadPF) |
                   !(std::fabs(em - XcMinF * dF) <= kMaxHeadPF) | !(std::fabs(em - XcMaxF * dF) <= kMaxHeadPF);
    }
    stationsInRange = !outside;
    return {};
}

// True when every |v[i]| is at most limit (a NaN never is).
bool AllWithin(const double* v, int count, double limit) {
    bool out = false;
    for (int i = 0; i < count; ++i) out |= !(std::fabs(v[i]) <= limit);
    return !out;
}

// stationsInRange: CalcStations found both station tables in range.
bool AllFinite(const Project& p, int n, bool stationsInRange) {
    const int rows = n + 1;
    constexpr double kLargest = std::numeric_limits<double>::max();
    bool ok = true;
    for (const double* v : {p.EqProfile, p.IEdgeProfile, p.FEdgeProfile, p.EmProfile})
        ok = ok && AllWithin(v, rows, kMaxHeadPF);
    if (!stationsInRange)
        for (const double* v : {&p.IStationProfiles[0][0], &p.FStationProfiles[0][0]})
            ok = ok && AllWithin(v, rows * kStations, kMaxHeadPF);
    for (const double* v : {p.IVx, p.FVx, p.DeltaZ}) ok = ok && AllWithin(v, rows, kLargest);
    return ok && AllWithin(p.Ym, kStations, kLargest) && AllWithin(p.StationX, kStations, kLargest);
}

// The first result that is not a finite number (for a suction, whose head is
// not), named for the engineer.
StepStatus CheckFinite(const Project& p, int n, bool stationsInRange) {
    if (AllFinite(p, n, stationsInRange)) return {};
    auto at = [&](int i) {
        return " at a depth of " + FormatNumber(p.PointDepth[i], "0.00") + " cm";
    };
    const std::string tail = " is not a finite number";
    const std::string headTail = " gives a suction head that is not a finite number";
    const std::string review = ".\rReview all inputs and reanalyze.";
    // Empty when v is usable; else the tail of the message.
    auto fault = [&](double v, bool suction) -> std::string {
        if (!std::isfinite(v)) return tail;
        if (suction && std::fabs(v) > kMaxHeadPF) return headTail;
        return "";
    };
    struct Named {
        const char* name;
        const double* values;
        bool suction;
    };
    const Named profiles[] = {
        {"The constant suction profile", p.EqProfile, true},
        {"The initial suction profile at the slab edge", p.IEdgeProfile, true},
        {"The final suction profile at the slab edge", p.FEdgeProfile, true},
        {"The suction profile at Em", p.EmProfile, true},
        {"The initial lateral decay coefficient", p.IVx, false},
        {"The final lateral decay coefficient", p.FVx, false},
        {"The movement at the slab edge", p.DeltaZ, false},
    };
    for (const Named& q : profiles)
        for (int i = 0; i <= n; ++i)
            if (std::string f = fault(q.values[i], q.suction); !f.empty())
                return {false, q.name + f + at(i) + review};
    for (int k = 0; k < kStations; ++k) {
        for (int i = 0; i <= n; ++i) {
            if (std::string f = fault(p.IStationProfiles[i][k], true); !f.empty())
                return {false, "The initial suction profile of station " + std::to_string(k) + f +
                                   at(i) + review};
            if (std::string f = fault(p.FStationProfiles[i][k], true); !f.empty())
                return {false, "The final suction profile of station " + std::to_string(k) + f +
                                   at(i) + review};
        }
        if (!std::isfinite(p.Ym[k]) || !std::isfinite(p.StationX[k]))
            return {false, "The movement of station " + std::to_string(k) + tail + review};
    }
    return {};
}

}  // namespace

AnalysisOutcome ComputeProfiles(Project& p, const LookupLibrary& lib, MessageSink& sink) {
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
    if (EmProfileIsConstant(p)) CopyProfile(p.EmProfile, p.EqProfile, n);
    else ChooseEmProfile(p, n);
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

    AnalysisOutcome out;
    out.LastPoint = static_cast<int16_t>(n);
    return out;
}

AnalysisOutcome ComputeAnalysis(Project& p, const LookupLibrary& lib, MessageSink& sink) {
    AnalysisOutcome profiles = ComputeProfiles(p, lib, sink);
    if (profiles.Status != AnalysisStatus::Completed) return profiles;
    const int n = profiles.LastPoint;

    // 9. Governing movement; swell when the edge profiles never differ.
    p.IsSwell = 1;
    for (int i = 0; i <= n; ++i) {
        if (std::fabs(p.IEdgeProfile[i] - p.FEdgeProfile[i]) > kGoverningTol) {
            p.IsSwell = p.IEdgeProfile[i] > p.FEdgeProfile[i] ? 1 : 0;
            break;
        }
    }

    // 10, 11. Under-slab features and the stations.
    bool stationsInRange = false;
    if (const StepStatus s = CalcStations(p, n, sink, stationsInRange); !s.Ok) return Stop(s.Error);

    // 12. Movement at each station; station 0's per-point movement is DeltaZ.
    std::fill(p.DeltaZ + n + 1, std::end(p.DeltaZ), 0.0);
    auto terms = std::make_unique_for_overwrite<MovementTerms>();
    CalcMovementTerms(p, p.PointDepth, n, p.IsSwell == 1, *terms);
    CalcStationMovements(*terms, p.IStationProfiles, p.FStationProfiles, p.Ym, p.DeltaZ);

    if (const StepStatus s = CheckFinite(p, n, stationsInRange); !s.Ok) return Stop(s.Error);

    AnalysisOutcome out;
    out.LastPoint = static_cast<int16_t>(n);
    return out;
}

}  // namespace morvik
