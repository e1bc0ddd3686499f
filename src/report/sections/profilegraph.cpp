// Section 2: suction against depth at the slab edge, with the layer
// boundaries and the profiles at a barrier, tree roots or flower bed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/numtext.h"
#include "model/units.h"
#include "report/sections/reportframe.h"

namespace morvik {

namespace {

constexpr double kLeft = 2500, kRightEdge = 9500, kTop = 4500, kBottom = 12500;

// x of a suction: 1.5 pF at the frame's left, 6.5 pF at its right.
double SuctionX(double pF) { return Twip(kLeft + 1400 * (pF - 1.5)); }

struct CurvePens {
    ReportPen colour;
    ReportPen mono;
};

// Pens of the five curves: colour printer, other printer. In grey each
// curve has a line style and width of its own, so that it and its legend
// entry can be told apart on a black-and-white copy.
constexpr CurvePens kInitialEdge{{14, 0x00FF00}, {20, 0x000000, PenStyle::Solid}};
constexpr CurvePens kFinalEdge{{14, 0xFF0000}, {14, 0x000000, PenStyle::Dash}};
constexpr CurvePens kConstant{{10, 0x000000}, {10, 0x6E6E6E, PenStyle::Dot}};
constexpr CurvePens kInitialPlace{{10, 0x007F00}, {8, 0x000000, PenStyle::DashDot}};
constexpr CurvePens kFinalPlace{{10, 0x7F0000}, {8, 0x6E6E6E, PenStyle::DashDotDot}};

ReportPen PenFor(ReportPage& page, const CurvePens& pens) { return page.ColorMode() ? pens.colour : pens.mono; }

void Curve(ReportPage& page, const Project& p, const double* profile, double twipsPerCm, const CurvePens& pens)
{
    const int last = std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1);
    std::vector<TwipPoint> points;
    points.reserve(last + 1);
    for (int k = 0; k <= last; ++k)
        points.push_back({SuctionX(profile[k]), Twip(kTop + twipsPerCm * p.PointDepth[k])});
    page.Polyline(points, PenFor(page, pens));
}

void LegendEntry(ReportPage& page, double sampleX, double textX, double y, const CurvePens& pens,
                 const std::string& text)
{
    page.Line(sampleX, y, sampleX + 1000, y, PenFor(page, pens));
    page.Text(textX, y, text, HAlign::Left, VAlign::Middle);
}

const char* const kInitialPlaceText[] = {"", "Initial suction at edge of barrier",
                                         "Initial suction at edge of tree roots",
                                         "Initial suction at edge of flowerbed"};
const char* const kFinalPlaceText[] = {"", "Final Suction at edge of barrier", "Final Suction at edge of tree roots",
                                       "Final Suction at edge of flowerbed"};

}  // namespace

void PrintProfiles(ReportPage& page, const Project& p, const ReportJob& job)
{
    const SectionMetrics m = StartSection(page);
    PrintHeader(page, p, job, m);
    PrintTitle(page, m, "SUCTION PROFILES");

    page.Line(kLeft, kTop, kRightEdge, kTop, kFramePen);
    page.Line(kRightEdge, kTop, kRightEdge, kBottom, kFramePen);
    page.Line(kRightEdge, kBottom, kLeft, kBottom, kFramePen);
    page.Line(kLeft, kBottom, kLeft, kTop, kFramePen);

    // Suction axis along the top.
    page.SetFont(10, false, false);
    page.Text(6000, 4375 - 2 * page.TextHeight("Suction (pF)"), "Suction (pF)", HAlign::Center);
    for (int k = 0; k <= 10; ++k) {
        const double x = 2500 + 700.0 * k;
        page.Line(x, 4400, x, 4600, kFramePen);
        page.Text(x, 4375, FormatNumber(k / 2.0 + 1.5, "0.0"), HAlign::Center, VAlign::Bottom);
    }

    // Depth axis in the project's length unit, ending at a whole tick.
    const bool english = p.Units == English;
    const int layers = std::clamp<int>(p.LayerCount, 0, kMaxLayers);
    double L = 0;
    for (int i = 0; i < layers; ++i) L += p.Layers[i].Thickness;
    // The step of the depth labels: 50 cm (5 ft), or the next of 100, 200,
    // 500, 1000 cm (10, 20, 50 ft) when the labels of a deep profile would
    // otherwise touch. The axis ends at a whole step.
    static const double kStepsCm[] = {50, 100, 200, 500, 1000};
    static const double kStepsFt[] = {5, 10, 20, 50};
    const double* steps = english ? kStepsFt : kStepsCm;
    const int stepCount = english ? 4 : 5;
    const double labelHeight = page.TextHeight("0");
    double t = steps[0], dmax = 0;
    for (int k = 0; k < stepCount; ++k) {
        t = steps[k];
        const double whole = L / t;
        dmax = whole == std::floor(whole) ? L : (std::floor(whole) + 1) * t;
        if (dmax <= 0) dmax = t;
        if (t * 8000 / dmax >= labelHeight) break;
    }
    const double a = 8000 / dmax;
    const int ticks = static_cast<int>(std::lround(dmax / t));
    for (int i = 0; i <= ticks; ++i) {
        const double y = Twip(kTop + i * t * a);
        page.Line(2400, y, 2600, y, kFramePen);
        page.Text(2375, y, FormatNumber(i * t, "0"), HAlign::Right, VAlign::Middle);
    }
    const double depthY = kTop + (8000 - page.TextHeight("Depth") - m.h12) / 2;
    page.Text(1600, depthY, "Depth", HAlign::Center);
    page.Text(1600, depthY + page.TextHeight("Depth"), english ? "(feet)" : "(cm)", HAlign::Center);

    // Layer boundaries with their depths; the label of a boundary close
    // under the one before it moves down just clear of that one's.
    double c = 0;
    double labelBottom = -1e9;
    for (int i = 0; i < layers; ++i) {
        c += p.Layers[i].Thickness;
        const double y = kTop + a * c;
        page.Line(kLeft, y, kRightEdge, y, kFramePen);
        const double labelY = std::max(y, labelBottom + labelHeight / 2);
        page.Text(9600, labelY, FormatNumber(c, "#0.0"), HAlign::Left, VAlign::Middle);
        labelBottom = labelY + labelHeight / 2;
    }

    // Curves; the grid's depths are in cm.
    const double perCm = english ? a / kCmPerFoot : a;
    const double* initialEdge = p.ISuctionType == ConstantEnvelope ? p.EqProfile : p.IEdgeProfile;
    const double* finalEdge = p.FSuctionType == ConstantEnvelope ? p.EqProfile : p.FEdgeProfile;
    Curve(page, p, initialEdge, perCm, kInitialEdge);
    Curve(page, p, finalEdge, perCm, kFinalEdge);
    Curve(page, p, p.EqProfile, perCm, kConstant);

    LegendEntry(page, kX0, 2750, 13000, kInitialEdge, "Initial suction at edge of slab");
    LegendEntry(page, kX0, 2750, 13400, kFinalEdge, "Final suction at edge of slab");
    LegendEntry(page, kX0, 2750, 13800, kConstant, "Constant Suction");

    if (const int kind = PlaceKind(p, false)) {
        Curve(page, p, p.IAddProfile, perCm, kInitialPlace);
        LegendEntry(page, 6000, 7250, 13000, kInitialPlace, kInitialPlaceText[kind]);
    }
    if (const int kind = PlaceKind(p, true)) {
        Curve(page, p, p.FAddProfile, perCm, kFinalPlace);
        LegendEntry(page, 6000, 7250, 13400, kFinalPlace, kFinalPlaceText[kind]);
    }

    EndPage(page, job, m);
}

}  // namespace morvik
