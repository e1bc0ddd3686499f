#include "analysis/inputdiagrams.h"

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

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEmUsedTol = 1e-5;  // pF: the first point where the states differ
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

// The depth axis: its title written upwards, the axis line, the top line
// (with the 2-pixel surface line on the soil column) and the bottom tick.
void DrawBaseDepth(DiagramDescription& d, int16_t units, bool soilColumn) {
    AddText(d, units == English ? "Depth (feet)" : "Depth (cm)", 2, (kDiagramTop + kDiagramBottom) / 2,
            DiagramAlign::Left, true, true, kDepthTitleHeight);
    AddLine(d, DiagramItem::Axis, 1, kDiagramLeft, kDiagramTop, kDiagramLeft, kDiagramBottom);
    if (soilColumn) AddLine(d, DiagramItem::Axis, 2, kDiagramLeft, kDiagramTop, kDiagramRight, kDiagramTop);
    AddLine(d, DiagramItem::Axis, 1, 40, kDiagramTop, kDiagramRight, kDiagramTop);
    AddLine(d, DiagramItem::Tick, 1, 40, kDiagramBottom, 50, kDiagramBottom);
}

// Ticks every 5 ft or 50 cm down the axis, labelled as whole numbers.
void DrawDepth(DiagramDescription& d, int16_t units, double ScaleDepth) {
    const double step = Step(units);
    const long long n = RoundToInteger(350 / (step * ScaleDepth));
    for (long long i = 0; i <= n; ++i) {
        const int y = Pixel(ScaleDepth * step * static_cast<double>(i) + kDiagramTop);
        AddLine(d, DiagramItem::Tick, 1, 40, y, 50, y);
        AddText(d, FormatNumber(step * static_cast<double>(i), "0"), kLabelRight, y, DiagramAlign::Right, true);
    }
}

// The suction axis across the top: pF 1.5 to 6.5 in half steps.
void DrawSuction(DiagramDescription& d) {
    AddText(d, " Suction (pF) ", (kDiagramLeft + kDiagramRight) / 2, 2, DiagramAlign::Center, false);
    AddLine(d, DiagramItem::Axis, 1, kDiagramLeft, kDiagramTop, kDiagramRight, kDiagramTop);
    for (int i = 0; i <= 10; ++i) {
        const int x = kDiagramLeft + 25 * i;
        AddLine(d, DiagramItem::Tick, 1, x, 30, x, 40);
        AddText(d, FormatNumber(1.5 + i / 2.0, "0.0"), x, 17, DiagramAlign::Center, false);
    }
}

int LayersShown(const Project& p) { return std::clamp<int>(p.LayerCount, 0, kMaxLayers); }

// A line at every layer bottom across the column; with names, each layer's
// name in the middle of its band.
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

// A profile as a polyline through points 0..last; undefined points break
// the line.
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

// The square of the selected measured point.
void DrawMeasuredPoint(DiagramDescription& d, const Project& p, const MeasuredPoints& pts, int cPoint,
                       double ScaleCm, int16_t color) {
    if (cPoint < 0 || cPoint >= std::min<int>(pts.Count, kMaxMPoints)) return;
    const double depth = p.Units == English ? pts.Depth[cPoint] * kCmPerFoot : pts.Depth[cPoint];
    const int x = SuctionX(pts.Suction[cPoint]);
    const int y = Pixel(ScaleCm * depth + kDiagramTop);
    d.lines.push_back({DiagramItem::Marker, color, 2,
                       {{x - 5, y - 5}, {x + 5, y - 5}, {x + 5, y + 5}, {x - 5, y + 5}, {x - 5, y - 5}}});
}

// The flags of the input rules the suction diagrams draw by.
struct Checks {
    EqSuctionFlags eq;
    bool eqOK = false;
    EnvelopeFlags env[2];
    bool barrier = false;
    bool thornthwaite = false;
    bool soil = false;
};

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

// One grid a curve lives on: the depths, the last index and the
// constant-suction profile on it.
struct GridRef {
    const double* Z = nullptr;
    int num = 0;
    const double* Hm = nullptr;
};

ProfileSpan Span(double* a) { return ProfileSpan(a, kMaxPoints); }
ConstProfileSpan CSpan(const double* a) { return ConstProfileSpan(a, kMaxPoints); }

// The envelope of one state (its kind in the project, or kind when given)
// into P on grid g, with vertical barrier depth b (unit shown). Computed only
// when its inputs pass their checks (needBarrier: the barrier depth too);
// P is left undefined otherwise. True when computed.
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

// The own grid of a measured profile: 0 to the last measured depth in steps
// of 5 cm or 0.1 ft. False when it would have no step or too many points.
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

// What both profile diagrams start from: the checks, the scale of a cm of
// depth in pixels and the last point of the walk grid (0: no grid).
struct ProfileFrame {
    Checks c;
    double scaleCm = 0;
    int P = 0;
};

// Draws the axes, the layer lines and the constant-suction profile on the
// walk grid of the scratch copy w. False when the layers give no depth to
// draw: only the axes stand then.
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

// The analysis's own profiles on the scratch copy w (a copy of the project);
// false when the inputs fail a rule or the profile steps stop, and the
// diagrams preview curve by curve instead.
bool ComputeAnalysisProfiles(Project& w, const LookupLibrary& lib, MessageSink& sink, int& n) {
    if (ValidateInputs(w, lib)) return false;
    MessageSink quiet;  // a stop shows nothing here: the preview takes over
    const AnalysisOutcome out = ComputeProfiles(w, lib, quiet);
    if (out.Status != AnalysisStatus::Completed || out.LastPoint <= 0) return false;
    for (Message& m : quiet.messages) sink.messages.push_back(std::move(m));
    n = out.LastPoint;
    return true;
}

// Axes, depth ticks and thin layer lines of a profile diagram; the scale of
// a cm of depth in pixels.
double DrawProfileFrame(DiagramDescription& d, const Project& w) {
    DrawBaseDepth(d, w.Units, false);
    DrawSuction(d);
    d.ScaleDepth = CalcScaleDepth(CalcTotalDepth(w), w.Units);
    DrawDepth(d, w.Units, d.ScaleDepth);
    DrawLayers(d, w, d.ScaleDepth, 1, false);
    return w.Units == English ? d.ScaleDepth / kCmPerFoot : d.ScaleDepth;
}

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

// The Em diagram from the analysis's profile at Em.
bool DescribeAnalysisEm(const Project& p, int16_t selEmSuc, const LookupLibrary& lib, DiagramWork& work,
                        DiagramDescription& d) {
    if (selEmSuc != p.EmFSuctionType) return false;
    Project& w = *work.copy;
    w = p;
    MessageSink sink;
    int n = 0;
    if (!ComputeAnalysisProfiles(w, lib, sink, n)) return false;
    const double scaleCm = DrawProfileFrame(d, w);
    DrawProfile(d, w.EqProfile, w.PointDepth, scaleCm, n, kColorConstant);
    DrawProfile(d, w.EmProfile, w.PointDepth, scaleCm, n, kColorEm);
    d.messages = std::move(sink.messages);
    return true;
}

}  // namespace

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

DiagramDescription DescribeSoilColumn(const Project& p, int curLayer, bool hatch) {
    DiagramDescription d;
    const double T = CalcTotalDepth(p);
    if (T == 0 || !std::isfinite(T)) {
        DrawBaseDepth(d, p.Units, true);
        return d;
    }
    d.ScaleDepth = CalcScaleDepth(T, p.Units);
    if (hatch && curLayer >= 0 && curLayer < LayersShown(p)) {
        const LayerRows rows = CalcLayerRange(p, d.ScaleDepth);
        d.hatch = DiagramBand{kDiagramLeft, rows[curLayer][0], kDiagramRight, rows[curLayer][1]};
    }
    DrawLayers(d, p, d.ScaleDepth, 2, true);
    DrawBaseDepth(d, p.Units, true);
    DrawDepth(d, p.Units, d.ScaleDepth);
    return d;
}

DiagramWork::DiagramWork() : copy(std::make_unique<Project>()), grids(std::make_unique<Grid[]>(2)) {}
DiagramWork::~DiagramWork() = default;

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

DiagramDescription DescribeEmSuctionDiagram(const Project& p, int16_t selEmSuc, const LookupLibrary& lib,
                                            DiagramWork& work) {
    DiagramDescription d;
    if (DescribeAnalysisEm(p, selEmSuc, lib, work, d)) return d;
    d = {};
    Project& w = *work.copy;
    w = p;
    MessageSink sink;
    ProfileFrame frame;
    if (!BeginProfileDiagram(d, w, lib, sink, frame)) return d;
    const Checks& c = frame.c;
    const double scaleCm = frame.scaleCm;
    const int P = frame.P;
    const GridRef walk{w.PointDepth, P, w.EqProfile};

    if (selEmSuc == EmConstantProfile) {
        if (P > 0) DrawProfile(d, w.EqProfile, w.PointDepth, scaleCm, P, kColorEm);
    } else if (selEmSuc == EmInitialProfile || selEmSuc == EmFinalProfile) {
        const bool initial = selEmSuc == EmInitialProfile;
        const int16_t kind = initial ? w.ISuctionType : w.FSuctionType;
        GridRef g = walk;
        bool haveGrid = P > 0;
        if (kind == MeasuredEnvelope)
            haveGrid = MeasuredGrid(w, initial ? w.IMPoints : w.FMPoints, c, work.grids[initial ? 0 : 1], g);
        if (haveGrid &&
            CalcEnvelopeOn(w, c, initial, kind, SurfaceSuction(w, initial, kind), w.EmProfile, g, 0, false, sink))
            DrawProfile(d, w.EmProfile, g.Z, scaleCm, g.num, kColorEm);
    }
    d.messages = std::move(sink.messages);
    return d;
}

}  // namespace morvik
