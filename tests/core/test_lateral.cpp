// Lateral profiles: decay coefficients, the edge profile from a barrier, tree
// or flower bed, and the choice of EmProfile and EmUsed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine_test_util.h"
#include "analysis/volumechange.h"
#include "profiles/lateral.h"

namespace morvik {
namespace {

using Profile = std::array<double, kMaxPoints>;

struct LateralFixture : ::testing::Test {
    void SetUp() override {
        p = testing::BaseProject();
        p->Layers[0].KoHo = 0.0002;
        testing::UniformGrid(Z.data(), Hm.data(), num, 3.048, 3.8);
        for (int i = 0; i <= num; ++i) {
            Hbar[i] = 4.5 - 0.01 * i;
            Hem[i] = 3.6 + 0.002 * i;
        }
    }
    std::unique_ptr<Project> p;
    const int num = 40;
    Profile Z{}, Hm{}, Hbar{}, Hem{}, Hedge{}, Vx{};
    MessageSink sink;
};

TEST_F(LateralFixture, EdgeProfileLiesBetweenEmAndSourceInPF) {
    p->EmUsed = 8;
    struct Case {
        int BorT;
        double length;
        double fraction;  // of the way from Hem to Hbar
    };
    const Case cases[] = {
        {0, 0, 1},           // no barrier length: the source itself
        {0, 8, 0},           // barrier as long as Em: the Em profile
        {0, 2, 6.0 / 8.0},   // L1 / L2 = (Em - b) / Em
        {1, 4, 8.0 / 12.0},  // tree or flower bed: Em / (Em + distance)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.BorT << " " << c.length);
        ASSERT_TRUE(CalcEdgeProfile(*p, Hbar, Hedge, Hem, Z, Vx, num, 0, c.length, c.BorT, Hm, sink));
        for (int i = 0; i <= num; ++i)
            EXPECT_NEAR(Hedge[i], Hem[i] + c.fraction * (Hbar[i] - Hem[i]), 1e-12);
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(LateralFixture, VerticalWithHorizontalBarrierGivesTheConstantSuction) {
    p->EmUsed = 8;
    ASSERT_TRUE(CalcEdgeProfile(*p, Hbar, Hedge, Hem, Z, Vx, num, 2.0, 2, 0, Hm, sink));
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(Hedge[i], Hm[i]);
    EXPECT_NEAR(Hedge[21], Hem[21] + 0.75 * (Hbar[21] - Hem[21]), 1e-12);
}

TEST_F(LateralFixture, GradientAndEdgeProfileAgreeAcrossUnits) {
    // The same physical inputs in cm: the edge profile is the same, Vx differs
    // by the unit of length.
    p->EmUsed = 8;
    ASSERT_TRUE(CalcEdgeProfile(*p, Hbar, Hedge, Hem, Z, Vx, num, 0, 2, 0, Hm, sink));
    auto m = testing::BaseProject();
    m->Units = Metric;
    m->Layers[0].Thickness = 15 * 30.48;
    m->Layers[0].KoHo = 0.0002;
    m->EmUsed = 8 * 30.48;
    Profile HedgeM{}, VxM{};
    ASSERT_TRUE(CalcEdgeProfile(*m, Hbar, HedgeM, Hem, Z, VxM, num, 0, 2 * 30.48, 0, Hm, sink));
    for (int i = 0; i <= num; ++i) {
        EXPECT_NEAR(HedgeM[i], Hedge[i], 1e-12);
        EXPECT_NEAR(VxM[i] * 30.48, Vx[i], 1e-15);
    }
}

TEST_F(LateralFixture, GradientUsesKoHoOfTheLayerOfEachPoint) {
    // English layers 2.25 ft and 10 ft: the boundary lies between 2.2 and 2.3 ft.
    p->LayerCount = 2;
    p->Layers[0].Thickness = 2.25;
    p->Layers[1] = p->Layers[0];
    p->Layers[1].Thickness = 10;
    p->Layers[1].KoHo = 0.0005;
    ASSERT_TRUE(CalcLateralGradient(*p, Hbar, Hem, Z, Vx, num, 8, sink));
    for (int i = 0; i <= num; ++i) {
        const double KoHo = i <= 22 ? 0.0002 : 0.0005;
        EXPECT_NEAR(Vx[i], KoHo / (8 * 12 * 2.54) * std::log(std::pow(10.0, Hem[i]) / std::pow(10.0, Hbar[i])),
                    1e-18);
    }
    // A boundary exactly on a point (2.0 ft) belongs to the upper layer there.
    p->Layers[0].Thickness = 2.0;
    ASSERT_TRUE(CalcLateralGradient(*p, Hbar, Hem, Z, Vx, num, 8, sink));
    EXPECT_NEAR(Vx[20] / std::log(std::pow(10.0, Hem[20]) / std::pow(10.0, Hbar[20])), 0.0002 / (8 * 12 * 2.54), 1e-18);
    EXPECT_NEAR(Vx[21] / std::log(std::pow(10.0, Hem[21]) / std::pow(10.0, Hbar[21])), 0.0005 / (8 * 12 * 2.54), 1e-18);
}

TEST_F(LateralFixture, EnglishBoundaryOnAGridPointBelongsToTheUpperLayer) {
    // 3.048 x i and the thickness x 30.48 differ in the last bits for some
    // boundaries (3.3 ft: the point lies 1.4e-14 cm deeper than the summed
    // bottom); the point on the boundary still takes the upper layer's KoHo,
    // in the coefficients and in the station profiles alike.
    struct Case {
        double thickness;  // ft, a multiple of 0.1 ft
        int point;         // grid index on the boundary
    };
    const Case cases[] = {{2.0, 20}, {1.1, 11}, {3.3, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        p->LayerCount = 2;
        p->Layers[0].Thickness = c.thickness;
        p->Layers[0].KoHo = 0.0002;
        p->Layers[1] = p->Layers[0];
        p->Layers[1].Thickness = 10;
        p->Layers[1].KoHo = 0.0005;
        ASSERT_TRUE(CalcLateralGradient(*p, Hbar, Hem, Z, Vx, num, 8, sink));
        auto koho = [&](int i) {
            return Vx[i] / std::log(std::pow(10.0, Hem[i]) / std::pow(10.0, Hbar[i])) * (8 * 12 * 2.54);
        };
        EXPECT_NEAR(koho(c.point - 1), 0.0002, 1e-15);
        EXPECT_NEAR(koho(c.point), 0.0002, 1e-15);
        EXPECT_NEAR(koho(c.point + 1), 0.0005, 1e-15);

        // Station at the source's distance: the source profile again at every point.
        static StationTable table;
        ASSERT_TRUE(CalcStationProfile(*p, table, 1, Hem, Z, Vx, num, 8).Ok);
        for (int i = 0; i <= num; ++i) EXPECT_NEAR(table[i][1], Hbar[i], 1e-12);
    }
}

TEST_F(LateralFixture, LengthOfZeroReportsTheCaughtFailure) {
    Vx.fill(9);
    EXPECT_FALSE(CalcLateralGradient(*p, Hbar, Hem, Z, Vx, num, 0, sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].title, "Analysis Error ( 1 -  11 )");
    EXPECT_EQ(sink.messages[0].text, "A critical error (11 ) occured.\rReview all inputs and reanalyze");
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(Vx[0], 0);
    EXPECT_EQ(Vx[num], 0);

    p->EmUsed = 0;
    EXPECT_FALSE(CalcEdgeProfile(*p, Hbar, Hedge, Hem, Z, Vx, num, 0, 2, 0, Hm, sink));
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[1].title, "Analysis Error ( 3 -  11 )");
    EXPECT_EQ(Hedge[5], Hbar[5]);  // points not reached keep the source
}

TEST_F(LateralFixture, EmProfileChoice) {
    for (int i = 0; i <= num; ++i) {
        p->PointDepth[i] = Z[i];
        p->IEdgeProfile[i] = 4.0;
        p->IAddProfile[i] = 4.1;
        p->FEdgeProfile[i] = 3.0;
        p->FAddProfile[i] = 3.1;
    }
    struct Case {
        int16_t emType, iType, fType;
        double barrier;
        double expected;  // at point 0; 0 means the constant suction profile
    };
    const Case cases[] = {
        {EmInitialProfile, DryEnvelope, WetEnvelope, 0, 4.0},
        {EmInitialProfile, DryEnvelope, WetEnvelope, 2, 4.1},
        {EmFinalProfile, DryEnvelope, WetEnvelope, 0, 3.0},
        {EmFinalProfile, DryEnvelope, MeasuredEnvelope, 2, 3.1},
        {EmInitialProfile, TreeEnvelope, WetEnvelope, 0, 0},
        {EmFinalProfile, DryEnvelope, FlowerBedEnvelope, 2, 0},
        {EmConstantProfile, DryEnvelope, WetEnvelope, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.emType << c.iType << c.fType << c.barrier);
        p->EmFSuctionType = c.emType;
        p->ISuctionType = c.iType;
        p->FSuctionType = c.fType;
        p->BHorLength = c.barrier;
        ChooseEmProfile(*p, num);
        EXPECT_EQ(p->EmProfile[0], c.expected == 0 ? std::log10(std::pow(10.0, 3.8)) : c.expected);
        EXPECT_EQ(p->EmProfile[num], c.expected == 0 ? Hm[num] : c.expected);
    }
}

TEST_F(LateralFixture, EmUsedFollowsTheFirstDifferingPoint) {
    p->EmCenter = 9;
    p->EmEdge = 5;
    struct Case {
        double initial, final_;
        double before, expected;
    };
    const Case cases[] = {
        {3.0, 4.0, 0, 9},         // drier: shrink, centre lift
        {4.0, 3.0, 0, 5},         // wetter: swell, edge lift
        {4.0, 4.0 + 1e-6, 7, 7},  // within 1e-5: unchanged
    };
    for (const Case& c : cases) {
        for (int i = 0; i <= num; ++i) {
            p->IEdgeProfile[i] = c.initial;
            p->FEdgeProfile[i] = c.final_;
        }
        p->EmUsed = c.before;
        ChooseEmUsed(*p, num);
        EXPECT_EQ(p->EmUsed, c.expected);
    }
    // The outer profile is the source when the envelope sits at a distance.
    p->BHorLength = 2;
    for (int i = 0; i <= num; ++i) {
        p->IAddProfile[i] = 4.0;
        p->FAddProfile[i] = 3.0;
    }
    p->EmUsed = 0;
    ChooseEmUsed(*p, num);
    EXPECT_EQ(p->EmUsed, 5);
}

}  // namespace
}  // namespace morvik
