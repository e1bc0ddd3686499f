// morvik-cli: MORVIK's inputs, files and analysis on the command line.
// CLI11 holds the grammar (subcommands, options, --help, usage errors); the
// work of each command lives in its cli_*.cpp file.
#include <algorithm>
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
#include "cli_common.h"
#include "cli_design.h"
#include "cli_project.h"
#include "cli_report.h"
#include "cli_sweep.h"
#include "cli_soil.h"

namespace {

const char* const kVersion = "morvik-cli (MORVIK 1.5, Build 100712)";

const char* const kFooter =
    "Files are told apart by their extension: .mvk a whole project, .mv0 the\n"
    "project information, .mv1 the soil layers. A FILE of '-' reads a project\n"
    "from standard input; '--' ends the options.\n"
    "Exit codes: 0 done; 1 the work failed (an input rule, an analysis, a chart\n"
    "table: each command's help says which); 2 a usage error or a file that\n"
    "cannot be read or written.\n"
    "'morvik-cli COMMAND --help' describes a command.";

// The exit codes of each command, at the end of its --help.
const char* const kUsageOrFile = "2 a usage error or a file that cannot be read or written.";

// An empty `one` leaves out the clause for code 1, for commands that do not list it in their help.
std::string ExitCodes(const std::string& zero, const std::string& one = {})
{
    const std::string text = "Exit codes: 0 " + zero + "; " + (one.empty() ? "" : "1 " + one + "; ") + kUsageOrFile;
    // Broken between words into lines of at most 78 characters.
    std::string out, line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 counts the space that would join the word to the line. A single word longer than
        // 78 characters is kept whole on its own line. The clear belongs to the same condition
        // through the comma.
        if (!line.empty() && line.size() + 1 + word.size() > 78) out += line + "\n", line.clear();
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    // The last line has not reached out yet, and it carries no line break of its own.
    return out + line;
}

// Every help in one layout: the usage line, the description, the arguments,
// the options, the commands, then the footer (for a command: its exit codes).
class HelpFormatter : public CLI::Formatter {
public:
    // The labels replace CLI11's own words in the usage line and headings; the width sets where
    // the descriptions start.
    HelpFormatter()
    {
        label("SUBCOMMAND", "COMMAND");
        label("Positionals", "Arguments");
        column_width(28);
    }
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        // Sub mode is CLI11 asking for a command expanded within its parent's help, which needs
        // the compact form without a usage line or footer.
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        std::string out = make_usage(app, name);
        out += "\n" + make_description(app);
        out += make_positionals(app);
        out += make_groups(app, mode);
        out += make_subcommands(app, mode);
        out += "\n" + make_footer(app);
        return out;
    }
};

// Standard output as the commands write it: a stream over descriptor 1
// that keeps the reason of the first write or close that failed, which a
// plain stream forgets by the time the program ends.
int stdoutError = 0;

// The write callback of the stream that main opens. A single write may take fewer bytes than
// asked, for a pipe or a nearly full disk, so the loop goes on from `done`. A call interrupted by
// a signal before it wrote anything is repeated.
ssize_t WriteStandardOutput(void*, const char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Only the first error is kept, as it is the cause and later ones tend to follow from
            // it. A result of 0 sets no errno, so EIO takes its place.
            if (stdoutError == 0) stdoutError = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);  // short: the stream marks the error
}

// The close callback, run by fclose after the last flush. Some file systems report a failed write
// only when the descriptor is closed, so this result counts as much as that of a write.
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
    // The callbacks record the errors of this stream themselves, including those of the flush
    // inside fclose, so its result is not needed. The plain stream is only flushed, and that
    // happens first, because this fclose closes descriptor 1 under both.
    if (stdout != plain) {
        std::fclose(stdout);
    } else {
        // Reached when fopencookie failed and the commands wrote to the plain stream. The error
        // flag tells that an earlier write failed but not why, so EIO is the reason given.
        if (std::ferror(stdout) && stdoutError == 0) stdoutError = EIO;
        if (std::fclose(stdout) != 0 && stdoutError == 0) stdoutError = errno;
    }
    if (stdoutError == 0 || stdoutError == EPIPE) return code;
    std::fprintf(stderr, "morvik-cli: cannot write the standard output (%s)\n", std::strerror(stdoutError));
    return 2;
}

// The command CLI11 was reading: "analyze", "charts import", "" for none.
std::string CommandOf(const CLI::App& app)
{
    std::string name;
    // Without a filter, get_subcommands gives the commands found on the command line, not those
    // defined, so the walk follows what was typed: charts, then import.
    for (const CLI::App* c = &app; !c->get_subcommands().empty();) {
        c = c->get_subcommands().front();
        name += (name.empty() ? "" : " ") + c->get_name();
    }
    return name;
}

// The innermost command typed, or the program itself when none was. UsageReason needs this one
// because leftover arguments and repeated options are kept by the command that met them.
const CLI::App* CommandApp(const CLI::App& app)
{
    const CLI::App* c = &app;
    while (!c->get_subcommands().empty()) c = c->get_subcommands().front();
    return c;
}

// The reason of a usage error that CLI11 leaves unnamed: the first argument
// the command does not take (an unknown option by its name), or a
// single-value option given more than once. Empty when neither.
std::string UsageReason(const CLI::App& command)
{
    for (const std::string& a : command.remaining()) {
        if (a == "--") continue;  // the end of the options, kept by CLI11
        // In "analyze a.mvk --foo=3" the reason names --foo without its value. The length test
        // lets a lone "-" fall through, as it stands for standard input and is no option.
        if (a.size() > 1 && a[0] == '-') return "unknown option " + a.substr(0, a.find('='));
        return "unexpected argument \"" + a + "\"";
    }
    for (const CLI::Option* o : command.get_options()) {
        if (o->get_positional() || o->get_expected_max() != 1) continue;  // flags: 0, lists: more
        if (o->count() > 1) return o->get_name() + " given twice";
    }
    return {};
}

// CLI11's words for a usage error, as a reason: "--out needs a value".
std::string ParseReason(const CLI::ParseError& e)
{
    const std::string what = e.what();
    const size_t colon = what.find(": ");
    // Only a message that starts with an option's name and says that something is missing is
    // reworded, using the part before the first ": " as the name. Other messages pass through in
    // CLI11's words.
    if (e.get_name() == "ArgumentMismatch" && colon != std::string::npos && what.rfind("--", 0) == 0 &&
        what.find("missing") != std::string::npos)
        return what.substr(0, colon) + " needs a value";
    return what;
}

// The option words of the command line's options with a value, for help.
void NameValues(CLI::App& app)
{
    // A positional loses its type so that help shows FILE alone. "TEXT" is CLI11's word for a
    // string option; options given a type_name of their own, such as DIR, keep it.
    for (CLI::Option* o : app.get_options()) {
        if (o->get_positional()) o->type_name("");
        else if (o->get_type_name() == "TEXT") o->type_name("VALUE");
    }
    // The filter that accepts everything gives all defined commands. Without it the list would
    // hold parsed ones, and nothing is parsed when this runs.
    for (CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) NameValues(*sub);
}

// "-" stands for standard input, which can be read once.
std::string StdinTwice(const std::vector<std::string>& files)
{
    return std::count(files.begin(), files.end(), morvik::kStandardInput) > 1
               ? "'-' (standard input) may be given once"
               : std::string();
}

// Defines the whole grammar first, because both the help texts and the test for unknown commands
// read it. Then come the help command, the checks of the first word, the parse, the checks of what
// the parse let through, and the call of the one command found. The result is the exit code that
// main hands to FinishStandardOutput.
int RunCommandLine(int argc, char** argv)
{
    using namespace morvik;
    CLI::App app{"MORVIK 1.5: swell and shrink of expansive clay under the edge of a\n"
                 "slab-on-ground, on the command line.",
                 "morvik-cli"};
    // These settings come before the first add_subcommand because CLI11 copies the formatter, the
    // help flag and the permission for extra arguments into a command when it is created.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", kVersion, "Print the version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    // Exactly one command at the top level. charts sets no such rule for its own commands, since
    // it also works alone.
    app.require_subcommand(1);
    // Arguments a command does not take are named by the command (UsageReason).
    app.allow_extras();
    app.footer(kFooter);

    // CLI11 keeps references to the variables bound to options and fills them during the parse, so
    // they are declared in this function and not in inner blocks.
    std::vector<std::string> showFiles;
    CLI::App* show = app.add_subcommand(
        "show", "List every input of each file, section by section with units: a project\n"
                "(.mvk), a project information file (.mv0) or a soil layer file (.mv1).");
    show->add_option("FILE", showFiles, "Files to list ('-': a project from standard input)")->required();
    bool showJson = false;
    show->add_flag("--json", showJson, "One JSON document: a file's own, {\"files\": [...]} for several");
    show->footer(ExitCodes("every file listed"));

    std::string newOut;
    bool newForce = false;
    CLI::App* create = app.add_subcommand(
        "new", "Write a new project (one layer, English units, dated today, empty general\n"
               "information) to OUT, a .mvk file.");
    create->add_option("OUT", newOut, "The project file to write (.mvk)")->required();
    create->add_flag("--force", newForce, "Replace OUT when it exists");
    create->footer(ExitCodes("written"));

    std::string resaveIn, resaveOut;
    bool resaveForce = false;
    CLI::App* resave = app.add_subcommand(
        "resave", "Read IN and write it to OUT in the current (MORVIK 1.5) layout; OUT holds\n"
                  "the same kind of file as IN (same extension). A MORVIK Win 1.0 file is updated.");
    resave->add_option("IN", resaveIn, "The file to read ('-': a project from standard input)")->required();
    resave->add_option("OUT", resaveOut, "The file to write")->required();
    resave->add_flag("--force", resaveForce, "Replace OUT when it exists");
    resave->footer(ExitCodes("written"));

    std::string chartsFolder;
    CLI::App* charts = app.add_subcommand(
        "charts", "List the PTI chart tables the chart-lookup library has installed, where\n"
                  "they come from, and their source lines; 'charts import' builds a table from an\n"
                  "Engauge Digitizer export, 'charts plot' draws one.");
    // The option is kept because chartsFolder is empty both when --folder is absent and when its
    // value is empty; count() tells the two apart.
    CLI::Option* folderOption =
        charts->add_option("--folder", chartsFolder, "Check the tables of this folder only (before installing them)")
            ->type_name("DIR");
    charts->footer(ExitCodes("listed", "a chart table is malformed (it is not used)"));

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
    chartsImport->add_option("--out", importOptions.Out, "The folder to write KIND.csv into")
        ->required()
        ->type_name("DIR");
    chartsImport->add_option("--source", importOptions.Source,
                             "Where the figure comes from (edition, figure, who traced it), written as the\n"
                             "table's first '#' lines");
    chartsImport->add_option("--grid", importOptions.Grid,
                             "gamma_0 charts: the grid step, STEP or LLSTEP,PISTEP (default: 1, 2 or 5 times a\n"
                             "power of ten giving at least 50 steps over the traced contours)")
        ->type_name("STEP");
    chartsImport->add_option("--plot", importOptions.Plot, "Also draw the table to this picture (.png, .svg or .pdf)")
        ->type_name("PICTURE");
    chartsImport->add_flag("--force", importOptions.Force, "Replace the table or the picture when it exists");
    chartsImport->footer(ChartKindsHelp() + "\n" + ExitCodes("written", "the traced curves were refused (nothing written)"));

    std::string plotKind, plotFolder, plotOut;
    bool plotForce = false;
    CLI::App* chartsPlot = charts->add_subcommand(
        "plot", "Draw the chart table KIND as the PTI figure draws it (Em curves, gamma_0\n"
                "contours) to a picture, to compare with the figure.");
    chartsPlot->add_option("KIND", plotKind, "em_pti2, em_pti3_tmi, em_pti3_alpha, gamma0_zone1 .. gamma0_zone6")
        ->required();
    CLI::Option* plotFolderOption =
        chartsPlot->add_option("--folder", plotFolder, "The table of this folder (default: the installed one)")
            ->type_name("DIR");
    chartsPlot->add_option("--out", plotOut, "The picture (.png, .svg or .pdf)")->required()->type_name("PICTURE");
    chartsPlot->add_flag("--force", plotForce, "Replace the picture when it exists");
    chartsPlot->footer(ExitCodes("drawn", "the table is malformed or not installed"));

    std::string soilFile;
    bool soilJson = false;
    CLI::App* soil = app.add_subcommand(
        "soil", "Compute the mineral zones, every derived layer value and the depth grid of\n"
                "a project.");
    soil->add_option("FILE", soilFile, "The project file (.mvk; '-': from standard input)")->required();
    soil->add_flag("--json", soilJson, "One JSON document instead of text");
    soil->footer(ExitCodes("computed", "an input rule or a computation failed"));

    std::vector<std::string> analyzeFiles;
    bool analyzeJson = false, analyzeCsv = false, analyzeSummary = false;
    CLI::App* analyze = app.add_subcommand(
        "analyze", "Run the analysis of each project and print the movement and the result\n"
                   "tables of the output screen.");
    analyze->add_option("FILE", analyzeFiles, "Project files (.mvk; '-': one from standard input)")->required();
    CLI::Option* json = analyze->add_flag(
        "--json", analyzeJson, "One JSON document: a file's own, {\"files\": [...]} for several");
    CLI::Option* csv = analyze->add_flag("--csv", analyzeCsv, "A header line and one summary line per file");
    CLI::Option* summary =
        analyze->add_flag("--summary", analyzeSummary, "Only the movement, Ym and Em used, one line per file");
    // CLI11 makes an exclusion mutual, so each pair is named once: json with csv, json with
    // summary, then csv with summary.
    json->excludes(csv)->excludes(summary);
    csv->excludes(summary);
    analyze->footer(ExitCodes("every file analysed", "an input rule failed or an analysis stopped in some file"));

    std::vector<std::string> designFiles;
    bool designJson = false, designCsv = false;
    CLI::App* design = app.add_subcommand(
        "design", "Both PTI design cases of each project: centre lift and edge lift, each with\n"
                  "em (ft, cm) and ym (in, cm). One is the project's own analysis, the other the\n"
                  "same project with the final envelope replaced by the Default Dry (own swell)\n"
                  "or Default Wet (own shrink) Design Envelope.");
    design->add_option("FILE", designFiles, "Project files (.mvk; '-': one from standard input)")->required();
    CLI::Option* designJsonOption = design->add_flag(
        "--json", designJson, "One JSON document: a file's own, {\"files\": [...]} for several");
    CLI::Option* designCsvOption = design->add_flag("--csv", designCsv, "A header line and one line per file");
    designJsonOption->excludes(designCsvOption);
    design->footer(ExitCodes("every file designed", "the project's own analysis failed in some file"));

    std::vector<std::string> reportFiles;
    std::string reportOut, reportOutDir, reportSections, reportFont;
    bool reportDefault = false, reportEntire = false, reportForce = false;
    CLI::App* report = app.add_subcommand(
        "report", "Analyse each project as analyze does and write its printed report as a PDF\n"
                  "file. No PDF is written for a project that fails an input rule or stops.");
    report->add_option("FILE", reportFiles, "Project files (.mvk; '-': one from standard input, with --out)")
        ->required();
    CLI::Option* out = report->add_option(
        "--out", reportOut, "The PDF file (only with one FILE; default: the project's name with .pdf beside it)")
        ->type_name("OUT.pdf");
    CLI::Option* outDir = report->add_option(
        "--out-dir", reportOutDir, "The folder that gets each project's PDF, named after the project file")
        ->type_name("DIR");
    CLI::Option* byDefault =
        report->add_flag("--default", reportDefault, "The default report of the settings (the default)");
    CLI::Option* entire = report->add_flag("--entire", reportEntire, "All eight sections");
    CLI::Option* sections = report->add_option(
        "--sections", reportSections,
        "Section numbers 1..8 joined by commas: 1 shrink/swell, 2 suction profile graph, 3 geotechnical\n"
        "properties, 4 input data summary, 5 suction profile summary, 6 initial and 7 final suction profiles,\n"
        "8 PTI design parameters (printed after the shrink/swell section)")
        ->type_name("LIST");
    CLI::Option* font = report->add_option("--font", reportFont, "The report font (Arial)")->type_name("NAME");
    report->add_flag("--force", reportForce, "Replace a PDF file that exists");
    bool reportMono = false;
    std::string preparedBy, checkedBy, revision;
    report->add_flag("--mono", reportMono,
                     "In grey, as for a black-and-white printer: each curve with its own line style");
    CLI::Option* prepared = report->add_option("--prepared-by", preparedBy, "Prepared by, in page 1's sign-off block")
                                ->type_name("NAME");
    CLI::Option* checked =
        report->add_option("--checked-by", checkedBy, "Checked by, in page 1's sign-off block")->type_name("NAME");
    CLI::Option* rev =
        report->add_option("--revision", revision, "The report's revision, in the sign-off block")->type_name("TEXT");
    // The three ways to choose the sections exclude one another in pairs, again with each pair
    // named once.
    byDefault->excludes(entire)->excludes(sections);
    entire->excludes(sections);
    out->excludes(outDir);
    report->footer(ExitCodes("every report written", "a project failed an input rule or stopped (no PDF for it)"));

    SweepArguments sweepArgs;
    // These are bound as text and passed on unread, so RunSweepCommand can check the values and
    // word the errors itself.
    std::string sweepJobs, sweepPlot, sweepLimit, sweepSamples, sweepSeed;
    CLI::App* sweep = app.add_subcommand(
        "sweep", "Analyse projects for every combination of the values of some inputs\n"
                 "(Thornthwaite=-30:10:5, LL@2=50,60,70) on all cores and print one row per\n"
                 "combination; 'morvik-cli sweep --help' names the fields.");
    sweep->add_option("FILE", sweepArgs.Files, "Project files (.mvk; '-': one from standard input)")->required();
    // Each --vary takes exactly one value. Otherwise a list option would go on collecting words,
    // and in "--vary LL@2=50,60 a.mvk" it would swallow the file.
    sweep->add_option("--vary", sweepArgs.Vary, "A field and its values (see below); once for each field")
        ->allow_extra_args(false)
        ->type_name("FIELD=VALUES");
    CLI::Option* sweepCsv = sweep->add_flag("--csv", sweepArgs.Csv,
                                            "A header line, then one line per combination (the default)");
    CLI::Option* sweepJson = sweep->add_flag("--json", sweepArgs.Json,
                                             "One JSON document: the file, its project, units, fields and rows\n"
                                             "({\"files\": [...]} for several files)");
    sweepCsv->excludes(sweepJson);
    CLI::Option* jobs = sweep->add_option("--jobs", sweepJobs,
                                          "Analyse on N threads (default: one per core; more than the cores are\n"
                                          "cut to one per core); the output is the same for any N")
                            ->type_name("N");
    CLI::Option* plot = sweep->add_option("--plot", sweepPlot,
                                          "With one field of several values (others may be set to one value): draw\n"
                                          "Ym at the slab edge (in and cm) against it, swell and shrink told apart,\n"
                                          "failed combinations marked; with --samples: the histogram and the\n"
                                          "cumulative curve of Ym; the picture's kind follows the extension.\n"
                                          "One FILE only")
                            ->type_name("OUT.svg|.png|.pdf");
    sweep->add_flag("--force", sweepArgs.Force, "Let --plot replace a file that exists");
    CLI::Option* samples = sweep->add_option("--samples", sweepSamples,
                                             "Monte Carlo: analyse each combination N times, distributions drawn\n"
                                             "anew for each sample (see below)")
                               ->type_name("N");
    CLI::Option* seed = sweep->add_option("--seed", sweepSeed,
                                          "The draws (default 1): the same seed gives the same output for any\n"
                                          "--jobs")
                            ->type_name("S");
    sweep->add_flag("--summary", sweepArgs.Summary,
                    "The statistics after the rows on standard output (in --json under\n"
                    "\"summary\"); without it they go to standard error");
    CLI::Option* limit = sweep->add_option("--limit", sweepLimit,
                                           "Also the share of samples whose Ym exceeds YM (\"1.5in\", \"4cm\"; a bare\n"
                                           "number in inches for an English project, cm for a metric one)")
                             ->type_name("YM");
    sweep->footer(SweepHelp() + "\n" +
                  ExitCodes("the sweep ran and at least one analysis of each file completed (the others "
                            "show their status)",
                            "every analysis of some file failed (the most frequent reason on standard error)"));

    // "help COMMAND" is "COMMAND --help"; read before CLI11 parses.
    CLI::App* helpCommand = app.add_subcommand("help", "Describe a command: 'morvik-cli help COMMAND' is the same as\n"
                                                       "'morvik-cli COMMAND --help'; 'morvik-cli help' lists the commands.");
    std::string helpTopic;  // read before CLI11 parses, below; named here for the help
    helpCommand->add_option("COMMAND", helpTopic, "The command to describe");
    helpCommand->footer(ExitCodes("described"));
    for (CLI::App* c : app.get_subcommands([](const CLI::App*) { return true; })) c->group("Commands");
    // The loop above reaches only the commands directly under the program; these two belong to
    // charts.
    for (CLI::App* c : {chartsImport, chartsPlot}) c->group("Commands");
    // Runs after the last option is added, since it renames only options that exist by then.
    NameValues(app);

    // Declared outside the block below because argv may point into it until the parse is over.
    std::vector<char*> helpArgs;
    if (argc >= 2 && std::strcmp(argv[1], "help") == 0) {
        // "help" alone and "help help" both print the help of the whole program.
        if (argc == 2 || (argc == 3 && std::strcmp(argv[2], "help") == 0)) {
            std::fputs(app.help().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
        }
        if (argc == 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
            // The help is asked for directly and not through the parser, so the program name that
            // precedes "help" in the usage line is passed by hand.
            std::fputs(helpCommand->help("morvik-cli").c_str(), stdout);
            return 0;
        }
        // Here argc is at least 3, so argv[2] exists. "help charts import" is refused as well, as
        // it names two words.
        if (argc > 3 || argv[2][0] == '-')
            return UsageError("help", "name one command, as in 'morvik-cli help analyze'");
        // The elements of argv are char*, which a string literal cannot become, hence an array;
        // static, so that it outlives this block.
        static char helpFlag[] = "--help";
        // "help analyze" becomes "morvik-cli analyze --help" and takes the normal path from here.
        // The null pointer ends the list as in a real argv and is not counted in argc.
        helpArgs = {argv[0], argv[2], helpFlag, nullptr};
        argc = 3;
        argv = helpArgs.data();
    }

    // Must come before argv[1] is read below.
    if (argc < 2) return UsageError("", "name a command: show, new, resave, charts, soil, analyze, design, report, sweep or help");
    // A first word that is neither an option of the program nor a command:
    // CLI11 would only say that a command is missing.
    const std::string first = argv[1];
    // "--foo=3" is reported as --foo. A lone "-" passes this test and the next one and is left to
    // the parser.
    if (first.size() > 1 && first[0] == '-' && first != "--help" && first != "-h" && first != "--version")
        return UsageError("", "unknown option " + first.substr(0, first.find('=')));
    // An empty first word is caught here too: its first[0] is the null character, which matches
    // neither "-" nor the start of a command.
    if (first[0] != '-') {
        bool known = false;
        const CLI::App& commands = app;
        for (const CLI::App* c : commands.get_subcommands([](const CLI::App*) { return true; }))
            known = known || c->get_name() == first;
        if (!known) return UsageError("", "unknown command \"" + first + "\"");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version as well, with exit code 0, and app.exit prints the
        // text that was asked for.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        // Leftover arguments are looked at first because they name the word at fault. CLI11 may
        // instead complain of a missing FILE when the real slip is a mistyped option.
        const std::string reason = UsageReason(*CommandApp(app));
        return UsageError(CommandOf(app), reason.empty() ? ParseReason(e) : reason);
    }
    const std::string command = CommandOf(app);
    // Since extra arguments are allowed, a parse can succeed with words that no command took, so a
    // successful one is checked the same way.
    if (std::string reason = UsageReason(*CommandApp(app)); !reason.empty()) return UsageError(command, reason);
    // Only the list of the command that was typed can hold files; the others are empty and pass.
    for (const std::vector<std::string>* files : {&showFiles, &analyzeFiles, &designFiles, &reportFiles, &sweepArgs.Files})
        if (std::string reason = StdinTwice(*files); !reason.empty()) return UsageError(command, reason);

    // An App converts to true when its command was found on the command line.
    if (*show) return RunShowCommand(showFiles, showJson);
    if (*create) return RunNewCommand(newOut, newForce);
    if (*resave) return RunResaveCommand(resaveIn, resaveOut, resaveForce);
    // import and plot are tested before charts because "charts import" marks both charts and
    // import as found; the other order would list the tables instead.
    if (*chartsImport) return RunChartsImportCommand(importOptions);
    // A null pointer says that no folder was given, which the help describes as the installed
    // table.
    if (*chartsPlot) return RunChartsPlotCommand(plotKind, plotFolderOption->count() > 0 ? &plotFolder : nullptr, plotOut,
                                                 plotForce);
    if (*charts) return RunChartsCommand(folderOption->count() > 0 ? &chartsFolder : nullptr);
    if (*soil) return RunSoilCommand(soilFile, soilJson);
    if (*sweep) {
        // Copied only when given, so an absent option stays an empty optional, while an option
        // given with an empty value still arrives as text to be checked.
        if (jobs->count() > 0) sweepArgs.Jobs = sweepJobs;
        if (plot->count() > 0) sweepArgs.Plot = sweepPlot;
        if (samples->count() > 0) sweepArgs.Samples = sweepSamples;
        if (seed->count() > 0) sweepArgs.Seed = sweepSeed;
        if (limit->count() > 0) sweepArgs.Limit = sweepLimit;
        return RunSweepCommand(sweepArgs);
    }
    // --json and --csv exclude each other, so the order of these tests does not matter.
    if (*design)
        return RunDesignCommand(designFiles, designJson ? DesignForm::Json
                                             : designCsv ? DesignForm::Csv
                                                         : DesignForm::Text);
    if (*report) {
        // Every usage error is found here, before the painting module loads.
        if (sections->count() > 0 && !ReadSectionList(reportSections))
            return UsageError("report", "--sections takes section numbers 1..8 joined by commas (1,2,5), not \"" +
                                            reportSections + "\"");
        if (font->count() > 0 && reportFont.empty()) return UsageError("report", "--font needs a font name");
        if (out->count() > 0 && reportFiles.size() > 1)
            return UsageError("report", "--out names the PDF of one FILE; for several, use --out-dir DIR");
        if (out->count() > 0 && reportOut.empty()) return UsageError("report", "--out needs a file name");
        // The default name of the PDF comes from the project file, and standard input has none. As
        // --out-dir excludes --out, this refuses "-" together with --out-dir too.
        if (out->count() == 0 && std::count(reportFiles.begin(), reportFiles.end(), kStandardInput) > 0)
            return UsageError("report", "a project from standard input ('-') needs --out OUT.pdf");
        if (outDir->count() > 0) {
            if (reportOutDir.empty()) return UsageError("report", "--out-dir needs a folder name");
            // Each PDF is named after its project file, so a/x.mvk and b/x.mvk would both claim
            // x.pdf in the one folder.
            if (std::string clash = ReportNameClash(reportFiles); !clash.empty()) return UsageError("report", clash);
            if (!CheckReportFolder(reportOutDir)) return 2;
        }
        // RunReportCommand takes a list of words, so the parsed options are turned back into
        // arguments here. A new report option must be added to this list as well, or it is
        // accepted and has no effect.
        std::vector<std::string> args;
        if (out->count() > 0) args.insert(args.end(), {"--out", reportOut});
        if (outDir->count() > 0) args.insert(args.end(), {"--out-dir", reportOutDir});
        if (reportDefault) args.push_back("--default");
        if (reportEntire) args.push_back("--entire");
        if (sections->count() > 0) args.insert(args.end(), {"--sections", reportSections});
        if (font->count() > 0) args.insert(args.end(), {"--font", reportFont});
        if (reportForce) args.push_back("--force");
        if (reportMono) args.push_back("--mono");
        if (prepared->count() > 0) args.insert(args.end(), {"--prepared-by", preparedBy});
        if (checked->count() > 0) args.insert(args.end(), {"--checked-by", checkedBy});
        if (rev->count() > 0) args.insert(args.end(), {"--revision", revision});
        // Ends the options, so that a file name beginning with "-" is taken as a file.
        args.push_back("--");
        args.insert(args.end(), reportFiles.begin(), reportFiles.end());
        return RunReportCommand(args);
    }
    // The commands tested above have returned, so analyze is what remains. At most one of its
    // three flags is set, and none means the full text.
    const AnalyzeForm form = analyzeJson  ? AnalyzeForm::Json
                             : analyzeCsv ? AnalyzeForm::Csv
                             : analyzeSummary ? AnalyzeForm::Summary
                                              : AnalyzeForm::Text;
    return RunAnalyzeCommand(analyzeFiles, form);
}

}  // namespace

// Puts a checked stream in place of stdout before anything is printed, runs the command, and lets
// FinishStandardOutput settle the exit code.
int main(int argc, char** argv)
{
    // A write past the file-size limit (a save, stdout redirected to a file)
    // fails as a full disk does, instead of ending the program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    // Kept for FinishStandardOutput, which flushes it and compares it with stdout to learn whether
    // the exchange below took place.
    FILE* const plain = stdout;
    // The order is read, write, seek, close. The stream is only written to, so read and seek stay
    // null, and the callbacks need no cookie because they use descriptor 1 directly.
    const cookie_io_functions_t io{nullptr, WriteStandardOutput, nullptr, CloseStandardOutput};
    // If no stream can be made, stdout stays as it was and the commands still run; their errors
    // are then found by the plain branch of FinishStandardOutput.
    if (FILE* checked = ::fopencookie(nullptr, "w", io)) {
        stdout = checked;
        // A stream made of callbacks has no descriptor from which the C library could recognise a
        // terminal, so line buffering is set by hand. Otherwise output would show only when the
        // buffer fills or the program ends.
        if (::isatty(STDOUT_FILENO)) std::setvbuf(checked, nullptr, _IOLBF, BUFSIZ);
    }
    // The command runs to its end before FinishStandardOutput is entered, as arguments are
    // evaluated first, so the final flush and close see all of its output.
    return FinishStandardOutput(plain, RunCommandLine(argc, argv));
}
