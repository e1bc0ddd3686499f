/*
 * Turns the text of a traced-curve export into the text of one chart table. ReadEngaugeExport
 * collects named curves with the line number of each point, and BuildChartTable checks those
 * points against the figure's axes. It then passes them to BuildGrid, which interpolates contours
 * onto a regular grid, or to BuildCurves, which puts the Em curves on a common x column. The
 * finished text gets its source lines on top and is read back with ParseTable before it is
 * accepted. Failures travel up as returned sentences, and an empty string means success.
 */
#include "analysis/chartimport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "lookup/charttable.h"

namespace morvik {

namespace {

namespace ct = charttable;
using ct::Lower;
using ct::Trim;

// ReadEngaugeExport spells this limit and the next out in its messages as 16 MB and 64 KiB, so a
// changed limit needs its message changed too.
constexpr size_t kMaxExportBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxExportLine = 64u * 1024u;
// Counted over all curves together, which also bounds the segment-by-segment crossing check in
// BuildGrid.
constexpr size_t kMaxPoints = 20000;  // traced points in one export
// Applied as kSame * (1 + |position|), so it stays usable near 0: at position 3 the tolerance is
// 4e-12.
constexpr double kSame = 1e-12;       // relative: two positions on a grid line that coincide

// A number in the shortest form that reads back to a value within 1e-12 of it.
std::string Num(double v) {
    // Negative zero equals 0 as well, so it is written "0" and not "-0".
    if (v == 0) return "0";
    char buf[40];
    // Twelve digits drop the binary noise of a computed grid line: 3 * 0.1 is stored as
    // 0.30000000000000004 and written "0.3".
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

// With a blank as delimiter, runs of blanks and tabs count as one and no cell is empty. With any
// other delimiter empty cells are kept, since a cell's position tells its column: "1,,3" gives
// three cells.
std::vector<std::string> Split(const std::string& line, char delimiter) {
    std::vector<std::string> cells;
    if (delimiter == ' ') {
        size_t at = 0;
        while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
            size_t end = line.find_first_of(" \t", at);
            cells.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            // After the last cell this is npos, from which the next search finds nothing, and the
            // loop ends.
            at = end;
        }
        return cells;
    }
    size_t start = 0;
    for (;;) {
        size_t d = line.find(delimiter, start);
        cells.push_back(Trim(line.substr(start, d == std::string::npos ? std::string::npos : d - start)));
        if (d == std::string::npos) break;
        start = d + 1;
    }
    return cells;
}

// k counts from 0 and is shown from 1, in the order c.Points has at the time of the call. The line
// number leads back to the export even after a sort.
std::string PointName(const TracedCurve& c, size_t k) {
    const TracedPoint& p = c.Points[k];
    return "curve " + c.Name + ", point " + std::to_string(k + 1) + " (" + Num(p.X) + ", " + Num(p.Y) + ") on line " +
           std::to_string(p.Line);
}

// Where segment a-b meets segment c-d (not parallel), as fractions along each.
bool Crossing(const TracedPoint& a, const TracedPoint& b, const TracedPoint& c, const TracedPoint& d, double& x,
              double& y) {
    // Solves a + t*r = c + u*s with cross products. For (0,0)-(2,2) and (0,2)-(2,0), den is -8, t
    // and u are both 0.5, and the segments meet at (1,1).
    const double rx = b.X - a.X, ry = b.Y - a.Y, sx = d.X - c.X, sy = d.Y - c.Y;
    const double den = rx * sy - ry * sx;
    // Parallel segments and a segment whose two points coincide give 0 here, which the divisions
    // below could not take.
    if (den == 0) return false;
    const double t = ((c.X - a.X) * sy - (c.Y - a.Y) * sx) / den;
    const double u = ((c.X - a.X) * ry - (c.Y - a.Y) * rx) / den;
    // Both ends belong to a segment, so contours that merely touch at a traced point count as
    // meeting.
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    x = a.X + t * rx, y = a.Y + t * ry;
    return true;
}

// One meeting of a contour with a grid line. On a row line the position is an LL/%fc, on a column
// line a PI/%fc; curve is the index that gives messages the contour's name.
struct Hit {
    double at;     // position along the grid line
    double value;  // the contour's gamma_0
    size_t curve;
};

// Where the contours meet the grid line {coordinate `across` = v}; positions
// along the other coordinate, sorted.
std::vector<Hit> Hits(const std::vector<TracedCurve>& curves, const std::vector<double>& values, bool rowLine,
                      double v) {
    // With rowLine true the line is PI/%fc = v and positions run along LL/%fc; otherwise the two
    // swap roles. values[c] must belong to curves[c].
    std::vector<Hit> hits;
    for (size_t c = 0; c < curves.size(); ++c) {
        const std::vector<TracedPoint>& p = curves[c].Points;
        std::vector<double> mine;
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            // a and b are the segment's ends in the coordinate the line holds fixed; ta and tb are
            // the same ends along the line.
            const double a = rowLine ? p[k].Y : p[k].X, b = rowLine ? p[k + 1].Y : p[k + 1].X;
            const double ta = rowLine ? p[k].X : p[k].Y, tb = rowLine ? p[k + 1].X : p[k + 1].Y;
            // Both ends are included, so a traced point exactly on the line is found by the two
            // segments that share it. The duplicate is removed after the sort.
            if (v < std::min(a, b) || v > std::max(a, b)) continue;
            // The segment is parallel to the line and lies on it. Both ends become hits, and the
            // interpolation below would divide by 0.
            if (a == b) {
                mine.push_back(ta), mine.push_back(tb);
            } else {
                // From (LL 2, PI 1) to (LL 4, PI 3), the row line PI = 1.5 is met at 2 + 2 * 0.5 /
                // 2 = 2.5.
                mine.push_back(ta + (tb - ta) * (v - a) / (b - a));
            }
        }
        // A contour through a traced point meets the line there once.
        std::sort(mine.begin(), mine.end());
        // Only hits of the same contour are merged. Hits of two contours at one position both
        // stay.
        for (size_t k = 0; k < mine.size(); ++k)
            if (k == 0 || std::fabs(mine[k] - mine[k - 1]) > kSame * (1 + std::fabs(mine[k])))
                hits.push_back({mine[k], values[c], c});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.at < b.at; });
    return hits;
}

// The value a node has so far and the distance between the two hits it was interpolated from. A
// smaller gap replaces a larger one, a gap of 0 marks a node on a contour and cannot be beaten,
// and a value still NaN at the end becomes a blank cell.
struct Estimate {
    double value = std::nan("");
    double gap = std::numeric_limits<double>::infinity();
};

// Node estimates along one grid line; a contour out of order is refused.
std::string AlongLine(const std::vector<TracedCurve>& curves, const std::vector<double>& values, bool rowLine,
                      double v, const std::vector<double>& nodes, std::vector<Estimate*> out) {
    // Each out[n] points to the estimate of nodes[n]. It may already hold a value from the pass in
    // the other direction, which is replaced only by one with a smaller gap.
    const std::vector<Hit> hits = Hits(curves, values, rowLine, v);
    // A hit strictly above or strictly below both neighbours is refused. Values 0.05, 0.10, 0.15
    // pass, and 0.05, 0.15, 0.10 fail at 0.15. A fold 0.05, 0.10, 0.10, 0.05 passes, because equal
    // neighbours make no strict peak.
    for (size_t k = 1; k + 1 < hits.size(); ++k) {
        const double a = hits[k - 1].value, m = hits[k].value, b = hits[k + 1].value;
        if ((m > a && m > b) || (m < a && m < b)) {
            const char* line = rowLine ? "PI/%fc" : "LL/%fc";
            const char* along = rowLine ? "LL/%fc" : "PI/%fc";
            return "contour " + curves[hits[k].curve].Name + " is out of order: along " + line + " = " + Num(v) +
                   " it lies at " + along + " " + Num(hits[k].at) + " between contours " +
                   curves[hits[k - 1].curve].Name + " and " + curves[hits[k + 1].curve].Name;
        }
    }
    // h only moves forward, so nodes must be in ascending order, as the hits are.
    size_t h = 0;
    for (size_t n = 0; n < nodes.size(); ++n) {
        const double s = nodes[n];
        while (h + 1 < hits.size() && hits[h + 1].at < s) ++h;
        // No pair of hits encloses the node: it lies before the first or past the last, or the
        // line has fewer than two hits. Nothing is extrapolated; the node gets a value here only
        // when it coincides with a hit.
        if (h + 1 >= hits.size() || !(hits[h].at <= s && s <= hits[h + 1].at)) {
            // On a contour itself (also the last one).
            for (const Hit& hit : hits)
                if (std::fabs(hit.at - s) <= kSame * (1 + std::fabs(s)) && out[n]->gap > 0)
                    *out[n] = {hit.value, 0};
            continue;
        }
        const Hit& lo = hits[h];
        const Hit& hi = hits[h + 1];
        const double gap = hi.at - lo.at;
        // The closer pair of contours wins. If they are 2 apart along the row and 0.5 apart along
        // the column, the column's estimate is kept; on a tie the earlier one stays.
        if (!(gap < out[n]->gap)) continue;
        // Two hits at one position would give 0/0, so the first one's value is taken. Otherwise,
        // contours 0.10 at 3 and 0.20 at 5 give a node at 3.5 t = 0.25 and the value 0.125.
        const double t = gap > 0 ? (s - lo.at) / gap : 0;
        *out[n] = {lo.value + (hi.value - lo.value) * t, gap};
    }
    return {};
}

// Reads the contour values from the names, refuses crossings, lays the axes and estimates each
// node along its row and its column. body is written only after both passes succeed.
std::string BuildGrid(const ChartImport& job, const std::vector<TracedCurve>& curves, std::string& body) {
    std::vector<double> values;
    for (const TracedCurve& c : curves) {
        double v = 0;
        if (!ct::ParseNumber(c.Name, v))
            return "curve " + c.Name + " is not named by its gamma_0 value (name each traced contour by its "
                   "value, e.g. 0.10)";
        if (v < 0) return "contour " + c.Name + " has a negative gamma_0 value";
        const AxisRange r = ValueRange();
        if (v > r.Max) return "contour " + c.Name + " has a gamma_0 value above " + Num(r.Max);
        // Kept in step with curves, index by index; Hits and the crossing check rely on it.
        values.push_back(v);
        if (c.Points.size() < 2) return "contour " + c.Name + " has fewer than two points";
    }
    // Crossing contours: two different values cannot meet.
    for (size_t a = 0; a < curves.size(); ++a)
        for (size_t b = a + 1; b < curves.size(); ++b) {
            // Names such as 0.1 and 0.10 are different curves of one value, and these may meet.
            if (values[a] == values[b]) continue;
            const auto& p = curves[a].Points;
            const auto& q = curves[b].Points;
            for (size_t i = 0; i + 1 < p.size(); ++i)
                for (size_t j = 0; j + 1 < q.size(); ++j) {
                    double x = 0, y = 0;
                    if (!Crossing(p[i], p[i + 1], q[j], q[j + 1], x, y)) continue;
                    return "contours " + curves[a].Name + " and " + curves[b].Name + " cross at (" + Num(x) + ", " +
                           Num(y) + "): " + PointName(curves[a], i) + " to point " + std::to_string(i + 2) +
                           " meets points " + std::to_string(j + 1) + " to " + std::to_string(j + 2) + " of curve " +
                           curves[b].Name;
                }
        }

    // Without any curve the bounds stay infinite the wrong way round, both axes come out empty,
    // and the size check below refuses the job.
    double llLo = INFINITY, llHi = -INFINITY, piLo = INFINITY, piHi = -INFINITY;
    for (const TracedCurve& c : curves)
        for (const TracedPoint& p : c.Points) {
            llLo = std::min(llLo, p.X), llHi = std::max(llHi, p.X);
            piLo = std::min(piLo, p.Y), piHi = std::max(piHi, p.Y);
        }
    // One step from the larger extent serves both axes, unless the job sets a step of its own.
    const double fallback = DefaultGridStep(std::max(llHi - llLo, piHi - piLo));
    const double llStep = job.LLStep > 0 ? job.LLStep : fallback;
    const double piStep = job.PIStep > 0 ? job.PIStep : fallback;
    auto axis = [](double lo, double hi, double step, std::vector<double>& a) {
        // Grid lines are whole multiples of the step, rounded outward to cover the contours: 0.23
        // to 1.0 with step 0.1 gives 0.2 to 1.0. The 1e-9 absorbs rounding: 0.3 / 0.1 is slightly
        // under 3 and would otherwise add a line at 0.2.
        const double first = std::floor(lo / step + 1e-9), last = std::ceil(hi / step - 1e-9);
        // A tiny step leaves the axis empty instead of filling memory, and the size check refuses
        // it.
        if (last - first + 1 > 1e6) return;
        // Multiplying keeps rounding errors from adding up as repeated addition of the step would.
        for (double k = first; k <= last; ++k) a.push_back(k * step);
    };
    std::vector<double> ll, pi;
    axis(llLo, llHi, llStep, ll);
    axis(piLo, piHi, piStep, pi);
    // The extra column is the row's own PI/%fc in front of the values.
    if (ll.size() + 1 > ct::kMaxColumns || pi.size() > ct::kMaxRows || ll.size() < 2 || pi.size() < 2)
        return "the grid would have " + std::to_string(ll.size()) + " LL/%fc columns and " +
               std::to_string(pi.size()) + " PI/%fc rows; a table holds 2 to " + std::to_string(ct::kMaxColumns - 1) +
               " columns and 2 to " + std::to_string(ct::kMaxRows) + " rows (choose another --grid)";

    // Row-major like Grid::v. It is sized once here, because the passes below hold pointers into
    // it.
    std::vector<Estimate> node(ll.size() * pi.size());
    for (size_t r = 0; r < pi.size(); ++r) {
        std::vector<Estimate*> row;
        for (size_t c = 0; c < ll.size(); ++c) row.push_back(&node[r * ll.size() + c]);
        if (std::string e = AlongLine(curves, values, true, pi[r], ll, row); !e.empty()) return e;
    }
    // The second pass visits the same nodes by column, fills ones the rows left blank and improves
    // those where the contours lie closer in this direction.
    for (size_t c = 0; c < ll.size(); ++c) {
        std::vector<Estimate*> column;
        for (size_t r = 0; r < pi.size(); ++r) column.push_back(&node[r * ll.size() + c]);
        if (std::string e = AlongLine(curves, values, false, ll[c], pi, column); !e.empty()) return e;
    }
    body = "PI/LL";
    for (double v : ll) body += "," + Num(v);
    body += "\n";
    for (size_t r = 0; r < pi.size(); ++r) {
        body += Num(pi[r]);
        for (size_t c = 0; c < ll.size(); ++c) {
            const double v = node[r * ll.size() + c].value;
            // A node no pass could reach becomes an empty cell, the chart's blank, and not a 0.
            body += "," + (std::isnan(v) ? std::string() : Num(v));
        }
        body += "\n";
    }
    return {};
}

// Needs at least one point and strictly increasing x, which BuildCurves ensures. Outside the
// traced range the end value is held. Between (0, 1) and (2, 5), x = 0.5 gives 1 + 4 * 0.5 / 2 =
// 2.
double At(const std::vector<TracedPoint>& p, double x) {
    if (x <= p.front().X) return p.front().Y;
    if (x >= p.back().X) return p.back().Y;
    size_t k = 1;
    while (p[k].X < x) ++k;
    // Gives a traced point its own Em back without any rounding from the interpolation.
    if (p[k].X == x) return p[k].Y;
    return p[k - 1].Y + (p[k].Y - p[k - 1].Y) * (x - p[k - 1].X) / (p[k].X - p[k - 1].X);
}

// Takes the curves by value because it sorts them and drops duplicates. The pointers in column
// refer to this copy, so the vector must not grow or shrink after they are set.
std::string BuildCurves(int table, std::vector<TracedCurve> curves, std::string& body) {
    const ct::TableLayout& layout = ct::Layout(table);
    std::string expected;
    for (size_t k = 1; k < layout.columns.size(); ++k) expected += std::string(k > 1 ? ", " : "") + layout.columns[k];
    // Entry k - 1 belongs to layout column k, since column 0 is x.
    std::vector<const TracedCurve*> column(layout.columns.size() - 1, nullptr);
    for (TracedCurve& c : curves) {
        // Only the traced name is lowered, so the layout's column names must themselves be in
        // lower case to match.
        size_t k = 1;
        while (k < layout.columns.size() && Lower(Trim(c.Name)) != layout.columns[k]) ++k;
        if (k == layout.columns.size())
            return "curve " + c.Name + " is not a curve of " + layout.kind + "; name the curves " + expected;
        if (column[k - 1] != nullptr) return "curve " + c.Name + " is traced twice";
        column[k - 1] = &c;
        // Sorted by x; a point given twice counts once, one x with two Em is a mistake.
        std::stable_sort(c.Points.begin(), c.Points.end(),
                         [](const TracedPoint& a, const TracedPoint& b) { return a.X < b.X; });
        for (size_t i = 0; i < c.Points.size(); ++i) {
            const TracedPoint& p = c.Points[i];
            if (p.Y < 0) return PointName(c, i) + ": Em is negative";
        }
        // After the sort, points of equal x are neighbours, so a look at the last one kept is
        // enough: (1, 2), (1, 2), (3, 4) keeps two points, while (1, 2), (1, 5) is refused with
        // both line numbers.
        std::vector<TracedPoint> kept;
        for (size_t i = 0; i < c.Points.size(); ++i) {
            if (!kept.empty() && kept.back().X == c.Points[i].X) {
                if (kept.back().Y == c.Points[i].Y) continue;
                return "curve " + c.Name + ": " + layout.columns[0] + " is not strictly increasing: the points on lines " +
                       std::to_string(kept.back().Line) + " and " + std::to_string(c.Points[i].Line) + " have " +
                       layout.columns[0] + " " + Num(c.Points[i].X) + " and Em " + Num(kept.back().Y) + " and " +
                       Num(c.Points[i].Y);
            }
            kept.push_back(c.Points[i]);
        }
        c.Points = std::move(kept);
        if (c.Points.size() < 2) return "curve " + c.Name + " has fewer than two points";
    }
    for (size_t k = 0; k < column.size(); ++k)
        if (column[k] == nullptr) return std::string("no curve is named ") + layout.columns[k + 1] + "; name the curves " + expected;

    // The table has a row for each x traced on any curve, and At fills in the others. Curves
    // traced at 0, 2 and at 1, 3 give rows 0, 1, 2, 3, where the second holds its first Em at x =
    // 0.
    std::vector<double> xs;
    for (const TracedCurve* c : column)
        for (const TracedPoint& p : c->Points) xs.push_back(p.X);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    if (xs.size() > ct::kMaxRows)
        return "the curves hold " + std::to_string(xs.size()) + " different " + layout.columns[0] +
               " values; a table holds at most " + std::to_string(ct::kMaxRows);
    body.clear();
    for (size_t k = 0; k < layout.columns.size(); ++k) body += std::string(k ? "," : "") + layout.columns[k];
    body += "\n";
    for (double x : xs) {
        body += Num(x);
        for (const TracedCurve* c : column) body += "," + Num(At(c->Points, x));
        body += "\n";
    }
    return {};
}

// ---- SHA-256 (FIPS 180-4) ----

constexpr std::array<uint32_t, 64> kK = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be 1 to 31, because a shift by 32 is undefined; the calls here use 2 to 25.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

// The limits, ends included, outside which BuildChartTable refuses a traced point. The last return
// serves both tables with a tmi axis.
AxisRange XRange(int table) {
    if (table == ct::kPti3Alpha) return {"alpha_prime", 0, 1};
    if (ct::IsGrid(table)) return {"LL/%fc", 0, 20};
    return {"tmi", -100, 100};
}

AxisRange YRange(int table) {
    if (ct::IsGrid(table)) return {"PI/%fc", 0, 20};
    return {"Em (ft)", 0, 100};
}

// Checked against the contour names. Interpolated nodes lie between two contour values and so stay
// within it too.
AxisRange ValueRange() { return {"gamma_0", 0, 2}; }

// The largest 1, 2 or 5 times a power of ten that is not above a fiftieth of the extent. An extent
// of 12 gives raw 0.24, mag 0.1 and a step of 0.2, or 60 steps.
double DefaultGridStep(double extent) {
    // Written as a negation so that NaN takes this branch as well.
    if (!(extent > 0)) return 0.01;
    const double raw = extent / 50;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * mag <= raw) return m * mag;
    // Reached only if rounding in log10 and pow puts mag just above raw.
    return mag;
}

// Reads line by line. A header line names curves and sets the column layout, which holds for the
// value lines below it until the next header.
std::string ReadEngaugeExport(const std::string& bytes, std::vector<TracedCurve>& curves) {
    curves.clear();
    if (bytes.size() > kMaxExportBytes) return "larger than 16 MB, not an export of traced curves";
    // The delimiter of the whole file: tab, comma, semicolon, else blanks.
    const char delimiter = bytes.find('\t') != std::string::npos   ? '\t'
                           : bytes.find(',') != std::string::npos  ? ','
                           : bytes.find(';') != std::string::npos ? ';'
                                                                  : ' ';
    // "x,A,B" gives both curves x column 0; "x,A,x,B" gives A column 0 and B column 2.
    struct Block {
        std::vector<size_t> curveOf;  // per column: the curve, or SIZE_MAX for an x column
        std::vector<size_t> xOf;      // per column: the x column of its curve
    };
    std::optional<Block> block;
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t points = 0;
    for (int number = 1; at < bytes.size(); ++number) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        if (end - at > kMaxExportLine) return "line " + std::to_string(number) + " is longer than 64 KiB";
        std::string text = Trim(bytes.substr(at, end - at));
        at = end;
        // CR LF is stepped over as one line end, so number agrees with the lines an editor shows;
        // blank and skipped lines count too.
        if (at < bytes.size()) at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        bool comment = false;
        if (!text.empty() && text[0] == '#') text = Trim(text.substr(1)), comment = true;  // Gnuplot header
        if (text.empty()) continue;
        std::vector<std::string> cells = Split(text, delimiter);
        while (cells.size() > 1 && cells.back().empty()) cells.pop_back();
        double first = 0;
        // An empty first cell does not make a header: in pairs, a shorter first curve leaves lines
        // such as ",,3,4".
        const bool header = !ct::ParseNumber(cells[0], first) && !cells[0].empty();
        if ((comment && !header) || (header && cells.size() < 2)) continue;  // a title line
        const std::string where = "line " + std::to_string(number) + ": ";
        if (header) {
            // x,A,B (functions), x,A,x,B (relations), x,A (one curve).
            Block b;
            const std::string xLabel = cells[0];
            // Pairs need an even count of at least four and the first label repeated in every
            // second column. "x,A,B,C" fails that test and shares its first column.
            bool pairs = cells.size() >= 4 && cells.size() % 2 == 0;
            for (size_t k = 2; pairs && k < cells.size(); k += 2) pairs = cells[k] == xLabel;
            for (size_t k = 0; k < cells.size(); ++k) {
                const bool isX = pairs ? k % 2 == 0 : k == 0;
                if (isX) {
                    b.curveOf.push_back(SIZE_MAX), b.xOf.push_back(k);
                    continue;
                }
                if (cells[k].empty()) return where + "a curve without a name in column " + std::to_string(k + 1);
                // Compares with curves of earlier headers too, so a name can occur only once in
                // the whole export.
                for (const TracedCurve& c : curves)
                    if (c.Name == cells[k]) return where + "curve " + cells[k] + " appears twice";
                curves.push_back({cells[k], {}});
                b.curveOf.push_back(curves.size() - 1);
                b.xOf.push_back(pairs ? k - 1 : 0);
            }
            if (curves.empty()) return where + "the header names no curve";
            block = std::move(b);
            continue;
        }
        if (!block)
            return where + "values before a header line naming the curves (export with a Simple or Gnuplot header)";
        // Fewer cells than the header are accepted, because trailing empty ones were dropped.
        if (cells.size() > block->curveOf.size())
            return where + std::to_string(cells.size()) + " cells, the header names " +
                   std::to_string(block->curveOf.size());
        std::vector<double> v(cells.size());
        for (size_t k = 0; k < cells.size(); ++k)
            if (!cells[k].empty() && !ct::ParseNumber(cells[k], v[k]))
                return where + "\"" + cells[k] + "\" in column " + std::to_string(k + 1) + " is not a number";
        for (size_t k = 0; k < cells.size(); ++k) {
            const size_t c = block->curveOf[k];
            if (c == SIZE_MAX || cells[k].empty()) continue;
            const size_t xk = block->xOf[k];
            // An x column stands to the left of its curves, so this index exists even on a short
            // line.
            if (cells[xk].empty()) return where + "a value of curve " + curves[c].Name + " without its x";
            if (++points > kMaxPoints) return where + "more than " + std::to_string(kMaxPoints) + " traced points";
            curves[c].Points.push_back({v[xk], v[k], number});
        }
    }
    if (curves.empty()) return "the file names no curve (export with a Simple or Gnuplot header)";
    return {};
}

// The returned reason decides, not text: text is empty after an earlier refusal but holds the
// rejected table after a failed read-back.
std::string BuildChartTable(const ChartImport& job, const std::vector<TracedCurve>& curves, std::string& text) {
    text.clear();
    if (job.Table < 0 || job.Table >= ct::kTables) return "not a chart table";
    const AxisRange xr = XRange(job.Table), yr = YRange(job.Table);
    for (const TracedCurve& c : curves) {
        if (c.Points.empty()) return "curve " + c.Name + " has no points";
        for (size_t k = 0; k < c.Points.size(); ++k) {
            const TracedPoint& p = c.Points[k];
            // The axis check below would refuse this too; testing it first gives the plainer
            // message.
            if (!ct::IsGrid(job.Table) && p.Y < 0) return PointName(c, k) + ": Em is negative";
            if (p.X < xr.Min || p.X > xr.Max || p.Y < yr.Min || p.Y > yr.Max)
                return PointName(c, k) + " lies outside the figure's axes (" + xr.Name + " " + Num(xr.Min) + " to " +
                       Num(xr.Max) + ", " + yr.Name + " " + Num(yr.Min) + " to " + Num(yr.Max) +
                       "); check the axis points in Engauge";
        }
    }
    std::string body;
    std::string error = ct::IsGrid(job.Table) ? BuildGrid(job, curves, body) : BuildCurves(job.Table, curves, body);
    if (!error.empty()) return error;

    std::string head;
    // Each line of the source needs its own '#', or the rest would be read as values. CR becomes
    // LF first, and the empty line this makes of a CR LF is skipped.
    std::string source = job.Source;
    for (char& c : source)
        if (c == '\r') c = '\n';
    for (size_t start = 0; start < source.size();) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        if (const std::string line = Trim(source.substr(start, end - start)); !line.empty()) head += "# " + line + "\n";
        start = end + 1;
    }
    // The checksum is written as the job gives it; it is not computed here.
    head += "# Imported by morvik-cli charts import from " + job.InputName + " (SHA-256 " + job.Checksum + ") on " +
            job.Date + "\n";
    if (ct::IsGrid(job.Table)) {
        std::string names;
        for (const TracedCurve& c : curves) names += (names.empty() ? "" : ", ") + c.Name;
        head += "# gamma_0 contours " + names + "; grid interpolated between neighbouring contours\n";
    }
    text = head + body;
    // The table must read back as the library reads it.
    ct::Table check;
    // Uses the reader's own rules and limits, so a table it would reject is refused here. The
    // parsed copy is discarded.
    if (std::string e = ct::ParseTable(job.Table, ct::Layout(job.Table).file, text, check); !e.empty())
        return "the table built does not read back: " + e;
    return {};
}

std::string Sha256Hex(const std::string& bytes) {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string m = bytes;
    // Taken from the unpadded input, since the padding must record the original length.
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    // Pads to whole 64-byte blocks: one 0x80, zeros up to 56, then the length in eight bytes,
    // highest first. Three bytes of input fill one block; 56 bytes need two.
    m += static_cast<char>(0x80);
    while (m.size() % 64 != 56) m += '\0';
    for (int k = 7; k >= 0; --k) m += static_cast<char>((bits >> (8 * k)) & 0xff);
    for (size_t off = 0; off < m.size(); off += 64) {
        uint32_t w[64];
        // Words are read highest byte first. The cast to unsigned char comes first because a
        // signed char of 0x80 or more would spread ones into the upper bytes.
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<uint32_t>(static_cast<unsigned char>(m[off + 4 * i])) << 24 |
                   static_cast<uint32_t>(static_cast<unsigned char>(m[off + 4 * i + 1])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(m[off + 4 * i + 2])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(m[off + 4 * i + 3]));
        // These sums rely on uint32_t wrapping at 2^32, so a wider type would change the digest.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order matters: each variable is copied on before it is overwritten, so e takes
            // the old d and a comes last.
            hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
        }
        // Carries this block's result into the next one.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    std::string hex;
    char buf[9];
    // Zero-padded to eight digits per word, so the digest has 64 characters; buf holds eight and
    // the terminator.
    for (uint32_t v : h) std::snprintf(buf, sizeof buf, "%08x", v), hex += buf;
    return hex;
}

}  // namespace morvik
