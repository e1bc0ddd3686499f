#include "report/sections/sweepplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/units.h"

namespace morvik {

namespace {

// Plot area inside the figure.
constexpr double kLeft = 1500, kRight = kSweepPlotWidth - 1500;
constexpr double kTop = 1500, kBottom = kSweepPlotHeight - 1900;
constexpr double kTick = 90;         // tick mark length
constexpr double kMarker = 100;      // half the width of a marker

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
    if (plot.Samples) {
        DrawSweepDistribution(page, plot);
        return;
    }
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

void DrawSweepDistribution(ReportPage& page, const SweepPlot& plot)
{
    const size_t results = plot.SwellCm.size() + plot.ShrinkCm.size();
    // The axis spans the results and the limit, in inches.
    double lo = 0, hi = 0;
    bool first = true;
    auto take = [&](double in) {
        lo = first ? in : std::min(lo, in);
        hi = first ? in : std::max(hi, in);
        first = false;
    };
    for (const std::vector<double>* values : {&plot.SwellCm, &plot.ShrinkCm})
        for (double v : *values) take(v / kCmPerInch);
    if (plot.LimitCm > 0) take(plot.LimitCm / kCmPerInch);
    const Ticks tx = NiceTicks(lo, hi, 8);
    // Room above the plot for the cm axis under the titles.
    constexpr double kPlotTop = kTop + 500;
    auto px = [&](double in) { return kLeft + (in - tx.from) / (tx.to - tx.from) * (kRight - kLeft); };

    // Bins: a whole number of bins per tick step, about the square root of
    // the count of results in all (10 to 60).
    const int intervals = std::max(1, static_cast<int>(std::lround((tx.to - tx.from) / tx.step)));
    const int target = std::clamp(static_cast<int>(std::lround(std::sqrt(static_cast<double>(results)))), 10, 60);
    const int bins = intervals * std::max(1, target / intervals);
    const double binWidth = (tx.to - tx.from) / bins;
    auto histogram = [&](const std::vector<double>& values) {
        std::vector<size_t> counts(static_cast<size_t>(bins), 0);
        for (double v : values) {
            const int b = static_cast<int>(std::floor((v / kCmPerInch - tx.from) / binWidth));
            ++counts[static_cast<size_t>(std::clamp(b, 0, bins - 1))];
        }
        return counts;
    };
    const std::vector<size_t> swell = histogram(plot.SwellCm), shrink = histogram(plot.ShrinkCm);
    size_t most = 1;
    for (size_t k = 0; k < swell.size(); ++k) most = std::max({most, swell[k], shrink[k]});
    Ticks ty = NiceTicks(0, static_cast<double>(most), 6);
    if (ty.step < 1) ty = {0, std::ceil(ty.to), 1, 0};  // whole samples
    auto py = [&](double count) { return kBottom - (count - ty.from) / (ty.to - ty.from) * (kBottom - kPlotTop); };
    auto pshare = [&](double share) { return kBottom - share * (kBottom - kPlotTop); };
    constexpr double kMiddle = kSweepPlotWidth / 2;

    page.SetFont(12, true, false);
    page.Text(kMiddle, 250, plot.Title, HAlign::Center, VAlign::Top);
    page.SetFont(10, false, false);
    const double line = page.TextHeight("Ym");
    page.Text(kMiddle, 250 + line * 1.6, "Distribution of the vertical movement at the edge of slab, Ym", HAlign::Center,
              VAlign::Top);
    if (!plot.Fixed.empty()) page.Text(kMiddle, 250 + line * 2.7, "(" + plot.Fixed + ")", HAlign::Center, VAlign::Top);

    // Grid and tick labels: Ym in inches below, cm above; samples per bin on
    // the left, the cumulative share on the right.
    page.SetFont(9, false, false);
    for (double v = tx.from; v <= tx.to + tx.step * 1e-6; v += tx.step) {
        const double x = px(v);
        page.Line(x, kPlotTop, x, kBottom, kGridPen);
        page.Line(x, kBottom, x, kBottom + kTick, kAxisPen);
        page.Text(x, kBottom + kTick + 40, Num(v, tx.decimals), HAlign::Center, VAlign::Top);
    }
    const Ticks tc = NiceTicks(tx.from * kCmPerInch, tx.to * kCmPerInch, 8);
    for (double v = tc.from; v <= tc.to + tc.step * 1e-6; v += tc.step) {
        if (v < tx.from * kCmPerInch - 1e-9 || v > tx.to * kCmPerInch + 1e-9) continue;
        const double x = px(v / kCmPerInch);
        page.Line(x, kPlotTop - kTick, x, kPlotTop, kAxisPen);
        page.Text(x, kPlotTop - kTick - 40, Num(v, tc.decimals), HAlign::Center, VAlign::Bottom);
    }
    for (double v = ty.from; v <= ty.to + ty.step * 1e-6; v += ty.step) {
        const double y = py(v);
        page.Line(kLeft, y, kRight, y, kGridPen);
        page.Line(kLeft - kTick, y, kLeft, y, kAxisPen);
        page.Text(kLeft - kTick - 60, y, Num(v, ty.decimals), HAlign::Right, VAlign::Middle);
    }
    for (int percent = 0; percent <= 100; percent += 20) {
        const double y = pshare(percent / 100.0);
        page.Line(kRight, y, kRight + kTick, y, kAxisPen);
        page.Text(kRight + kTick + 60, y, std::to_string(percent) + "%", HAlign::Left, VAlign::Middle);
    }
    page.Polyline({{kLeft, kPlotTop}, {kRight, kPlotTop}, {kRight, kBottom}, {kLeft, kBottom}, {kLeft, kPlotTop}}, kAxisPen);

    page.SetFont(10, true, false);
    page.Text(kMiddle, kBottom + kTick + 40 + page.TextHeight("0") * 1.6, "Ym at the slab edge (in)", HAlign::Center,
              VAlign::Top);
    page.Text(kMiddle, kPlotTop - kTick - 40 - page.TextHeight("0") * 1.2, "Ym (cm)", HAlign::Center, VAlign::Bottom);
    page.Text(kLeft - 250, kPlotTop - 120, "Samples", HAlign::Right, VAlign::Bottom);
    page.Text(kRight + 250, kPlotTop - 120, "Cumulative", HAlign::Left, VAlign::Bottom);

    // The bars, outlined: a black-and-white copy still tells the two apart by
    // the curve's markers in the legend and the titles.
    auto bars = [&](const std::vector<size_t>& counts, ReportPen pen) {
        for (int b = 0; b < bins; ++b) {
            if (counts[static_cast<size_t>(b)] == 0) continue;
            const double x0 = px(tx.from + b * binWidth), x1 = px(tx.from + (b + 1) * binWidth);
            const double y = py(static_cast<double>(counts[static_cast<size_t>(b)]));
            page.Polyline({{x0, kBottom}, {x0, y}, {x1, y}, {x1, kBottom}}, pen);
        }
    };
    // The share of the movement's samples at or below each Ym, from the
    // sorted values at 200 steps across the axis.
    auto cumulative = [&](const std::vector<double>& values, ReportPen pen) {
        if (values.empty()) return;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        std::vector<TwipPoint> curve;
        constexpr int kSteps = 200;
        for (int k = 0; k <= kSteps; ++k) {
            const double in = tx.from + (tx.to - tx.from) * k / kSteps;
            const auto below = std::upper_bound(sorted.begin(), sorted.end(), in * kCmPerInch) - sorted.begin();
            curve.push_back({px(in), pshare(static_cast<double>(below) / static_cast<double>(sorted.size()))});
        }
        page.Polyline(curve, pen);
    };
    constexpr ReportPen kSwellBar{4, 0x1f4e9a}, kShrinkBar{4, 0xb2221b};
    bars(swell, kSwellBar);
    bars(shrink, kShrinkBar);
    cumulative(plot.SwellCm, kSwellPen);
    cumulative(plot.ShrinkCm, kShrinkPen);

    page.SetFont(9, false, false);
    if (plot.LimitCm > 0) {
        const double x = px(plot.LimitCm / kCmPerInch);
        constexpr double kDash = 120, kGap = 80;
        for (double y = kPlotTop; y < kBottom; y += kDash + kGap) page.Line(x, y, x, std::min(y + kDash, kBottom), kZeroPen);
        // The label on the side with room: away from the nearer frame.
        const bool left = x > (kLeft + kRight) / 2;
        page.Text(left ? x - 60 : x + 60, kPlotTop + 60, "limit " + Num(plot.LimitCm / kCmPerInch, 2) + " in",
                  left ? HAlign::Right : HAlign::Left, VAlign::Top);
    }

    // Legend along the foot of the figure, only for what the plot shows.
    const double ly = kSweepPlotHeight - 750;
    double lx = kLeft;
    auto entry = [&](void (*marker)(ReportPage&, double, double), const std::string& text) {
        if (marker != nullptr) marker(page, lx + kMarker, ly);
        page.Text(lx + (marker != nullptr ? 3 * kMarker : 0), ly, text, HAlign::Left, VAlign::Middle);
        lx += 3 * kMarker + page.TextWidth(text) + 500;
    };
    if (!plot.SwellCm.empty())
        entry(SwellMarker, "Swell (edge lift): " + std::to_string(plot.SwellCm.size()) + " samples, bars and cumulative");
    if (!plot.ShrinkCm.empty())
        entry(ShrinkMarker,
              "Shrink (centre lift): " + std::to_string(plot.ShrinkCm.size()) + " samples, bars and cumulative");
    if (plot.Failed > 0) entry(FailedMarker, std::to_string(plot.Failed) + " without a result");
}

}  // namespace morvik
