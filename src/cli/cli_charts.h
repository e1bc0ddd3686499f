// morvik-cli charts [--folder DIR]: which PTI chart tables the chart-lookup
// library has installed, where from, and their source lines.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// folder: the --folder value, null without one. Exit code: 0 listed, 1 a
// table is malformed (it is not used), 2 the folder does not exist or the
// library cannot be loaded.
int RunChartsCommand(const std::string* folder);

// morvik-cli charts import KIND FILE --out DIR [--source TEXT] [--force]
// [--grid STEP | LLSTEP,PISTEP] [--plot PICTURE]: the chart table KIND built
// from an Engauge Digitizer export, written as DIR/KIND.csv.
struct ChartsImportOptions {
    std::string Kind, File, Out, Source, Grid, Plot;
    bool Force = false;
};
// Exit code: 0 written, 1 the curves were refused (nothing written), 2 a
// usage error or a file that cannot be read or written.
int RunChartsImportCommand(const ChartsImportOptions& options);

// morvik-cli charts plot KIND [--folder DIR] --out PICTURE [--force]: the
// picture of the installed table KIND (or of DIR's). Exit code: 0 drawn, 1
// the table is malformed or not installed, 2 a usage or file error.
int RunChartsPlotCommand(const std::string& kind, const std::string* folder, const std::string& out, bool force);

// The kinds of chart table and the curve names each import expects, for --help.
std::string ChartKindsHelp();

}  // namespace morvik
