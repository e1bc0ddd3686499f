/*
 * Turns the bytes of a comma-separated chart table into a checked curve or grid, or into a text
 * saying why it was refused. ReadTable loads a file within the size limit and hands its bytes to
 * ParseTable, which has them split into numbered lines of cells and then read as a curve or a grid
 * according to the table's index. The parsing helpers throw at the first problem; ParseTable
 * catches that and returns it as text, so an empty string means success. Nothing is shared between
 * calls except the constant layouts.
 */
#include "charttable.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace morvik::charttable {

namespace {

// The position of an entry is the table's index, which chartlookup.cpp also uses to pick the curve
// or zone to fill, so the order must stay in step with the index constants. The grids list no
// columns because their first row holds LL/%fc values instead of names.
const TableLayout kLayouts[kTables] = {
    {"em_pti2", "em_pti2.csv", "Em vs Thornthwaite index, PTI 2nd edition (band top/centre/bottom), ft",
     {"tmi", "center_top", "center_mid", "center_bottom", "edge_top", "edge_mid", "edge_bottom"}},
    {"em_pti3_tmi", "em_pti3_tmi.csv", "Em vs Thornthwaite index, PTI 3rd edition, ft",
     {"tmi", "em_center", "em_edge"}},
    {"em_pti3_alpha", "em_pti3_alpha.csv", "Em vs weighted diffusion coefficient alpha', PTI 3rd edition, ft",
     {"alpha_prime", "em_center", "em_edge"}},
    {"gamma0_zone1", "gamma0_zone1.csv", "gamma_0 for 100% fine clay, mineral zone 1", {}},
    {"gamma0_zone2", "gamma0_zone2.csv", "gamma_0 for 100% fine clay, mineral zone 2", {}},
    {"gamma0_zone3", "gamma0_zone3.csv", "gamma_0 for 100% fine clay, mineral zone 3", {}},
    {"gamma0_zone4", "gamma0_zone4.csv", "gamma_0 for 100% fine clay, mineral zone 4", {}},
    {"gamma0_zone5", "gamma0_zone5.csv", "gamma_0 for 100% fine clay, mineral zone 5", {}},
    {"gamma0_zone6", "gamma0_zone6.csv", "gamma_0 for 100% fine clay, mineral zone 6", {}},
};

// Not derived from std::exception, so ParseTable needs a separate catch for it.
struct TableError {
    std::string text;
};

[[noreturn]] void Fail(const std::string& name, int line, const std::string& reason) {
    throw TableError{name + ":" + std::to_string(line) + ": " + reason};
}

// The cells of a line whose length and cell count were checked already.
std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        // An empty cell is kept, also after a last comma: "20,1.5,," gives the four cells 20, 1.5,
        // empty and empty.
        cells.push_back(Trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return cells;
}

// The number counts from 1 and includes blank and '#' lines, so a message points at the line an
// editor shows.
struct Line {
    int number;
    std::vector<std::string> cells;
};

// The table split into lines (any of CR LF, LF, CR), its leading '#' lines
// taken off as sources. Every limit is checked on the bytes before a line is
// split, so a hostile file costs no more than its own size.
std::vector<Line> SplitLines(const std::string& name, const std::string& bytes, std::vector<std::string>& sources) {
    std::vector<Line> lines;
    // A UTF-8 byte-order mark is skipped; otherwise it would stick to the first cell or hide a
    // leading '#'.
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int number = 0;
    bool dataStarted = false;
    while (at < bytes.size()) {
        ++number;
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        if (end - at > kMaxLineBytes)
            Fail(name, number, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        const std::string text = bytes.substr(at, end - at);
        at = end;
        // CR LF is taken as one line end, or the line numbers would run twice as fast. When a
        // single byte is left, the comparison fails and the step is 1.
        if (at < bytes.size()) at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;

        const std::string t = Trim(text);
        if (t.empty()) continue;
        if (t[0] == '#') {
            // The '#' stays on the text, and LookupChartOrigin relies on that when it drops the
            // first character. Lines beyond the limit, or after the first data row, are skipped
            // without an error.
            if (!dataStarted && sources.size() < kMaxSourceLines) sources.push_back(t);
            continue;
        }
        dataStarted = true;
        // One more than the commas, the same count SplitCells will produce.
        const size_t cells = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
        if (cells > kMaxColumns)
            Fail(name, number, "the row has " + std::to_string(cells) + " cells, more than " +
                                   std::to_string(kMaxColumns));
        if (lines.size() > kMaxRows)  // the header row and kMaxRows rows of values
            Fail(name, number, "the table has more than " + std::to_string(kMaxRows) + " rows");
        lines.push_back({number, SplitCells(text)});
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Em curve with columns x, y1..; an optional header row that names them.
Curve ParseCurve(const std::string& name, const std::vector<Line>& lines, const TableLayout& layout, size_t& rows) {
    const size_t columns = layout.columns.size();
    const std::string xName = layout.columns[0];
    Curve c;
    // One vector per column after the first, each parallel to x. The seven columns of em_pti2 give
    // y[0] to y[5]: centre lift at 0 to 2 and edge lift at 3 to 5, as CalcEmPTI indexes them.
    c.y.resize(columns - 1);
    for (size_t r = 0; r < lines.size(); ++r) {
        const auto& [number, cells] = lines[r];
        double x = 0;
        // A first row starting with a number is already data. A mistyped number there is therefore
        // reported as a wrong header.
        if (r == 0 && !ParseNumber(cells[0], x)) {
            // A header row: the columns by name, in their order.
            bool same = cells.size() == columns;
            for (size_t k = 0; same && k < columns; ++k) same = Lower(cells[k]) == layout.columns[k];
            if (!same) {
                std::vector<std::string> expected(layout.columns.begin(), layout.columns.end());
                Fail(name, number, "the header names the columns " + Joined(cells) + "; expected " +
                                       Joined(expected));
            }
            continue;
        }
        if (cells.size() != columns)
            Fail(name, number, "row has " + std::to_string(cells.size()) + " columns, expected " +
                                   std::to_string(columns));
        if (!ParseNumber(cells[0], x)) Fail(name, number, xName + " is not a number");
        // Interpolate searches upwards and takes the first and last x as the ends of the range, so
        // it depends on this order.
        if (!c.x.empty() && !(x > c.x.back())) Fail(name, number, xName + " values must be strictly increasing");
        c.x.push_back(x);
        for (size_t k = 1; k < columns; ++k) {
            double y = 0;
            if (!ParseNumber(cells[k], y)) Fail(name, number, "column " + std::to_string(k + 1) + " is not a number");
            if (y < 0) Fail(name, number, "column " + std::to_string(k + 1) + " is negative");
            c.y[k - 1].push_back(y);
        }
    }
    // With no lines there is no line number to report, and this must come before lines.back() is
    // used below.
    if (lines.empty()) throw TableError{name + ": the table holds no values"};
    if (c.x.size() < 2) Fail(name, lines.back().number, "a curve needs at least two rows of values");
    rows = c.x.size();
    return c;
}

Grid ParseGrid(const std::string& name, const std::vector<Line>& lines, size_t& rows) {
    Grid g;
    if (lines.empty()) throw TableError{name + ": the table holds no values"};
    {
        const auto& [number, cells] = lines.front();
        // Starts at 1 because the corner cell is not read and may hold anything.
        for (size_t k = 1; k < cells.size(); ++k) {
            double ll = 0;
            if (!ParseNumber(cells[k], ll))
                Fail(name, number, "LL/%fc value in column " + std::to_string(k + 1) + " is not a number");
            // Equal neighbours would make Fraction divide by zero in the lookup.
            if (!g.ll.empty() && !(ll > g.ll.back())) Fail(name, number, "LL/%fc values must be strictly increasing");
            g.ll.push_back(ll);
        }
        if (g.ll.size() < 2) Fail(name, number, "the LL/%fc row needs at least two values");
    }
    g.v.reserve((lines.size() - 1) * g.ll.size());
    for (size_t r = 1; r < lines.size(); ++r) {
        const auto& [number, cells] = lines[r];
        // Cells without a value still need their commas: with three LL/%fc values each row must
        // have four cells.
        if (cells.size() != g.ll.size() + 1)
            Fail(name, number, "row has " + std::to_string(cells.size()) + " columns, expected " +
                                   std::to_string(g.ll.size() + 1));
        double pi = 0;
        if (!ParseNumber(cells[0], pi)) Fail(name, number, "PI/%fc value is not a number");
        if (!g.pi.empty() && !(pi > g.pi.back())) Fail(name, number, "PI/%fc values must be strictly increasing");
        g.pi.push_back(pi);
        for (size_t k = 1; k < cells.size(); ++k) {
            // NaN marks a point the chart does not cover, and GridValue skips a grid cell with
            // such a corner. It can come only from an empty cell, since ParseNumber refuses a
            // written "nan".
            double v = std::nan("");
            if (!cells[k].empty()) {
                if (!ParseNumber(cells[k], v)) Fail(name, number, "column " + std::to_string(k + 1) + " is not a number");
                if (v < 0) Fail(name, number, "column " + std::to_string(k + 1) + " is negative");
            }
            g.v.push_back(v);
        }
    }
    if (g.pi.size() < 2) Fail(name, lines.back().number, "the chart needs at least two PI/%fc rows");
    rows = g.pi.size();
    return g;
}

}  // namespace

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Changes ASCII letters only, whatever the locale; other bytes pass unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The index is not checked here; the caller must pass 0 to kTables - 1.
const TableLayout& Layout(int table) { return kLayouts[table]; }

// The match is exact, including case. The -1 for an unknown kind is an index ParseTable refuses.
int TableOfKind(const std::string& kind) {
    for (int t = 0; t < kTables; ++t)
        if (kind == kLayouts[t].kind) return t;
    return -1;
}

int TableOfFile(const std::string& file) {
    for (int t = 0; t < kTables; ++t)
        if (file == kLayouts[t].file) return t;
    return -1;
}

// from_chars ignores the locale, so the decimal sign is always a point, but it takes no leading
// '+', which is skipped first. The whole cell must be used up: "12ft" fails, as do "inf" and
// "1e400". The value may have been overwritten even when the result is false.
bool ParseNumber(const std::string& cell, double& value) {
    const char* b = cell.data();
    const char* e = b + cell.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [ptr, ec] = std::from_chars(b, e, value, std::chars_format::general);
    return ec == std::errc() && ptr == e && std::isfinite(value);
}

// After an error the sources read so far stay in out, and LookupDescribeCharts lists them beside
// the error; the curve and grid stay empty because they are assigned only once fully parsed.
std::string ParseTable(int table, const std::string& name, const std::string& bytes, Table& out) {
    out = Table{};
    out.index = table;
    try {
        // Must come before kLayouts is indexed.
        if (table < 0 || table >= kTables) throw TableError{name + ": not a chart table"};
        std::vector<Line> lines = SplitLines(name, bytes, out.sources);
        if (IsGrid(table)) out.grid = ParseGrid(name, lines, out.rows);
        else out.curve = ParseCurve(name, lines, kLayouts[table], out.rows);
    } catch (const TableError& e) {
        return e.text;
    } catch (const std::exception& e) {
        return name + ": " + e.what();
    }
    return {};
}

std::string ReadTable(int table, const std::string& path, Table& out) {
    out = Table{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return path + ": cannot be read (" + std::strerror(errno) + ")";
    // Checked before opening, since opening a pipe could block.
    if (!S_ISREG(st.st_mode)) return path + ": not a regular file";
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxTableBytes)
        return path + ": larger than 4 MB, not a chart table";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return path + ": cannot be opened (" + std::strerror(errno) + ")";
    // The file may have grown since: never more than the limit is read.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    // The buffer is one byte larger than the reported size: for a 100-byte file, reading 101 bytes
    // shows that it has grown.
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return path + ": read error";
    if (n > static_cast<size_t>(st.st_size)) return path + ": changed while it was read";
    // Drops the spare byte, and the zero filling left if the file has become shorter.
    bytes.resize(n);
    return ParseTable(table, path, bytes, out);
}

}  // namespace morvik::charttable
