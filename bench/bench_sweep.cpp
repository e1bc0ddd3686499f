// Analyses per second of a sweep on one thread and on every core: over the
// largest project and over a bundled example. items_per_second is the rate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/sweep.h"
#include "bench_projects.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

int AllCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// state.range(0): 0 the largest project, 1 the Dallas example; range(1): jobs.
void BM_Sweep(benchmark::State& state) {
    std::unique_ptr<Project> p;
    SweepPlan plan;
    plan.Axes.emplace_back();
    std::optional<std::string> error;
    if (state.range(0) == 0) {
        p = LargestProject();
        error = ParseSweepAxis("FDDSuction=4.2:4.5:0.1", plan.Axes[0]);
        plan.Axes.emplace_back();
        if (!error) error = ParseSweepAxis("KoWetting@1=0.5:0.8:0.1", plan.Axes[1]);  // 16 runs
    } else {
        p = std::make_unique<Project>();
        MessageSink sink;
        if (ReadProjectFile(std::string(MORVIK_SOURCE_DIR) + "/examples/dallas-residence.mvk", SectionWhole,
                            *p, sink)
                .error) {
            state.SkipWithError("cannot read the example");
            return;
        }
        error = ParseSweepAxis("DepthEqSuction=6:9.9:0.1", plan.Axes[0]);  // 40 runs
        plan.Axes.emplace_back();
        if (!error) error = ParseSweepAxis("FDWSuction=2.7,2.9", plan.Axes[1]);  // x 2
    }
    if (!error) error = CheckSweepPlan(plan, *p);
    if (error) {
        state.SkipWithError(error->c_str());
        return;
    }
    const LookupLibrary lib;
    const int jobs = static_cast<int>(state.range(1));
    size_t completed = 0;
    for (auto _ : state) {
        completed = 0;
        RunSweep(plan, *p, lib, jobs, [&](size_t, const SweepRow& row) { completed += row.Status == RunStatus::Completed; });
    }
    if (completed != plan.Runs()) state.SkipWithError("a combination did not complete");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * plan.Runs()));
    state.counters["jobs"] = jobs;
}
BENCHMARK(BM_Sweep)
    ->ArgNames({"example", "jobs"})
    ->ArgsProduct({{0, 1}, {1, AllCores()}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A Monte Carlo study of the largest project: 100,000 samples of five soil
// and suction inputs drawn from their distributions, on one thread or every
// core; the progress line of the command is left out. Each sample is one
// analysis of about a thousand depth points.
void BM_SweepSamples(benchmark::State& state) {
    std::unique_ptr<Project> p = LargestProject();
    SweepPlan plan;
    plan.Samples = static_cast<size_t>(state.range(0));
    plan.Seed = 1;
    std::optional<std::string> error;
    for (const char* text : {"Gamma100@1=lognormal:0.15,0.03", "KoWetting@1=normal:0.67,0.1",
                             "DUW@2=triangular:14,16,18", "FDDSuction=uniform:4.2,4.8", "Thickness@1=normal:520,5"}) {
        plan.Axes.emplace_back();
        if (!error) error = ParseSweepAxis(text, plan.Axes.back());
    }
    if (!error) error = CheckSweepPlan(plan, *p);
    if (error) {
        state.SkipWithError(error->c_str());
        return;
    }
    const LookupLibrary lib;
    const int jobs = static_cast<int>(state.range(1));
    size_t completed = 0;
    for (auto _ : state) {
        completed = 0;
        std::vector<double> ym;
        ym.reserve(plan.Runs());
        RunSweep(plan, *p, lib, jobs, [&](size_t, const SweepRow& row) {
            if (row.Status != RunStatus::Completed) return;
            ++completed;
            ym.push_back(row.YmCm);
        });
        benchmark::DoNotOptimize(ComputeSweepStats(std::move(ym), 5.0));
    }
    if (completed != plan.Runs()) state.SkipWithError("a sample did not complete");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * plan.Runs()));
    state.counters["jobs"] = jobs;
}
BENCHMARK(BM_SweepSamples)
    ->ArgNames({"samples", "jobs"})
    ->Args({100000, AllCores()})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace morvik
