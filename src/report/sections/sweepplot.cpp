#include "report/sections/sweepplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace morvik {

namespace {

// Plot area inside the figure.
constexpr double kLeft = 1500, kRight = kSweepPlotWidth - 1500;
constexpr double kTop = 1500, kBottom = kSweepPlotHeight - 1900;
constexpr double kTick = 90;         // tick mark length
constexpr double kMarker = 100;      // half the width of a marker
constexpr double kCmPerInch = 2.54;

constexpr ReportPen kGridPen{2, 0xd0d0d0};
constexpr ReportPen kAxisPen{6, 0x000000};
constexpr ReportPen kZeroPen{4, 0x000000};
constexpr ReportPen kCurvePen{6, 0x404040};
constexpr ReportPen kSwellPen{7, 0x1f4e9a};
constexpr ReportPen kShrinkPen{7, 0xb2221b};
constexpr ReportPen kFailedPen{7, 0x808080};

// v with a fixed number of decimals; a value that rounds to zero is "0", not "-0".
std::string Num(double v, int decimals)
{
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

Ticks NiceTicks(double lo, double hi, int count)
{
    if (hi - lo < 1e-12) {
        const double pad = std::max(std::fabs(lo) * 0.1, 1.0);
        lo -= pad, hi += pad;
    }
    const double raw = (hi - lo) / count;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step, step, decimals};
}

namespace {

// The markers, centred on (x, y): swell a triangle pointing up, shrink one
// pointing down, a failed combination a cross. Shape as well as colour
// tells them apart, so a black-and-white copy still reads.
void SwellMarker(ReportPage& page, double x, double y)
{
    page.Polyline({{x, y - kMarker}, {x + kMarker, y + kMarker * 0.75}, {x - kMarker, y + kMarker * 0.75},
                   {x, y - kMarker}},
                  kSwellPen);
}

void ShrinkMarker(ReportPage& page, double x, double y)
{
    page.Polyline({{x, y + kMarker}, {x + kMarker, y - kMarker * 0.75}, {x - kMarker, y - kMarker * 0.75},
                   {x, y + kMarker}},
                  kShrinkPen);
}

void FailedMarker(ReportPage& page, double x, double y)
{
    const double d = kMarker * 0.8;
    page.Line(x - d, y - d, x + d, y + d, kFailedPen);
    page.Line(x - d, y + d, x + d, y - d, kFailedPen);
}

// A horizontal dashed line (the zero of Ym).
void DashedLine(ReportPage& page, double x1, double x2, double y, ReportPen pen)
{
    constexpr double kDash = 120, kGap = 80;
    for (double x = x1; x < x2; x += kDash + kGap) page.Line(x, y, std::min(x + kDash, x2), y, pen);
}

}  // namespace

void DrawSweepPlot(ReportPage& page, const SweepPlot& plot)
{
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;  // y in inches; its range always holds 0
    bool first = true;
    for (const SweepPoint& p : plot.Points) {
        xlo = first ? p.X : std::min(xlo, p.X);
        xhi = first ? p.X : std::max(xhi, p.X);
        first = false;
        if (p.Completed) ylo = std::min(ylo, p.YmCm / kCmPerInch), yhi = std::max(yhi, p.YmCm / kCmPerInch);
    }
    const Ticks tx = NiceTicks(xlo, xhi, 8);
    const Ticks ty = NiceTicks(ylo, yhi, 8);
    auto px = [&](double x) { return kLeft + (x - tx.from) / (tx.to - tx.from) * (kRight - kLeft); };
    auto py = [&](double in) { return kBottom - (in - ty.from) / (ty.to - ty.from) * (kBottom - kTop); };
    constexpr double kMiddle = kSweepPlotWidth / 2;

    page.SetFont(12, true, false);
    page.Text(kMiddle, 250, plot.Title, HAlign::Center, VAlign::Top);
    page.SetFont(10, false, false);
    page.Text(kMiddle, 250 + page.TextHeight("Ym") * 1.6,
              "Vertical movement at the edge of slab, Ym, against " + plot.XLabel, HAlign::Center, VAlign::Top);
    if (!plot.Fixed.empty())
        page.Text(kMiddle, 250 + page.TextHeight("Ym") * 2.7, "(" + plot.Fixed + ")", HAlign::Center, VAlign::Top);

    // Grid and tick labels: the field below, inches left, cm right.
    page.SetFont(9, false, false);
    for (double v = tx.from; v <= tx.to + tx.step * 1e-6; v += tx.step) {
        const double x = px(v);
        page.Line(x, kTop, x, kBottom, kGridPen);
        page.Line(x, kBottom, x, kBottom + kTick, kAxisPen);
        page.Text(x, kBottom + kTick + 40, Num(v, tx.decimals), HAlign::Center, VAlign::Top);
    }
    for (double v = ty.from; v <= ty.to + ty.step * 1e-6; v += ty.step) {
        const double y = py(v);
        page.Line(kLeft, y, kRight, y, kGridPen);
        page.Line(kLeft - kTick, y, kLeft, y, kAxisPen);
        page.Text(kLeft - kTick - 60, y, Num(v, ty.decimals), HAlign::Right, VAlign::Middle);
    }
    // The cm axis has its own round ticks over the same span.
    const Ticks tc = NiceTicks(ty.from * kCmPerInch, ty.to * kCmPerInch, 8);
    for (double v = tc.from; v <= tc.to + tc.step * 1e-6; v += tc.step) {
        if (v < ty.from * kCmPerInch - 1e-9 || v > ty.to * kCmPerInch + 1e-9) continue;
        const double y = py(v / kCmPerInch);
        page.Line(kRight, y, kRight + kTick, y, kAxisPen);
        page.Text(kRight + kTick + 60, y, Num(v, tc.decimals), HAlign::Left, VAlign::Middle);
    }
    page.Polyline({{kLeft, kTop}, {kRight, kTop}, {kRight, kBottom}, {kLeft, kBottom}, {kLeft, kTop}}, kAxisPen);
    if (ty.from < 0 && ty.to > 0) DashedLine(page, kLeft, kRight, py(0), kZeroPen);

    // Axis titles: the field under its axis, each unit of Ym over its own axis.
    page.SetFont(10, true, false);
    page.Text(kMiddle, kBottom + kTick + 40 + page.TextHeight("0") * 1.6, plot.XLabel, HAlign::Center, VAlign::Top);
    page.Text(kLeft, kTop - 120, "Ym (in)", HAlign::Right, VAlign::Bottom);
    page.Text(kRight, kTop - 120, "Ym (cm)", HAlign::Left, VAlign::Bottom);

    // The curve through consecutive completed combinations; a failed one
    // breaks it.
    std::vector<TwipPoint> run;
    auto flush = [&] {
        if (run.size() > 1) page.Polyline(run, kCurvePen);
        run.clear();
    };
    for (const SweepPoint& p : plot.Points) {
        if (!p.Completed) {
            flush();
            continue;
        }
        run.push_back({px(p.X), py(p.YmCm / kCmPerInch)});
    }
    flush();

    bool anySwell = false, anyShrink = false, anyFailed = false;
    for (const SweepPoint& p : plot.Points) {
        const double x = px(p.X);
        if (!p.Completed) {
            anyFailed = true;
            FailedMarker(page, x, kBottom);  // on the axis: it has no value
        } else if (p.Swell) {
            anySwell = true;
            SwellMarker(page, x, py(p.YmCm / kCmPerInch));
        } else {
            anyShrink = true;
            ShrinkMarker(page, x, py(p.YmCm / kCmPerInch));
        }
    }

    // Legend along the foot of the figure, only for what the plot shows.
    page.SetFont(9, false, false);
    const double ly = kSweepPlotHeight - 750;
    double lx = kLeft;
    auto entry = [&](void (*marker)(ReportPage&, double, double), const std::string& text) {
        marker(page, lx + kMarker, ly);
        page.Text(lx + 3 * kMarker, ly, text, HAlign::Left, VAlign::Middle);
        lx += 3 * kMarker + page.TextWidth(text) + 500;
    };
    if (anySwell) entry(SwellMarker, "Swell (edge lift)");
    if (anyShrink) entry(ShrinkMarker, "Shrink (centre lift)");
    if (anyFailed) entry(FailedMarker, "Input rule failed or analysis stopped (no result)");
}

}  // namespace morvik
