// The entire printed report of the largest project: ten layers and 1,001
// depth points, so each table section fills 26 pages (84 pages in all).
// Once written as a PDF file through the QPainter page, once drawn on the
// recorder alone (the section code without painting).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "analysis/runanalysis.h"
#include "report/render/painterpage.h"
#include "report/sections/recordpage.h"
#include "report/sections/reportframe.h"

namespace morvik {
namespace {

// Ten layers of 510 cm (boundaries on the 5 cm step) and a depth to constant
// suction of 5000 cm: 1,000 steps, 1,001 points, the most the grid holds. A
// dry initial envelope beyond a horizontal barrier gives the wide suction
// table.
std::unique_ptr<Project> LargestReportProject() {
    auto p = std::make_unique<Project>();
    p->ProjName = "Largest project";
    p->Units = Metric;
    p->LayerCount = kMaxLayers;
    for (int i = 0; i < kMaxLayers; ++i) {
        SoilLayer& L = p->Layers[i];
        L.LayerDesc = "Layer " + std::to_string(i + 1);
        L.Thickness = 510;
        L.LL = static_cast<int16_t>(45 + i), L.PL = 20, L.Per200 = 80, L.Per2mic = 35 + i, L.DUW = 16;
        L.Gamma100Option = 0, L.Gamma100 = 0.15 + 0.01 * i;
        L.KoDrying = 0.33, L.KoWetting = 0.67, L.Ff = 1.2, L.Gs = 2.65;
    }
    p->EqSuction = 4.0, p->DepthEqSuction = 5000;
    p->ISuctionType = DryEnvelope, p->IDDSuction = 4.5, p->IDWSuction = 2.9;
    p->FSuctionType = WetEnvelope, p->FDDSuction = 4.5, p->FDWSuction = 2.9;
    p->IMPoints.Count = p->FMPoints.Count = 2;
    p->BHorLength = 150;
    p->EmOption = EmUserInput, p->UserEmCenter = 600, p->UserEmEdge = 450;
    return p;
}

const SectionFlags kEntire{true, true, true, true, true, true, true};

// The analysed project, or nothing with the reason in state.
std::unique_ptr<Project> Analysed(benchmark::State& state) {
    auto p = LargestReportProject();
    const AnalysisRun run = PerformAnalysis(*p, LookupLibrary{});
    if (!run.Completed()) {
        const std::string why = run.Failure ? run.Failure->Message() : run.StopMessage.text;
        state.SkipWithError(("the analysis did not complete: " + why).c_str());
        return nullptr;
    }
    return p;
}

void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "morvik_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

void BM_ReportPdfEntire(benchmark::State& state) {
    EnsureGuiApplication();
    auto p = Analysed(state);
    if (!p) return;
    const QString path = QString::fromStdString(
        (std::filesystem::temp_directory_path() / ("morvik_bench_" + std::to_string(getpid()) + ".pdf")).string());
    int pages = 0;
    for (auto _ : state) {
        ReportJob job;
        job.ReportTime = "12:00:00 PM";
        const FileError error = WriteReportPdf(path, *p, job, kEntire, QStringLiteral("Arial"));
        if (error) {
            state.SkipWithError(error.description.c_str());
            break;
        }
        pages = job.PageTotal;
    }
    state.counters["points"] = p->LastPoint + 1;
    state.counters["pages"] = pages;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path.toStdString()));
    std::remove(path.toStdString().c_str());
}
BENCHMARK(BM_ReportPdfEntire)->Unit(benchmark::kMillisecond);

void BM_ReportRecordEntire(benchmark::State& state) {
    auto p = Analysed(state);
    if (!p) return;
    for (auto _ : state) {
        RecordPage page;
        ReportJob job;
        PrintReport(page, *p, job, kEntire);
        benchmark::DoNotOptimize(page.texts.data());
    }
}
BENCHMARK(BM_ReportRecordEntire)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvik
