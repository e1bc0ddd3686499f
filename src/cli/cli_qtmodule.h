// The command line's painting module (libmorvik-cli-qt.so): the report
// command and the sweep pictures draw through Qt, which the other commands
// never load. morvik-cli opens the module only when a command paints, so
// show, analyze, sweep and the rest start as a plain program. The module is
// built with the program and accepted only when its interface number matches.
#pragma once

#include <string>
#include <vector>

namespace morvik {

struct SweepPlot;
struct ChartPlot;

inline constexpr const char* kCliQtModuleFileName = "libmorvik-cli-qt.so";
// Raised whenever the functions below change their signatures or meaning.
inline constexpr int kCliQtInterface = 3;

extern "C" {
using CliQtInterfaceFn = int (*)();
// args: the arguments after "report" (see cli_report.h); returns the exit code.
using CliQtReportFn = int (*)(const std::vector<std::string>& args);
// Paints plot as the picture path's extension names (.svg, .png or .pdf)
// into bytes, which the program saves; an empty text, or the error.
using CliQtDrawPlotFn = std::string (*)(const std::string& path, const SweepPlot& plot, std::string& bytes);
// Paints the picture of a chart table as path's extension names into bytes,
// which the program saves; an empty text, or the error.
using CliQtDrawChartPlotFn = std::string (*)(const std::string& path, const ChartPlot& plot, std::string& bytes);
}

struct CliQtModule {
    std::string Error;  // why the module is not usable; empty when it is
    CliQtReportFn Report = nullptr;
    CliQtDrawPlotFn DrawPlot = nullptr;
    CliQtDrawChartPlotFn DrawChartPlot = nullptr;
    bool Ok() const { return Error.empty(); }
};

// Opens the module beside the program (a build tree) or in the prefix's
// private library folder (an installed program), once per process.
const CliQtModule& LoadCliQtModule();

}  // namespace morvik
