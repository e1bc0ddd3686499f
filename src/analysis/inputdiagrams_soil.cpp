// The soil column of the Layer Properties page.
#include "analysis/inputdiagrams.h"

#include <cmath>

#include "analysis/inputdiagrams_p.h"

namespace morvik {

using namespace diagramparts;

DiagramDescription DescribeSoilColumn(const Project& p, int curLayer, bool hatch) {
    DiagramDescription d;
    const double T = CalcTotalDepth(p);
    // Without a finite, nonzero total depth there is no scale to place layers on, so only the base
    // is drawn and the hatch stays unset.
    if (T == 0 || !std::isfinite(T)) {
        DrawBaseDepth(d, p.Units, true);
        return d;
    }
    d.ScaleDepth = CalcScaleDepth(T, p.Units);
    // The range test must precede the lookup below, since curLayer indexes rows directly.
    if (hatch && curLayer >= 0 && curLayer < LayersShown(p)) {
        const LayerRows rows = CalcLayerRange(p, d.ScaleDepth);
        d.hatch = DiagramBand{kDiagramLeft, rows[curLayer][0], kDiagramRight, rows[curLayer][1]};
    }
    DrawLayers(d, p, d.ScaleDepth, 2, true);
    DrawBaseDepth(d, p.Units, true);
    DrawDepth(d, p.Units, d.ScaleDepth);
    return d;
}

}  // namespace morvik
