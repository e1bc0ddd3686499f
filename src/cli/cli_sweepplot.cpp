/*
 * Turns the points of a one-field sweep into a complete SVG document held in one string. A first
 * pass over the points finds the ranges, NiceTicks rounds them outward to axis limits, and two
 * small functions map data values to picture coordinates. The parts are then appended in painting
 * order, so later ones cover earlier ones: background, titles, grid, frame, curve, markers and
 * legend. Movements come in as centimetres and are plotted in inches; the right axis converts
 * back.
 */
#include "cli_sweepplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace morvik {

namespace {

// The titles are centred at a fixed x of 380, half this width, so the two change together.
constexpr double kWidth = 760, kHeight = 500;
// SVG y grows downward, so kTop is the smaller number and py subtracts from kBottom.
constexpr double kLeft = 90, kRight = 670, kTop = 60, kBottom = 420;  // plot area
const char* const kFont = "font-family=\"Arial, 'Liberation Sans', Helvetica, sans-serif\"";

// v with a fixed number of decimals; a value that rounds to zero is "0", not "-0".
std::string Num(double v, int decimals) {
    // With 1 decimal the limit is 0.05, so -0.04 prints as "0.0". Ticks reached by repeated
    // addition often land a hair below zero and need this.
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Titles and labels are free text, so the characters with a meaning in XML are replaced before
// they enter the SVG.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// A tick step of 1, 2 or 5 times a power of ten giving about `count` ticks.
struct Ticks {
    double from, to, step;
    int decimals;
};
// For 0 to 37 and a count of 8, raw is 4.625 and mag 1, so the step is 5 and the axis runs from 0
// to 40.
Ticks NiceTicks(double lo, double hi, int count) {
    // A range without width would send zero to log10 and later divide by zero in px or py. It is
    // widened by a tenth of the value, at least 1: 20 becomes 18 to 22, and 0 becomes -1 to 1.
    if (hi - lo < 1e-12) {
        const double pad = std::max(std::fabs(lo) * 0.1, 1.0);
        lo -= pad, hi += pad;
    }
    const double raw = (hi - lo) / count;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag;
    // raw / mag lies between 1 and 10, so the last factor catches what 5 does not: a raw step of 7
    // becomes 10.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    // A step of 0.5 has a log10 of about -0.3, floored to -1, hence 1 decimal; a step of 20 needs
    // none. The small addend keeps an exact power such as 0.01 from slipping to the next exponent.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    // The 1e-9 keeps a limit that already lies on a tick from moving one step outward through
    // rounding error.
    return {std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step, step, decimals};
}

}  // namespace

std::string SweepPlotSvg(const std::string& title, const std::string& xLabel, const std::string& fixed,
                         const std::vector<SweepPoint>& points) {
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;  // y in inches, the range always holds 0
    bool first = true;
    for (const SweepPoint& p : points) {
        // Failed points count for the x range, as they are marked there too, but they have no
        // movement to widen the y range.
        xlo = first ? p.X : std::min(xlo, p.X);
        xhi = first ? p.X : std::max(xhi, p.X);
        first = false;
        if (p.Completed) ylo = std::min(ylo, p.YmCm / 2.54), yhi = std::max(yhi, p.YmCm / 2.54);
    }
    const Ticks tx = NiceTicks(xlo, xhi, 8);
    const Ticks ty = NiceTicks(ylo, yhi, 8);
    auto px = [&](double x) { return kLeft + (x - tx.from) / (tx.to - tx.from) * (kRight - kLeft); };
    // With a y axis from 0 to 2 in, 1 in lands at 420 - 0.5 * 360 = 240.
    auto py = [&](double in) { return kBottom - (in - ty.from) / (ty.to - ty.from) * (kBottom - kTop); };

    std::string svg;
    char buf[512];
    // The 512-byte buffer would cut longer text, so titles and labels of unknown length are
    // appended to svg directly.
    auto add = [&](const char* fmt, auto... args) {
        std::snprintf(buf, sizeof buf, fmt, args...);
        svg += buf;
    };
    add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">\n",
        kWidth, kHeight, kWidth, kHeight);
    add("<rect width=\"%g\" height=\"%g\" fill=\"white\"/>\n", kWidth, kHeight);
    svg += "<text x=\"380\" y=\"28\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\" " +
           std::string(kFont) + ">" + Escaped(title) + "</text>\n";
    svg += "<text x=\"380\" y=\"47\" text-anchor=\"middle\" font-size=\"12\" " + std::string(kFont) +
           ">Vertical movement at the edge of slab, Ym, against " + Escaped(xLabel) +
           (fixed.empty() ? "" : " (" + Escaped(fixed) + ")") + "</text>\n";

    // Grid, ticks and labels: x below, inches left, cm right.
    svg += "<g " + std::string(kFont) + " font-size=\"11\">\n";
    // The extra millionth of a step admits the last tick when the repeated additions overshoot the
    // limit slightly.
    for (double v = tx.from; v <= tx.to + tx.step * 1e-6; v += tx.step) {
        add("<line x1=\"%.2f\" y1=\"%g\" x2=\"%.2f\" y2=\"%g\" stroke=\"#d8d8d8\"/>\n", px(v), kTop, px(v), kBottom);
        add("<text x=\"%.2f\" y=\"%g\" text-anchor=\"middle\">%s</text>\n", px(v), kBottom + 16, Num(v, tx.decimals).c_str());
    }
    for (double v = ty.from; v <= ty.to + ty.step * 1e-6; v += ty.step) {
        add("<line x1=\"%g\" y1=\"%.2f\" x2=\"%g\" y2=\"%.2f\" stroke=\"#d8d8d8\"/>\n", kLeft, py(v), kRight, py(v));
        add("<text x=\"%g\" y=\"%.2f\" text-anchor=\"end\">%s</text>\n", kLeft - 6, py(v) + 4, Num(v, ty.decimals).c_str());
    }
    // The cm axis has its own round ticks over the same span.
    const Ticks tc = NiceTicks(ty.from * 2.54, ty.to * 2.54, 8);
    for (double v = tc.from; v <= tc.to + tc.step * 1e-6; v += tc.step) {
        // Rounding outward can put the end ticks outside the plot: 0 to 2 in is 0 to 5.08 cm,
        // which gives ticks up to 6, and 6 is skipped.
        if (v < ty.from * 2.54 - 1e-9 || v > ty.to * 2.54 + 1e-9) continue;
        const double y = py(v / 2.54);
        add("<line x1=\"%g\" y1=\"%.2f\" x2=\"%g\" y2=\"%.2f\" stroke=\"black\"/>\n", kRight, y, kRight + 5, y);
        add("<text x=\"%g\" y=\"%.2f\">%s</text>\n", kRight + 8, y + 4, Num(v, tc.decimals).c_str());
    }
    svg += "</g>\n";
    add("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"black\"/>\n", kLeft, kTop,
        kRight - kLeft, kBottom - kTop);
    // A zero at either limit already lies on the frame, so only a zero inside the plot gets its
    // own line.
    if (ty.from < 0 && ty.to > 0)
        add("<line x1=\"%g\" y1=\"%.2f\" x2=\"%g\" y2=\"%.2f\" stroke=\"black\" stroke-dasharray=\"4 3\"/>\n", kLeft,
            py(0), kRight, py(0));
    svg += "<g " + std::string(kFont) + " font-size=\"12\">\n";
    svg += "<text x=\"380\" y=\"" + Num(kBottom + 36, 0) + "\" text-anchor=\"middle\">" + Escaped(xLabel) + "</text>\n";
    add("<text transform=\"translate(30 %g) rotate(-90)\" text-anchor=\"middle\">Ym at edge of slab (in)</text>\n",
        (kTop + kBottom) / 2);
    add("<text transform=\"translate(735 %g) rotate(90)\" text-anchor=\"middle\">Ym at edge of slab (cm)</text>\n",
        (kTop + kBottom) / 2);
    svg += "</g>\n";

    // The curve through consecutive completed combinations.
    std::string path;
    // After a failed combination the next point starts with "M" (move) instead of "L" (line), so
    // no line bridges the gap.
    bool open = false;
    for (const SweepPoint& p : points) {
        if (!p.Completed) {
            open = false;
            continue;
        }
        std::snprintf(buf, sizeof buf, "%s%.2f %.2f ", open ? "L" : "M", px(p.X), py(p.YmCm / 2.54));
        path += buf;
        open = true;
    }
    if (!path.empty()) svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"#404040\" stroke-width=\"1.5\"/>\n";

    // Markers: swell (edge lift) a blue triangle up, shrink (centre lift) a
    // red triangle down, a failed combination a grey cross on the x axis.
    bool anySwell = false, anyShrink = false, anyFailed = false;
    // A second pass, so that the markers lie on top of the curve. It also notes which kinds occur,
    // for the legend.
    for (const SweepPoint& p : points) {
        const double x = px(p.X);
        if (!p.Completed) {
            anyFailed = true;
            const double y = kBottom - 8;
            add("<path d=\"M%.2f %.2f l8 8 m0 -8 l-8 8\" stroke=\"#808080\" stroke-width=\"2\"/>\n", x - 4, y - 4);
            continue;
        }
        const double y = py(p.YmCm / 2.54);
        if (p.Swell) {
            anySwell = true;
            add("<path d=\"M%.2f %.2f l5 8 h-10 z\" fill=\"#1f4e9a\"/>\n", x, y - 5);
        } else {
            anyShrink = true;
            add("<path d=\"M%.2f %.2f l5 -8 h-10 z\" fill=\"#b2221b\"/>\n", x, y + 5);
        }
    }

    // Legend below the axis title.
    svg += "<g " + std::string(kFont) + " font-size=\"11\">\n";
    // lx advances only past entries that are drawn, so the legend closes up to the left: shrink
    // starts at 90 alone and at 220 after swell.
    double lx = kLeft;
    const double ly = kHeight - 22;
    if (anySwell) {
        add("<path d=\"M%.2f %.2f l5 8 h-10 z\" fill=\"#1f4e9a\"/>\n", lx + 5, ly - 9);
        add("<text x=\"%.2f\" y=\"%.2f\">Swell (edge lift)</text>\n", lx + 14, ly);
        lx += 130;
    }
    if (anyShrink) {
        add("<path d=\"M%.2f %.2f l5 -8 h-10 z\" fill=\"#b2221b\"/>\n", lx + 5, ly + 1);
        add("<text x=\"%.2f\" y=\"%.2f\">Shrink (centre lift)</text>\n", lx + 14, ly);
        lx += 140;
    }
    if (anyFailed) {
        add("<path d=\"M%.2f %.2f l8 8 m0 -8 l-8 8\" stroke=\"#808080\" stroke-width=\"2\"/>\n", lx + 1, ly - 8);
        add("<text x=\"%.2f\" y=\"%.2f\">Input rule failed or analysis stopped (no result)</text>\n", lx + 14, ly);
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace morvik
