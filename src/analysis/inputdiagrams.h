// The three input diagrams, described without drawing them: the soil column
// of the Layer Properties page, the suction profiles at the edge of the slab
// and the suction profile at Em. A description holds what to draw in the
// diagram's own pixel frame (depth 0 at row 35, the axis bottom at row 385,
// x = 50 x (pF - 1.5) + 45), every coordinate already rounded to a whole
// pixel, halves to even. One painting function of the screen draws it.
//
// The suction diagrams preview what the analysis will compute: they work on
// a scratch copy of the project (DiagramWork), so a redraw never changes the
// inputs, the derived layer values or the results of the last analysis.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik {

// Pen colour codes of the diagrams.
enum DiagramColor : int16_t {
    kColorInitialEdge = 0,   // green: initial profile at the slab edge, initial marker
    kColorFinalEdge = 1,     // red: final profile at the slab edge, final marker
    kColorInitialOuter = 2,  // dark green: initial profile at the outer source
    kColorFinalOuter = 3,    // dark red: final profile at the outer source
    kColorEm = 4,            // blue: the profile at Em
    kColorConstant = 10,     // black: the constant-suction profile, axes and labels
};

struct DiagramRgb {
    int r, g, b;
};
DiagramRgb DiagramColorRgb(int16_t color);

// Fixed rows and columns of the frame.
constexpr int kDiagramTop = 35;      // ground surface
constexpr int kDiagramBottom = 385;  // bottom of the depth axis
constexpr int kDiagramLeft = 45;     // pF 1.5, left edge of the soil column
constexpr int kDiagramRight = 295;   // pF 6.5, right edge of the soil column

struct DiagramPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DiagramPoint&) const = default;
};

enum class DiagramItem : uint8_t {
    Axis,       // axis lines and the surface line
    Tick,       // depth and suction ticks
    LayerLine,  // a layer bottom
    Curve,      // a suction profile
    Marker,     // the square of the selected measured point
};

// An open polyline (a marker is a closed square of five points).
struct DiagramPolyline {
    DiagramItem item = DiagramItem::Axis;
    int16_t color = kColorConstant;
    int width = 1;  // pixels
    std::vector<DiagramPoint> points;
};

enum class DiagramAlign : uint8_t { Left, Center, Right };

// A text anchored at (x, y): x is its left edge, centre or right edge by
// align; y its top, or its vertical centre when middle. An upward text is
// turned 90 degrees counter-clockwise, x then being the left edge of the
// turned text.
struct DiagramText {
    std::string text;
    int x = 0;
    int y = 0;
    DiagramAlign align = DiagramAlign::Left;
    bool middle = false;
    bool upwards = false;
    int height = 0;  // pixels; 0 for the box's own font (Arial 8.25 point)
    int maxWidth = 0;  // pixels the text may take, a longer one elided at its end; 0 no limit
};

// A band filled with a white diagonal-cross hatch (the current layer).
struct DiagramBand {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct DiagramDescription {
    double ScaleDepth = 0;  // pixels per unit shown (cm or ft); 0 when nothing is deep
    std::optional<DiagramBand> hatch;     // drawn first
    std::vector<DiagramPolyline> lines;   // in drawing order
    std::vector<DiagramText> texts;
    // Edge diagram only: the new caption of the Em text under the diagram
    // (Label6), or nothing when the caption is to stay as it was.
    std::optional<std::string> EmText;
    // Boxes the computations called asked to show (a measured profile with a
    // repeated depth, a caught failure of a profile procedure).
    std::vector<Message> messages;
};

// ScaleDepth: 350 / (step x ceil(T / step)), step 5 ft (English) or 50 cm.
double CalcScaleDepth(double TotalDepth, int16_t units);

// The soil column: the layers to scale with their names, the current
// layer's band hatched when hatch is set, the depth axis and its ticks.
// With a total depth of 0 only the depth axis.
DiagramDescription DescribeSoilColumn(const Project& p, int curLayer, bool hatch);

// What the suction diagrams keep between redraws, and their scratch copy of
// the project. Create it once per screen (it is large; keep it on the heap).
struct DiagramWork {
    DiagramWork();
    ~DiagramWork();
    // The Em the last edge-diagram redraw used (cm or ft). Set it to 0 when
    // the Em method changes; the Em text then stays as it was until a redraw
    // finds a positive Em.
    double EmUsed = 0;

    // ---- scratch (overwritten by every redraw) ----
    std::unique_ptr<Project> copy;
    // The own grids of measured profiles (cm), the constant-suction profile
    // and the profile at Em on them, one set per state (0 initial, 1 final).
    struct Grid {
        std::array<double, kMaxPoints> Z{};
        std::array<double, kMaxPoints> Hm{};
        std::array<double, kMaxPoints> Em{};
        std::array<double, kMaxPoints> Compare{};
    };
    std::unique_ptr<Grid[]> grids;
    std::array<double, kMaxPoints> EmOnWalk{};
};

// What the list selections of the edge page give the edge diagram: the
// envelope kinds, their surface suctions (DetermineSuctionValues) and the
// selected measured point of each grid (0-based).
struct EdgeDiagramInputs {
    int16_t selISuc = 0;
    int16_t selFSuc = 0;
    double ISuction = 0;
    double FSuction = 0;
    int cIPoint = 0;
    int cFPoint = 0;
};

// The edge suction diagram: axes, depth ticks, thin layer lines, the
// constant-suction profile, the initial and final profiles (at the outer
// source and at the slab edge) whose inputs pass their checks, the marker
// of the selected measured point, and the Em text. Em by a PTI method
// comes from lib; a chart that answers 0 leaves the Em text and the curves
// that need Em out, with no message. Updates work.EmUsed; p is not changed.
DiagramDescription DescribeSuctionDiagram(const Project& p, const EdgeDiagramInputs& in,
                                          const LookupLibrary& lib, DiagramWork& work);

// The Em diagram: axes, depth ticks, thin layer lines, the constant-suction
// profile, and in blue the profile assumed at Em by selEmSuc (0 the initial
// envelope, 1 the final one, 2 the constant-suction profile), always without
// a vertical barrier. p is not changed.
DiagramDescription DescribeEmSuctionDiagram(const Project& p, int16_t selEmSuc,
                                            const LookupLibrary& lib, DiagramWork& work);

}  // namespace morvik
