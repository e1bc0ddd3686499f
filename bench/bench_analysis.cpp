// The analysis on the largest project the input rules allow: ten layers, a
// depth grid of about a thousand points, a ten-point measured initial profile
// under a vertical barrier, a final dry envelope beyond a horizontal barrier.
// User gamma and user Em, so no chart library is needed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "analysis/analysis.h"
#include "analysis/resulttables.h"
#include "analysis/runanalysis.h"
#include "analysis/soilparams.h"
#include "analysis/validation.h"
#include "model/projectfile.h"
#include "bench_projects.h"

namespace morvik {
namespace {

void BM_ComputeAnalysis(benchmark::State& state) {
    auto p = LargestProject();
    const LookupLibrary lib;
    CalcZones(*p);
    if (auto f = ValidateInputs(*p, lib)) {
        state.SkipWithError(("input rule " + std::to_string(f->rule) + " fails").c_str());
        return;
    }
    int16_t last = 0;
    for (auto _ : state) {
        MessageSink sink;
        AnalysisOutcome out = ComputeAnalysis(*p, lib, sink);
        last = out.LastPoint;
        benchmark::DoNotOptimize(p->Ym[0]);
        if (!out.Completed() || !sink.messages.empty()) {
            state.SkipWithError("the analysis did not complete cleanly");
            return;
        }
    }
    state.counters["points"] = last + 1;
}
BENCHMARK(BM_ComputeAnalysis)->Unit(benchmark::kMicrosecond);

// The text tables of the output screen for the largest project.
void BM_ResultTables(benchmark::State& state) {
    auto p = LargestProject();
    if (!PerformAnalysis(*p, LookupLibrary{}).Completed()) {
        state.SkipWithError("the analysis did not complete");
        return;
    }
    for (auto _ : state) {
        std::string text = MovementTable(*p) + SoilParamsTable(*p) + GammaDeterminationTable(*p) +
                           SuctionProfilesTable(*p) + IStationTable(*p) + FStationTable(*p);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ResultTables)->Unit(benchmark::kMicrosecond);

// What `morvik-cli analyze` does per file: read the project, run the
// analysis, build the text tables.
void BM_AnalyzeFile(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("morvik_bench_" + std::to_string(getpid()) + ".mvk"))
                                 .string();
    if (FileError e = WriteProjectFile(path, SectionWhole, *LargestProject())) {
        state.SkipWithError(("cannot write " + path + ": " + e.description).c_str());
        return;
    }
    const LookupLibrary lib;
    for (auto _ : state) {
        auto p = std::make_unique<Project>();
        MessageSink sink;
        if (ReadProjectFile(path, SectionWhole, *p, sink).error) {
            state.SkipWithError("cannot read the project back");
            break;
        }
        AnalysisRun run = PerformAnalysis(*p, lib);
        if (!run.Completed()) {
            state.SkipWithError("the analysis did not complete");
            break;
        }
        std::string text = MovementTable(*p) + SoilParamsTable(*p) + GammaDeterminationTable(*p) +
                            SuctionProfilesTable(*p) + IStationTable(*p) + FStationTable(*p);
        benchmark::DoNotOptimize(text.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_AnalyzeFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvik
