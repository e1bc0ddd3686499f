// Volume change: station profiles and the swell / shrink integration.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "analysis/volumechange.h"
#include "engine_test_util.h"

namespace morvik {
namespace {

using Profile = std::array<double, kMaxPoints>;

std::unique_ptr<Project> OneLayer(int16_t units, double thickness, double gamma) {
    auto p = std::make_unique<Project>();
    p->Units = units;
    p->LayerCount = 1;
    p->Layers[0] = testing::UserLayer(thickness, 50, 20, 80, 40, 0.2, 100);
    p->Layers[0].GammaHSwell = p->Layers[0].GammaHShrink = gamma;
    p->Layers[0].KoHo = 0.0002;
    return p;
}

TEST(VolumeChange, HandValuesOnAThreePointEnglishGrid) {
    auto p = OneLayer(English, 10, 0.1);
    Profile Z{0, 3.048, 6.096}, wet{}, dry{}, out{};
    wet.fill(3.0);
    dry.fill(4.0);
    EXPECT_NEAR(CalcSwell(*p, dry, wet, Z, 2, out), 0.08 * 6.096, 1e-14);  // 0.48768
    EXPECT_NEAR(out[1], 0.08 * 3.048, 1e-14);
    EXPECT_NEAR(CalcShrink(*p, wet, dry, Z, 2, out), -0.3048, 1e-14);
    // Identical profiles move nothing, in either procedure.
    EXPECT_EQ(CalcSwell(*p, dry, dry, Z, 2, out), 0);
    EXPECT_EQ(CalcShrink(*p, dry, dry, Z, 2, out), 0);
}

TEST(VolumeChange, StressTermOfSwell) {
    // t1 = 0.1 (one pF wetter, gamma 0.1); the stress term only reduces it.
    auto p = OneLayer(Metric, 500, 0.1);
    struct Case {
        double depth;  // cm
        double t2;     // expected stress term
    };
    const Case cases[] = {
        {40, 0},                          // at 40 cm no stress term
        {51, 0},                          // sigma <= 40 down to 51.28 cm: positive term dropped
        {100, -0.1 * std::log10(100 * 2.34 / 3 / 40)},  // -0.29003 x gamma
    };
    EXPECT_NEAR(std::log10(100 * 2.34 / 3 / 40), 0.29003, 5e-6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Profile Z{0, c.depth}, wet{}, dry{}, out{};
        wet.fill(3.0);
        dry.fill(4.0);
        EXPECT_NEAR(CalcSwell(*p, dry, wet, Z, 1, out), c.depth * 0.8 * (0.1 + c.t2), 1e-12);
    }
}

TEST(VolumeChange, BoundaryPointUsesUpperLayerInSwellAndLowerInShrink) {
    // Layers 50 cm (gamma 0.1) and 450 cm (gamma 0.3); point 1 at 50 cm on the
    // boundary, point 2 at 55 cm.
    auto p = OneLayer(Metric, 50, 0.1);
    p->LayerCount = 2;
    p->Layers[1] = p->Layers[0];
    p->Layers[1].Thickness = 450;
    p->Layers[1].GammaHSwell = p->Layers[1].GammaHShrink = 0.3;
    Profile Z{0, 50, 55}, wet{}, dry{}, out{};
    wet.fill(3.0);
    dry.fill(4.0);
    const double s55 = 55.0 * (2 * 0.67 + 1) / 3;  // sigma at 55 cm, swell
    CalcSwell(*p, dry, wet, Z, 2, out);
    EXPECT_NEAR(out[1], 50 * 0.8 * 0.1, 1e-12);
    EXPECT_NEAR(out[2], 5 * 0.8 * (0.3 - 0.3 * std::log10(s55 / 40)), 1e-12);
    CalcShrink(*p, wet, dry, Z, 2, out);
    EXPECT_NEAR(out[1], 50 * 0.5 * -0.3, 1e-12);

    // English: a 2.25 ft boundary lies between 2.2 and 2.3 ft; the point at
    // 2.3 ft takes the deeper layer in both procedures.
    p->Units = English;
    p->Layers[0].Thickness = 2.25;
    p->Layers[1].Thickness = 10;
    Profile Ze{}, wetE{}, dryE{};
    for (int i = 0; i <= 30; ++i) Ze[i] = 3.048 * i;
    wetE.fill(3.0);
    dryE.fill(4.0);
    CalcShrink(*p, wetE, dryE, Ze, 30, out);
    // (sigma below 40 there: the negative shrink stress term is dropped)
    EXPECT_NEAR(out[22], 3.048 * 0.5 * -0.1, 1e-12);
    EXPECT_NEAR(out[23], 3.048 * 0.5 * -0.3, 1e-12);
    CalcSwell(*p, dryE, wetE, Ze, 30, out);
    EXPECT_NEAR(out[22], 3.048 * 0.8 * (0.1 - 0.1 * std::log10(Ze[22] * 2.34 / 3 / 40)), 1e-12);
    EXPECT_NEAR(out[23], 3.048 * 0.8 * (0.3 - 0.3 * std::log10(Ze[23] * 2.34 / 3 / 40)), 1e-12);
}

TEST(VolumeChange, StationProfileIsGeometricBetweenEmAndEdge) {
    // Coefficients for a distance of 10 ft, Em profile 3.0 pF, edge 4.0 pF.
    auto p = OneLayer(English, 10, 0.1);
    Profile Z{0, 3.048}, Em{}, Vx{};
    Em.fill(3.0);
    Vx.fill(0.0002 / (10 * 12 * 2.54) * std::log(std::pow(10.0, 3.0) / std::pow(10.0, 4.0)));
    static StationTable table;
    ASSERT_TRUE(CalcStationProfile(*p, table, 3, Em, Z, Vx, 1, 5).Ok);
    ASSERT_TRUE(CalcStationProfile(*p, table, 4, Em, Z, Vx, 1, 2.5).Ok);
    ASSERT_TRUE(CalcStationProfile(*p, table, 5, Em, Z, Vx, 1, 10).Ok);
    EXPECT_NEAR(table[1][3], 3.5, 1e-12);
    EXPECT_NEAR(table[1][4], 3.25, 1e-12);
    EXPECT_NEAR(table[0][5], 4.0, 1e-12);

    p->Layers[0].KoHo = 0;
    const StepStatus s = CalcStationProfile(*p, table, 3, Em, Z, Vx, 1, 5);
    EXPECT_FALSE(s.Ok);
    EXPECT_NE(s.Error.find("Layer 1: KoHo is 0"), std::string::npos);
}

// The eleven station sums take every grid point, the last one of the
// deepest grid included: only that point moves here, so every station's Ym
// and the edge's DeltaZ are its share alone.
TEST(VolumeChange, StationMovementsTakeTheLastGridPoint) {
    auto p = OneLayer(Metric, 5000, 0.1);
    const int num = kMaxPoints - 1;
    Profile Z{};
    for (int i = 0; i <= num; ++i) Z[i] = 5.0 * i;
    for (bool swell : {true, false}) {
        SCOPED_TRACE(swell ? "swell" : "shrink");
        auto terms = std::make_unique<MovementTerms>();
        CalcMovementTerms(*p, Z, num, swell, *terms);
        static StationTable initial, final;
        for (int i = 0; i <= num; ++i)
            for (int k = 0; k < kStations; ++k) initial[i][k] = final[i][k] = 3.5;
        // At the last point (5000 cm, where the stress term is about 0.2 x
        // gamma) the soil ends up wetter (swell) or drier (shrink) by
        // 3 + k / 10 pF at station k.
        for (int k = 0; k < kStations; ++k) final[num][k] = 3.5 + (swell ? -1 : 1) * (3 + k / 10.0);
        double Ym[kStations];
        Profile DeltaZ{};
        CalcStationMovements(*terms, initial, final, Ym, DeltaZ);
        for (int k = 0; k < kStations; ++k) {
            SCOPED_TRACE("station " + std::to_string(k));
            Profile I{}, F{}, out{};
            StationColumn(initial, k, num, I);
            StationColumn(final, k, num, F);
            const double column = swell ? CalcSwell(*p, I, F, Z, num, out) : CalcShrink(*p, I, F, Z, num, out);
            EXPECT_NE(Ym[k], 0);
            EXPECT_EQ(Ym[k], out[num]);
            EXPECT_EQ(Ym[k], column);
        }
        EXPECT_EQ(DeltaZ[num], Ym[0]);
        EXPECT_EQ(DeltaZ[num - 1], 0);
    }
}

}  // namespace
}  // namespace morvik
