// Chart-lookup library: the PTI chart values of gamma_0 (by mineral zone) and
// of the edge moisture variation distance Em, read from plain chart tables
// that the engineer digitises and installs. No chart values are built in:
// a chart without an installed table answers 0.
//
// Tables (comma-separated, '#' lines at the top name their source, Em in feet):
//   em_pti2.csv        tmi, center_top, center_mid, center_bottom, edge_top, edge_mid, edge_bottom
//   em_pti3_tmi.csv    tmi, em_center, em_edge
//   em_pti3_alpha.csv  alpha_prime, em_center, em_edge
//   gamma0_zone1.csv .. gamma0_zone6.csv
//                      first row: a corner cell, then the LL/%fc values;
//                      every further row: a PI/%fc value, then gamma_0 per
//                      column, an empty cell where the chart has no value.
// Em curves are piecewise linear and hold their end values beyond their range;
// gamma_0 is bilinear inside the drawn area (the cells whose four corners all
// have values) and 0 outside it. A malformed table is reported and treated as
// not installed.
//
// Search order for each table: the folder set by LookupSetChartFolder (only
// that folder), otherwise "charts" beside this library, then, when the library
// is installed under a prefix P (as P/lib/morvik/liblookup.so), the site-wide
// P/share/morvik/charts, then $XDG_DATA_HOME/morvik/charts (or
// ~/.local/share/morvik/charts).

#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#define LOOKUP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxTableBytes = 4u * 1024u * 1024u;
constexpr int kZones = 6;

// A piecewise-linear curve: strictly increasing x, one or more y columns.
struct Curve {
    std::vector<double> x;
    std::vector<std::vector<double>> y;  // y[column][row]
};

// A gamma_0 chart: columns LL/%fc, rows PI/%fc, NaN where the chart is blank.
struct Grid {
    std::vector<double> ll;
    std::vector<double> pi;
    std::vector<double> v;  // row-major: v[row * ll.size() + col]
    double At(size_t row, size_t col) const { return v[row * ll.size() + col]; }
};

struct TableInfo {
    bool installed = false;
    std::string path;  // file read (or tried when in error)
    std::vector<std::string> sources;
    std::string error;  // "file:line: reason"
    size_t rows = 0;
};

enum TableIndex { kPti2 = 0, kPti3Tmi = 1, kPti3Alpha = 2, kZone1 = 3 };
constexpr int kTables = 3 + kZones;

struct TableName {
    const char* file;
    const char* title;
};
constexpr TableName kTableNames[kTables] = {
    {"em_pti2.csv", "Em vs Thornthwaite index, PTI 2nd edition (band top/centre/bottom), ft"},
    {"em_pti3_tmi.csv", "Em vs Thornthwaite index, PTI 3rd edition, ft"},
    {"em_pti3_alpha.csv", "Em vs weighted diffusion coefficient alpha', PTI 3rd edition, ft"},
    {"gamma0_zone1.csv", "gamma_0 for 100% fine clay, mineral zone 1"},
    {"gamma0_zone2.csv", "gamma_0 for 100% fine clay, mineral zone 2"},
    {"gamma0_zone3.csv", "gamma_0 for 100% fine clay, mineral zone 3"},
    {"gamma0_zone4.csv", "gamma_0 for 100% fine clay, mineral zone 4"},
    {"gamma0_zone5.csv", "gamma_0 for 100% fine clay, mineral zone 5"},
    {"gamma0_zone6.csv", "gamma_0 for 100% fine clay, mineral zone 6"},
};

struct Charts {
    std::vector<std::string> folders;
    TableInfo info[kTables];
    Curve pti2;
    Curve pti3Tmi;
    Curve pti3Alpha;
    Grid zone[kZones];
};

std::mutex gMutex;
std::unique_ptr<Charts> gCharts;  // null until first use or after a reload request
bool gFolderSet = false;
std::string gFolder;
std::string gDescription;
std::string gOrigin;

// ---- reading tables ----

struct TableError {
    std::string text;
};

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        cells.push_back(Trim(line.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return cells;
}

// The whole cell must be one finite number ("12", "-3.5", "1e-3", "+2").
bool ParseNumber(const std::string& cell, double& value) {
    const char* b = cell.data();
    const char* e = b + cell.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [ptr, ec] = std::from_chars(b, e, value, std::chars_format::general);
    return ec == std::errc() && ptr == e && std::isfinite(value);
}

// A table file split into lines, with its leading '#' source lines taken off.
struct RawTable {
    std::vector<std::string> sources;
    std::vector<std::pair<int, std::string>> lines;  // line number, text (no comments, no blanks)
};

RawTable ReadRaw(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw TableError{path + ": not a regular file"};
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) throw TableError{path + ": cannot be read (" + ec.message() + ")"};
    if (size > kMaxTableBytes) throw TableError{path + ": larger than 4 MB, not a chart table"};
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TableError{path + ": cannot be opened"};
    RawTable raw;
    std::string line;
    int number = 0;
    bool dataStarted = false;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = Trim(line);
        if (t.empty()) continue;
        if (t[0] == '#') {
            if (!dataStarted) raw.sources.push_back(t);
            continue;
        }
        dataStarted = true;
        raw.lines.emplace_back(number, line);
    }
    if (in.bad()) throw TableError{path + ": read error"};
    return raw;
}

[[noreturn]] void Fail(const std::string& path, int line, const std::string& reason) {
    throw TableError{path + ":" + std::to_string(line) + ": " + reason};
}

// Em curve with columns x, y1..y(columns-1); an optional header row of names.
Curve ParseCurve(const std::string& path, const RawTable& raw, size_t columns, const char* xName,
                 size_t& rows) {
    Curve c;
    c.y.resize(columns - 1);
    bool first = true;
    for (const auto& [number, text] : raw.lines) {
        std::vector<std::string> cells = SplitCells(text);
        double x = 0;
        if (first && !ParseNumber(cells[0], x)) {
            // A header row of column names.
            first = false;
            if (cells.size() != columns)
                Fail(path, number, "header has " + std::to_string(cells.size()) +
                                       " columns, expected " + std::to_string(columns));
            continue;
        }
        first = false;
        if (cells.size() != columns)
            Fail(path, number, "row has " + std::to_string(cells.size()) + " columns, expected " +
                                   std::to_string(columns));
        if (!ParseNumber(cells[0], x)) Fail(path, number, std::string(xName) + " is not a number");
        if (!c.x.empty() && !(x > c.x.back()))
            Fail(path, number, std::string(xName) + " values must be strictly increasing");
        c.x.push_back(x);
        for (size_t k = 1; k < columns; ++k) {
            double y = 0;
            if (!ParseNumber(cells[k], y))
                Fail(path, number, "column " + std::to_string(k + 1) + " is not a number");
            if (y < 0) Fail(path, number, "column " + std::to_string(k + 1) + " is negative");
            c.y[k - 1].push_back(y);
        }
    }
    if (raw.lines.empty()) throw TableError{path + ": the table holds no values"};
    if (c.x.size() < 2) Fail(path, raw.lines.back().first, "a curve needs at least two rows of values");
    rows = c.x.size();
    return c;
}

Grid ParseGrid(const std::string& path, const RawTable& raw, size_t& rows) {
    Grid g;
    if (raw.lines.empty()) throw TableError{path + ": the table holds no values"};
    {
        const auto& [number, text] = raw.lines.front();
        std::vector<std::string> cells = SplitCells(text);
        for (size_t k = 1; k < cells.size(); ++k) {
            double ll = 0;
            if (!ParseNumber(cells[k], ll))
                Fail(path, number, "LL/%fc value in column " + std::to_string(k + 1) +
                                       " is not a number");
            if (!g.ll.empty() && !(ll > g.ll.back()))
                Fail(path, number, "LL/%fc values must be strictly increasing");
            g.ll.push_back(ll);
        }
        if (g.ll.size() < 2) Fail(path, number, "the LL/%fc row needs at least two values");
    }
    for (size_t r = 1; r < raw.lines.size(); ++r) {
        const auto& [number, text] = raw.lines[r];
        std::vector<std::string> cells = SplitCells(text);
        if (cells.size() != g.ll.size() + 1)
            Fail(path, number, "row has " + std::to_string(cells.size()) + " columns, expected " +
                                   std::to_string(g.ll.size() + 1));
        double pi = 0;
        if (!ParseNumber(cells[0], pi)) Fail(path, number, "PI/%fc value is not a number");
        if (!g.pi.empty() && !(pi > g.pi.back()))
            Fail(path, number, "PI/%fc values must be strictly increasing");
        g.pi.push_back(pi);
        for (size_t k = 1; k < cells.size(); ++k) {
            double v = std::nan("");
            if (!cells[k].empty()) {
                if (!ParseNumber(cells[k], v))
                    Fail(path, number, "column " + std::to_string(k + 1) + " is not a number");
                if (v < 0) Fail(path, number, "column " + std::to_string(k + 1) + " is negative");
            }
            g.v.push_back(v);
        }
    }
    if (g.pi.size() < 2)
        Fail(path, raw.lines.back().first, "the chart needs at least two PI/%fc rows");
    rows = g.pi.size();
    return g;
}

std::string LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(info.dli_fname), ec);
    if (ec) p = fs::path(info.dli_fname);
    return p.parent_path().string();
}

std::vector<std::string> SearchFolders() {
    if (gFolderSet) return {gFolder};
    std::vector<std::string> folders;
    std::string lib = LibraryFolder();
    if (!lib.empty()) folders.push_back(lib + "/charts");
    // An installed library knows its prefix from its own folder; a library
    // in a build tree has no site-wide folder.
    const std::string libSubdir = std::string("/") + MORVIK_INSTALL_LIBDIR;
    if (lib.size() >= libSubdir.size() &&
        lib.compare(lib.size() - libSubdir.size(), libSubdir.size(), libSubdir) == 0)
        folders.push_back(lib.substr(0, lib.size() - libSubdir.size()) + "/" + MORVIK_INSTALL_CHARTSDIR);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        folders.push_back(std::string(xdg) + "/morvik/charts");
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folders.push_back(std::string(home) + "/.local/share/morvik/charts");
    }
    return folders;
}

std::unique_ptr<Charts> LoadCharts() {
    auto charts = std::make_unique<Charts>();
    charts->folders = SearchFolders();
    for (int t = 0; t < kTables; ++t) {
        TableInfo& info = charts->info[t];
        for (const std::string& folder : charts->folders) {
            std::error_code ec;
            std::string path = folder + "/" + kTableNames[t].file;
            if (!fs::exists(path, ec)) continue;
            // The first folder holding the file decides; a broken table is
            // not replaced by one from a later folder.
            info.path = path;
            try {
                RawTable raw = ReadRaw(path);
                info.sources = raw.sources;
                switch (t) {
                    case kPti2: charts->pti2 = ParseCurve(path, raw, 7, "tmi", info.rows); break;
                    case kPti3Tmi: charts->pti3Tmi = ParseCurve(path, raw, 3, "tmi", info.rows); break;
                    case kPti3Alpha:
                        charts->pti3Alpha = ParseCurve(path, raw, 3, "alpha_prime", info.rows);
                        break;
                    default: charts->zone[t - kZone1] = ParseGrid(path, raw, info.rows); break;
                }
                info.installed = true;
            } catch (const TableError& e) {
                info.error = e.text;
            } catch (const std::exception& e) {
                info.error = path + ": " + e.what();
            }
            break;
        }
    }
    return charts;
}

const Charts& Loaded() {
    if (!gCharts) gCharts = LoadCharts();
    return *gCharts;
}

// ---- evaluation ----

// How far v lies from a towards b (a < b, a <= v <= b), 0..1. Tables may
// hold any finite values, so a difference that would overflow is taken on
// halves.
double Fraction(double a, double b, double v) {
    const double d = b - a;
    const double t = std::isfinite(d) ? (v - a) / d : (v / 2 - a / 2) / (b / 2 - a / 2);
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// The value a fraction t of the way from y0 to y1: between the two, so
// finite and not negative for values of a table.
double Between(double y0, double y1, double t) { return y0 + (y1 - y0) * t; }

double Interpolate(const Curve& c, size_t column, double x) {
    const std::vector<double>& y = c.y[column];
    if (!(x > c.x.front())) return y.front();  // also NaN
    if (x >= c.x.back()) return y.back();
    size_t k = 1;
    while (c.x[k] <= x) ++k;  // c.x[k-1] <= x < c.x[k]
    return Between(y[k - 1], y[k], Fraction(c.x[k - 1], c.x[k], x));
}

// Cells [k, k+1] of axis a that contain v (two when v lies on an inner node).
std::vector<size_t> Cells(const std::vector<double>& a, double v) {
    std::vector<size_t> cells;
    if (!(v >= a.front() && v <= a.back())) return cells;
    for (size_t k = 0; k + 1 < a.size(); ++k)
        if (a[k] <= v && v <= a[k + 1]) cells.push_back(k);
    return cells;
}

double GridValue(const Grid& g, double ll, double pi) {
    for (size_t r : Cells(g.pi, pi)) {
        for (size_t c : Cells(g.ll, ll)) {
            double v00 = g.At(r, c), v01 = g.At(r, c + 1);
            double v10 = g.At(r + 1, c), v11 = g.At(r + 1, c + 1);
            if (std::isnan(v00) || std::isnan(v01) || std::isnan(v10) || std::isnan(v11)) continue;
            double tx = Fraction(g.ll[c], g.ll[c + 1], ll);
            double ty = Fraction(g.pi[r], g.pi[r + 1], pi);
            return Between(Between(v00, v01, tx), Between(v10, v11, tx), ty);
        }
    }
    return 0;  // outside the drawn area of the chart
}

void Set(double* out, double v) {
    if (out != nullptr) *out = v;
}

std::string Describe() {
    const Charts& c = Loaded();
    std::ostringstream os;
    os << "Chart folders searched, in order:\n";
    if (c.folders.empty()) os << "  (none)\n";
    for (const std::string& f : c.folders) os << "  " << f << "\n";
    for (int k = 0; k < kTables; ++k) {
        const TableInfo& t = c.info[k];
        os << kTableNames[k].file << " - " << kTableNames[k].title << "\n";
        if (t.installed) {
            os << "  installed: " << t.path << " (" << t.rows << " rows)\n";
        } else if (!t.error.empty()) {
            os << "  ERROR, not used: " << t.error << "\n";
        } else {
            os << "  not installed (the chart answers 0)\n";
        }
        for (const std::string& s : t.sources) os << "  " << s << "\n";
    }
    return os.str();
}

}  // namespace

// gamma_0 for 100% fine clay from the chart of mineral zone 1..6; 0 for any
// other zone, outside the chart's drawn area or with no table installed.
LOOKUP_EXPORT double CalcGamma100(int32_t zone, double LLfc, double PIfc) {
    try {
        std::lock_guard lock(gMutex);
        if (zone < 1 || zone > kZones) return 0;
        const Charts& c = Loaded();
        if (!c.info[kZone1 + zone - 1].installed) return 0;
        return GridValue(c.zone[zone - 1], LLfc, PIfc);
    } catch (...) {
        return 0;
    }
}

// PTI 2nd edition Em (ft) for centre lift and edge lift at a band location
// (0 top, 1 centre, 2 bottom). Both outs are always set; 0 without a table
// or for another band value.
LOOKUP_EXPORT double CalcEmPTI(int32_t tmi, double* emCenter, double* emEdge, int32_t band) {
    Set(emCenter, 0);
    Set(emEdge, 0);
    try {
        std::lock_guard lock(gMutex);
        const Charts& c = Loaded();
        if (band < 0 || band > 2 || !c.info[kPti2].installed) return 0;
        Set(emCenter, Interpolate(c.pti2, static_cast<size_t>(band), tmi));
        Set(emEdge, Interpolate(c.pti2, static_cast<size_t>(3 + band), tmi));
    } catch (...) {
    }
    return 0;
}

// PTI 3rd edition Em (ft): centre/edge lift from the moisture-index chart and
// from the diffusion-coefficient chart at alpha. All four outs are always set;
// each pair is 0 without its table.
LOOKUP_EXPORT double CalcEmModified(int32_t tmi, double* emCenterTMI, double* emEdgeTMI,
                                    double alpha, double* emCenterUD, double* emEdgeUD) {
    Set(emCenterTMI, 0);
    Set(emEdgeTMI, 0);
    Set(emCenterUD, 0);
    Set(emEdgeUD, 0);
    try {
        std::lock_guard lock(gMutex);
        const Charts& c = Loaded();
        if (c.info[kPti3Tmi].installed) {
            Set(emCenterTMI, Interpolate(c.pti3Tmi, 0, tmi));
            Set(emEdgeTMI, Interpolate(c.pti3Tmi, 1, tmi));
        }
        if (c.info[kPti3Alpha].installed && !std::isnan(alpha)) {
            Set(emCenterUD, Interpolate(c.pti3Alpha, 0, alpha));
            Set(emEdgeUD, Interpolate(c.pti3Alpha, 1, alpha));
        }
    } catch (...) {
    }
    return 0;
}

// Text listing the folders searched and, per table, where it was read from,
// its '#' source lines or why it was rejected. Valid until the next call.
LOOKUP_EXPORT const char* LookupDescribeCharts() {
    try {
        std::lock_guard lock(gMutex);
        gDescription = Describe();
    } catch (...) {
        gDescription = "Chart tables could not be listed.\n";
    }
    return gDescription.c_str();
}

// Where an installed table (by file name, "em_pti2.csv") was read from: its
// folder, a line feed, and its first '#' source line without the '#' (empty
// when it has none); "" when the table is not installed or is malformed.
// Valid until the next call.
LOOKUP_EXPORT const char* LookupChartOrigin(const char* file) {
    try {
        std::lock_guard lock(gMutex);
        gOrigin.clear();
        const Charts& c = Loaded();
        for (int k = 0; file != nullptr && k < kTables; ++k) {
            const TableInfo& t = c.info[k];
            if (!t.installed || std::string(kTableNames[k].file) != file) continue;
            // Every source line at the table's top, without its '#'.
            std::string sources;
            for (size_t k = 0; k < t.sources.size(); ++k) sources += (k ? "\n" : "") + Trim(t.sources[k].substr(1));
            gOrigin = fs::path(t.path).parent_path().string() + "\n" + sources;
        }
    } catch (...) {
        gOrigin.clear();
    }
    return gOrigin.c_str();
}

// Reads the chart tables from this folder only (null or "" restores the
// default search); the tables are read again at the next call.
LOOKUP_EXPORT void LookupSetChartFolder(const char* folder) {
    try {
        std::lock_guard lock(gMutex);
        gFolderSet = folder != nullptr && folder[0] != '\0';
        gFolder = gFolderSet ? folder : "";
        gCharts.reset();
    } catch (...) {
    }
}
