// Reading and writing project files: a whole example project from memory, the
// same project followed by 60 MiB of blank lines (only the layout is read),
// and an atomic save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "model/projectfile.h"

namespace morvik {
namespace {

std::string ExampleBytes() {
    std::ifstream f(std::string(MORVIK_SOURCE_DIR) + "/examples/measured-barrier.mvk", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("morvik_bench_" + std::to_string(getpid()) + "_" + name))
        .string();
}

void BM_ReadProjectText(benchmark::State& state) {
    const std::string bytes = ExampleBytes();
    auto p = std::make_unique<Project>();
    for (auto _ : state) {
        MessageSink sink;
        if (ReadProjectText(bytes, SectionWhole, *p, sink).error) {
            state.SkipWithError("the example does not read");
            break;
        }
        benchmark::DoNotOptimize(p->LayerCount);
    }
}
BENCHMARK(BM_ReadProjectText)->Unit(benchmark::kMicrosecond);

// A project followed by 60 MiB of blank lines: reading it must cost about
// what the project alone costs, in time and in memory.
void BM_ReadProjectWithLongTail(benchmark::State& state) {
    const std::string path = TempPath("tail.mvk");
    {
        std::ofstream f(path, std::ios::binary);
        f << ExampleBytes();
        const std::string blanks(1 << 20, '\n');
        for (int i = 0; i < 60; ++i) f << blanks;
    }
    auto p = std::make_unique<Project>();
    for (auto _ : state) {
        MessageSink sink;
        if (ReadProjectFile(path, SectionWhole, *p, sink).error) {
            state.SkipWithError("the file does not read");
            break;
        }
        benchmark::DoNotOptimize(p->LayerCount);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadProjectWithLongTail)->Unit(benchmark::kMicrosecond);

// A save: written and synced apart, put in place, folder synced.
void BM_SaveProject(benchmark::State& state) {
    const std::string path = TempPath("save.mvk");
    auto p = std::make_unique<Project>();
    MessageSink sink;
    if (ReadProjectText(ExampleBytes(), SectionWhole, *p, sink).error) {
        state.SkipWithError("the example does not read");
        return;
    }
    for (auto _ : state) {
        if (WriteProjectFile(path, SectionWhole, *p)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvik
