// morvik-cli sweep FILE... --vary FIELD=VALUES [--vary ...] [--csv | --json]
// [--jobs N] [--plot OUT.svg|.png|.pdf [--force]] [--samples N [--seed S]
// [--summary] [--limit YM]]: analyses a project over every combination of the varied
// inputs, or over samples drawn from distributions of them, and prints one
// row per analysis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvik {

enum class SweepForm { Csv, Json };

// The arguments of the sweep command as given, before they are checked.
struct SweepArguments {
    std::vector<std::string> Files, Vary;
    bool Csv = false, Json = false, Force = false, Summary = false;
    std::optional<std::string> Jobs, Plot, Samples, Seed, Limit;
};

struct SweepOptions {
    std::vector<std::string> Files;  // each swept in turn; "-" reads standard input
    std::vector<std::string> Vary;  // "FIELD=VALUES", in the order given
    SweepForm Form = SweepForm::Csv;
    int Jobs = 0;  // 0: one per core
    std::string Plot;  // an .svg, .png or .pdf file to draw a one-field sweep into; empty: none
    bool Force = false;  // Plot may replace a file that exists
    size_t Samples = 0;  // Monte Carlo samples per combination; 0: a plain grid
    uint64_t Seed = 1;
    bool SeedGiven = false;
    bool Summary = false;  // the statistics after the rows on stdout (else on stderr)
    std::string Limit;     // "YM", "YMin" or "YMcm": the Ym whose exceedance is counted; empty: none
};

// The description of the fields, values and statistics, for --help.
std::string SweepHelp();

// Runs a sweep of each file. Exit code, the largest over the files: 0 the
// sweep ran and at least one combination completed; 1 every combination
// failed an input rule or stopped; 2 a usage error (reported before anything
// runs) or a file that cannot be read.
int RunSweepStudy(const SweepOptions& options);

// Checks the arguments (a usage error names its reason) and runs the sweep.
int RunSweepCommand(const SweepArguments& args);

}  // namespace morvik
