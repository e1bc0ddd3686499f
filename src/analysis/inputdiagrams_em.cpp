// The suction profile at Em: the analysis's own profile at Em when the
// inputs pass every rule, else the chosen profile previewed alone.
#include "analysis/inputdiagrams.h"

#include "analysis/inputdiagrams_p.h"

namespace morvik {

using namespace diagramparts;

namespace {

// The Em diagram from the analysis's profile at Em.
bool DescribeAnalysisEm(const Project& p, int16_t selEmSuc, const LookupLibrary& lib, DiagramWork& work,
                        DiagramDescription& d) {
    // The profile at Em in the scratch copy follows the project's own EmFSuctionType, so another
    // selection can only be previewed.
    if (selEmSuc != p.EmFSuctionType) return false;
    Project& w = *work.copy;
    w = p;
    MessageSink sink;
    int n = 0;
    // On failure this local sink is dropped with its messages; the preview collects its own.
    if (!ComputeAnalysisProfiles(w, lib, sink, n)) return false;
    const double scaleCm = DrawProfileFrame(d, w);
    DrawProfile(d, w.EqProfile, w.PointDepth, scaleCm, n, kColorConstant);
    DrawProfile(d, w.EmProfile, w.PointDepth, scaleCm, n, kColorEm);
    d.messages = std::move(sink.messages);
    return true;
}

}  // namespace

DiagramDescription DescribeEmSuctionDiagram(const Project& p, int16_t selEmSuc, const LookupLibrary& lib,
                                            DiagramWork& work) {
    DiagramDescription d;
    if (DescribeAnalysisEm(p, selEmSuc, lib, work, d)) return d;
    d = {};
    Project& w = *work.copy;
    // Copied afresh, because the analysis attempt may already have written to the scratch copy.
    w = p;
    MessageSink sink;
    ProfileFrame frame;
    if (!BeginProfileDiagram(d, w, lib, sink, frame)) return d;
    const Checks& c = frame.c;
    const double scaleCm = frame.scaleCm;
    const int P = frame.P;
    const GridRef walk{w.PointDepth, P, w.EqProfile};

    if (selEmSuc == EmConstantProfile) {
        // Retraces in blue the constant-suction profile already drawn, and so must come after it;
        // P is 0 when there is no walk grid.
        if (P > 0) DrawProfile(d, w.EqProfile, w.PointDepth, scaleCm, P, kColorEm);
    } else if (selEmSuc == EmInitialProfile || selEmSuc == EmFinalProfile) {
        const bool initial = selEmSuc == EmInitialProfile;
        const int16_t kind = initial ? w.ISuctionType : w.FSuctionType;
        GridRef g = walk;
        bool haveGrid = P > 0;
        // A measured profile replaces the walk grid with its own, so it can be drawn even when P
        // is 0; from here on depths and last index must come from g.
        if (kind == MeasuredEnvelope)
            haveGrid = MeasuredGrid(w, initial ? w.IMPoints : w.FMPoints, c, work.grids[initial ? 0 : 1], g);
        // Barrier depth 0 with needBarrier false keeps the barrier out of this curve, so a barrier
        // input that fails its check does not suppress it.
        if (haveGrid &&
            CalcEnvelopeOn(w, c, initial, kind, SurfaceSuction(w, initial, kind), w.EmProfile, g, 0, false, sink))
            DrawProfile(d, w.EmProfile, g.Z, scaleCm, g.num, kColorEm);
    }
    d.messages = std::move(sink.messages);
    return d;
}

}  // namespace morvik
