// morvik-cli sweep FILE --vary FIELD=VALUES [--vary ...] [--csv | --json]
// [--jobs N] [--plot OUT.svg|.png|.pdf [--force]] [--samples N [--seed S]
// [--summary] [--limit YM]]: analyses a project over every combination of the varied
// inputs, or over samples drawn from distributions of them, and prints one
// row per analysis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvik {

enum class SweepForm { Csv, Json };

struct SweepOptions {
    std::string File;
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

// The usage line and the description of the fields and values.
std::string SweepHelp();

// Runs a sweep. Exit code: 0 the sweep ran and at least one combination
// completed; 1 every combination failed an input rule or stopped; 2 a usage
// error (reported before anything runs) or a file that cannot be read.
int RunSweepStudy(const SweepOptions& options);

// args: the arguments after "sweep", read into SweepOptions.
int RunSweepCommand(const std::vector<std::string>& args);

}  // namespace morvik
