// The analysis on the largest project the input rules allow: ten layers, a
// depth grid of about a thousand points, a ten-point measured initial profile
// under a vertical barrier, a final dry envelope beyond a horizontal barrier.
// User gamma and user Em, so no chart library is needed.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "analysis/analysis.h"
#include "analysis/designpair.h"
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

// The floor of BM_ComputeAnalysis: the transcendental calls one analysis of
// the largest project cannot do without, made in the same process on the same
// grid, with nothing else. Counted from the code for this project (n = 989,
// metric, final Default Dry Design Envelope, initial measured profile, swell):
// - the constant-suction profile: one log10 per point, n + 1 (and one pow);
// - the dry envelope: one exp per point below the surface, n, plus one more at
//   each of the 9 layer-boundary points (the boundary point is computed again
//   with the deeper layer's rate), and one sqrt per layer;
// - the stress term of the movement: one log10 per point deeper than 40 cm,
//   computed once and shared by the eleven stations.
// The measured profile, the lateral coefficients, the edge and station
// profiles and the movement itself are linear in pF and need none.
// Everything else ComputeAnalysis does is arithmetic and memory traffic;
// the target is at most 3 x this floor.
void BM_AnalysisFloor(benchmark::State& state) {
    auto p = LargestProject();
    if (!PerformAnalysis(*p, LookupLibrary{}).Completed()) {
        state.SkipWithError("the analysis did not complete");
        return;
    }
    const int n = p->LastPoint;
    const double* Z = p->PointDepth;
    int boundaries = 0;
    double bottom = 0;
    for (int L = 0; L < p->LayerCount; ++L) {
        bottom += p->Layers[L].Thickness;
        for (int i = 1; i < n; ++i) boundaries += Z[i] == bottom;
    }
    auto out = std::make_unique<std::array<double, kMaxPoints>>();
    long long calls = 0;
    for (auto _ : state) {
        double eqs = p->EqSuction;
        benchmark::DoNotOptimize(eqs);
        const double head = std::pow(10.0, eqs);
        double rate[kMaxLayers];
        for (int L = 0; L < kMaxLayers; ++L) rate[L] = std::sqrt(3.1e-8 / (0.003 + 1e-4 * L));
        for (int i = 0; i <= n; ++i) (*out)[i] = std::log10(head - Z[i]);
        for (int i = 1; i <= n; ++i) (*out)[i] += std::exp(-rate[i % kMaxLayers] * Z[i]);
        for (int b = 0; b < boundaries; ++b) (*out)[b] += std::exp(-rate[b] * Z[b + 1]);
        for (int i = 1; i <= n; ++i)
            if (Z[i] > 40) (*out)[i] += std::log10(Z[i] * (2 * 0.67 + 1) / 3 / 40);
        benchmark::DoNotOptimize(out->data());
        benchmark::ClobberMemory();
    }
    for (int i = 0; i <= n; ++i) calls += 2 + (Z[i] > 40);
    state.counters["calls"] = static_cast<double>(calls - 1 + boundaries);
}
BENCHMARK(BM_AnalysisFloor)->Unit(benchmark::kMicrosecond);

// Every text table of the output screen for the largest project, written
// into one buffer that is reserved once (as morvik-cli analyze writes them).
void AllTables(std::string& text, const Project& p) {
    text.clear();
    text += MovementTable(p);
    text += SoilParamsTable(p);
    text += GammaDeterminationTable(p);
    AppendSuctionProfilesTable(text, p);
    AppendIStationTable(text, p);
    AppendFStationTable(text, p);
}

void BM_ResultTables(benchmark::State& state) {
    auto p = LargestProject();
    if (!PerformAnalysis(*p, LookupLibrary{}).Completed()) {
        state.SkipWithError("the analysis did not complete");
        return;
    }
    std::string text;
    text.reserve(400000);
    long long fields = 0;
    for (auto _ : state) {
        AllTables(text, *p);
        benchmark::DoNotOptimize(text.data());
    }
    // Number fields: the two movement lines, the soil tables, then per depth
    // point 5 to 7 in the suction profiles and 13 in each station table.
    fields = 2 * kStations + 11 * p->LayerCount + 11 * p->LayerCount +
             (p->LastPoint + 1) * (7 + 2 * 13);
    state.counters["fields"] = static_cast<double>(fields);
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
        std::string text;
        AllTables(text, *p);
        benchmark::DoNotOptimize(text.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_AnalyzeFile)->Unit(benchmark::kMicrosecond);

// Both design cases of the largest project: its own analysis (the Analysis
// command's) and the counterpart's on a copy, two analyses in all. Arg 0:
// the project's final dry envelope (swell; the counterpart is the dry
// envelope again); arg 1: a final wet envelope (the counterpart changes it).
void BM_DesignPair(benchmark::State& state) {
    auto base = LargestProject();
    if (state.range(0) == 1) base->FSuctionType = WetEnvelope, base->FDWSuction = 2.9;
    const LookupLibrary lib;
    auto p = std::make_unique<Project>();
    for (auto _ : state) {
        *p = *base;
        if (!PerformAnalysis(*p, lib).Completed()) {
            state.SkipWithError("the analysis did not complete");
            return;
        }
        const DesignPairRun run = ComputeDesignPair(*p, lib);
        benchmark::DoNotOptimize(p->Design.Rows[0].YmCm);
        if (run.Status != RunStatus::Completed) {
            state.SkipWithError("the counterpart did not complete");
            return;
        }
    }
    state.counters["points"] = p->LastPoint + 1;
}
BENCHMARK(BM_DesignPair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvik
