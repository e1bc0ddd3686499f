// morvik-cli: MORVIK's inputs, files and analysis on the command line.
// Each command is one line of the table below; its code lives in cli_*.cpp.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_analyze.h"
#include "cli_charts.h"
#include "cli_project.h"
#include "cli_report.h"
#include "cli_soil.h"
#include "cli_sweep.h"

namespace {

struct Command {
    const char* name;
    const char* usage;  // the arguments after the name
    const char* help;   // one or more lines, each indented when printed
    int (*run)(const std::vector<std::string>& args);
};

const Command kCommands[] = {
    {"show", "FILE...",
     "Lists every input of each file, section by section with units: a project\n"
     "(.mvk), a project information file (.mv0) or a soil layer file (.mv1).",
     morvik::RunShowCommand},
    {"new", "[--force] OUT",
     "Writes a new project dated today, with empty general information, to OUT.\n"
     "An existing OUT is replaced only with --force.",
     morvik::RunNewCommand},
    {"resave", "[--force] IN OUT",
     "Reads IN and writes it to OUT in the current (MORVIK 1.5) layout; the kind\n"
     "of file follows IN's extension. A MORVIK Win 1.0 file is updated. An\n"
     "existing OUT is replaced only with --force.",
     morvik::RunResaveCommand},
    {"charts", "[--folder DIR]",
     "Lists the PTI chart tables the chart-lookup library has installed, where\n"
     "they come from, and their source lines.",
     morvik::RunChartsCommand},
    {"soil", "FILE [--json]",
     "Computes the mineral zones, every derived layer value and the depth grid\n"
     "of a project.",
     morvik::RunSoilCommand},
    {"analyze", "FILE... [--json | --csv]",
     "Runs the analysis of each project and prints the movement and the result\n"
     "tables (--json: one object per file; --csv: one summary line per file).",
     morvik::RunAnalyzeCommand},
    {"report", "FILE... [--out OUT.pdf] [--default | --entire | --sections LIST] [--font NAME]",
     "Analyses each project as analyze does and writes its printed report as a\n"
     "PDF file (default: the project's name with .pdf beside it; --out only with\n"
     "one FILE). Sections: --default, the default report of the settings (the\n"
     "default); --entire, all seven; --sections LIST, numbers 1..7 joined by\n"
     "commas: 1 shrink/swell, 2 suction profile graph, 3 geotechnical\n"
     "properties, 4 input data summary, 5 suction profile summary, 6 initial\n"
     "and 7 final suction profiles. --font NAME: the report font (Arial).\n"
     "No PDF is written for a project that fails an input rule or stops.",
     morvik::RunReportCommand},
    {"sweep", "FILE --vary FIELD=VALUES [--vary ...] [--csv | --json] [--jobs N] [--plot OUT.svg]",
     "Analyses a project for every combination of the values of some inputs\n"
     "(Thornthwaite=-30:10:5, LL@2=50,60,70) on all cores and prints one row per\n"
     "combination; 'morvik-cli sweep --help' names the fields.",
     morvik::RunSweepCommand},
};

void PrintHelp(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: morvik-cli COMMAND [ARGUMENTS]\n"
                 "       morvik-cli --help\n\n"
                 "Commands:\n");
    for (const Command& c : kCommands) {
        std::fprintf(out, "  %s %s\n", c.name, c.usage);
        std::string help = c.help;
        size_t start = 0;
        while (start <= help.size()) {
            size_t end = help.find('\n', start);
            if (end == std::string::npos) end = help.size();
            std::fprintf(out, "      %s\n", help.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    std::fprintf(out,
                 "\nExit codes: 0 done; 1 an input rule or a computation failed (soil,\n"
                 "analyze, report; sweep: in every combination); 2 a usage error or a\n"
                 "file that cannot be read or written.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintHelp(stderr);
        return 2;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 ||
        std::strcmp(name, "help") == 0) {
        PrintHelp(stdout);
        return 0;
    }
    for (const Command& c : kCommands) {
        if (std::strcmp(name, c.name) == 0) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "morvik-cli: unknown command \"%s\" (morvik-cli --help lists the commands)\n",
                 name);
    return 2;
}
