/*
 * Draws one chart table as a full figure, either as a family of curves or as contours over a grid.
 * DrawChartPlot chooses by the table's index. Both ways first call DrawAxes, which draws titles,
 * ticks and border and returns the Frame that maps table values to twips; whatever is drawn
 * afterwards must go through that Frame to line up with the axes. Contours are built cell by cell,
 * for the levels that ContourLevels picks.
 */
#include "report/sections/chartplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/sections/sweepplot.h"

namespace morvik {

namespace {

// The plot area runs from 1500 to 12200 across and from 1700 to 9300 down. The wide right margin
// holds the curve names, which start 80 twips past kRight.
constexpr double kLeft = 1500, kRight = kChartPlotWidth - 2200;
constexpr double kTop = 1700, kBottom = kChartPlotHeight - 1500;
constexpr double kTick = 90;
constexpr double kMarker = 45;

constexpr ReportPen kGridPen{2, 0xd0d0d0};
constexpr ReportPen kAxisPen{6, 0x000000};
constexpr ReportPen kNodePen{3, 0x808080};
constexpr ReportPen kAreaPen{4, 0x808080};
// Centre-lift curves blue, edge-lift curves red, a band's ends lighter.
constexpr ReportPen kCurvePens[6] = {{7, 0x5b7fc0}, {9, 0x1f4e9a}, {7, 0x5b7fc0},
                                     {7, 0xd06a64}, {9, 0xb2221b}, {7, 0xd06a64}};
constexpr ReportPen kContourPen{7, 0x1f4e9a};

// A value that would round to zero is made exactly zero, so a tick reached by repeated addition
// can't print as "-0.0". With one decimal the limit is 0.05: -0.04 prints "0.0".
std::string Fixed(double v, int decimals) {
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Six significant digits without trailing zeros hide the rounding noise of a computed level, so
// 0.30000000000000004 prints "0.3".
std::string Short(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Linear maps from values to twips over the tick range, which must not be empty because both
// divide by its length. Y is turned over since page y grows downwards: on an axis from 0 to 10, 0
// lies at 9300, 5 at 5500 and 10 at 1700.
struct Frame {
    Ticks tx, ty;
    double X(double v) const { return kLeft + (v - tx.from) / (tx.to - tx.from) * (kRight - kLeft); }
    double Y(double v) const { return kBottom - (v - ty.from) / (ty.to - ty.from) * (kBottom - kTop); }
};

Frame DrawAxes(ReportPage& page, const ChartPlot& plot, double xlo, double xhi, double ylo, double yhi,
               const std::string& xLabel, const std::string& yLabel) {
    // The range of the ticks, not the limits passed in, sets the scale.
    Frame f{NiceTicks(xlo, xhi, 10), NiceTicks(ylo, yhi, 8)};
    constexpr double kMiddle = kChartPlotWidth / 2;
    page.SetFont(12, true, false);
    page.Text(kMiddle, 200, plot.Title, HAlign::Center, VAlign::Top);
    page.SetFont(8, false, false);
    double y = 200 + page.TextHeight("M") * 2;
    // At most three source lines are printed, as they share the margin above the plot with the
    // title.
    for (size_t k = 0; k < plot.Sources.size() && k < 3; ++k, y += page.TextHeight("M") * 1.1)
        page.Text(kMiddle, y, plot.Sources[k], HAlign::Center, VAlign::Top);

    page.SetFont(9, false, false);
    // Adding the step repeatedly can overshoot the end by a rounding error: three steps of 0.1
    // give 0.30000000000000004, which a plain comparison with 0.3 would drop. The millionth of a
    // step keeps that last tick.
    for (double v = f.tx.from; v <= f.tx.to + f.tx.step * 1e-6; v += f.tx.step) {
        page.Line(f.X(v), kTop, f.X(v), kBottom, kGridPen);
        page.Line(f.X(v), kBottom, f.X(v), kBottom + kTick, kAxisPen);
        page.Text(f.X(v), kBottom + kTick + 40, Fixed(v, f.tx.decimals), HAlign::Center, VAlign::Top);
    }
    for (double v = f.ty.from; v <= f.ty.to + f.ty.step * 1e-6; v += f.ty.step) {
        page.Line(kLeft, f.Y(v), kRight, f.Y(v), kGridPen);
        page.Line(kLeft - kTick, f.Y(v), kLeft, f.Y(v), kAxisPen);
        page.Text(kLeft - kTick - 60, f.Y(v), Fixed(v, f.ty.decimals), HAlign::Right, VAlign::Middle);
    }
    // Drawn after the grid lines, so that the black border covers the grey ones at the edges.
    page.Polyline({{kLeft, kTop}, {kRight, kTop}, {kRight, kBottom}, {kLeft, kBottom}, {kLeft, kTop}}, kAxisPen);
    page.SetFont(10, true, false);
    page.Text(kMiddle, kBottom + kTick + 40 + page.TextHeight("0") * 1.6, xLabel, HAlign::Center, VAlign::Top);
    page.Text(kLeft, kTop - 120, yLabel, HAlign::Center, VAlign::Bottom);
    return f;
}

void DrawCurves(ReportPage& page, const ChartPlot& plot) {
    const charttable::Curve& c = plot.Table.curve;
    const charttable::TableLayout& layout = charttable::Layout(plot.Table.index);
    if (c.x.empty()) return;
    // The Em axis is asked to start at zero whatever the least value is. A NaN would leave yhi
    // unchanged, since std::max keeps its first argument when the comparison fails.
    double ylo = 0, yhi = 0;
    for (const auto& col : c.y)
        for (double v : col) yhi = std::max(yhi, v);
    const std::string xLabel = plot.Table.index == charttable::kPti3Alpha
                                   ? "Weighted diffusion coefficient alpha'"
                                   : "Thornthwaite moisture index";
    const Frame f = DrawAxes(page, plot, c.x.front(), c.x.back(), ylo, yhi, xLabel, "Em (ft)");
    const bool band = c.y.size() == 6;
    page.SetFont(8, false, false);
    for (size_t k = 0; k < c.y.size(); ++k) {
        // Six curves take the six pens in order. With any other count the first curve gets the
        // strong blue (1) and the rest the strong red (4), which also keeps the index inside the
        // array.
        const ReportPen pen = band ? kCurvePens[k] : kCurvePens[k == 0 ? 1 : 4];
        std::vector<TwipPoint> line;
        for (size_t i = 0; i < c.x.size(); ++i) {
            const double x = f.X(c.x[i]), y = f.Y(c.y[k][i]);
            line.push_back({x, y});
            page.Line(x - kMarker, y, x + kMarker, y, pen);
            page.Line(x, y - kMarker, x, y + kMarker, pen);
        }
        page.Polyline(line, pen);
        // The name stands level with the curve's last point. The offset of one passes over the
        // first entry of the layout's columns.
        page.Text(kRight + 80, line.back().y, layout.columns[k + 1], HAlign::Left, VAlign::Middle);
    }
}

// One contour level through one grid cell (corners all drawn): the
// crossings of its edges, paired into segments.
void CellContour(ReportPage& page, const Frame& f, const charttable::Grid& g, size_t r, size_t c, double level,
                 TwipPoint& labelAt, bool& labelled) {
    // The corners go round the cell, so edge e joins corner e to corner (e + 1) % 4, and the three
    // arrays must keep the same order.
    const double xs[4] = {g.ll[c], g.ll[c + 1], g.ll[c + 1], g.ll[c]};
    const double ys[4] = {g.pi[r], g.pi[r], g.pi[r + 1], g.pi[r + 1]};
    const double vs[4] = {g.At(r, c), g.At(r, c + 1), g.At(r + 1, c + 1), g.At(r + 1, c)};
    std::vector<TwipPoint> cross;
    for (int e = 0; e < 4; ++e) {
        const int n = (e + 1) % 4;
        const double a = vs[e] - level, b = vs[n] - level;
        // A corner exactly on the level counts as above it. Each corner is thus on one side, the
        // number of crossings round the cell is even, and a - b can't be zero.
        if ((a < 0 && b >= 0) || (a >= 0 && b < 0)) {
            // Linear interpolation along the edge: corners 0.01 below and 0.03 above the level
            // give t = -0.01 / -0.04 = 0.25, a quarter of the way.
            const double t = a / (a - b);
            cross.push_back({f.X(xs[e] + (xs[n] - xs[e]) * t), f.Y(ys[e] + (ys[n] - ys[e]) * t)});
        }
    }
    // Two crossings make one segment. Four occur when opposite corners lie on the same side; they
    // are joined in edge order, first with second and third with fourth.
    for (size_t k = 0; k + 1 < cross.size(); k += 2) {
        page.Line(cross[k].x, cross[k].y, cross[k + 1].x, cross[k + 1].y, kContourPen);
        const TwipPoint mid{(cross[k].x + cross[k + 1].x) / 2, (cross[k].y + cross[k + 1].y) / 2};
        // The label at the contour's point highest up the chart.
        if (!labelled || mid.y < labelAt.y) labelAt = mid, labelled = true;
    }
}

void DrawGrid(ReportPage& page, const ChartPlot& plot) {
    const charttable::Grid& g = plot.Table.grid;
    if (g.ll.size() < 2 || g.pi.size() < 2) return;
    const Frame f = DrawAxes(page, plot, g.ll.front(), g.ll.back(), g.pi.front(), g.pi.back(), "LL / %fc",
                             "PI / %fc");
    // The nodes that hold a value.
    for (size_t r = 0; r < g.pi.size(); ++r)
        for (size_t c = 0; c < g.ll.size(); ++c)
            if (!std::isnan(g.At(r, c))) page.Line(f.X(g.ll[c]) - 15, f.Y(g.pi[r]), f.X(g.ll[c]) + 15, f.Y(g.pi[r]), kNodePen);
    // The drawn area's outline: edges of drawn cells that no drawn cell shares.
    auto drawn = [&](long r, long c) {
        // The indices are signed so that neighbours at -1 can be asked for. A cell off the grid
        // counts as not drawn, which closes the outline along the grid's own border.
        if (r < 0 || c < 0 || r + 1 >= static_cast<long>(g.pi.size()) || c + 1 >= static_cast<long>(g.ll.size()))
            return false;
        return !std::isnan(g.At(r, c)) && !std::isnan(g.At(r, c + 1)) && !std::isnan(g.At(r + 1, c)) &&
               !std::isnan(g.At(r + 1, c + 1));
    };
    for (long r = 0; r + 1 < static_cast<long>(g.pi.size()); ++r)
        for (long c = 0; c + 1 < static_cast<long>(g.ll.size()); ++c) {
            if (!drawn(r, c)) continue;
            const double x0 = f.X(g.ll[c]), x1 = f.X(g.ll[c + 1]), y0 = f.Y(g.pi[r]), y1 = f.Y(g.pi[r + 1]);
            if (!drawn(r - 1, c)) page.Line(x0, y0, x1, y0, kAreaPen);
            if (!drawn(r + 1, c)) page.Line(x0, y1, x1, y1, kAreaPen);
            if (!drawn(r, c - 1)) page.Line(x0, y0, x0, y1, kAreaPen);
            if (!drawn(r, c + 1)) page.Line(x1, y0, x1, y1, kAreaPen);
        }
    page.SetFont(8, false, false);
    for (double level : ContourLevels(g)) {
        // Shared by all the cells of one level, so each level gets a single label however many
        // segments it has.
        TwipPoint labelAt{};
        bool labelled = false;
        for (size_t r = 0; r + 1 < g.pi.size(); ++r)
            for (size_t c = 0; c + 1 < g.ll.size(); ++c)
                if (drawn(static_cast<long>(r), static_cast<long>(c)))
                    CellContour(page, f, g, r, c, level, labelAt, labelled);
        // A level may cross no drawn cell, because ContourLevels also counts nodes that belong to
        // no complete cell; it then gets no label.
        if (labelled) page.Text(labelAt.x, labelAt.y - 40, Short(level), HAlign::Center, VAlign::Bottom);
    }
    page.Text(kRight, kBottom + kTick + 40 + page.TextHeight("0") * 3.4,
              "Contours of gamma_0 drawn from the table's grid; grey: its nodes and the outline of the drawn area",
              HAlign::Right, VAlign::Top);
}

}  // namespace

std::vector<double> ContourLevels(const charttable::Grid& grid) {
    double lo = INFINITY, hi = -INFINITY;
    for (double v : grid.v)
        if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    std::vector<double> levels;
    // Also true when the grid holds no value at all, as lo is then still +infinity and hi
    // -infinity. A constant grid has no contours either.
    if (!(lo < hi)) return levels;
    const Ticks t = NiceTicks(lo, hi, 10);
    // Ticks outside the grid's values are left out, and rounding to a whole multiple of the step
    // removes the error gathered by the additions.
    for (double v = t.from; v <= t.to + t.step * 1e-6; v += t.step)
        if (v >= lo && v <= hi) levels.push_back(std::round(v / t.step) * t.step);
    return levels;
}

// An index below zero that is not a grid's draws nothing, not even axes.
void DrawChartPlot(ReportPage& page, const ChartPlot& plot) {
    if (charttable::IsGrid(plot.Table.index)) DrawGrid(page, plot);
    else if (plot.Table.index >= 0) DrawCurves(page, plot);
}

}  // namespace morvik
