// Em: user input, the PTI 2nd-edition chart, the PTI 3rd-edition depth
// weighting, and the stop on an Em of 0 from a chart.
#include <gtest/gtest.h>

#include <vector>

#include "engine_test_util.h"
#include "profiles/em.h"

namespace morvik {
namespace {

using testing::Charts;

TEST(Em, ThirdsOfTheDepthWeighting) {
    // Metric layers of 5 cm: point j (depth (j - 1) x 5) lies in layer j - 1,
    // a depth on a boundary belonging to the lower layer. With only one layer's
    // alpha at 1 the weighted value is that point's weight over the divisor.
    struct Case {
        int N;
        std::vector<int> weights;
        int divisor;
    };
    const std::vector<Case> cases = {
        {9, {3, 3, 3, 2, 2, 2, 1, 1, 1}, 18},        // N = 3q: 2N
        {10, {3, 3, 3, 3, 2, 2, 2, 1, 1, 1}, 21},    // 3q + 1: q + 1, q, q
        {8, {3, 3, 3, 2, 2, 1, 1, 1}, 16},           // 3q + 2: q + 1, q, q + 1; 6q + 4
        {2, {3, 1}, 4},
        {1, {3}, 3},
    };
    auto p = testing::BaseProject();
    p->Units = Metric;
    p->LayerCount = 10;
    for (int l = 0; l < 10; ++l) {
        p->Layers[l].Thickness = 5;
        p->Layers[l].Ff = 1;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        p->DepthEqSuction = 5.0 * c.N;
        for (int j = 0; j < c.N; ++j) {
            for (int l = 0; l < 10; ++l) p->Layers[l].AlphaShrink = p->Layers[l].AlphaSwell = 0;
            p->Layers[j].AlphaShrink = 1;
            p->Layers[j].AlphaSwell = 2;
            const EmWeights w = CalcEmWeights(*p);
            ASSERT_TRUE(w.Ok);
            EXPECT_EQ(w.Count, c.N);
            EXPECT_NEAR(w.Shrink, static_cast<double>(c.weights[j]) / c.divisor, 1e-15);
            EXPECT_NEAR(w.Swell, 2.0 * c.weights[j] / c.divisor, 1e-15);
        }
    }
}

TEST(Em, SingleLayerWithFfOneGivesItsAlphas) {
    auto p = testing::BaseProject();
    p->Layers[0].AlphaShrink = 0.0031;
    p->Layers[0].AlphaSwell = 0.0027;
    p->Units = Metric;
    p->Layers[0].Thickness = 500;
    p->DepthEqSuction = 452.5;  // N = CInt(90.5) = 90, halves to even
    const EmWeights w = CalcEmWeights(*p);
    EXPECT_EQ(w.Count, 90);
    EXPECT_NEAR(w.Shrink, 0.0031, 1e-16);
    EXPECT_NEAR(w.Swell, 0.0027, 1e-16);
    p->DepthEqSuction = 2;  // CInt(0.4) = 0: no point: the method cannot weigh
    EXPECT_FALSE(CalcEmWeights(*p).Ok);
}

TEST(Em, MethodsInBothUnitSystems) {
    LookupLibrary lib = testing::FakeLibrary();
    struct Case {
        int16_t units;
        int16_t option;
        double factor;  // cm or ft per foot returned
    };
    const Case cases[] = {{English, EmPTI2nd, 1}, {Metric, EmPTI2nd, 30.48},
                          {English, EmPTI3rd, 1}, {Metric, EmPTI3rd, 30.48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.units << " " << c.option);
        auto p = testing::BaseProject();
        p->Units = c.units;
        if (c.units == Metric) {
            p->Layers[0].Thickness = 450;
            p->DepthEqSuction = 270;
        }
        p->Layers[0].AlphaShrink = 0.004;
        p->Layers[0].AlphaSwell = 0.003;
        p->EmOption = c.option;
        p->Thornthwaite = -12.5;  // rounds to -12
        Charts().emPTICenter = 9.1;
        Charts().emPTIEdge = 4.6;
        Charts().tmiCenter = 8.8;
        Charts().udCenter = 9.3;
        Charts().tmiEdge = 5.0;
        Charts().udEdge = 4.7;
        Charts().modifiedCalls = 0;
        ASSERT_FALSE(CalcEm(*p, lib).has_value());
        EXPECT_EQ(Charts().lastTmi, -12);
        if (c.option == EmPTI2nd) {
            EXPECT_EQ(Charts().lastBand, 0);  // band not set counts as top of band
            EXPECT_DOUBLE_EQ(p->EmCenter, 9.1 * c.factor);
            EXPECT_DOUBLE_EQ(p->EmEdge, 4.6 * c.factor);
        } else {
            EXPECT_EQ(Charts().modifiedCalls, 2);
            EXPECT_NEAR(Charts().lastAlpha[0], 0.004, 1e-15);  // shrink first
            EXPECT_NEAR(Charts().lastAlpha[1], 0.003, 1e-15);
            EXPECT_DOUBLE_EQ(p->EmCenterTMI, 8.8 * c.factor);
            EXPECT_DOUBLE_EQ(p->EmCenterUD, 9.3 * c.factor);
            EXPECT_DOUBLE_EQ(p->EmCenter, 9.3 * c.factor);  // the larger of the pair
            EXPECT_DOUBLE_EQ(p->EmEdge, 5.0 * c.factor);
        }
    }
    auto p = testing::BaseProject();
    p->UserEmCenter = 7;
    p->UserEmEdge = 4;
    p->PTIBand = 2;
    ASSERT_FALSE(CalcEm(*p, lib).has_value());
    EXPECT_EQ(p->EmCenter, 7);
    EXPECT_EQ(p->EmEdge, 4);
    p->EmOption = EmPTI2nd;
    Charts().emPTICenter = 9;
    Charts().emPTIEdge = 5;
    ASSERT_FALSE(CalcEm(*p, lib).has_value());
    EXPECT_EQ(Charts().lastBand, 2);
}

TEST(Em, ChartEmOfZeroStopsWithTheChartNamed) {
    LookupLibrary lib = testing::FakeLibrary();  // every chart answers 0: no table installed
    auto p = testing::BaseProject();
    p->EmOption = EmPTI2nd;
    const std::optional<Message> m = CalcEm(*p, lib);
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(ChartEmMissing(*p));
    EXPECT_EQ(m->title, "Em Not Available");
    EXPECT_NE(m->text.find("PTI 2nd Edition Em chart"), std::string::npos);
    EXPECT_NE(m->text.find("center lift and edge lift at"), std::string::npos);
    EXPECT_NE(m->text.find("\"User Input\""), std::string::npos);
    EXPECT_EQ(m->text, ChartEmMissingMessage(*p).text);

    // 3rd edition: one chart of a pair answering is enough for that lift.
    p->EmOption = EmPTI3rd;
    Charts().udCenter = 9;
    const std::optional<Message> m3 = CalcEm(*p, lib);
    ASSERT_TRUE(m3.has_value());
    EXPECT_NE(m3->text.find("PTI 3rd Edition Em charts"), std::string::npos);
    EXPECT_NE(m3->text.find("for edge lift at"), std::string::npos);

    // An answer below 0 or not a number counts as no value, never as an Em.
    struct Answer { const char* name; double value; };
    const Answer answers[] = {{"negative", -3}, {"NaN", std::nan("")}, {"infinite", HUGE_VAL}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        p->EmOption = EmPTI2nd;
        Charts().emPTICenter = a.value;
        Charts().emPTIEdge = 5;
        const std::optional<Message> m2 = CalcEm(*p, lib);
        ASSERT_TRUE(m2.has_value());
        EXPECT_EQ(m2->title, "Em Not Available");
        EXPECT_NE(m2->text.find("no Em for center lift at"), std::string::npos);

        p->EmOption = EmPTI3rd;
        Charts().tmiCenter = Charts().udCenter = 9;
        Charts().tmiEdge = a.value;
        Charts().udEdge = a.value;
        const std::optional<Message> m3b = CalcEm(*p, lib);
        ASSERT_TRUE(m3b.has_value());
        EXPECT_NE(m3b->text.find("no Em for edge lift at"), std::string::npos);
        // The other chart of the pair still answers for its lift.
        Charts().udEdge = 4;
        EXPECT_FALSE(CalcEm(*p, lib).has_value());
        EXPECT_DOUBLE_EQ(p->EmEdge, p->Units == English ? 4 : 4 * 30.48);
        Charts() = testing::FakeCharts{};
    }

    // A library without its chart functions stops too.
    LookupLibrary none;
    none.Error = "liblookup.so not found";
    const std::optional<Message> ml = CalcEm(*p, none);
    ASSERT_TRUE(ml.has_value());
    EXPECT_NE(ml->text.find("liblookup.so not found"), std::string::npos);
}

}  // namespace
}  // namespace morvik
