// The parts the three input diagrams share: the axes, the layer lines, a
// profile as a polyline, the checks the suction diagrams draw by and the
// profile steps both suction diagrams run on the scratch copy
// (inputdiagrams.cpp). Each diagram has a file of its own:
// inputdiagrams_soil.cpp, inputdiagrams_edge.cpp, inputdiagrams_em.cpp.
// Internal to src/analysis/inputdiagrams*.cpp.
#pragma once

#include <algorithm>
#include <limits>

#include "analysis/inputdiagrams.h"
#include "analysis/validation.h"
#include "profiles/depthgrid.h"

namespace morvik::diagramparts {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEmUsedTol = 1e-5;  // pF: the first point where the states differ

// The depth axis: its title written upwards, the axis line, the top line
// (with the 2-pixel surface line on the soil column) and the bottom tick.
void DrawBaseDepth(DiagramDescription& d, int16_t units, bool soilColumn);

// Ticks every 5 ft or 50 cm down the axis, labelled as whole numbers.
void DrawDepth(DiagramDescription& d, int16_t units, double ScaleDepth);

// The suction axis across the top: pF 1.5 to 6.5 in half steps.
void DrawSuction(DiagramDescription& d);

inline int LayersShown(const Project& p) { return std::clamp<int>(p.LayerCount, 0, kMaxLayers); }

// A line at every layer bottom across the column; with names, each layer's
// name in the middle of its band.
void DrawLayers(DiagramDescription& d, const Project& p, double ScaleDepth, int width, bool names);

// A profile as a polyline through points 0..last; undefined points break
// the line.
void DrawProfile(DiagramDescription& d, const double* profile, const double* Z, double ScaleCm, int last,
                 int16_t color);

// The square of the selected measured point.
void DrawMeasuredPoint(DiagramDescription& d, const Project& p, const MeasuredPoints& pts, int cPoint,
                       double ScaleCm, int16_t color);

// The flags of the input rules the suction diagrams draw by.
struct Checks {
    EqSuctionFlags eq;
    bool eqOK = false;
    EnvelopeFlags env[2];
    bool barrier = false;
    bool thornthwaite = false;
    bool soil = false;
};

// One grid a curve lives on: the depths, the last index and the
// constant-suction profile on it.
struct GridRef {
    const double* Z = nullptr;
    int num = 0;
    const double* Hm = nullptr;
};

inline ProfileSpan Span(double* a) { return ProfileSpan(a, kMaxPoints); }
inline ConstProfileSpan CSpan(const double* a) { return ConstProfileSpan(a, kMaxPoints); }

// The envelope of one state (its kind in the project, or kind when given)
// into P on grid g, with vertical barrier depth b (unit shown). Computed only
// when its inputs pass their checks (needBarrier: the barrier depth too);
// P is left undefined otherwise. True when computed.
bool CalcEnvelopeOn(const Project& w, const Checks& c, bool initial, int16_t kind, double surface, double* P,
                    const GridRef& g, double b, bool needBarrier, MessageSink& sink);

double SurfaceSuction(const Project& w, bool initial, int16_t kind);

// The own grid of a measured profile: 0 to the last measured depth in steps
// of 5 cm or 0.1 ft. False when it would have no step or too many points.
bool MeasuredGrid(const Project& w, const MeasuredPoints& pts, const Checks& c, DiagramWork::Grid& grid,
                  GridRef& g);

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
                         ProfileFrame& f);

// The analysis's own profiles on the scratch copy w (a copy of the project);
// false when the inputs fail a rule or the profile steps stop, and the
// diagrams preview curve by curve instead.
bool ComputeAnalysisProfiles(Project& w, const LookupLibrary& lib, MessageSink& sink, int& n);

// Axes, depth ticks and thin layer lines of a profile diagram; the scale of
// a cm of depth in pixels.
double DrawProfileFrame(DiagramDescription& d, const Project& w);

}  // namespace morvik::diagramparts
