// morvik-cli: MORVIK's inputs, files and analysis on the command line.
// CLI11 holds the grammar (subcommands, options, --help, usage errors); the
// work of each command lives in its cli_*.cpp file.
#include <cstdio>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv)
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
                  "they come from, and their source lines.");
    CLI::Option* folderOption =
        charts->add_option("--folder", chartsFolder, "Check the tables of this folder only (before installing them)");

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
    bool reportDefault = false, reportEntire = false;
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

    if (*show) return RunShowCommand(showFiles);
    if (*create) return RunNewCommand(newOut, newForce);
    if (*resave) return RunResaveCommand(resaveIn, resaveOut, resaveForce);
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
        return RunReportCommand(args);
    }
    const AnalyzeForm form = analyzeJson  ? AnalyzeForm::Json
                             : analyzeCsv ? AnalyzeForm::Csv
                             : analyzeSummary ? AnalyzeForm::Summary
                                              : AnalyzeForm::Text;
    return RunAnalyzeCommand(analyzeFiles, form);
}
