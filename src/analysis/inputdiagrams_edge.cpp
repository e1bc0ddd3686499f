// The suction profiles at the slab edge: the analysis's own profiles when
// the inputs pass every rule, else each state's curve previewed alone.
#include "analysis/inputdiagrams.h"

#include <cmath>
#include <optional>
#include <string>

#include "analysis/inputdiagrams_p.h"
#include "model/numtext.h"
#include "profiles/em.h"
#include "profiles/envelopes.h"
#include "profiles/lateral.h"

namespace morvik {

using namespace diagramparts;

namespace {

// One state of the edge diagram as drawn.
struct StateCurve {
    bool drawn = false;
    bool atDistance = false;  // the curve belongs to the outer source
    int16_t kind = 0;
    double b = 0;             // vertical barrier depth applied (unit shown)
    double* source = nullptr; // the drawn curve
    double* edge = nullptr;   // the edge profile array of the state
    GridRef grid;
};

int LastIndex(const GridRef& g) { return g.num; }

// The edge diagram from the analysis's profiles.
bool DescribeAnalysisEdge(const Project& p, const EdgeDiagramInputs& in, const LookupLibrary& lib,
                          DiagramWork& work, DiagramDescription& d) {
    if (in.selISuc != p.ISuctionType || in.selFSuc != p.FSuctionType) return false;
    Project& w = *work.copy;
    w = p;
    MessageSink sink;
    int n = 0;
    if (!ComputeAnalysisProfiles(w, lib, sink, n)) return false;
    const double scaleCm = DrawProfileFrame(d, w);
    DrawProfile(d, w.EqProfile, w.PointDepth, scaleCm, n, kColorConstant);
    for (const bool initial : {true, false}) {
        if (SitsAtDistance(w, initial))
            DrawProfile(d, initial ? w.IAddProfile : w.FAddProfile, w.PointDepth, scaleCm, n,
                        initial ? kColorInitialOuter : kColorFinalOuter);
        DrawProfile(d, initial ? w.IEdgeProfile : w.FEdgeProfile, w.PointDepth, scaleCm, n,
                    initial ? kColorInitialEdge : kColorFinalEdge);
        if ((initial ? w.ISuctionType : w.FSuctionType) == MeasuredEnvelope)
            DrawMeasuredPoint(d, w, initial ? w.IMPoints : w.FMPoints, initial ? in.cIPoint : in.cFPoint, scaleCm,
                              initial ? kColorInitialEdge : kColorFinalEdge);
    }
    // The Em of the run, named as the analysis chose it (the first depth
    // where the two states differ); nothing when they never differ.
    const double* I = SitsAtDistance(w, true) ? w.IAddProfile : w.IEdgeProfile;
    const double* F = SitsAtDistance(w, false) ? w.FAddProfile : w.FEdgeProfile;
    for (int i = 0; i <= n; ++i) {
        if (std::fabs(F[i] - I[i]) > kEmUsedTol) {
            if (w.EmUsed > 0)
                d.EmText = (F[i] > I[i] ? "Em Center = " : "Em Edge = ") + FormatNumber(w.EmUsed, "0.00") +
                           (w.Units == English ? " ft" : " cm");
            break;
        }
    }
    work.EmUsed = w.EmUsed;
    d.messages = std::move(sink.messages);
    return true;
}

}  // namespace

DiagramDescription DescribeSuctionDiagram(const Project& p, const EdgeDiagramInputs& in,
                                          const LookupLibrary& lib, DiagramWork& work) {
    DiagramDescription d;
    if (DescribeAnalysisEdge(p, in, lib, work, d)) return d;
    d = {};
    Project& w = *work.copy;
    w = p;
    w.EmUsed = work.EmUsed;
    MessageSink sink;
    ProfileFrame frame;
    if (!BeginProfileDiagram(d, w, lib, sink, frame)) return d;
    const Checks& c = frame.c;
    const double scaleCm = frame.scaleCm;
    const int P = frame.P;
    const bool english = w.Units == English;
    const GridRef walk{w.PointDepth, P, w.EqProfile};

    // Steps 4 and 5: each state's envelope, at the outer source or at the edge.
    StateCurve states[2];
    for (const bool initial : {true, false}) {
        StateCurve& s = states[initial ? 0 : 1];
        const int side = initial ? 0 : 1;
        s.kind = initial ? in.selISuc : in.selFSuc;
        s.b = (initial ? w.IVerBarrier : w.FVerBarrier) == 1 ? w.BVerDepth : 0;
        // A measured profile takes the barrier only with a constant-suction
        // profile to put above it.
        if (s.kind == MeasuredEnvelope && !c.eqOK) s.b = 0;
        const double featureDist = s.kind == TreeEnvelope        ? (initial ? w.ITreeDist : w.FTreeDist)
                                   : s.kind == FlowerBedEnvelope ? (initial ? w.IFBDist : w.FFBDist)
                                                                 : w.BHorLength;
        s.atDistance = s.kind != ConstantEnvelope && featureDist > 0;
        s.edge = initial ? w.IEdgeProfile : w.FEdgeProfile;
        s.source = s.atDistance ? (initial ? w.IAddProfile : w.FAddProfile) : s.edge;
        const MeasuredPoints& pts = initial ? w.IMPoints : w.FMPoints;
        if (s.kind == MeasuredEnvelope) {
            if (!MeasuredGrid(w, pts, c, work.grids[side], s.grid)) continue;
        } else {
            if (P <= 0) continue;
            s.grid = walk;
        }
        const double surface = initial ? in.ISuction : in.FSuction;
        s.drawn = CalcEnvelopeOn(w, c, initial, s.kind, surface, s.source, s.grid, s.b, true, sink);
        if (!s.drawn) continue;
        const int16_t color = s.atDistance ? (initial ? kColorInitialOuter : kColorFinalOuter)
                                           : (initial ? kColorInitialEdge : kColorFinalEdge);
        DrawProfile(d, s.source, s.grid.Z, scaleCm, LastIndex(s.grid), color);
        if (s.kind == MeasuredEnvelope)
            DrawMeasuredPoint(d, w, pts, initial ? in.cIPoint : in.cFPoint, scaleCm,
                              initial ? kColorInitialEdge : kColorFinalEdge);
    }

    // Step 6: Em. A chart that answers 0 gives no Em to preview with.
    bool emUsable = true;
    if (w.EmOption == EmUserInput) {
        w.EmCenter = w.UserEmCenter;
        w.EmEdge = w.UserEmEdge;
    } else if (c.soil && c.thornthwaite && c.eq.depth) {
        emUsable = !CalcEm(w, lib).has_value();
    }

    // Steps 7 and 8: the Em of the run and the Em text, from the first depth
    // where the two states differ.
    if (emUsable) {
        const double* I = states[0].source;
        const double* F = states[1].source;
        MessageSink quiet;
        const double* compare[2] = {I, F};
        for (int side = 0; side < 2; ++side) {
            const StateCurve& s = states[side];
            if (!s.drawn) {
                compare[side] = nullptr;
            } else if (s.kind == MeasuredEnvelope) {
                // Evaluated on the diagram's grid, so that depths meet depths.
                double* cmp = work.grids[side].Compare.data();
                CalcEnvelopeOn(w, c, side == 0, MeasuredEnvelope, 0, cmp, walk, s.b, true, quiet);
                compare[side] = cmp;
            }
        }
        std::optional<std::string> text;
        if (compare[0] && compare[1]) {
            for (int i = 0; i <= P; ++i) {
                const double a = compare[0][i];
                const double f = compare[1][i];
                if (std::fabs(f - a) > kEmUsedTol) {
                    const bool wetting = a > f;
                    w.EmUsed = wetting ? w.EmEdge : w.EmCenter;
                    text = (wetting ? "Em Edge = " : "Em Center = ") + FormatNumber(w.EmUsed, "0.00");
                    break;
                }
            }
        }
        // A value or nothing: never the unit alone, nor an Em found earlier.
        if (text && w.EmUsed > 0) d.EmText = *text + (english ? " ft" : " cm");
    }
    work.EmUsed = w.EmUsed;

    // Steps 9 to 11: the edge profile of a state whose envelope applies at a
    // distance, between the outer source and the profile at Em.
    if (emUsable && w.EmUsed > 0) {
        for (int side = 0; side < 2; ++side) {
            StateCurve& s = states[side];
            if (!s.drawn || !s.atDistance) continue;
            const bool initial = side == 0;
            double* Vx = initial ? w.IVx : w.FVx;
            const GridRef& g = s.grid;
            bool done = false;
            if (s.kind == TreeEnvelope || s.kind == FlowerBedEnvelope) {
                const double dist = s.kind == TreeEnvelope ? (initial ? w.ITreeDist : w.FTreeDist)
                                                           : (initial ? w.IFBDist : w.FFBDist);
                done = CalcEdgeProfile(w, CSpan(s.source), Span(s.edge), CSpan(g.Hm), CSpan(g.Z), Span(Vx),
                                       g.num, s.b, dist, 1, CSpan(g.Hm), sink);
            } else if (s.kind != ConstantEnvelope) {
                // The profile at Em on this state's grid.
                double* em = s.grid.Z == w.PointDepth ? work.EmOnWalk.data() : work.grids[side].Em.data();
                bool haveEm = false;
                if (w.EmFSuctionType == EmConstantProfile) {
                    std::fill(em, em + g.num + 1, kNaN);
                    if (c.eqOK) {
                        CalcEqProfile2(Span(em), CSpan(g.Z), g.num, w.EqSuction);
                        haveEm = true;
                    }
                } else {
                    const bool fromInitial = w.EmFSuctionType != EmFinalProfile;
                    const int16_t kind = fromInitial ? w.ISuctionType : w.FSuctionType;
                    haveEm = CalcEnvelopeOn(w, c, fromInitial, kind, SurfaceSuction(w, fromInitial, kind), em, g,
                                            0, false, sink);
                }
                if (haveEm)
                    done = CalcEdgeProfile(w, CSpan(s.source), Span(s.edge), CSpan(em), CSpan(g.Z), Span(Vx),
                                           g.num, s.b, w.BHorLength, 0, CSpan(g.Hm), sink);
            }
            if (done) DrawProfile(d, s.edge, g.Z, scaleCm, g.num, initial ? kColorInitialEdge : kColorFinalEdge);
        }
    }
    d.messages = std::move(sink.messages);
    return d;
}

}  // namespace morvik
