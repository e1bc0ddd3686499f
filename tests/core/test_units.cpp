/*
 * Checks the conversions between the English and Metric systems at three levels: the unit weight
 * factor and the 5 cm rounding, single depths, and a whole project switched in place. Tables hold
 * the expected results for rounding and depths, with values picked around half steps. The project
 * test fills the converted fields, switches to Metric and then back, so its second half depends on
 * the values the first half left. Depths are rounded in both directions, while distances and unit
 * weights are only scaled.
 */
#include "model/units.h"

#include <gtest/gtest.h>

#include <memory>

using namespace morvik;

namespace {

TEST(Units, UnitWeightFactor)
{
    // 100^3 x ((4.44822162 / 1000) / 12^3) / 2.54^3 in double precision.
    EXPECT_EQ(kUnitWeightFactor, 0.15708746401362);
    // English unit weights are multiplied by the factor and metric ones divided by it, so 120
    // becomes 18.8505 and 17 becomes 108.22.
    EXPECT_NEAR(120 * kUnitWeightFactor, 18.8505, 5e-5);
    EXPECT_NEAR(17 / kUnitWeightFactor, 108.22, 5e-3);
}

TEST(Units, Round5CM)
{
    struct Case { double cm; double expected; };
    const Case cases[] = {
        {762, 762},      // integral: unchanged although off the step
        {25 * 30.48, 762},
        {12.5, 10},      // exactly half a step goes down
        {17.5, 15},      // 3.5 steps: the half step goes down too
        {30.48, 30},
        {60.96, 60},
        {15.24, 15},
        {17.6, 20},
        {100.584, 100},
        {12.19, 10},
        {2.6, 5},
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cm);
        EXPECT_EQ(Round5CM(c.cm), c.expected);
    }
}

TEST(Units, DepthConversionsRoundTrip)
{
    // To Metric a depth is scaled by 30.48 and then rounded to 5 cm: 3.3 gives 100.584 and ends at
    // 100. To English it is divided and rounded to 0.1 ft: 100 gives 3.28 and ends at 3.3.
    struct Case { double from; int16_t to; double expected; };
    const Case cases[] = {
        {25, Metric, 762},
        {1, Metric, 30},
        {3.3, Metric, 100},
        {0.4, Metric, 10},
        {30, English, 1.0},
        {100, English, 3.3},
        {12, English, 0.4},
        {150, English, 4.9},
        {7.62, English, 0.2},   // 0.25 ft: the half goes to the even digit
        {22.86, English, 0.8},  // 0.75 ft
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(c.to == Metric ? DepthToMetric(c.from) : DepthToEnglish(c.from), c.expected);
    }
}

// A project with a value in every converted field, English.
std::unique_ptr<Project> MakeEnglishProject()
{
    auto p = std::make_unique<Project>();
    ResetProject(*p, "May 8, 2002", {});
    p->Units = English;
    p->LayerCount = 2;
    p->Layers[0].Thickness = 25;
    p->Layers[0].DUW = 120;
    p->Layers[0].WUW = 125;
    p->Layers[0].LL = 55;
    p->Layers[1].Thickness = 1;
    p->Layers[1].DUW = 100;
    p->Layers[2].Thickness = 7;  // not in use: stays
    p->DepthEqSuction = 9;
    p->EqSuction = 3.8;
    p->ITreeDepth = 3.3;
    p->ITreeDist = 10;
    p->FFBDist = -2;
    p->BHorLength = 5;
    p->UserEmEdge = 4.5;
    p->IMPoints.Count = 2;
    p->IMPoints.Depth[0] = 1;
    p->IMPoints.Depth[1] = 0.4;
    p->IMPoints.Depth[2] = 6;  // not in use: stays
    p->IMPoints.Suction[0] = 3.4;
    return p;
}

TEST(Units, SwitchUnitsConvertsEveryStoredValue)
{
    auto p = MakeEnglishProject();
    ASSERT_TRUE(SwitchUnits(*p, Metric));
    EXPECT_EQ(p->Units, Metric);
    EXPECT_EQ(p->Layers[0].Thickness, 762);
    EXPECT_NEAR(p->Layers[0].DUW, 18.8505, 5e-5);
    EXPECT_NEAR(p->Layers[0].WUW, 125 * 0.15708746401362, 1e-12);
    EXPECT_EQ(p->Layers[0].LL, 55);
    EXPECT_EQ(p->Layers[1].Thickness, 30);
    EXPECT_EQ(p->Layers[2].Thickness, 7);
    EXPECT_EQ(p->DepthEqSuction, 275);  // 274.32
    EXPECT_EQ(p->EqSuction, 3.8);
    EXPECT_EQ(p->ITreeDepth, 100);
    EXPECT_NEAR(p->ITreeDist, 304.8, 1e-12);  // distances are not rounded
    // The sign survives the scaling: -2 ft becomes -60.96 cm.
    EXPECT_NEAR(p->FFBDist, -60.96, 1e-12);
    EXPECT_NEAR(p->BHorLength, 152.4, 1e-12);
    EXPECT_NEAR(p->UserEmEdge, 137.16, 1e-12);
    EXPECT_EQ(p->IMPoints.Depth[0], 30);
    EXPECT_EQ(p->IMPoints.Depth[1], 10);
    EXPECT_EQ(p->IMPoints.Depth[2], 6);
    EXPECT_EQ(p->IMPoints.Suction[0], 3.4);

    // Back to English: each direction rounds, so depths land on 0.1 ft.
    ASSERT_TRUE(SwitchUnits(*p, English));
    EXPECT_EQ(p->Layers[0].Thickness, 25);
    EXPECT_EQ(p->Layers[1].Thickness, 1.0);
    EXPECT_NEAR(p->Layers[0].DUW, 120, 1e-12);
    EXPECT_EQ(p->DepthEqSuction, 9.0);  // 275 cm = 9.02 ft
    EXPECT_EQ(p->ITreeDepth, 3.3);
    EXPECT_EQ(p->IMPoints.Depth[1], 0.3);  // 0.4 ft -> 10 cm -> 0.3 ft
    EXPECT_NEAR(p->ITreeDist, 10, 1e-12);
}

TEST(Units, SwitchToTheSameSystemChangesNothing)
{
    auto p = MakeEnglishProject();
    // The return value tells whether a conversion took place. Scaling again here would turn the
    // thickness of 25 into 762.
    EXPECT_FALSE(SwitchUnits(*p, English));
    EXPECT_EQ(p->Layers[0].Thickness, 25);
    EXPECT_EQ(p->ITreeDist, 10);
}

}  // namespace
