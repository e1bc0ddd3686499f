// Pinned results of whole analysis runs: the bundled examples and a set of
// variants (every envelope kind on each side, both unit systems, trees and
// flower beds beside and under the slab, barriers, measured profiles, the
// three Em methods with the fixture chart tables, the largest project).
//
// Every result field of every case is compared with the values recorded in
// tests/core/regression/analysis_results.txt, to 1e-12 relative (1e-12
// absolute near zero): the computation may be reworked, but its results may
// move only in the last bits. To record the file again (only after a change
// that is meant to move results), run
//   MORVIK_RECORD_REGRESSION=<path> morvik_core_tests --gtest_filter='Regression*'
// and copy the file over the pinned one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/runanalysis.h"
#include "bench_projects.h"
#include "engine_test_util.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

// Each case builds a fresh project, runs the analysis on it in place and flattens the outcome into
// named vectors of doubles. The first test either writes those vectors as text or compares them
// with the text parsed back; the second checks that the variants reach the branches they are named
// for. Case and field names are the keys that join a run to its pinned values, so renaming either
// one calls for a new recording. Both tests share one chart library, loaded on first use.
const std::string kSource = MORVIK_SOURCE_DIR;
const std::string kPinned = kSource + "/tests/core/regression/analysis_results.txt";
// Agrees allows the larger of the two tolerances. A pinned 300 may move by 3e-10, while below a
// magnitude of 1 the absolute 1e-12 applies.
constexpr double kRelTol = 1e-12;
constexpr double kAbsTol = 1e-12;

// The name is the key in the pinned file, so it must be unique and free of tabs: two cases of one
// name would have their values appended to the same vectors on reading.
struct RegressionCase {
    std::string name;
    // A builder rather than a finished project, because the analysis writes its results into the
    // project. Returns null when an example file cannot be read.
    std::function<std::unique_ptr<Project>()> build;
};

std::unique_ptr<Project> Example(const std::string& file) {
    auto p = std::make_unique<Project>();
    MessageSink sink;
    const ReadResult r = ReadProjectFile(kSource + "/examples/" + file, SectionWhole, *p, sink);
    // Null makes the calling test stop at its ASSERT_NE instead of analysing a half-read project.
    if (r.error) return nullptr;
    return p;
}

// English: two layers with a boundary off the 0.1 ft grid (2.25 ft), the
// second with the PTI modification and the coarse-grain correction.
std::unique_ptr<Project> EnglishBase() {
    auto p = testing::BaseProject();
    p->LayerCount = 2;
    p->Layers[0].Thickness = 2.25;
    p->Layers[1] = testing::UserLayer(12.75, 65, 30, 95, 55, 0.22, 105);
    p->Layers[1].Gamma100PTI = 1;
    p->Layers[1].CoarseSoil = 1;
    p->Layers[1].Per10 = 97;
    p->Layers[1].WUW = 120;
    p->Layers[1].Ff = 1.2;
    // From here on, the tree, flower bed and measured inputs are filled in whatever envelope the
    // base selects, so that a tweak need only switch ISuctionType or FSuctionType.
    p->IDWSuction = 2.8, p->FDDSuction = 4.6;
    p->ITreeSuction = 5.2, p->ITreeDepth = 3, p->ITreeDist = 4;
    p->FTreeSuction = 5.0, p->FTreeDepth = 2.5, p->FTreeDist = 3;
    p->IFBSuction = 2.4, p->IFBDepth = 2, p->IFBDist = 2;
    p->FFBSuction = 2.5, p->FFBDepth = 1.5, p->FFBDist = 3;
    // The counts must match the array lengths and the bounds of the copy loops below: four initial
    // and three final points.
    p->IMPoints.Count = 4;
    const double iDepth[] = {0, 1.5, 4.25, 7}, iSuction[] = {4.6, 4.2, 3.9, 3.85};
    p->FMPoints.Count = 3;
    const double fDepth[] = {0, 2, 6.05}, fSuction[] = {2.8, 3.3, 3.75};
    for (int k = 0; k < 4; ++k) p->IMPoints.Depth[k] = iDepth[k], p->IMPoints.Suction[k] = iSuction[k];
    for (int k = 0; k < 3; ++k) p->FMPoints.Depth[k] = fDepth[k], p->FMPoints.Suction[k] = fSuction[k];
    // The vertical barrier tweaks set only the flags and rely on this depth.
    p->BVerDepth = 2.5;
    return p;
}

// Metric: three layers (120, 37, 200 cm; 157 lies between steps), the last a
// zone 7 chart layer, constant suction 3.9 pF at 275 cm.
std::unique_ptr<Project> MetricBase() {
    auto p = std::make_unique<Project>();
    p->Units = Metric;
    p->LayerCount = 3;
    p->Layers[0] = testing::UserLayer(120, 55, 23, 85, 42, 0.13, 15.5);
    p->Layers[1] = testing::UserLayer(37, 68, 26, 93, 58, 0.17, 15);
    p->Layers[1].Gamma100PTI = 1;
    p->Layers[1].Ff = 1.1;
    p->Layers[2] = testing::UserLayer(200, 20, 15, 70, 35, 0, 17.2);
    p->Layers[2].Gamma100Option = 1;  // PI 5, LL 20: zone 7, no chart call
    // The constant suction and its depth hold for every metric variant, as no tweak changes them.
    p->EqSuction = 3.9;
    p->DepthEqSuction = 275;
    p->ISuctionType = DryEnvelope;
    p->IDDSuction = 4.5;
    p->FSuctionType = WetEnvelope;
    p->FDWSuction = 2.9;
    p->IDWSuction = 2.8, p->FDDSuction = 4.6;
    p->ITreeSuction = 4.8, p->ITreeDepth = 90, p->ITreeDist = 150;
    p->FTreeSuction = 4.6, p->FTreeDepth = 60, p->FTreeDist = 90;
    p->IFBSuction = 2.6, p->IFBDepth = 50, p->IFBDist = 60;
    p->FFBSuction = 2.5, p->FFBDepth = 45, p->FFBDist = 100;
    p->IMPoints.Count = 4;
    const double iDepth[] = {0, 40, 132, 230}, iSuction[] = {4.4, 4.25, 4.0, 3.95};
    p->FMPoints.Count = 3;
    const double fDepth[] = {0, 57, 180}, fSuction[] = {2.7, 3.2, 3.8};
    for (int k = 0; k < 4; ++k) p->IMPoints.Depth[k] = iDepth[k], p->IMPoints.Suction[k] = iSuction[k];
    for (int k = 0; k < 3; ++k) p->FMPoints.Depth[k] = fDepth[k], p->FMPoints.Suction[k] = fSuction[k];
    p->BVerDepth = 76;
    // The Em tweaks replace these choices; the others keep the typed Em values, from which the
    // distances under the slab and the barrier lengths are derived.
    p->EmFSuctionType = EmConstantProfile;
    p->EmOption = EmUserInput;
    p->UserEmCenter = 260;
    p->UserEmEdge = 210;
    return p;
}

using Tweak = std::function<void(Project&)>;

// Adds two cases, metric first. The tweak runs after the base is built, so its settings win.
void AddBoth(std::vector<RegressionCase>& cases, const std::string& name, const Tweak& tweak) {
    for (const bool english : {false, true}) {
        // Captured by value: the builder is called long after this loop and the caller's temporary
        // tweak are gone.
        cases.push_back({name + (english ? " (English)" : " (metric)"), [english, tweak] {
                             auto p = english ? EnglishBase() : MetricBase();
                             tweak(*p);
                             return p;
                         }});
    }
}

// Gives 60 cases: three examples, the largest project, and 28 variants in two unit systems each.
// The pinned file must hold exactly as many.
std::vector<RegressionCase> RegressionCases() {
    std::vector<RegressionCase> cases;
    for (const char* file : {"dallas-residence.mvk", "measured-barrier.mvk", "metric-tree.mvk"})
        cases.push_back({std::string("example ") + file, [file] { return Example(file); }});
    cases.push_back({"largest project", [] { return LargestProject(); }});

    // Indexed by the envelope constant itself, so the names must stay in the order of the
    // constants from DryEnvelope to MeasuredEnvelope.
    const char* kinds[] = {"dry", "wet", "tree", "flower bed", "constant", "measured"};
    for (int16_t k = DryEnvelope; k <= MeasuredEnvelope; ++k) {
        // The opposite side is wet, or dry when this side is wet, so the two envelopes always
        // differ and the run has a movement to compute.
        AddBoth(cases, std::string("initial ") + kinds[k], [k](Project& p) {
            p.ISuctionType = k;
            p.FSuctionType = k == WetEnvelope ? DryEnvelope : WetEnvelope;
        });
        AddBoth(cases, std::string("final ") + kinds[k], [k](Project& p) {
            p.FSuctionType = k;
            p.ISuctionType = k == DryEnvelope ? WetEnvelope : DryEnvelope;
        });
    }
    AddBoth(cases, "tree and flower bed at the edge", [](Project& p) {
        p.ISuctionType = TreeEnvelope, p.FSuctionType = FlowerBedEnvelope;
        p.ITreeDist = 0, p.FFBDist = 0;
    });
    // A negative distance puts the tree under the slab, measured back from its edge.
    AddBoth(cases, "tree under the slab", [](Project& p) {
        p.ISuctionType = TreeEnvelope, p.FSuctionType = WetEnvelope;
        p.ITreeDist = -p.UserEmCenter / 3;
    });
    // Two different distances: in the metric base, with an Em center of 260 cm, the tree lies 65
    // cm and the flower bed 130 cm inside the edge.
    AddBoth(cases, "tree and flower bed under the slab", [](Project& p) {
        p.ISuctionType = TreeEnvelope, p.FSuctionType = FlowerBedEnvelope;
        p.ITreeDist = -p.UserEmCenter / 4, p.FFBDist = -p.UserEmCenter / 2;
    });
    // Both sides share one distance, 70 cm inside the edge in the metric base, so the two
    // positions coincide.
    AddBoth(cases, "same distance under the slab", [](Project& p) {
        p.ISuctionType = FlowerBedEnvelope, p.FSuctionType = TreeEnvelope;
        p.IFBDist = p.FTreeDist = -p.UserEmEdge / 3;
    });
    AddBoth(cases, "vertical barrier", [](Project& p) { p.IVerBarrier = p.FVerBarrier = 1; });
    AddBoth(cases, "horizontal barrier", [](Project& p) { p.BHorLength = p.UserEmEdge / 4; });
    AddBoth(cases, "both barriers, measured to dry", [](Project& p) {
        p.IVerBarrier = p.FVerBarrier = 1;
        p.BHorLength = p.UserEmEdge / 5;
        p.ISuctionType = MeasuredEnvelope, p.FSuctionType = DryEnvelope;
    });
    // In the metric base the barrier is 210 / 5 = 42 cm long and the final tree stands at 90 cm,
    // past its end.
    AddBoth(cases, "horizontal barrier, tree beyond it", [](Project& p) {
        p.BHorLength = p.UserEmEdge / 5;
        p.ISuctionType = WetEnvelope, p.FSuctionType = TreeEnvelope;
        p.FVerBarrier = 1;
    });
    AddBoth(cases, "measured both", [](Project& p) {
        p.ISuctionType = MeasuredEnvelope, p.FSuctionType = MeasuredEnvelope;
        p.IVerBarrier = 1;
    });
    AddBoth(cases, "Em at the initial profile", [](Project& p) { p.EmFSuctionType = EmInitialProfile; });
    AddBoth(cases, "Em at the final profile, horizontal barrier", [](Project& p) {
        p.EmFSuctionType = EmFinalProfile;
        p.BHorLength = p.UserEmEdge / 4;
    });
    for (int16_t band = 0; band <= 2; ++band)
        AddBoth(cases, "PTI 2nd edition Em, band " + std::to_string(band), [band](Project& p) {
            p.EmOption = EmPTI2nd;
            p.PTIBand = band;
            // The index moves with the band: -12.5, -3.5 and 5.5 for bands 0, 1 and 2.
            p.Thornthwaite = -12.5 + 9 * band;
        });
    AddBoth(cases, "PTI 3rd edition Em", [](Project& p) {
        p.EmOption = EmPTI3rd;
        p.Thornthwaite = -20;
    });
    AddBoth(cases, "PTI 3rd edition Em, shrink", [](Project& p) {
        p.EmOption = EmPTI3rd;
        p.Thornthwaite = 10;
        // From wet to tree dries the soil, which gives the shrink counterpart of the case above.
        p.ISuctionType = WetEnvelope, p.FSuctionType = TreeEnvelope;
    });
    return cases;
}

// Every result of a run, by field name.
using Results = std::map<std::string, std::vector<double>>;

// Must be called after the analysis, on the same project. The position of a value within its field
// is part of the pinned format, so adding or reordering values calls for a new recording.
Results Collect(const Project& p, const AnalysisRun& run) {
    Results r;
    r["status"] = {static_cast<double>(run.Status), static_cast<double>(run.Messages.messages.size())};
    // A stopped run yields the status field alone. If the pinned run completed, the field counts
    // then differ and the test fails.
    if (!run.Completed()) return r;
    const int n = p.LastPoint;
    // LastPoint is an index, not a count, so n + 1 values are copied.
    auto profile = [&](const char* name, const double* v) { r[name].assign(v, v + n + 1); };
    r["LastPoint"] = {static_cast<double>(n)};
    profile("PointDepth", p.PointDepth);
    profile("EqProfile", p.EqProfile);
    profile("IEdgeProfile", p.IEdgeProfile);
    profile("FEdgeProfile", p.FEdgeProfile);
    profile("IAddProfile", p.IAddProfile);
    profile("FAddProfile", p.FAddProfile);
    profile("EmProfile", p.EmProfile);
    profile("IVx", p.IVx);
    profile("FVx", p.FVx);
    profile("DeltaZ", p.DeltaZ);
    for (int k = 0; k < kStations; ++k) {
        // Both references stay valid although the second lookup may insert, since a std::map does
        // not move its elements.
        std::vector<double>& I = r["IStationProfiles." + std::to_string(k)];
        std::vector<double>& F = r["FStationProfiles." + std::to_string(k)];
        for (int i = 0; i <= n; ++i) {
            // The arrays are stored by depth and then station; this gathers one station's values
            // down the depth.
            I.push_back(p.IStationProfiles[i][k]);
            F.push_back(p.FStationProfiles[i][k]);
        }
    }
    r["StationX"].assign(p.StationX, p.StationX + kStations);
    r["Ym"].assign(p.Ym, p.Ym + kStations);
    // Failure messages show the index into this list: Em[0] is EmUsed and Em[7] is IsSwell.
    r["Em"] = {p.EmUsed,      p.EmCenter,   p.EmEdge,  p.EmCenterTMI,
               p.EmEdgeTMI,   p.EmCenterUD, p.EmEdgeUD, static_cast<double>(p.IsSwell)};
    for (int i = 0; i < p.LayerCount; ++i) {
        const SoilLayer& l = p.Layers[i];
        // The product with 1.0 makes the zone a double, as a braced list accepts no narrowing from
        // an integer.
        r["Layer." + std::to_string(i)] = {l.PIfc,       l.LLfc,        l.ZoneChart * 1.0,
                                           l.CoarseFactor, l.GammaHMean, l.GammaHSwell,
                                           l.GammaHShrink, l.S,          l.AlphaMean,
                                           l.AlphaSwell,   l.AlphaShrink, l.P,
                                           l.KoHo,         l.Gamma100};
    }
    return r;
}

// The static is initialized once, on the first call. A failed load is kept too, so each test
// asserts Ok() before using the library.
const LookupLibrary& FixtureCharts() {
    static const LookupLibrary lib = [] {
        LookupLibrary l = LoadChartLibrary(MORVIK_BIN_DIR);
        // SetChartFolder can be null, so it is tested before the call that points the library at
        // the fixture tables.
        if (l.SetChartFolder)
            l.SetChartFolder((kSource + "/tests/core/fixtures/charts/valid").c_str());
        return l;
    }();
    return lib;
}

// 15 significant digits: a rounding error of at most 5e-16 (relative), far
// inside the tolerance, and a fifth smaller than the round-trip form.
std::string Shortest(double v) {
    // Ample room: a sign, 15 digits, a point and an exponent such as e-308 take 22 characters.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    // to_chars writes no terminating zero, so the end comes from res.ptr.
    return std::string(buf, res.ptr);
}

// File layout: one line per field, "case<TAB>field<TAB>v0 v1 ...", each value
// with 15 significant digits.
std::map<std::string, Results> ReadPinned(const std::string& path) {
    std::map<std::string, Results> all;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        // Checked after both searches: without a first tab, a + 1 wraps to 0 and the second search
        // finds nothing either, so the line is skipped.
        if (a == std::string::npos || b == std::string::npos) continue;
        std::vector<double>& values = all[line.substr(0, a)][line.substr(a + 1, b - a - 1)];
        const char* s = line.data() + b + 1;
        const char* end = line.data() + line.size();
        while (s < end) {
            while (s < end && *s == ' ') ++s;
            // Reached after trailing spaces, with no number left to parse.
            if (s == end) break;
            double v = 0;
            const auto res = std::from_chars(s, end, v);
            // An unreadable value ends the line. The shortened vector then fails the size check in
            // the test.
            if (res.ec != std::errc()) break;
            values.push_back(v);
            s = res.ptr;
        }
    }
    return all;
}

bool Agrees(double got, double want) {
    // NaN agrees only with NaN. A NaN result against a pinned number fails below, because
    // comparisons with NaN are false.
    if (std::isnan(want)) return std::isnan(got);
    return std::fabs(got - want) <= std::max(kAbsTol, kRelTol * std::fabs(want));
}

TEST(Regression, EveryResultAgreesWithThePinnedRunsTo1e12) {
    ASSERT_TRUE(FixtureCharts().Ok()) << FixtureCharts().Error;
    const std::vector<RegressionCase> cases = RegressionCases();

    // With the variable set, this branch writes the file and compares nothing.
    if (const char* record = std::getenv("MORVIK_RECORD_REGRESSION")) {
        std::ofstream out(record);
        for (const RegressionCase& c : cases) {
            auto p = c.build();
            ASSERT_NE(p, nullptr) << c.name;
            const AnalysisRun run = PerformAnalysis(*p, FixtureCharts());
            for (const auto& [field, values] : Collect(*p, run)) {
                out << c.name << '\t' << field << '\t';
                for (size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << Shortest(values[i]);
                out << '\n';
            }
        }
        // Skipping keeps a recording run from being reported as a passed comparison.
        GTEST_SKIP() << "recorded " << cases.size() << " cases into " << record;
    }

    const std::map<std::string, Results> pinned = ReadPinned(kPinned);
    // Equal counts, together with finding each case by name below, also catch a pinned case that
    // the code no longer builds. The field count is checked the same way.
    ASSERT_EQ(pinned.size(), cases.size()) << "pinned cases in " << kPinned;
    long long compared = 0;
    long long identical = 0;
    double largestRelative = 0;  // where the pinned value is above the absolute tolerance
    for (const RegressionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = c.build();
        ASSERT_NE(p, nullptr);
        const AnalysisRun run = PerformAnalysis(*p, FixtureCharts());
        const Results got = Collect(*p, run);
        const auto want = pinned.find(c.name);
        ASSERT_NE(want, pinned.end()) << "not pinned";
        ASSERT_EQ(got.size(), want->second.size());
        for (const auto& [field, values] : want->second) {
            const auto g = got.find(field);
            ASSERT_NE(g, got.end()) << field;
            ASSERT_EQ(g->second.size(), values.size()) << field;
            int reported = 0;
            for (size_t i = 0; i < values.size(); ++i, ++compared) {
                // Both sides are rounded to 15 digits, since the pinned value was stored that way
                // and the fresh one may carry more.
                if (Shortest(g->second[i]) == Shortest(values[i])) ++identical;
                // Leaves out values near zero, where the relative difference would be meaningless
                // or divide by zero.
                if (std::fabs(values[i]) > kAbsTol)
                    largestRelative = std::max(largestRelative,
                                               std::fabs(g->second[i] - values[i]) / std::fabs(values[i]));
                // The counter advances only on a mismatch, so at most three are printed per field
                // while the statistics still cover all values.
                if (!Agrees(g->second[i], values[i]) && reported++ < 3)
                    ADD_FAILURE() << field << "[" << i << "] = " << Shortest(g->second[i])
                                  << ", pinned " << Shortest(values[i]);
            }
        }
    }
    EXPECT_GT(compared, 0);
    std::printf("%lld results compared, %lld the same to 15 digits, largest relative difference %.3g\n",
                compared, identical, largestRelative);
}

// The variants must exercise what they name: runs that complete, both
// movements, every station layout.
TEST(Regression, VariantsCoverBothMovementsAndTheStationLayouts) {
    ASSERT_TRUE(FixtureCharts().Ok()) << FixtureCharts().Error;
    int swell = 0, shrink = 0, underSlab = 0, pti2 = 0, pti3 = 0;
    for (const RegressionCase& c : RegressionCases()) {
        SCOPED_TRACE(c.name);
        auto p = c.build();
        ASSERT_NE(p, nullptr);
        const AnalysisRun run = PerformAnalysis(*p, FixtureCharts());
        EXPECT_TRUE(run.Completed()) << run.StopMessage.text
                                     << (run.Failure ? run.Failure->Message() : std::string());
        EXPECT_TRUE(run.Messages.messages.empty());
        // A zero movement at the first station would mean the two profiles cancel and the case
        // pins little.
        EXPECT_NE(p->Ym[0], 0);
        (p->IsSwell ? swell : shrink)++;
        // Evenly spaced stations step by a tenth of Em, so the second would lie at 0.9 of the
        // first: 270 for an Em of 300. Another value shows the layout used for something under the
        // slab.
        if (p->StationX[0] == p->EmUsed && p->StationX[1] != p->StationX[0] * 0.9) ++underSlab;
        if (p->EmOption == EmPTI2nd) ++pti2;
        if (p->EmOption == EmPTI3rd) ++pti3;
    }
    EXPECT_GT(swell, 0);
    EXPECT_GT(shrink, 0);
    EXPECT_GT(underSlab, 0);
    EXPECT_GT(pti2, 0);
    EXPECT_GT(pti3, 0);
}

}  // namespace
}  // namespace morvik
