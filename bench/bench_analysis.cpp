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

namespace morvik {
namespace {

std::unique_ptr<Project> LargestProject() {
    auto p = std::make_unique<Project>();
    p->Units = Metric;
    p->LayerCount = kMaxLayers;
    for (int i = 0; i < kMaxLayers; ++i) {
        SoilLayer& L = p->Layers[i];
        L.LayerDesc = "Layer " + std::to_string(i + 1);
        L.Thickness = 499;  // off the 5 cm step: every boundary adds a grid point
        L.LL = static_cast<int16_t>(45 + i);
        L.PL = 20;
        L.Per200 = 80;
        L.Per2mic = 35 + i;
        L.DUW = 16;
        L.Gamma100Option = 0;
        L.Gamma100 = 0.15 + 0.01 * i;
        L.Gamma100PTI = static_cast<int16_t>(i % 2);
        L.KoDrying = 0.33;
        L.KoWetting = 0.67;
        L.Ff = 1.2;
        L.CoarseSoil = static_cast<int16_t>(i == 9);
        L.Per10 = 90;
        L.Gs = 2.65;
        L.WUW = 19;
    }
    p->EqSuction = 4.0;
    p->DepthEqSuction = 4935;  // 987 steps and 9 boundaries: 997 points
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Count = kMaxMPoints;
    for (int k = 0; k < kMaxMPoints; ++k) {
        p->IMPoints.Depth[k] = 490.0 * k;
        p->IMPoints.Suction[k] = 3.0 + 0.1 * k;
    }
    p->FSuctionType = DryEnvelope;
    p->FDDSuction = 4.5;
    p->IDDSuction = 4.5, p->IDWSuction = 2.9, p->FDWSuction = 2.9;
    p->FMPoints.Count = 2;
    p->BVerDepth = 120;
    p->IVerBarrier = 1;
    p->FVerBarrier = 1;
    p->BHorLength = 150;
    p->EmOption = EmUserInput;
    p->UserEmCenter = 600;
    p->UserEmEdge = 450;
    p->Thornthwaite = 0;
    return p;
}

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
