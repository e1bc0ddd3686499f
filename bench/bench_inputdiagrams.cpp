// One redraw of the edge suction diagram on the largest valid project: ten
// layers, a depth grid of about a thousand points, a ten-point measured
// initial profile and a dry final envelope, vertical and horizontal
// barriers, Em by the PTI 3rd-edition method from the test fixture chart
// tables (made-up values; only the work matters here). Cases: the working
// copy alone, the description, and description plus painting into an image
// of the box's size.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "analysis/inputdiagrams.h"
#include "bench_projects.h"
#include "profiles/envelopes.h"
#include "profiles/lookuplib.h"
#include "ui/input/diagrampainter.h"

namespace morvik {
namespace {

constexpr int kBoxWidth = 307;   // 4600 twips
constexpr int kBoxHeight = 420;  // a page of the input screen less 300 twips

// The benchmarks' largest project with Em by the PTI 3rd-edition method, so
// a redraw also works out Em from the chart tables.
std::unique_ptr<Project> DiagramProject() {
    auto p = LargestProject();
    p->EmFSuctionType = EmFinalProfile;
    p->EmOption = EmPTI3rd;
    p->Thornthwaite = -20;
    return p;
}

const LookupLibrary& Charts() {
    static const LookupLibrary lib = [] {
        LookupLibrary l = LoadChartLibrary(MORVIK_BIN_DIR);
        const std::string folder = std::string(MORVIK_SOURCE_DIR) + "/tests/core/fixtures/charts/valid";
        if (l.SetChartFolder) l.SetChartFolder(folder.c_str());
        return l;
    }();
    return lib;
}

EdgeDiagramInputs InputsOf(const Project& p) {
    EdgeDiagramInputs in;
    in.selISuc = p.ISuctionType;
    in.selFSuc = p.FSuctionType;
    DetermineSuctionValues(p, in.selISuc, in.selFSuc, in.ISuction, in.FSuction);
    in.cIPoint = 4;
    return in;
}

// Skips the case unless the redraw draws what it is meant to: both states,
// the two computed edge profiles, and an Em from the charts.
bool Representative(benchmark::State& state, const DiagramDescription& d) {
    int curves = 0;
    for (const DiagramPolyline& l : d.lines) curves += l.item == DiagramItem::Curve;
    if (!Charts().Ok()) {
        state.SkipWithError(("chart library: " + Charts().Error).c_str());
        return false;
    }
    if (curves < 5 || !d.EmText || !d.messages.empty()) {
        state.SkipWithError("the redraw does not draw every curve");
        return false;
    }
    return true;
}

void BM_CopyProject(benchmark::State& state) {
    auto p = DiagramProject();
    DiagramWork work;
    for (auto _ : state) {
        *work.copy = *p;
        benchmark::DoNotOptimize(work.copy->Layers[0].Thickness);
    }
}
BENCHMARK(BM_CopyProject)->Unit(benchmark::kMicrosecond);

void BM_DescribeSuctionDiagram(benchmark::State& state) {
    auto p = DiagramProject();
    DiagramWork work;
    const EdgeDiagramInputs in = InputsOf(*p);
    if (!Representative(state, DescribeSuctionDiagram(*p, in, Charts(), work))) return;
    for (auto _ : state) {
        DiagramDescription d = DescribeSuctionDiagram(*p, in, Charts(), work);
        benchmark::DoNotOptimize(d.lines.data());
    }
}
BENCHMARK(BM_DescribeSuctionDiagram)->Unit(benchmark::kMillisecond);

void BM_DescribeAndPaintSuctionDiagram(benchmark::State& state) {
    int argc = 1;
    char name[] = "morvik_bench_diagrams";
    char* argv[] = {name, nullptr};
    static QGuiApplication* app = [&] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    auto p = DiagramProject();
    DiagramWork work;
    const EdgeDiagramInputs in = InputsOf(*p);
    if (!Representative(state, DescribeSuctionDiagram(*p, in, Charts(), work))) return;
    QImage image(kBoxWidth, kBoxHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const DiagramDescription d = DescribeSuctionDiagram(*p, in, Charts(), work);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintDiagram(painter, d);
    }
}
BENCHMARK(BM_DescribeAndPaintSuctionDiagram)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvik
