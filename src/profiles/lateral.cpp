#include "profiles/lateral.h"

#include <cmath>

#include "model/units.h"
#include "profiles/envelopes.h"
#include "profiles/layerwalk.h"

namespace morvik {

namespace {

constexpr double kEmUsedTol = 1e-5;         // pF: the first point where the states differ

// A lateral length (unit shown) as it enters the formulas, in both systems.
double Scaled(double L) { return L * 12 * kCmPerInch; }

struct StateInputs {
    int16_t kind;
    double featureDist;  // tree or flower-bed distance (0 for the other kinds)
    bool verBarrier;
};

StateInputs State(const Project& p, bool initial) {
    const int16_t kind = initial ? p.ISuctionType : p.FSuctionType;
    double dist = 0;
    if (kind == TreeEnvelope) dist = initial ? p.ITreeDist : p.FTreeDist;
    if (kind == FlowerBedEnvelope) dist = initial ? p.IFBDist : p.FFBDist;
    return {kind, dist, (initial ? p.IVerBarrier : p.FVerBarrier) == 1};
}

bool IsFeature(int16_t kind) { return kind == TreeEnvelope || kind == FlowerBedEnvelope; }

}  // namespace

bool CalcLateralGradient(const Project& p, ConstProfileSpan S, ConstProfileSpan E,
                         ConstProfileSpan Z, ProfileSpan Vx, int num, double L, MessageSink& sink) {
    const double length = Scaled(L);
    if (length == 0) {
        for (int r = 0; r <= num; ++r) Vx[r] = 0;
        ReportAnalysisError(sink, 1, kErrDivisionByZero);
        return false;
    }
    ForEachLayerRun(p, Z.data(), num, kLateralWalkTol, [&](int layer, int first, int last) {
        const double q = p.Layers[layer].KoHo / length;
        // ln(10^E / 10^S) = (E - S) ln 10
        for (int i = first; i <= last; ++i) Vx[i] = q * ((E[i] - S[i]) * kLn10);
    });
    return true;
}

bool CalcEdgeProfile(const Project& p, ConstProfileSpan Hbar, ProfileSpan Hedge,
                     ConstProfileSpan Hem, ConstProfileSpan Z, ProfileSpan Vx, int num,
                     double bDepth, double bLength, int BorT, ConstProfileSpan Hm,
                     MessageSink& sink) {
    const double L1 = BorT == 0 ? Scaled(p.EmUsed - bLength) : Scaled(p.EmUsed);
    const double L2 = BorT == 0 ? Scaled(p.EmUsed) : Scaled(p.EmUsed + bLength);
    bool failed = false;
    ForEachLayerRun(p, Z.data(), num, kLateralWalkTol, [&](int layer, int first, int last) {
        const double KoHo = p.Layers[layer].KoHo;
        if (failed || L2 == 0 || KoHo == 0) {
            for (int r = first; r <= last; ++r) {
                Hedge[r] = Hbar[r];
                Vx[r] = 0;
            }
            if (!failed) ReportAnalysisError(sink, 3, L2 == 0 ? kErrDivisionByZero : kErrNotFinite);
            failed = true;
            return;
        }
        const double q = KoHo / L2;
        // u = e'^(-L1 Vx / KoHo) x 10^Hem, taken in pF: log10 u = Hem - L1 Vx / KoHo x log10 e'
        for (int i = first; i <= last; ++i) {
            Vx[i] = q * ((Hem[i] - Hbar[i]) * kLn10);
            Hedge[i] = Hem[i] + (-L1 * Vx[i] / KoHo) * kLog10SuctionE;
        }
    });
    if (failed) return false;
    if (bDepth != 0) ApplyVerticalBarrier(Hedge, Hm, Z, num, p.Units == English ? bDepth * kCmPerFoot : bDepth);
    return true;
}

void CopyProfile(ProfileSpan destination, ConstProfileSpan source, int num) {
    for (int i = 0; i <= num; ++i) destination[i] = source[i];
}

bool SitsAtDistance(const Project& p, bool initial) {
    const StateInputs s = State(p, initial);
    if (IsFeature(s.kind)) return s.featureDist > 0;
    return p.BHorLength > 0;
}

bool EmProfileIsConstant(const Project& p) {
    if (p.EmFSuctionType != EmInitialProfile && p.EmFSuctionType != EmFinalProfile) return true;
    return IsFeature(State(p, p.EmFSuctionType == EmInitialProfile).kind);
}

void ChooseEmProfile(Project& p, int num) {
    if (EmProfileIsConstant(p)) {
        CalcEqProfile2(p.EmProfile, p.PointDepth, num, p.EqSuction);
        return;
    }
    const bool initial = p.EmFSuctionType == EmInitialProfile;
    if (p.BHorLength > 0)
        CopyProfile(p.EmProfile, initial ? p.IAddProfile : p.FAddProfile, num);
    else
        CopyProfile(p.EmProfile, initial ? p.IEdgeProfile : p.FEdgeProfile, num);
}

void ChooseEmUsed(Project& p, int num) {
    const double* I = SitsAtDistance(p, true) ? p.IAddProfile : p.IEdgeProfile;
    const double* F = SitsAtDistance(p, false) ? p.FAddProfile : p.FEdgeProfile;
    for (int i = 0; i <= num; ++i) {
        if (std::fabs(F[i] - I[i]) > kEmUsedTol) {
            p.EmUsed = F[i] > I[i] ? p.EmCenter : p.EmEdge;
            return;
        }
    }
}

void CalcLateralStep(Project& p, int num, MessageSink& sink) {
    for (const bool initial : {true, false}) {
        const StateInputs s = State(p, initial);
        const double b = s.verBarrier ? p.BVerDepth : 0;
        double* add = initial ? p.IAddProfile : p.FAddProfile;
        double* edge = initial ? p.IEdgeProfile : p.FEdgeProfile;
        double* vx = initial ? p.IVx : p.FVx;
        ProfileSpan Add(add, kMaxPoints), Edge(edge, kMaxPoints), Vx(vx, kMaxPoints);

        // A tree or flower bed at zero or negative distance was written to
        // the edge profile even with a horizontal barrier: it applies at the
        // slab edge over the whole of EmUsed, and the outer profile is not read.
        const bool featureAtEdge = IsFeature(s.kind) && !(s.featureDist > 0);
        // CalcEdgeProfile writes every coefficient again; the gradient before
        // it matters only for its failure box (an EmUsed of 0).
        const bool gradientShows = Scaled(p.EmUsed) == 0;
        if (p.BHorLength > 0 && !featureAtEdge) {
            if (gradientShows)
                CalcLateralGradient(p, Add, p.EmProfile, p.PointDepth, Vx, num, p.EmUsed, sink);
            CalcEdgeProfile(p, Add, Edge, p.EmProfile, p.PointDepth, Vx, num, b, p.BHorLength, 0,
                            p.EqProfile, sink);
        } else if (IsFeature(s.kind) && s.featureDist > 0) {
            if (gradientShows)
                CalcLateralGradient(p, Add, p.EmProfile, p.PointDepth, Vx, num, p.EmUsed, sink);
            CalcEdgeProfile(p, Add, Edge, p.EqProfile, p.PointDepth, Vx, num, b, s.featureDist, 1,
                            p.EqProfile, sink);
        } else {
            CalcLateralGradient(p, Edge, p.EmProfile, p.PointDepth, Vx, num, p.EmUsed, sink);
        }
    }
}

}  // namespace morvik
