/*
 * Lists, builds and draws the chart tables of the chart-lookup library. An import turns the bytes
 * of an export into traced curves and then into table text, which is parsed again to count its
 * rows and feed the optional picture. The plot command parses a table already on disk and shares
 * the same last step, PlotOf and then WriteChartPicture. Both commands check their save targets
 * before they read the export or table. Readers and builders return the reason for a failure as
 * text, empty on success, and the commands turn it into an exit code.
 */
#include "cli_charts.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "analysis/chartimport.h"
#include "cli_common.h"
#include "cli_qtmodule.h"
#include "lookup/charttable.h"
#include "model/projectfile.h"
#include "model/savefile.h"
#include "profiles/lookuplib.h"
#include "report/sections/chartplot.h"

namespace morvik {

namespace {

namespace ct = charttable;

// The export file, read whole (a regular file of at most 16 MB); "" or the reason.
std::string ReadExportFile(const std::string& path, std::string& bytes) {
    // The type and size are tested before the open, so a folder or pipe is refused without being
    // opened and the limit holds before memory is reserved. Exactly 16777216 bytes still pass.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size > 16 * 1024 * 1024) return "larger than 16 MB, not an export of traced curves";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::strerror(errno);
    // One byte more than the size is asked for, so that growth since stat shows: for a file of 100
    // bytes the buffer holds 101, and a read of 101 means it changed.
    bytes.assign(static_cast<size_t>(st.st_size) + 1, '\0');
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return "read error";
    if (n > static_cast<size_t>(st.st_size)) return "changed while it was read";
    bytes.resize(n);
    return {};
}

// The date is local, not UTC; its ten characters and the terminating null fit the 16 bytes.
std::string IsoToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

// "STEP" or "LLSTEP,PISTEP", each a number above 0.
bool ParseGridSteps(const std::string& text, double& ll, double& pi) {
    // Without a comma substr takes the whole text and one step serves both axes: "0.5" gives 0.5
    // for ll and pi, "0.5,0.25" gives 0.5 and 0.25.
    const size_t comma = text.find(',');
    const std::string a = text.substr(0, comma), b = comma == std::string::npos ? a : text.substr(comma + 1);
    return ct::ParseNumber(a, ll) && ct::ParseNumber(b, pi) && ll > 0 && pi > 0;
}

// True when both names lead to one existing file, also through links or another spelling. The
// error_code form does not throw: a name that does not exist gives false, so names not yet written
// must be compared as text.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// The picture through the painting module, saved by the one writer under
// rules; false after printing why.
bool WriteChartPicture(const std::string& out, const ChartPlot& plot, const SaveRules& rules) {
    // The picture is drawn into memory first, so a module that did not load or a failed drawing
    // returns before SaveFile is called.
    const CliQtModule& qt = LoadCliQtModule();
    std::string bytes;
    const std::string error = qt.Ok() ? qt.DrawChartPlot(out, plot, bytes) : qt.Error;
    if (!error.empty()) {
        PrintFileRefusal(out, "Error saving file - the picture cannot be written: " + error);
        return false;
    }
    return PrintSaveOutcome(out, SaveFile(out, bytes, rules));
}

ChartPlot PlotOf(const ct::Table& table) {
    ChartPlot plot;
    plot.Title = std::string(ct::Layout(table.index).file) + " - " + ct::Layout(table.index).title;
    plot.Sources = table.sources;
    plot.Table = table;
    return plot;
}

}  // namespace

std::string ChartKindsHelp() {
    std::string text = "KIND and the names of the traced curves in the export:\n";
    for (int t = 0; t < ct::kTables; ++t) {
        const ct::TableLayout& layout = ct::Layout(t);
        // The gamma_0 zone grids share one description, so only the first gets a line and the
        // others are skipped.
        if (ct::IsGrid(t) && t != ct::kZone1) continue;
        text += "  " + std::string(layout.kind) + (t == ct::kZone1 ? " .. gamma0_zone6" : "") + ": ";
        if (ct::IsGrid(t)) {
            text += "x = LL/%fc, y = PI/%fc; one curve per gamma_0 contour, named by its value (0.10)\n";
            continue;
        }
        text += "x = " + std::string(layout.columns[0]) + ", y = Em (ft); curves ";
        for (size_t k = 1; k < layout.columns.size(); ++k) text += std::string(k > 1 ? ", " : "") + layout.columns[k];
        text += "\n";
    }
    return text;
}

int RunChartsImportCommand(const ChartsImportOptions& o) {
    const int table = ct::TableOfKind(o.Kind);
    if (table < 0) {
        return UsageError("charts import", "unknown chart table kind \"" + o.Kind + "\"");
    }
    ChartImport job;
    job.Table = table;
    // An empty --grid leaves the steps ChartImport starts with. A table that is not a grid refuses
    // any --grid, and the short circuit then keeps ParseGridSteps from running.
    if (!o.Grid.empty() && (!ct::IsGrid(table) || !ParseGridSteps(o.Grid, job.LLStep, job.PIStep))) {
        return UsageError("charts import", "--grid " + o.Grid + ": " +
                                               (ct::IsGrid(table) ? "give STEP or LLSTEP,PISTEP, numbers above 0"
                                                                  : "only a gamma_0 zone chart has a grid"));
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(o.Out, ec)) {
        PrintFileRefusal(o.Out, "--out names no folder");
        return 2;
    }
    const std::string target = (std::filesystem::path(o.Out) / ct::Layout(table).file).string();
    // On a first import neither the table nor the picture exists yet, so SameFile is false for the
    // pair; the plain path comparison still catches a --plot that names the coming table.
    if (SameFile(target, o.File) || (!o.Plot.empty() && (SameFile(o.Plot, o.File) || SameFile(o.Plot, target) ||
                                                          std::filesystem::path(o.Plot) == target))) {
        PrintFileRefusal(o.Plot.empty() ? target : o.Plot, "is an input or the table itself; choose another name");
        return 2;
    }
    const SaveRules tableRules{o.Force, {o.File}, {".csv"}};
    const SaveRules plotRules{o.Force, {o.File, target}, {".svg", ".png", ".pdf"}};
    // Both targets are checked before the export is read, so an existing name without --force ends
    // the command with neither output written.
    if (!PrintSaveOutcome(target, CheckSaveTarget(target, tableRules))) return 2;
    if (!o.Plot.empty() && !PrintSaveOutcome(o.Plot, CheckSaveTarget(o.Plot, plotRules))) return 2;

    std::string bytes;
    if (std::string e = ReadExportFile(o.File, bytes); !e.empty()) {
        PrintFileRefusal(o.File, "cannot be read: " + e);
        return 2;
    }
    std::vector<TracedCurve> curves;
    if (std::string e = ReadEngaugeExport(bytes, curves); !e.empty()) {
        PrintFileRefusal(o.File, e + " (nothing written)");
        return 1;
    }
    job.Source = o.Source;
    job.InputName = std::filesystem::path(o.File).filename().string();
    job.Checksum = Sha256Hex(bytes);
    job.Date = IsoToday();
    std::string text;
    if (std::string e = BuildChartTable(job, curves, text); !e.empty()) {
        PrintFileRefusal(o.File, e + " (nothing written)");
        return 1;
    }
    ct::Table parsed;
    ct::ParseTable(table, target, text, parsed);  // read back by BuildChartTable already
    // The picture goes first: when it fails, the table is not written.
    if (!o.Plot.empty() && !WriteChartPicture(o.Plot, PlotOf(parsed), plotRules)) return 2;
    if (!PrintSaveOutcome(target, SaveFile(target, text, tableRules))) return 2;
    // A negative result from printf means the output failed and gives exit code 2, with the files
    // already saved. Without --plot both picture arguments are empty text.
    if (std::printf("%s: %zu rows from %zu curves%s%s\nCheck it with: morvik-cli charts --folder %s\n", target.c_str(),
                    parsed.rows, curves.size(), o.Plot.empty() ? "" : "; picture ", o.Plot.c_str(),
                    o.Out.c_str()) < 0)
        return 2;
    return 0;
}

int RunChartsPlotCommand(const std::string& kind, const std::string* folder, const std::string& out, bool force) {
    const int table = ct::TableOfKind(kind);
    if (table < 0) {
        return UsageError("charts plot", "unknown chart table kind \"" + kind + "\"");
    }
    std::string dir;
    if (folder != nullptr) {
        std::error_code ec;
        if (!std::filesystem::is_directory(*folder, ec)) {
            PrintFileRefusal(*folder, "--folder names no folder");
            return 2;
        }
        dir = *folder;
    } else {
        // Without --folder the library itself says where the table came from. A library that did
        // not load, or that has no ChartOrigin entry, counts as an empty origin, the same as a
        // table not installed.
        LookupLibrary lib = LoadChartLibrary(LookupFolder());
        const std::string origin = lib.Ok() && lib.ChartOrigin != nullptr ? lib.ChartOrigin(ct::Layout(table).file) : "";
        if (origin.empty()) {
            PrintFileRefusal(ct::Layout(table).file, "not installed or malformed (see 'morvik-cli charts')");
            return 1;
        }
        // The folder is the first line of the origin; when there is no line break, find gives npos
        // and substr keeps the whole text.
        dir = origin.substr(0, origin.find('\n'));
    }
    const std::string path = (std::filesystem::path(dir) / ct::Layout(table).file).string();
    if (SameFile(out, path)) {
        PrintFileRefusal(out, "is the table itself; choose another name");
        return 2;
    }
    const SaveRules plotRules{force, {path}, {".svg", ".png", ".pdf"}};
    if (!PrintSaveOutcome(out, CheckSaveTarget(out, plotRules))) return 2;
    ct::Table parsed;
    if (std::string e = ct::ReadTable(table, path, parsed); !e.empty()) {
        std::fprintf(stderr, "morvik-cli: %s\n", e.c_str());
        return 1;
    }
    if (!WriteChartPicture(out, PlotOf(parsed), plotRules)) return 2;
    if (std::printf("%s: picture of %s\n", out.c_str(), path.c_str()) < 0) return 2;
    return 0;
}

int RunChartsCommand(const std::string* folder) {
    if (folder != nullptr) {
        std::error_code ec;
        if (folder->empty()) return UsageError("charts", "--folder needs a folder name");
        if (!std::filesystem::is_directory(*folder, ec)) {
            const bool exists = std::filesystem::exists(*folder, ec);
            PrintFileError(*folder, {exists ? kErrPathFileAccess : kErrPathNotFound,
                                     exists ? "Path/File access error: not a folder" : "Path not found: no such folder",
                                     0});
            return 2;
        }
    }

    LookupLibrary lib = LoadChartLibrary(LookupFolder());
    if (LookupCheckMessage m = CheckChartLibrary(lib); m.Failed) {
        PrintFileRefusal(lib.Path, OneLine(m.Title + ": " + m.Text + " " + lib.Error));
        return 2;
    }
    // These entries are function pointers that can be null even when the library check passed, so
    // both are tested before either is called.
    if (lib.DescribeCharts == nullptr || lib.SetChartFolder == nullptr) {
        PrintFileRefusal(lib.Path, "cannot list its chart tables");
        return 2;
    }
    // Has to come before DescribeCharts, or the listing would not take this folder into account.
    if (folder != nullptr) lib.SetChartFolder(folder->c_str());
    const std::string text = lib.DescribeCharts();
    std::printf("Chart-lookup library: %s\n%s", lib.Path.c_str(), VisibleText(text, true).c_str());
    // The listing shows each malformed table in its place; the errors go to
    // standard error as well, one line each.
    std::fflush(stdout);
    // The leading line break ties the mark to the start of an indented line, so the same words
    // further along a line do not count.
    const std::string mark = "\n  ERROR, not used: ";
    bool malformed = false;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        // The message runs from the mark to the end of its line; on a last line without a break,
        // npos makes substr take the rest.
        const size_t from = at + mark.size(), end = text.find('\n', from);
        std::fprintf(stderr, "morvik-cli: %s (not used)\n",
                     VisibleText(text.substr(from, end == std::string::npos ? end : end - from)).c_str());
        malformed = true;
    }
    // The shorter text also finds error lines with other wording, which give exit code 1 without
    // being copied to standard error.
    return malformed || text.find("\n  ERROR") != std::string::npos ? 1 : 0;
}

}  // namespace morvik
