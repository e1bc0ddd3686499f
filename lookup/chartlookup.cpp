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

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "lookupidentity.h"
#include "charttable.h"

#define LOOKUP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace charttable = morvik::charttable;
namespace fs = std::filesystem;
using charttable::Trim;

using charttable::Curve;
using charttable::Grid;
using charttable::kTables;
using charttable::kZones;
using charttable::kPti2;
using charttable::kPti3Tmi;
using charttable::kPti3Alpha;
using charttable::kZone1;

struct TableInfo {
    bool installed = false;
    std::string path;  // file read (or tried when in error)
    std::vector<std::string> sources;
    std::string error;  // "file:line: reason"
    size_t rows = 0;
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
            std::string path = folder + "/" + charttable::Layout(t).file;
            if (!fs::exists(path, ec)) continue;
            // The first folder holding the file decides; a broken table is
            // not replaced by one from a later folder.
            info.path = path;
            charttable::Table table;
            info.error = charttable::ReadTable(t, path, table);
            info.sources = std::move(table.sources);
            if (info.error.empty()) {
                info.rows = table.rows;
                switch (t) {
                    case kPti2: charts->pti2 = std::move(table.curve); break;
                    case kPti3Tmi: charts->pti3Tmi = std::move(table.curve); break;
                    case kPti3Alpha: charts->pti3Alpha = std::move(table.curve); break;
                    default: charts->zone[t - kZone1] = std::move(table.grid); break;
                }
                info.installed = true;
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
        os << charttable::Layout(k).file << " - " << charttable::Layout(k).title << "\n";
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

// The interface this library implements; the programs load no library that
// answers anything else.
LOOKUP_EXPORT const char* LookupLibraryIdentity() { return MORVIK_LOOKUP_IDENTITY; }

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
            if (!t.installed || std::string(charttable::Layout(k).file) != file) continue;
            // Every source line at the table's top, without its '#'.
            std::string sources;
            for (size_t n = 0; n < t.sources.size(); ++n) sources += (n ? "\n" : "") + Trim(t.sources[n].substr(1));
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
