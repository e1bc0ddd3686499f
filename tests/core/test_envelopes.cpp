// Edge suction envelopes: decay towards the constant suction layer by layer,
// root and wetting zones, the measured profile and the vertical barrier.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine_test_util.h"
#include "profiles/envelopes.h"

namespace morvik {
namespace {

using testing::UniformGrid;

constexpr double kPi = 3.14159265359;
constexpr double kN = 3.17460317460317e-08;
constexpr double kE = 2.71828182845904;

double K(double alpha) { return std::sqrt(kPi * kN / alpha); }

struct Grid {
    std::array<double, kMaxPoints> Z{}, Hm{}, P{};
};

std::unique_ptr<Project> Layers(int16_t units, std::initializer_list<std::pair<double, double>> layers) {
    auto p = std::make_unique<Project>();
    p->Units = units;
    p->LayerCount = static_cast<int16_t>(layers.size());
    int i = 0;
    for (auto [thickness, alpha] : layers) {
        p->Layers[i].Thickness = thickness;
        p->Layers[i].AlphaMean = alpha;
        ++i;
    }
    return p;
}

TEST(Envelopes, DryAndWetDecayFromTheSurfaceOnOneLayer) {
    auto p = Layers(Metric, {{500, 0.004}});
    Grid g;
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 5, 3.8);
    for (double surface : {4.5, 2.9}) {
        SCOPED_TRACE(surface);
        const StepStatus s = surface > 3.8 ? CalcDryLimitProfile(*p, g.P, g.Hm, g.Z, surface, 60, 0)
                                           : CalcWetLimitProfile(*p, g.P, g.Hm, g.Z, surface, 60, 0);
        ASSERT_TRUE(s.Ok);
        for (int d = 0; d <= 60; ++d)
            EXPECT_NEAR(g.P[d] - g.Hm[d], (surface - g.Hm[0]) * std::pow(kE, -K(0.004) * g.Z[d]), 1e-14);
    }
}

TEST(Envelopes, BoundaryPointTakesTheDeeperDecayFromThePointAbove) {
    // Metric boundary at 50 cm, on the grid.
    auto p = Layers(Metric, {{50, 0.004}, {450, 0.001}});
    Grid g;
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 5, 3.8);
    ASSERT_TRUE(CalcDryLimitProfile(*p, g.P, g.Hm, g.Z, 4.5, 60, 0).Ok);
    const double A9 = g.P[9] - g.Hm[9];
    EXPECT_NEAR(g.P[9] - g.Hm[9], (4.5 - g.Hm[0]) * std::pow(kE, -K(0.004) * 45), 1e-14);
    EXPECT_NEAR(g.P[10] - g.Hm[10], A9 * std::pow(kE, -K(0.001) * 5), 1e-14);
    EXPECT_NEAR(g.P[20] - g.Hm[20], A9 * std::pow(kE, -K(0.001) * 55), 1e-14);
}

TEST(Envelopes, EnglishBoundaryBetweenGridPointsMovesToTheDeeperLayer) {
    // 2.25 ft = 68.58 cm lies between 2.2 ft (index 22) and 2.3 ft (index 23):
    // the point at 2.3 ft is computed as a boundary point would be.
    auto p = Layers(English, {{2.25, 0.004}, {10, 0.001}});
    Grid g;
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 3.048, 3.8);
    ASSERT_TRUE(CalcDryLimitProfile(*p, g.P, g.Hm, g.Z, 4.5, 60, 0).Ok);
    const double A22 = g.P[22] - g.Hm[22];
    EXPECT_NEAR(A22, (4.5 - g.Hm[0]) * std::pow(kE, -K(0.004) * g.Z[22]), 1e-14);
    EXPECT_NEAR(g.P[23] - g.Hm[23], A22 * std::pow(kE, -K(0.001) * 3.048), 1e-14);
    EXPECT_NEAR(g.P[40] - g.Hm[40], A22 * std::pow(kE, -K(0.001) * (g.Z[40] - g.Z[22])), 1e-14);
}

TEST(Envelopes, TreeHoldsItsSuctionThroughTheRootZone) {
    auto p = Layers(Metric, {{500, 0.004}});
    Grid g;
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 5, 3.8);
    // Root depth 32 cm lies between 30 and 35: the point at 30 is the deepest at 5.0.
    ASSERT_TRUE(CalcTreeProfile(*p, g.P, g.Hm, g.Z, 5.0, 32, 60, 0).Ok);
    for (int d = 0; d <= 6; ++d) EXPECT_EQ(g.P[d], 5.0);
    EXPECT_NEAR(g.P[7] - g.Hm[7], (5.0 - g.Hm[6]) * std::pow(kE, -K(0.004) * 5), 1e-14);

    // A root depth of 0 is the dry envelope with the tree suction.
    Grid dry;
    dry.Z = g.Z;
    dry.Hm = g.Hm;
    ASSERT_TRUE(CalcTreeProfile(*p, g.P, g.Hm, g.Z, 5.0, 0, 60, 0).Ok);
    ASSERT_TRUE(CalcDryLimitProfile(*p, dry.P, dry.Hm, dry.Z, 5.0, 60, 0).Ok);
    for (int d = 0; d <= 60; ++d) EXPECT_EQ(g.P[d], dry.P[d]);

    // The flower bed follows the same rule with its wetting depth (0.5 ft = 15.24 cm, English).
    auto e = Layers(English, {{20, 0.004}});
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 3.048, 3.8);
    ASSERT_TRUE(CalcFBProfile(*e, g.P, g.Hm, g.Z, 2.5, 0.5, 60, 0).Ok);
    for (int d = 0; d <= 5; ++d) EXPECT_EQ(g.P[d], 2.5);
    EXPECT_NEAR(g.P[6] - g.Hm[6], (2.5 - g.Hm[5]) * std::pow(kE, -K(0.004) * 3.048), 1e-14);
}

TEST(Envelopes, VerticalBarrier) {
    auto p = Layers(Metric, {{500, 0.004}});
    Grid g, none;
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 5, 3.8);
    none.Z = g.Z;
    none.Hm = g.Hm;
    ASSERT_TRUE(CalcDryLimitProfile(*p, none.P, none.Hm, none.Z, 4.5, 60, 0).Ok);
    struct Case {
        double barrier;   // cm
        int lastReplaced; // last index equal to the constant suction profile
    };
    const Case cases[] = {{0, -1}, {32, 6}, {35, 7}, {300, 60}, {900, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barrier);
        g.P.fill(-1);
        ASSERT_TRUE(CalcDryLimitProfile(*p, g.P, g.Hm, g.Z, 4.5, 60, c.barrier).Ok);
        for (int d = 0; d <= 60; ++d) EXPECT_EQ(g.P[d], d <= c.lastReplaced ? g.Hm[d] : none.P[d]);
        EXPECT_EQ(g.P[61], -1);  // never past the last point
    }
}

TEST(Envelopes, MeasuredProfile) {
    auto p = Layers(English, {{20, 0.004}});
    Grid g;
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 3.048, 3.8);
    MeasuredPoints m;
    m.Count = 3;
    m.Depth[0] = 0, m.Suction[0] = 4.2;
    m.Depth[1] = 2, m.Suction[1] = 3.6;
    m.Depth[2] = 4, m.Suction[2] = 3.9;
    MessageSink sink;
    ASSERT_TRUE(CalcMSuctionProfile(*p, m, g.P, g.Z, 60, g.Hm, 0, sink));
    EXPECT_EQ(g.P[0], 4.2);
    EXPECT_EQ(g.P[20], 3.6);  // measured depths on the grid reproduce the points
    EXPECT_EQ(g.P[40], 3.9);
    EXPECT_NEAR(g.P[10], 3.9, 1e-12);
    EXPECT_NEAR(g.P[25], 3.675, 1e-12);
    EXPECT_EQ(g.P[55], 3.9);  // below the deepest point the deepest suction holds
    EXPECT_TRUE(sink.messages.empty());

    // With a barrier at 1 ft the points down to 1 ft are the constant suction.
    ASSERT_TRUE(CalcMSuctionProfile(*p, m, g.P, g.Z, 60, g.Hm, 1, sink));
    for (int d = 0; d <= 10; ++d) EXPECT_EQ(g.P[d], g.Hm[d]);
    EXPECT_NEAR(g.P[11], 4.2 - 0.6 * 1.1 / 2, 1e-12);

    // A second point still at the surface leaves the target as it was.
    MeasuredPoints surface = m;
    surface.Depth[1] = 0;
    g.P.fill(7);
    ASSERT_TRUE(CalcMSuctionProfile(*p, surface, g.P, g.Z, 60, g.Hm, 0, sink));
    EXPECT_EQ(g.P[0], 7);
    EXPECT_EQ(g.P[30], 7);

    // A repeated depth further down fails when the grid reaches it.
    MeasuredPoints repeated = m;
    repeated.Depth[2] = 2;
    g.P.fill(7);
    EXPECT_FALSE(CalcMSuctionProfile(*p, repeated, g.P, g.Z, 60, g.Hm, 0, sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].title, "");
    EXPECT_EQ(sink.messages[0].text, "Change depth of added layer.");
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(g.P[20], 3.6);  // computed so far
    EXPECT_EQ(g.P[21], 7);
}

TEST(Envelopes, NonPositiveAlphaStopsWithTheLayerNamed) {
    auto p = Layers(Metric, {{50, 0.004}, {450, -0.002}});
    Grid g;
    UniformGrid(g.Z.data(), g.Hm.data(), 60, 5, 3.8);
    const StepStatus s = CalcDryLimitProfile(*p, g.P, g.Hm, g.Z, 4.5, 60, 0);
    EXPECT_FALSE(s.Ok);
    EXPECT_NE(s.Error.find("Layer 2"), std::string::npos) << s.Error;
}

}  // namespace
}  // namespace morvik
