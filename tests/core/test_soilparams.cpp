// Mineral zones and the soil compression parameters of a layer.
#include "cli_run.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <iomanip>
#include <cstdio>
#include <memory>
#include <string>

#include "analysis/soilparams.h"
#include "model/projectfile.h"
#include "profiles/depthgrid.h"

using namespace morvik;

namespace {

// A stand-in for the chart library that records its calls.
struct FakeCharts {
    // The library table holds a plain function pointer, which cannot carry an object, so the
    // record of a call has to live in static members shared by the tests.
    static inline int calls = 0;
    static inline int zone = 0;
    static inline double LLfc = 0, PIfc = 0;
    // The answer is the same 0.25 for any input, so a test can tell a looked-up gamma from a
    // stored one and check the arguments separately.
    static double Gamma100(int32_t z, double ll, double pi) {
        ++calls;
        zone = z;
        LLfc = ll;
        PIfc = pi;
        return 0.25;
    }
    // Clears the call count but not the last zone or ratios, so those mean something only after a
    // call has been counted. State must be Loaded as well as the pointer set for the table to pass
    // as a usable library.
    static LookupLibrary Library() {
        calls = 0;
        LookupLibrary lib;
        lib.State = LookupState::Loaded;
        lib.CalcGamma100 = &Gamma100;
        return lib;
    }
};

// The layer of the worked example: LL 50, PL 20, #200 80 %, 2 micron 40 %,
// user gamma_0 0.2, DUW 100 lb/ft^3, English units.
std::unique_ptr<Project> ExampleProject() {
    auto p = std::make_unique<Project>();
    p->Units = English;
    p->LayerCount = 1;
    SoilLayer& l = p->Layers[0];
    l.LL = 50;
    l.PL = 20;
    l.Per200 = 80;
    l.Per2mic = 40;
    l.Gamma100Option = 0;
    l.Gamma100 = 0.2;
    // With the modification off, the mean, swell and shrink gammas come out equal; tests that want
    // them apart switch it on.
    l.Gamma100PTI = 0;
    l.DUW = 100;
    return p;
}

}  // namespace

// The chart's boundary lines PI = a x LL - b, L1 (top) to L5 (bottom).
double OnLine(int line, double LL) {
    const double a[] = {0.896006274987432, 0.842752253881448, 0.817265542145005, 0.7272727275, 0.6827472508};
    const double b[] = {6.88018823, 8.7434733, 11.42873661, 14.54545455, 17.06868127};
    return a[line - 1] * LL - b[line - 1];
}
// The next double downwards, the smallest step that can show on which side of a limit the equal
// case falls.
double Below(double v) { return std::nextafter(v, -1e9); }

TEST(FindZone, ClassifiesThePointsOfTheChart) {
    struct Case {
        double PI;
        double LL;
        int zone;
    };
    // At LL 50 the lines L1 to L5 lie at PI 37.9, 33.4, 29.4, 21.8 and 17.1, so 35 is zone 1, 30
    // is zone 2, 25 is zone 3 and 40, above L1, is zone 10. A point on a line belongs to the zone
    // above it, except on L1, where it belongs to the zone below.
    const Case cases[] = {
        // Inside the zones.
        {30, 50, 2}, {35, 50, 1}, {25, 50, 3}, {40, 50, 10}, {5, 30, 4},
        {10, 40, 5}, {20, 60, 6}, {5, 20, 7}, {3, 10, 10},
        // PI = 7: zone 1 (or 2, 3) from 7 up, zone 7 below it.
        {7, 17, 1}, {Below(7), 17, 7}, {7, 25, 3}, {Below(7), 25, 7},
        // LL = 50 under L5: zone 6 from 50 up, zone 5 below it.
        {5, 50, 6}, {5, Below(50), 5}, {5, 49, 5},
        // On each sloping line and just below it (LL 40: every line above PI 7).
        {OnLine(1, 40), 40, 1}, {std::nextafter(OnLine(1, 40), 1e9), 40, 10},
        {OnLine(2, 40), 40, 1}, {Below(OnLine(2, 40)), 40, 2},
        {OnLine(3, 40), 40, 2}, {Below(OnLine(3, 40)), 40, 3},
        {OnLine(4, 40), 40, 3}, {Below(OnLine(4, 40)), 40, 4},
        {OnLine(5, 40), 40, 4}, {Below(OnLine(5, 40)), 40, 5},
        {OnLine(5, 60), 60, 4}, {Below(OnLine(5, 60)), 60, 6},
        // L4 under PI 7 bounds zone 7; L1 under PI 7 too.
        {OnLine(4, 25), 25, 7}, {Below(OnLine(4, 25)), 25, 4},
        {OnLine(1, 12), 12, 7}, {std::nextafter(OnLine(1, 12), 1e9), 12, 10},
    };
    for (const Case& c : cases) {
        // Seventeen digits keep neighbouring doubles apart in a failure message; with fewer, a
        // point on a line and one just below it would print alike.
        SCOPED_TRACE(::testing::Message() << std::setprecision(17) << "PI " << c.PI << ", LL " << c.LL);
        EXPECT_EQ(FindZone(c.PI, c.LL), c.zone);
    }
}

TEST(CalcZones, SetsTheZoneOfChartLayersInUseOnly) {
    auto p = std::make_unique<Project>();
    p->LayerCount = 2;
    // Three layers are filled but two are in use: the middle one has a user gamma, and the last
    // asks for the chart beyond LayerCount.
    const int16_t option[3] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        p->Layers[i].LL = 50;
        p->Layers[i].PL = 20;
        p->Layers[i].Gamma100Option = option[i];
        // LL 50 and PL 20 give zone 2, so a 4 that survives shows that the layer was left alone.
        p->Layers[i].ZoneChart = 4;
    }
    CalcZones(*p);
    EXPECT_EQ(p->Layers[0].ZoneChart, 2);
    EXPECT_EQ(p->Layers[1].ZoneChart, 4);
    EXPECT_EQ(p->Layers[2].ZoneChart, 4);
}

// Hand-computed values of the worked example.
TEST(CalcSoilParams, WorkedExampleLayer) {
    auto p = ExampleProject();
    // An empty library is enough here because a layer with a user gamma does not need the chart.
    SoilParamsStatus st = CalcSoilParams(*p, LookupLibrary{});
    ASSERT_TRUE(st.Ok) << st.Error;
    const SoilLayer& l = p->Layers[0];
    // 0.2 times the fine clay share 40 / 80.
    EXPECT_NEAR(l.GammaHMean, 0.1, 1e-15);
    EXPECT_NEAR(l.GammaHSwell, 0.1, 1e-15);
    EXPECT_NEAR(l.GammaHShrink, 0.1, 1e-15);
    // With the terms used for the zero case further down: 0.1555 x 50 - 20.29 - 0.117 x 30 +
    // 0.0684 x 80 = -10.553.
    EXPECT_NEAR(l.S, -10.553, 1e-12);
    EXPECT_NEAR(l.AlphaMean, 0.0033895860, 5e-11);
    EXPECT_NEAR(l.AlphaSwell, l.AlphaMean, 1e-18);
    EXPECT_NEAR(l.P, 0.00051454, 5e-9);
    EXPECT_NEAR(l.KoHo, 0.00022347, 5e-9);
}

TEST(CalcSoilParams, PtiModificationOfAUserGamma) {
    auto p = ExampleProject();
    p->Layers[0].Gamma100PTI = 1;
    ASSERT_TRUE(CalcSoilParams(*p, LookupLibrary{}).Ok);
    const SoilLayer& l = p->Layers[0];
    // The modification multiplies the mean by exp(mean) for swell and exp(-mean) for shrink: 0.1 x
    // 1.10517 and 0.1 x 0.904837.
    EXPECT_NEAR(l.GammaHSwell, 0.1105171, 5e-8);
    EXPECT_NEAR(l.GammaHShrink, 0.0904837, 5e-8);
    // The 10.553 is -S. Each direction uses its own gamma, so a larger swell gamma gives a smaller
    // swell alpha.
    EXPECT_NEAR(l.AlphaSwell, 0.0029 + 10.553 * 0.000162 - l.GammaHSwell * 0.0122, 1e-15);
    EXPECT_NEAR(l.AlphaShrink, 0.0029 + 10.553 * 0.000162 - l.GammaHShrink * 0.0122, 1e-15);
}

TEST(CalcSoilParams, CoarseGrainCorrectionScalesGammaBeforeTheModification) {
    auto p = ExampleProject();
    SoilLayer& l = p->Layers[0];
    l.CoarseSoil = 1;
    l.WUW = 120;
    l.Gs = 2.65;
    l.Per10 = 60;
    l.Gamma100PTI = 1;
    ASSERT_TRUE(CalcSoilParams(*p, LookupLibrary{}).Ok);
    EXPECT_NEAR(l.CoarseFactor, 0.88122, 5e-6);
    EXPECT_NEAR(l.GammaHMean, 0.1 * l.CoarseFactor, 1e-15);
    // The exponent takes the corrected mean: 0.088122 x exp(0.088122) = 0.09624. Modifying first
    // and scaling afterwards would give 0.1105171 x 0.88122 = 0.09739.
    EXPECT_NEAR(l.GammaHSwell, std::exp(l.GammaHMean) * l.GammaHMean, 1e-12);
    EXPECT_NEAR(l.GammaHShrink, std::exp(-l.GammaHMean) * l.GammaHMean, 1e-12);

    // Without the correction the factor keeps whatever it held.
    l.CoarseSoil = 0;
    // A value the calculation would not produce, to show that the field is left as it is.
    // CoarseFactor therefore says nothing about a layer whose CoarseSoil is 0.
    l.CoarseFactor = 7;
    ASSERT_TRUE(CalcSoilParams(*p, LookupLibrary{}).Ok);
    EXPECT_EQ(l.CoarseFactor, 7);
}

TEST(CalcChartGamma, ZoneDecidesWhetherTheLibraryIsAsked) {
    struct Case {
        int zone;
        int calls;
        double gamma;
    };
    // Zones 1 and 6 are the ends of the range that asks the library. Zone 7 has the fixed gamma
    // 0.01, and zone 10 keeps the 0.5 stored below.
    const Case cases[] = {{1, 1, 0.25}, {6, 1, 0.25}, {7, 0, 0.01}, {10, 0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zone " << c.zone);
        auto p = ExampleProject();
        SoilLayer& l = p->Layers[0];
        l.Gamma100Option = 1;
        l.Gamma100 = 0.5;
        l.ZoneChart = static_cast<int16_t>(c.zone);
        LookupLibrary lib = FakeCharts::Library();
        ASSERT_TRUE(CalcChartGamma(*p, 0, lib));
        EXPECT_EQ(FakeCharts::calls, c.calls);
        EXPECT_EQ(l.Gamma100, c.gamma);
        // %fc = 40 x 100 / 80 = 50: PI/%fc = 30/50, LL/%fc = 50/50.
        EXPECT_NEAR(l.PIfc, 0.6, 1e-15);
        EXPECT_NEAR(l.LLfc, 1.0, 1e-15);
        // Without a call the recorded arguments are left over from an earlier case, so they are
        // compared only when one was made.
        if (c.calls == 1) {
            EXPECT_EQ(FakeCharts::zone, c.zone);
            EXPECT_EQ(FakeCharts::LLfc, l.LLfc);
            EXPECT_EQ(FakeCharts::PIfc, l.PIfc);
        }
    }
}

TEST(CalcSoilParams, ChartLayerUsesTheChartGammaAndTheModification) {
    auto p = ExampleProject();
    SoilLayer& l = p->Layers[0];
    l.Gamma100Option = 1;
    l.ZoneChart = 2;
    ASSERT_TRUE(CalcSoilParams(*p, FakeCharts::Library()).Ok);
    EXPECT_EQ(l.Gamma100, 0.25);
    EXPECT_NEAR(l.GammaHMean, 0.125, 1e-15);
    // The swell modification applies to a chart gamma although Gamma100PTI is 0 in this project.
    EXPECT_NEAR(l.GammaHSwell, std::exp(0.125) * 0.125, 1e-12);
}

TEST(CalcSoilParams, FailuresNameTheLayerAndLeaveOtherLayersComputed) {
    auto p = ExampleProject();
    p->LayerCount = 3;
    p->Layers[1] = p->Layers[0];
    p->Layers[2] = p->Layers[0];
    // LL 88, PL 86, #200 100 %: S = 13.684 - 20.29 - 0.234 + 6.84 is exactly 0.
    p->Layers[1].LL = 88;
    p->Layers[1].PL = 86;
    p->Layers[1].Per200 = 100;
    // A leftover result that the failing layer must clear, so that an old P cannot pass for a new
    // one.
    p->Layers[1].P = 5;
    SoilParamsStatus st = CalcSoilParams(*p, LookupLibrary{});
    // Exactly zero is needed to reach the failure; a tiny remainder from rounding would take the
    // normal path, so the test stops here if the sum is off.
    ASSERT_EQ(p->Layers[1].S, 0.0);
    EXPECT_FALSE(st.Ok);
    // Layer is an index from 0, while the message counts from 1.
    EXPECT_EQ(st.Layer, 1);
    EXPECT_EQ(st.Error.rfind("Layer 2: ", 0), 0u) << st.Error;
    EXPECT_EQ(p->Layers[1].P, 0.0);
    EXPECT_EQ(p->Layers[1].KoHo, 0.0);
    // The layer after the failed one still gets its values, so a failure does not end the loop.
    EXPECT_NEAR(p->Layers[2].P, 0.00051454, 5e-9);

    // A chart layer of zone 1..6 without a loaded library fails, never crashes.
    auto q = ExampleProject();
    q->Layers[0].Gamma100Option = 1;
    q->Layers[0].ZoneChart = 3;
    st = CalcSoilParams(*q, LookupLibrary{});
    EXPECT_FALSE(st.Ok);
    EXPECT_EQ(st.Layer, 0);
    EXPECT_NE(st.Error.find("chart-lookup library"), std::string::npos) << st.Error;
}

TEST(CalcSoilParams, MetricDryUnitWeightIsUsedAsIs) {
    auto p = ExampleProject();
    p->Units = Metric;
    p->Layers[0].DUW = 15.7087464;  // 100 lb/ft^3 in kN/m^3
    ASSERT_TRUE(CalcSoilParams(*p, LookupLibrary{}).Ok);
    EXPECT_NEAR(p->Layers[0].P, 0.00051454, 5e-9);
    // P is dry unit weight x alpha / 9.806 / -S, with the weight in kN/m^3. The English case
    // reaches the same P from 100 lb/ft^3, so only that one is converted.
    EXPECT_NEAR(p->Layers[0].P, 15.7087464 * p->Layers[0].AlphaMean / 9.806 / 10.553, 1e-15);
}

// ---- morvik-cli soil ----

TEST(SoilCommand, JsonReadsBackToTheCoresValues) {
    // A user-gamma English project: layers of 5.05 and 10 ft, constant suction
    // at 8 ft, so the grid of the analysis ends at index 81.
    auto p = ExampleProject();
    // The inputs are set again after the reset, so nothing depends on what it keeps of the example
    // layer.
    ResetProject(*p, "May 8, 2002", {});
    p->Units = English;
    p->LayerCount = 2;
    for (int i = 0; i < 2; ++i) {
        SoilLayer& l = p->Layers[i];
        l.Thickness = i == 0 ? 5.05 : 10;
        l.LL = 50;
        l.PL = 20;
        l.Per200 = 80;
        l.Per2mic = 40;
        l.DUW = 100;
        l.Gamma100Option = 0;
        l.Gamma100 = 0.2;
        l.Ff = 1;
    }
    p->DepthEqSuction = 8;
    p->EqSuction = 3.8;
    p->UserEmCenter = 5;
    p->UserEmEdge = 3;
    const std::string file = ::testing::TempDir() + "soil-command.mvk";
    // A FileError is true on failure. The file is written before anything is calculated here, so
    // the command has to work out its results from the inputs.
    ASSERT_FALSE(WriteProjectFile(file, SectionWhole, *p));

    CliRun run = RunCli("soil " + file + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(CalcSoilParams(*p, LookupLibrary{}).Ok);
    MessageSink sink;
    ASSERT_EQ(CalcAnalysisGrid(*p, sink), 81);
    // The JSON reads back to the core's doubles exactly.
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    const SoilLayer& l = p->Layers[0];
    const nlohmann::json& layer = doc.at("Layers").at(0);
    // Equality without a tolerance: the printed numbers must carry enough digits to give back the
    // same double.
    EXPECT_EQ(layer.at("S").get<double>(), l.S);
    EXPECT_EQ(layer.at("AlphaMean").get<double>(), l.AlphaMean);
    EXPECT_EQ(layer.at("P").get<double>(), l.P);
    EXPECT_EQ(layer.at("KoHo").get<double>(), l.KoHo);
    EXPECT_EQ(doc.at("LastPoint"), 81);
    // LastPoint is an index, so 81 means 82 points.
    ASSERT_EQ(doc.at("PointDepth").size(), 82u);
    EXPECT_EQ(doc.at("PointDepth").at(81).get<double>(), p->PointDepth[81]);
    EXPECT_EQ(doc.at("EqProfile").at(81).get<double>(), p->EqProfile[81]);
    // Depths are reported in centimetres although the project is English.
    EXPECT_EQ(doc.at("units").at("PointDepth"), "cm");
    EXPECT_EQ(doc.at("units").at("EqProfile"), "pF");
    EXPECT_TRUE(doc.at("messages").empty());
    std::remove(file.c_str());

    // A missing argument and a file that does not exist both end with exit code 2.
    EXPECT_EQ(RunCli("soil").exitCode, 2);
    EXPECT_EQ(RunCli("soil " + file + ".missing").exitCode, 2);
}
