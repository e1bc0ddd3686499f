// morvik-cli: MORVIK's inputs, files and analysis on the command line.
// CLI11 holds the grammar (subcommands, options, --help, usage errors); the
// work of each command lives in its cli_*.cpp file.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "cli_analyze.h"
#include "cli_charts.h"
#include "cli_design.h"
#include "cli_project.h"
#include "cli_report.h"
#include "cli_sweep.h"
#include "cli_soil.h"

namespace {

const char* const kVersion = "morvik-cli (MORVIK 1.5, Build 100712)";

const char* const kFooter =
    "Files are told apart by their extension: .mvk a whole project, .mv0 the\n"
    "project information, .mv1 the soil layers.\n"
    "Exit codes: 0 done; 1 an input rule or a computation failed (soil, analyze,\n"
    "design, report; sweep: in every combination)\n"
    "or a chart table is malformed (charts); 2 a usage error or a file that\n"
    "cannot be read or written.\n"
    "'morvik-cli COMMAND --help' describes a command.";

// Standard output as the commands write it: a stream over descriptor 1
// that keeps the reason of the first write or close that failed, which a
// plain stream forgets by the time the program ends.
int stdoutError = 0;

ssize_t WriteStandardOutput(void*, const char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (stdoutError == 0) stdoutError = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);  // short: the stream marks the error
}

int CloseStandardOutput(void*)
{
    if (::close(STDOUT_FILENO) == 0) return 0;
    if (stdoutError == 0) stdoutError = errno;
    return -1;
}

// Every command's output reaches its reader or the command fails: a write
// or the final close of stdout that failed (a full disk, /dev/full, the
// file-size limit, a closed descriptor) gives exit code 2 and one message.
// A pipe whose reader quit (EPIPE) is no failure of the command.
int FinishStandardOutput(FILE* plain, int code)
{
    // CLI11's help and version go to std::cout, which writes to the plain stream.
    if (std::fflush(plain) != 0 && stdoutError == 0) stdoutError = errno;
    if (stdout != plain) {
        std::fclose(stdout);
    } else {
        if (std::ferror(stdout) && stdoutError == 0) stdoutError = EIO;
        if (std::fclose(stdout) != 0 && stdoutError == 0) stdoutError = errno;
    }
    if (stdoutError == 0 || stdoutError == EPIPE) return code;
    std::fprintf(stderr, "morvik-cli: cannot write the standard output (%s)\n", std::strerror(stdoutError));
    return 2;
}

int RunCommandLine(int argc, char** argv)
{
    using namespace morvik;
    CLI::App app{"MORVIK 1.5: swell and shrink of expansive clay under the edge of a\n"
                 "slab-on-ground, on the command line.",
                 "morvik-cli"};
    app.set_version_flag("--version", kVersion, "Print the version and exit");
    app.require_subcommand(1);
    app.footer(kFooter);

    std::vector<std::string> showFiles;
    CLI::App* show = app.add_subcommand(
        "show", "List every input of each file, section by section with units: a project\n"
                "(.mvk), a project information file (.mv0) or a soil layer file (.mv1).");
    show->add_option("FILE", showFiles, "Files to list")->required();
    bool showJson = false;
    show->add_flag("--json", showJson, "One JSON document: a file's own, {\"files\": [...]} for several");

    std::string newOut;
    bool newForce = false;
    CLI::App* create = app.add_subcommand(
        "new", "Write a new project (one layer, English units, dated today, empty general\n"
               "information) to OUT, a .mvk file.");
    create->add_option("OUT", newOut, "The project file to write (.mvk)")->required();
    create->add_flag("--force", newForce, "Replace OUT when it exists");

    std::string resaveIn, resaveOut;
    bool resaveForce = false;
    CLI::App* resave = app.add_subcommand(
        "resave", "Read IN and write it to OUT in the current (MORVIK 1.5) layout; OUT holds\n"
                  "the same kind of file as IN (same extension). A MORVIK Win 1.0 file is updated.");
    resave->add_option("IN", resaveIn, "The file to read")->required();
    resave->add_option("OUT", resaveOut, "The file to write")->required();
    resave->add_flag("--force", resaveForce, "Replace OUT when it exists");

    std::string chartsFolder;
    CLI::App* charts = app.add_subcommand(
        "charts", "List the PTI chart tables the chart-lookup library has installed, where\n"
                  "they come from, and their source lines; 'charts import' builds a table from an\n"
                  "Engauge Digitizer export, 'charts plot' draws one.");
    CLI::Option* folderOption =
        charts->add_option("--folder", chartsFolder, "Check the tables of this folder only (before installing them)");

    ChartsImportOptions importOptions;
    CLI::App* chartsImport = charts->add_subcommand(
        "import", "Build the chart table KIND from the curves traced in Engauge Digitizer and exported\n"
                  "to FILE (File > Export: functions or relations, all curves on each line or one\n"
                  "curve on each line, any delimiter, a Simple or Gnuplot header), and write it to\n"
                  "DIR/KIND.csv. Mistakes of the tracing are refused with the curve and point; then\n"
                  "nothing is written.");
    chartsImport->add_option("KIND", importOptions.Kind, "em_pti2, em_pti3_tmi, em_pti3_alpha, gamma0_zone1 .. gamma0_zone6")
        ->required();
    chartsImport->add_option("FILE", importOptions.File, "The Engauge export (.csv, .tsv or .txt)")->required();
    chartsImport->add_option("--out", importOptions.Out, "The folder to write KIND.csv into")->required();
    chartsImport->add_option("--source", importOptions.Source,
                             "Where the figure comes from (edition, figure, who traced it), written as the\n"
                             "table's first '#' lines");
    chartsImport->add_option("--grid", importOptions.Grid,
                             "gamma_0 charts: the grid step, STEP or LLSTEP,PISTEP (default: 1, 2 or 5 times a\n"
                             "power of ten giving at least 50 steps over the traced contours)");
    chartsImport->add_option("--plot", importOptions.Plot, "Also draw the table to this picture (.png, .svg or .pdf)");
    chartsImport->add_flag("--force", importOptions.Force, "Replace the table or the picture when it exists");
    chartsImport->footer(ChartKindsHelp());

    std::string plotKind, plotFolder, plotOut;
    bool plotForce = false;
    CLI::App* chartsPlot = charts->add_subcommand(
        "plot", "Draw the chart table KIND as the PTI figure draws it (Em curves, gamma_0\n"
                "contours) to a picture, to compare with the figure.");
    chartsPlot->add_option("KIND", plotKind, "em_pti2, em_pti3_tmi, em_pti3_alpha, gamma0_zone1 .. gamma0_zone6")
        ->required();
    CLI::Option* plotFolderOption =
        chartsPlot->add_option("--folder", plotFolder, "The table of this folder (default: the installed one)");
    chartsPlot->add_option("--out", plotOut, "The picture (.png, .svg or .pdf)")->required();
    chartsPlot->add_flag("--force", plotForce, "Replace the picture when it exists");

    std::string soilFile;
    bool soilJson = false;
    CLI::App* soil = app.add_subcommand(
        "soil", "Compute the mineral zones, every derived layer value and the depth grid of\n"
                "a project.");
    soil->add_option("FILE", soilFile, "The project file (.mvk)")->required();
    soil->add_flag("--json", soilJson, "One JSON document instead of text");

    std::vector<std::string> analyzeFiles;
    bool analyzeJson = false, analyzeCsv = false, analyzeSummary = false;
    CLI::App* analyze = app.add_subcommand(
        "analyze", "Run the analysis of each project and print the movement and the result\n"
                   "tables of the output screen.");
    analyze->add_option("FILE", analyzeFiles, "Project files (.mvk)")->required();
    CLI::Option* json = analyze->add_flag(
        "--json", analyzeJson, "One JSON document: an object for one file, an array for several");
    CLI::Option* csv = analyze->add_flag("--csv", analyzeCsv, "A header line and one summary line per file");
    CLI::Option* summary =
        analyze->add_flag("--summary", analyzeSummary, "Only the movement, Ym and Em used, one line per file");
    json->excludes(csv)->excludes(summary);
    csv->excludes(summary);

    std::vector<std::string> designFiles;
    bool designJson = false, designCsv = false;
    CLI::App* design = app.add_subcommand(
        "design", "Both PTI design cases of each project: centre lift and edge lift, each with\n"
                  "em (ft, cm) and ym (in, cm). One is the project's own analysis, the other the\n"
                  "same project with the final envelope replaced by the Default Dry (own swell)\n"
                  "or Default Wet (own shrink) Design Envelope.");
    design->add_option("FILE", designFiles, "Project files (.mvk)")->required();
    CLI::Option* designJsonOption = design->add_flag(
        "--json", designJson, "One JSON document: an object for one file, an array for several");
    CLI::Option* designCsvOption = design->add_flag("--csv", designCsv, "A header line and one line per file");
    designJsonOption->excludes(designCsvOption);

    std::vector<std::string> reportFiles;
    std::string reportOut, reportSections, reportFont;
    bool reportDefault = false, reportEntire = false, reportForce = false;
    CLI::App* report = app.add_subcommand(
        "report", "Analyse each project as analyze does and write its printed report as a PDF\n"
                  "file. No PDF is written for a project that fails an input rule or stops.");
    report->add_option("FILE", reportFiles, "Project files (.mvk)")->required();
    CLI::Option* out = report->add_option(
        "--out", reportOut, "The PDF file (only with one FILE; default: the project's name with .pdf beside it)");
    CLI::Option* byDefault =
        report->add_flag("--default", reportDefault, "The default report of the settings (the default)");
    CLI::Option* entire = report->add_flag("--entire", reportEntire, "All eight sections");
    CLI::Option* sections = report->add_option(
        "--sections", reportSections,
        "Section numbers 1..8 joined by commas: 1 shrink/swell, 2 suction profile graph, 3 geotechnical\n"
        "properties, 4 input data summary, 5 suction profile summary, 6 initial and 7 final suction profiles,\n"
        "8 PTI design parameters (printed after the shrink/swell section)");
    CLI::Option* font = report->add_option("--font", reportFont, "The report font (Arial)");
    report->add_flag("--force", reportForce, "Replace a PDF file that exists");
    bool reportMono = false;
    std::string preparedBy, checkedBy, revision;
    report->add_flag("--mono", reportMono,
                     "In grey, as for a black-and-white printer: each curve with its own line style");
    CLI::Option* prepared = report->add_option("--prepared-by", preparedBy, "Prepared by, in page 1's sign-off block");
    CLI::Option* checked = report->add_option("--checked-by", checkedBy, "Checked by, in page 1's sign-off block");
    CLI::Option* rev = report->add_option("--revision", revision, "The report's revision, in the sign-off block");
    byDefault->excludes(entire)->excludes(sections);
    entire->excludes(sections);

    // The sweep reads its own arguments (fields, ranges, --jobs), so CLI11
    // hands it everything after the command word, --help included.
    CLI::App* sweep = app.add_subcommand(
        "sweep", "Analyse a project for every combination of the values of some inputs\n"
                 "(Thornthwaite=-30:10:5, LL@2=50,60,70) on all cores and print one row per\n"
                 "combination; 'morvik-cli sweep --help' names the fields.");
    sweep->set_help_flag();
    sweep->prefix_command();

    // "help COMMAND" is "COMMAND --help"; read before CLI11 parses.
    app.add_subcommand("help", "Describe a command: 'morvik-cli help COMMAND' is the same as\n"
                               "'morvik-cli COMMAND --help'; 'morvik-cli help' lists the commands.");
    std::vector<char*> helpArgs;
    if (argc >= 2 && std::strcmp(argv[1], "help") == 0) {
        if (argc == 2 || (argc == 3 && std::strcmp(argv[2], "help") == 0)) {
            std::fputs(app.help().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
        }
        if (argc > 3 || argv[2][0] == '-') {
            std::fprintf(stderr, "morvik-cli help: name one command, as in 'morvik-cli help analyze'\n");
            std::fprintf(stderr, "Run 'morvik-cli --help' for the list of commands.\n");
            return 2;
        }
        static char helpFlag[] = "--help";
        helpArgs = {argv[0], argv[2], helpFlag, nullptr};
        argc = 3;
        argv = helpArgs.data();
    }

    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return 2;
    }
    // A first word that is neither an option nor a command: CLI11 would only
    // say that a command is missing.
    if (argv[1][0] != '-') {
        bool known = false;
        const CLI::App& commands = app;
        for (const CLI::App* c : commands.get_subcommands([](const CLI::App*) { return true; }))
            known = known || c->get_name() == argv[1];
        if (!known) {
            std::fprintf(stderr, "morvik-cli: unknown command \"%s\"\n", argv[1]);
            std::fprintf(stderr, "Run 'morvik-cli --help' for the list of commands.\n");
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        std::fprintf(stderr, "morvik-cli: %s\n", e.what());
        std::fprintf(stderr, "Run 'morvik-cli --help' or 'morvik-cli COMMAND --help' for the usage.\n");
        return 2;
    }

    if (*show) return RunShowCommand(showFiles, showJson);
    if (*create) return RunNewCommand(newOut, newForce);
    if (*resave) return RunResaveCommand(resaveIn, resaveOut, resaveForce);
    if (*chartsImport) return RunChartsImportCommand(importOptions);
    if (*chartsPlot) return RunChartsPlotCommand(plotKind, plotFolderOption->count() > 0 ? &plotFolder : nullptr, plotOut,
                                                 plotForce);
    if (*charts) return RunChartsCommand(folderOption->count() > 0 ? &chartsFolder : nullptr);
    if (*soil) return RunSoilCommand(soilFile, soilJson);
    if (*sweep) return RunSweepCommand(sweep->remaining());
    if (*design)
        return RunDesignCommand(designFiles, designJson ? DesignForm::Json
                                             : designCsv ? DesignForm::Csv
                                                         : DesignForm::Text);
    if (*report) {
        // The report command reads its own argument list, now checked here.
        std::vector<std::string> args = reportFiles;
        if (out->count() > 0) args.insert(args.end(), {"--out", reportOut});
        if (reportDefault) args.push_back("--default");
        if (reportEntire) args.push_back("--entire");
        if (sections->count() > 0) args.insert(args.end(), {"--sections", reportSections});
        if (font->count() > 0) args.insert(args.end(), {"--font", reportFont});
        if (reportForce) args.push_back("--force");
        if (reportMono) args.push_back("--mono");
        if (prepared->count() > 0) args.insert(args.end(), {"--prepared-by", preparedBy});
        if (checked->count() > 0) args.insert(args.end(), {"--checked-by", checkedBy});
        if (rev->count() > 0) args.insert(args.end(), {"--revision", revision});
        return RunReportCommand(args);
    }
    const AnalyzeForm form = analyzeJson  ? AnalyzeForm::Json
                             : analyzeCsv ? AnalyzeForm::Csv
                             : analyzeSummary ? AnalyzeForm::Summary
                                              : AnalyzeForm::Text;
    return RunAnalyzeCommand(analyzeFiles, form);
}

}  // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit (a save, stdout redirected to a file)
    // fails as a full disk does, instead of ending the program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    FILE* const plain = stdout;
    const cookie_io_functions_t io{nullptr, WriteStandardOutput, nullptr, CloseStandardOutput};
    if (FILE* checked = ::fopencookie(nullptr, "w", io)) {
        stdout = checked;
        if (::isatty(STDOUT_FILENO)) std::setvbuf(checked, nullptr, _IOLBF, BUFSIZ);
    }
    return FinishStandardOutput(plain, RunCommandLine(argc, argv));
}
