#include "analysis/inputdiagrams.h"

#include "analysis/inputdiagrams_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/analysis.h"
#include "analysis/soilparams.h"
#include "analysis/validation.h"
#include "model/numtext.h"
#include "model/units.h"
#include "profiles/depthgrid.h"
#include "profiles/em.h"
#include "profiles/envelopes.h"
#include "profiles/lateral.h"

namespace morvik {

// With inputs that pass every input rule the suction diagrams draw the
// profiles the analysis itself computes (the same procedures and choices:
// barrier precedence, the profile at Em, the Em of the run), so each curve
// equals the output's profile at its depth points. Otherwise each curve whose
// own inputs pass is previewed alone.
//
// Choices of the suction diagrams where the computation they preview leaves
// them open:
// - A measured profile is drawn on its own uniform grid; the constant-suction
//   profile its vertical barrier needs, and the profile at Em its horizontal
//   barrier needs, are computed on that same grid.
// - Em is chosen (Em Center or Em Edge) by comparing the two states on the
//   depth grid of the diagram, a measured state being evaluated on that grid
//   for the comparison.
// - A tree or flower bed beyond the slab edge gives the edge profile between
//   its envelope and the constant-suction profile, as the analysis does.
// - A curve whose computation leaves points undefined (a measured profile
//   whose second point is still at the surface) is not drawn.

namespace {

constexpr int kLabelRight = 38;      // right edge of the depth labels
constexpr int kDepthTitleHeight = 14;

int Pixel(double v) {
    // Far outside the box, a pixel is as good as another; keep ints sane.
    return static_cast<int>(RoundToInteger(std::clamp(v, -1e6, 1e6)));
}

int SuctionX(double pF) { return Pixel(50 * (pF - 1.5) + kDiagramLeft); }

void AddLine(DiagramDescription& d, DiagramItem item, int width, int x1, int y1, int x2, int y2,
             int16_t color = kColorConstant) {
    d.lines.push_back({item, color, width, {{x1, y1}, {x2, y2}}});
}

void AddText(DiagramDescription& d, std::string text, int x, int y, DiagramAlign align, bool middle,
             bool upwards = false, int height = 0) {
    d.texts.push_back({std::move(text), x, y, align, middle, upwards, height});
}

double Step(int16_t units) { return units == English ? 5 : 50; }

}  // namespace

namespace diagramparts {

void DrawBaseDepth(DiagramDescription& d, int16_t units, bool soilColumn) {
    AddText(d, units == English ? "Depth (feet)" : "Depth (cm)", 2, (kDiagramTop + kDiagramBottom) / 2,
            DiagramAlign::Left, true, true, kDepthTitleHeight);
    AddLine(d, DiagramItem::Axis, 1, kDiagramLeft, kDiagramTop, kDiagramLeft, kDiagramBottom);
    if (soilColumn) AddLine(d, DiagramItem::Axis, 2, kDiagramLeft, kDiagramTop, kDiagramRight, kDiagramTop);
    AddLine(d, DiagramItem::Axis, 1, 40, kDiagramTop, kDiagramRight, kDiagramTop);
    AddLine(d, DiagramItem::Tick, 1, 40, kDiagramBottom, 50, kDiagramBottom);
}

void DrawDepth(DiagramDescription& d, int16_t units, double ScaleDepth) {
    const double step = Step(units);
    const long long n = RoundToInteger(350 / (step * ScaleDepth));
    for (long long i = 0; i <= n; ++i) {
        const int y = Pixel(ScaleDepth * step * static_cast<double>(i) + kDiagramTop);
        AddLine(d, DiagramItem::Tick, 1, 40, y, 50, y);
        AddText(d, FormatNumber(step * static_cast<double>(i), "0"), kLabelRight, y, DiagramAlign::Right, true);
    }
}

void DrawSuction(DiagramDescription& d) {
    AddText(d, " Suction (pF) ", (kDiagramLeft + kDiagramRight) / 2, 2, DiagramAlign::Center, false);
    AddLine(d, DiagramItem::Axis, 1, kDiagramLeft, kDiagramTop, kDiagramRight, kDiagramTop);
    for (int i = 0; i <= 10; ++i) {
        const int x = kDiagramLeft + 25 * i;
        AddLine(d, DiagramItem::Tick, 1, x, 30, x, 40);
        AddText(d, FormatNumber(1.5 + i / 2.0, "0.0"), x, 17, DiagramAlign::Center, false);
    }
}

void DrawLayers(DiagramDescription& d, const Project& p, double ScaleDepth, int width, bool names) {
    const LayerRows rows = CalcLayerRange(p, ScaleDepth);
    for (int k = 0; k < LayersShown(p); ++k) {
        AddLine(d, DiagramItem::LayerLine, width, kDiagramLeft, rows[k][1], kDiagramRight, rows[k][1]);
        if (!names) continue;
        std::string name = "Layer" + SignedForm(k + 1);
        if (!p.Layers[k].LayerDesc.empty()) name += " (" + p.Layers[k].LayerDesc + ")";
        AddText(d, std::move(name), (kDiagramLeft + kDiagramRight) / 2, Pixel((rows[k][0] + rows[k][1]) / 2.0),
                DiagramAlign::Center, true);
        // The name stays inside the column, clear of the depth labels.
        d.texts.back().maxWidth = kDiagramRight - kDiagramLeft - 4;
    }
}

void DrawProfile(DiagramDescription& d, const double* profile, const double* Z, double ScaleCm, int last,
                 int16_t color) {
    DiagramPolyline line{DiagramItem::Curve, color, 2, {}};
    auto flush = [&] {
        if (line.points.size() >= 2) d.lines.push_back(line);
        line.points.clear();
    };
    line.points.reserve(static_cast<size_t>(last) + 1);
    for (int i = 0; i <= last; ++i) {
        if (!std::isfinite(profile[i]) || !std::isfinite(Z[i])) {
            flush();
            continue;
        }
        const DiagramPoint pt{SuctionX(profile[i]), Pixel(ScaleCm * Z[i] + kDiagramTop)};
        // Points that fall on the same pixel as the one before add nothing.
        if (line.points.empty() || !(line.points.back() == pt)) line.points.push_back(pt);
    }
    if (line.points.size() == 1) line.points.push_back(line.points.front());
    flush();
}

void DrawMeasuredPoint(DiagramDescription& d, const Project& p, const MeasuredPoints& pts, int cPoint,
                       double ScaleCm, int16_t color) {
    if (cPoint < 0 || cPoint >= std::min<int>(pts.Count, kMaxMPoints)) return;
    const double depth = p.Units == English ? pts.Depth[cPoint] * kCmPerFoot : pts.Depth[cPoint];
    const int x = SuctionX(pts.Suction[cPoint]);
    const int y = Pixel(ScaleCm * depth + kDiagramTop);
    d.lines.push_back({DiagramItem::Marker, color, 2,
                       {{x - 5, y - 5}, {x + 5, y - 5}, {x + 5, y + 5}, {x - 5, y + 5}, {x - 5, y - 5}}});
}

}  // namespace diagramparts

using namespace diagramparts;

namespace {

// Evaluates the checks on the scratch copy w; when the soil passes, its
// zones and parameters are worked out there.
Checks Evaluate(Project& w, const LookupLibrary& lib) {
    Checks c;
    c.eq = CheckEqSuctionInputs(w);
    c.eqOK = c.eq.suction && c.eq.depth;
    c.env[0] = CheckIEnvelopeInputs(w);
    c.env[1] = CheckFEnvelopeInputs(w);
    c.barrier = CheckBarrierInputs(w);
    c.thornthwaite = CheckThornthwaite(w);
    CalcZones(w);
    c.soil = CheckSoilProp(w) && CheckWithinLookUpChart(w);
    if (c.soil) c.soil = CalcSoilParams(w, lib).Ok;
    return c;
}

}  // namespace

namespace diagramparts {

bool CalcEnvelopeOn(const Project& w, const Checks& c, bool initial, int16_t kind, double surface, double* P,
                    const GridRef& g, double b, bool needBarrier, MessageSink& sink) {
    std::fill(P, P + g.num + 1, kNaN);
    const EnvelopeFlags& f = c.env[initial ? 0 : 1];
    const bool seasonal = c.soil && c.eqOK && (!needBarrier || c.barrier);
    StepStatus s;
    switch (kind) {
    case DryEnvelope:
        if (!seasonal || !f.dry) return false;
        s = CalcDryLimitProfile(w, Span(P), CSpan(g.Hm), CSpan(g.Z), surface, g.num, b);
        break;
    case WetEnvelope:
        if (!seasonal || !f.wet) return false;
        s = CalcWetLimitProfile(w, Span(P), CSpan(g.Hm), CSpan(g.Z), surface, g.num, b);
        break;
    case TreeEnvelope:
        if (!seasonal || !f.treeSuction || !f.treeDepth) return false;
        s = CalcTreeProfile(w, Span(P), CSpan(g.Hm), CSpan(g.Z), initial ? w.ITreeSuction : w.FTreeSuction,
                            initial ? w.ITreeDepth : w.FTreeDepth, g.num, b);
        break;
    case FlowerBedEnvelope:
        if (!seasonal || !f.fbSuction || !f.fbDepth) return false;
        s = CalcFBProfile(w, Span(P), CSpan(g.Hm), CSpan(g.Z), initial ? w.IFBSuction : w.FFBSuction,
                          initial ? w.IFBDepth : w.FFBDepth, g.num, b);
        break;
    case ConstantEnvelope:
        if (!c.eqOK) return false;
        CalcEqProfile2(Span(P), CSpan(g.Z), g.num, w.EqSuction);
        return true;
    case MeasuredEnvelope: {
        const MeasuredPoints& pts = initial ? w.IMPoints : w.FMPoints;
        if (pts.Count < 2) return false;
        // The barrier needs the constant-suction profile on this grid.
        CalcMSuctionProfile(w, pts, Span(P), CSpan(g.Z), g.num, CSpan(g.Hm), c.eqOK ? b : 0, sink);
        return true;
    }
    default: return false;
    }
    // A layer the decay reaches has no usable alpha: no curve.
    if (!s.Ok) std::fill(P, P + g.num + 1, kNaN);
    return s.Ok;
}

double SurfaceSuction(const Project& w, bool initial, int16_t kind) {
    if (kind == DryEnvelope) return initial ? w.IDDSuction : w.FDDSuction;
    if (kind == WetEnvelope) return initial ? w.IDWSuction : w.FDWSuction;
    return 0;
}

bool MeasuredGrid(const Project& w, const MeasuredPoints& pts, const Checks& c, DiagramWork::Grid& grid,
                  GridRef& g) {
    if (pts.Count < 2) return false;
    const bool english = w.Units == English;
    const double last = pts.Depth[std::min<int>(pts.Count, kMaxMPoints) - 1];
    const long long steps = RoundToInteger(last / (english ? 0.1 : 5));
    if (steps < 1 || steps >= kMaxPoints) return false;
    const int num = static_cast<int>(steps);
    CalcZ(Span(grid.Z.data()), num, english ? 3.048 : 5);
    if (c.eqOK)
        CalcEqProfile2(Span(grid.Hm.data()), CSpan(grid.Z.data()), num, w.EqSuction);
    else
        std::fill(grid.Hm.begin(), grid.Hm.begin() + num + 1, kNaN);
    g = {grid.Z.data(), num, grid.Hm.data()};
    return true;
}

bool BeginProfileDiagram(DiagramDescription& d, Project& w, const LookupLibrary& lib, MessageSink& sink,
                         ProfileFrame& f) {
    DrawBaseDepth(d, w.Units, false);
    DrawSuction(d);
    f.c = Evaluate(w, lib);
    const double T = CalcTotalDepth(w);
    if (T == 0 || !std::isfinite(T)) return false;

    const bool english = w.Units == English;
    d.ScaleDepth = CalcScaleDepth(T, w.Units);
    DrawDepth(d, w.Units, d.ScaleDepth);
    DrawLayers(d, w, d.ScaleDepth, 1, false);
    f.scaleCm = english ? d.ScaleDepth / kCmPerFoot : d.ScaleDepth;

    if (f.c.eqOK) {
        const double DEqS = english ? w.DepthEqSuction * kCmPerFoot : w.DepthEqSuction;
        f.P = CalcEqProfile(w, w.EqProfile, w.PointDepth, DEqS, w.EqSuction, sink);
        if (f.P > 0) DrawProfile(d, w.EqProfile, w.PointDepth, f.scaleCm, f.P, kColorConstant);
    }
    return true;
}

bool ComputeAnalysisProfiles(Project& w, const LookupLibrary& lib, MessageSink& sink, int& n) {
    if (ValidateInputs(w, lib)) return false;
    MessageSink quiet;  // a stop shows nothing here: the preview takes over
    const AnalysisOutcome out = ComputeProfiles(w, lib, quiet);
    if (out.Status != AnalysisStatus::Completed || out.LastPoint <= 0) return false;
    for (Message& m : quiet.messages) sink.messages.push_back(std::move(m));
    n = out.LastPoint;
    return true;
}

double DrawProfileFrame(DiagramDescription& d, const Project& w) {
    DrawBaseDepth(d, w.Units, false);
    DrawSuction(d);
    d.ScaleDepth = CalcScaleDepth(CalcTotalDepth(w), w.Units);
    DrawDepth(d, w.Units, d.ScaleDepth);
    DrawLayers(d, w, d.ScaleDepth, 1, false);
    return w.Units == English ? d.ScaleDepth / kCmPerFoot : d.ScaleDepth;
}

}  // namespace diagramparts

DiagramRgb DiagramColorRgb(int16_t color) {
    switch (color) {
    case kColorInitialEdge: return {0, 255, 0};
    case kColorFinalEdge: return {255, 0, 0};
    case kColorInitialOuter: return {0, 127, 0};
    case kColorFinalOuter: return {127, 0, 0};
    case kColorEm: return {0, 0, 255};
    default: return {0, 0, 0};
    }
}

double CalcScaleDepth(double TotalDepth, int16_t units) {
    const double step = Step(units);
    return 350.0 / (step * std::ceil(TotalDepth / step));
}

DiagramWork::DiagramWork() : copy(std::make_unique<Project>()), grids(std::make_unique<Grid[]>(2)) {}
DiagramWork::~DiagramWork() = default;

}  // namespace morvik
