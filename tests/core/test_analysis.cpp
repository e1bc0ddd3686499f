// The analysis run: station layouts, the governing movement, the stops and
// caught failures, and an independent check of the edge movement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/analysis.h"
#include "engine_test_util.h"

namespace morvik {
namespace {

// GoogleTest builds a new fixture for each test, and SetUp also resets the shared chart answers,
// so nothing carries over between tests. Within one test the sink keeps collecting over repeated
// calls of Run.
struct AnalysisFixture : ::testing::Test {
    void SetUp() override { lib = testing::FakeLibrary(); }
    AnalysisOutcome Run(Project& p) { return ComputeAnalysis(p, lib, sink); }
    LookupLibrary lib;
    MessageSink sink;
};

// Checks where the eleven stations stand and which columns hold the edge profile. Positions are
// distances from the Em point, so they fall from Em less the barrier to 0. A feature under the
// slab has a negative distance and takes a station of its own, and the remaining stations divide
// what is left evenly.
TEST_F(AnalysisFixture, StationLayouts) {
    struct Case {
        const char* name;
        double em;
        double barrier;
        int16_t iType, fType;
        double iDist, fDist;
        std::vector<double> stationX;
        std::vector<int> edgeColumnsI, edgeColumnsF;  // columns holding the edge profile
    };
    // With Em 9 and a feature 3 ft under the slab, station 1 stands at 9 - 3 = 6, and nine equal
    // steps lead from there to 0. With features at 2 ft and 5 ft and Em 10, stations 1 and 2 stand
    // at 8 and 5, which leaves eight steps of 5 / 8.
    const double s9 = 6.0 / 9;
    const std::vector<Case> cases = {
        {"no feature", 8, 0, DryEnvelope, WetEnvelope, 0, 0,
         {8, 7.2, 6.4, 5.6, 4.8, 4.0, 3.2, 2.4, 1.6, 0.8, 0}, {0}, {0}},
        {"2 ft horizontal barrier", 8, 2, DryEnvelope, WetEnvelope, 0, 0,
         {6, 5.4, 4.8, 4.2, 3.6, 3.0, 2.4, 1.8, 1.2, 0.6, 0}, {0}, {0}},
        {"initial tree 3 ft under the slab", 9, 0, TreeEnvelope, DryEnvelope, -3, 0,
         {9, 6, 6 - s9, 6 - 2 * s9, 6 - 3 * s9, 6 - 4 * s9, 6 - 5 * s9, 6 - 6 * s9, 6 - 7 * s9, 6 - 8 * s9, 0},
         {0, 1}, {0}},
        {"tree 2 ft and flower bed 5 ft under the slab", 10, 0, TreeEnvelope, FlowerBedEnvelope, -2, -5,
         {10, 8, 5, 5 - 5.0 / 8, 5 - 10.0 / 8, 5 - 15.0 / 8, 5 - 20.0 / 8, 5 - 25.0 / 8, 5 - 30.0 / 8,
          5 - 35.0 / 8, 0},
         {0, 1}, {0, 1, 2}},
        {"both 3 ft: one feature", 9, 0, TreeEnvelope, FlowerBedEnvelope, -3, -3,
         {9, 6, 6 - s9, 6 - 2 * s9, 6 - 3 * s9, 6 - 4 * s9, 6 - 5 * s9, 6 - 6 * s9, 6 - 7 * s9, 6 - 8 * s9, 0},
         {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = testing::BaseProject();
        // Both Em values are set alike, so the layout does not depend on whether swell or shrink
        // governs.
        p->UserEmCenter = p->UserEmEdge = c.em;
        p->BHorLength = c.barrier;
        p->ISuctionType = c.iType;
        p->FSuctionType = c.fType;
        // The tree and flower bed values are set in each case, but the first two cases choose
        // neither envelope and must come out with the plain layout.
        p->ITreeSuction = 5.0, p->ITreeDepth = 3, p->ITreeDist = c.iDist;
        p->FFBSuction = 2.5, p->FFBDepth = 2, p->FFBDist = c.fDist;
        const AnalysisOutcome out = Run(*p);
        ASSERT_TRUE(out.Completed()) << out.StopMessage.text;
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(p->EmUsed, c.em);
        for (int k = 0; k < kStations; ++k) EXPECT_NEAR(p->StationX[k], c.stationX[k], 1e-12) << k;
        // One row at mid-depth stands for the column here, and the comparison is exact: these
        // columns must equal the edge profile, not merely come close to it.
        const int n = out.LastPoint;
        for (int k : c.edgeColumnsI) EXPECT_EQ(p->IStationProfiles[n / 2][k], p->IEdgeProfile[n / 2]) << k;
        for (int k : c.edgeColumnsF) EXPECT_EQ(p->FStationProfiles[n / 2][k], p->FEdgeProfile[n / 2]) << k;
        for (int i = 0; i <= n; ++i) {
            EXPECT_EQ(p->IStationProfiles[i][10], p->EmProfile[i]);
            EXPECT_EQ(p->FStationProfiles[i][10], p->EmProfile[i]);
        }
    }
}

// Station 4, for example, must lie 0.6 of the way from EmProfile to the edge at each depth, in
// both layers.
TEST_F(AnalysisFixture, ComputedStationsFollowTheLateralLawAcrossAnOffGridBoundary) {
    // English layers 2.25 ft and 12.75 ft with different KoHo: KoHo cancels,
    // so station k lies (10 - k) / 10 of the way from EmProfile to the edge.
    auto p = testing::BaseProject();
    p->LayerCount = 2;
    p->Layers[0].Thickness = 2.25;
    p->Layers[1] = testing::UserLayer(12.75, 65, 30, 95, 55, 0.22, 105);
    const AnalysisOutcome out = Run(*p);
    ASSERT_TRUE(out.Completed()) << out.StopMessage.text;
    // Without this difference the test would pass even if KoHo failed to cancel between the
    // layers.
    EXPECT_NE(p->Layers[0].KoHo, p->Layers[1].KoHo);
    for (int i = 0; i <= out.LastPoint; ++i)
        for (int k = 1; k <= 9; ++k)
            EXPECT_NEAR(p->FStationProfiles[i][k],
                        p->EmProfile[i] + (10.0 - k) / 10 * (p->FEdgeProfile[i] - p->EmProfile[i]), 1e-11);
    // The English grid is uniform and the constant suction stands on it.
    EXPECT_EQ(out.LastPoint, 91);  // 9 ft plus one step for the boundary inserted at 2.25 ft
    // Depths are in centimetres even for an English project. A step of 3.048 cm is 0.1 ft, so
    // point 90 lies at 9 ft and point 91 one step below it. The suction head falls by the depth
    // itself, starting from 3.8 pF at the surface.
    for (int i = 0; i <= out.LastPoint; ++i) {
        EXPECT_EQ(p->PointDepth[i], 3.048 * i);
        EXPECT_EQ(p->EqProfile[i], std::log10(std::pow(10.0, 3.8) - 3.048 * i));
    }
}

// Runs one project from dry to wet, then turns it round. The first run must report a swell with
// positive Ym, the second a shrink with negative Ym.
TEST_F(AnalysisFixture, GoverningMovement) {
    auto p = testing::BaseProject();
    ASSERT_TRUE(Run(*p).Completed());
    EXPECT_EQ(p->IsSwell, 1);
    EXPECT_GT(p->Ym[0], 0);
    EXPECT_EQ(p->DeltaZ[0], 0);

    p->ISuctionType = WetEnvelope;
    p->IDWSuction = 2.9;
    p->FSuctionType = DryEnvelope;
    p->FDDSuction = 4.5;
    // UserEmEdge stays at 8, so an EmUsed of 9 proves that shrink takes the center value.
    p->UserEmCenter = 9;
    ASSERT_TRUE(Run(*p).Completed());
    EXPECT_EQ(p->IsSwell, 0);
    EXPECT_EQ(p->EmUsed, 9);
    EXPECT_LT(p->Ym[0], 0);
    for (int k = 1; k <= 10; ++k) EXPECT_GE(p->Ym[k], p->Ym[k - 1]);  // dies out towards Em
    EXPECT_EQ(p->Ym[10], 0);
}

// When EmProfile is the initial edge profile there is no suction difference between the slab edge
// and Em, so the initial gradient is exactly zero and all eleven columns are equal.
TEST_F(AnalysisFixture, EmProfileFromTheInitialEdgeLeavesTheInitialStateFlat) {
    auto p = testing::BaseProject();
    p->EmFSuctionType = EmInitialProfile;
    const AnalysisOutcome out = Run(*p);
    ASSERT_TRUE(out.Completed());
    for (int i = 0; i <= out.LastPoint; ++i) {
        EXPECT_EQ(p->EmProfile[i], p->IEdgeProfile[i]);
        EXPECT_EQ(p->IVx[i], 0);
        for (int k = 0; k < kStations; ++k) EXPECT_EQ(p->IStationProfiles[i][k], p->IEdgeProfile[i]);
    }
}

TEST_F(AnalysisFixture, TreeAtTheSlabEdgeWithAHorizontalBarrierAppliesAtTheEdge) {
    auto p = testing::BaseProject();
    p->BHorLength = 2;
    p->ISuctionType = TreeEnvelope;
    p->ITreeSuction = 5.0, p->ITreeDepth = 3, p->ITreeDist = 0;
    // The 99 is a marker: finding it unchanged after the run shows that the additional profile was
    // not written, while the tree suction of 5.0 shows up in the edge profile instead.
    for (double& v : p->IAddProfile) v = 99;  // not read
    const AnalysisOutcome out = Run(*p);
    ASSERT_TRUE(out.Completed()) << out.StopMessage.text;
    EXPECT_EQ(p->IEdgeProfile[0], 5.0);
    EXPECT_EQ(p->IAddProfile[0], 99);
    // The gradient is spread over the full Em of 8 ft, turned into centimetres by 12 x 2.54, and
    // not over the 6 ft that remain beyond the barrier.
    for (int i = 0; i <= out.LastPoint; ++i)
        EXPECT_NEAR(p->IVx[i],
                    p->Layers[0].KoHo / (8 * 12 * 2.54) *
                        std::log(std::pow(10.0, p->EmProfile[i]) / std::pow(10.0, p->IEdgeProfile[i])),
                    1e-18);
    EXPECT_EQ(p->StationX[0], 6);  // the final state still sits at the barrier's end
}

// Both states are dry at 4.5 pF, so no movement arises and EmUsed is not set by the run. Zero
// movement counts as swell. The zero EmUsed is reported once for each state's gradient, yet the
// run still completes.
TEST_F(AnalysisFixture, IdenticalProfilesGiveNoMovementAndReportTheZeroEm) {
    auto p = testing::BaseProject();
    p->FSuctionType = DryEnvelope;
    p->FDDSuction = 4.5;
    const AnalysisOutcome out = Run(*p);
    ASSERT_TRUE(out.Completed());
    EXPECT_EQ(p->EmUsed, 0);  // left as it was
    EXPECT_EQ(p->IsSwell, 1);
    for (int k = 0; k < kStations; ++k) EXPECT_EQ(p->Ym[k], 0);
    ASSERT_EQ(sink.messages.size(), 2u);  // initial and final gradient
    for (const Message& m : sink.messages) {
        EXPECT_EQ(m.title, "Analysis Error ( 1 -  11 )");
        EXPECT_EQ(m.icon, MessageIcon::Critical);
    }

    // With an EmUsed left from an earlier run nothing is reported.
    sink.messages.clear();
    // EmUsed survives in the project from run to run when there is no movement, so whether the
    // messages appear depends on what the project held before.
    p->EmUsed = 5;
    ASSERT_TRUE(Run(*p).Completed());
    EXPECT_EQ(p->EmUsed, 5);
    EXPECT_TRUE(sink.messages.empty());
}

// Each block builds its own project, so one stop cannot influence the next. A broken input rule
// gives InputStopped with the field and page to go to; failures found later in the calculation
// give Stopped with a message.
TEST_F(AnalysisFixture, Stops) {
    {
        SCOPED_TRACE("horizontal barrier as long as Em");
        auto p = testing::BaseProject();
        p->BHorLength = 8;
        const AnalysisOutcome out = Run(*p);
        EXPECT_EQ(out.Status, AnalysisStatus::InputStopped);
        ASSERT_TRUE(out.Failure.has_value());
        EXPECT_EQ(out.Failure->field, "txtBHorLength");
        EXPECT_EQ(out.Failure->page, 3);
        EXPECT_EQ(out.Failure->Message(),
                  "Horizontal Barrier length must be :\r   1. Greater than or equal to 0\r   2. Less than Em");
        EXPECT_EQ(out.StopMessage.title, "Input Error!");
        // The limit is strict: 8 against an Em of 8 stops, while 7.9 runs, and the same project
        // can be run again after a stop.
        p->BHorLength = 7.9;
        EXPECT_TRUE(Run(*p).Completed());
    }
    {
        SCOPED_TRACE("no chart table installed");
        auto p = testing::BaseProject();
        p->EmOption = EmPTI2nd;
        const AnalysisOutcome out = Run(*p);
        EXPECT_EQ(out.Status, AnalysisStatus::Stopped);
        EXPECT_EQ(out.StopMessage.title, "Em Not Available");
    }
    {
        SCOPED_TRACE("negative alpha");
        auto p = testing::BaseProject();
        p->Layers[0].Gamma100 = 1.0;  // GammaHMean 0.5: alpha below 0
        const AnalysisOutcome out = Run(*p);
        EXPECT_EQ(out.Status, AnalysisStatus::Stopped);
        // The message counts layers from 1, so Layers[0] is named as Layer 1.
        EXPECT_NE(out.StopMessage.text.find("Layer 1"), std::string::npos) << out.StopMessage.text;
    }
    {
        SCOPED_TRACE("S of 0");
        auto p = testing::BaseProject();
        p->Layers[0] = testing::UserLayer(15, 88, 86, 100, 40, 0.2, 100);  // S exactly 0
        const AnalysisOutcome out = Run(*p);
        EXPECT_EQ(out.Status, AnalysisStatus::Stopped);
        EXPECT_NE(out.StopMessage.text.find("Layer 1"), std::string::npos) << out.StopMessage.text;
    }
    {
        SCOPED_TRACE("overflowing suction");
        auto p = testing::BaseProject();
        p->ISuctionType = MeasuredEnvelope;
        p->IMPoints.Count = 2;
        p->IMPoints.Depth[1] = 5;
        // A double ends near 1.8e308, so 10^400 becomes infinity. The status is Stopped rather
        // than InputStopped, so the run itself has to notice the value.
        p->IMPoints.Suction[0] = 400;  // outside every rule: 10^400 overflows
        p->IMPoints.Suction[1] = 4;
        const AnalysisOutcome out = Run(*p);
        EXPECT_EQ(out.Status, AnalysisStatus::Stopped);
        EXPECT_NE(out.StopMessage.text.find("not a finite number"), std::string::npos) << out.StopMessage.text;
    }
}

TEST_F(AnalysisFixture, FailedGridIsReportedAndStopsTheRun) {
    // 1100 cm below a constant suction of 3.0 pF: the suction head is not positive.
    auto p = testing::BaseProject();
    // A suction of 3.0 pF is a head of 1000 cm, and 1000 - 1100 is -100, which has no logarithm.
    // The layer is 1500 cm thick, so the depth of 1100 cm still lies within the soil.
    p->Units = Metric;
    p->Layers[0].Thickness = 1500;
    p->EqSuction = 3.0;
    p->DepthEqSuction = 1100;
    p->UserEmCenter = p->UserEmEdge = 250;
    const AnalysisOutcome out = Run(*p);
    EXPECT_EQ(out.Status, AnalysisStatus::Stopped);
    EXPECT_NE(out.StopMessage.text.find("depth grid could not be built"), std::string::npos);
    // The check must be fatal, because the next line reads the first message. There, rfind from
    // position 0 tests only whether the title begins with the given text.
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages[0].title.rfind("Analysis Error ( 2 - ", 0), 0u);
}

TEST_F(AnalysisFixture, IndependentCheckOfTheEdgeMovement) {
    // Ym[0] computed from the formulas by tests/core/hand/independent_ym.py
    // (Python, written apart from this code); values as it prints them.
    struct Case {
        const char* name;
        std::unique_ptr<Project> p;
        int n;
        double ym;
    };
    // A Case owns its project through a unique_ptr and cannot be copied, so the cases are moved in
    // one by one instead of standing in an initializer list.
    std::vector<Case> cases;
    {
        auto p = testing::BaseProject();
        p->Units = Metric;
        p->Layers[0] = testing::UserLayer(400, 60, 25, 90, 50, 0.15, 16);
        p->EqSuction = 3.8;
        p->DepthEqSuction = 300;
        p->UserEmCenter = 150;
        p->UserEmEdge = 120;
        // Point 60 at 300 cm corresponds to a metric step of 5 cm.
        cases.push_back({"A metric one-layer swell", std::move(p), 60, 9.14215416488993});
    }
    {
        auto p = testing::BaseProject();
        p->LayerCount = 2;
        p->Layers[0] = testing::UserLayer(2.25, 45, 20, 85, 35, 0.18, 100);
        p->Layers[0].Gamma100PTI = 1;
        p->Layers[1] = testing::UserLayer(10, 65, 30, 95, 55, 0.22, 105);
        p->Layers[1].KoWetting = 0.6;
        p->Layers[1].KoDrying = 0.4;
        p->EqSuction = 3.9;
        // Neither 8.05 ft nor the layer boundary at 2.25 ft falls on a 0.1 ft step, so this case
        // exercises both kinds of uneven depth in a shrink.
        p->DepthEqSuction = 8.05;
        p->ISuctionType = WetEnvelope;
        p->IDWSuction = 2.9;
        p->FSuctionType = DryEnvelope;
        p->FDDSuction = 4.6;
        p->UserEmCenter = 9;
        p->UserEmEdge = 5;
        cases.push_back({"B English two-layer shrink, boundary off the grid", std::move(p), 81,
                         -7.7160682187064475});
    }
    {
        auto p = testing::BaseProject();
        p->Layers[0] = testing::UserLayer(15, 55, 22, 88, 45, 0.16, 98);
        p->Layers[0].Gamma100PTI = 1;
        p->EqSuction = 3.6;
        p->DepthEqSuction = 7;
        p->ISuctionType = ConstantEnvelope;
        p->FSuctionType = WetEnvelope;
        p->FDWSuction = 2.8;
        p->FVerBarrier = 1;
        // The barrier ends between the grid depths of 2.4 ft and 2.5 ft, and it is switched on for
        // the final state.
        p->BVerDepth = 2.45;
        p->BHorLength = 2;
        p->EmFSuctionType = EmInitialProfile;
        p->UserEmCenter = 8;
        p->UserEmEdge = 6;
        cases.push_back({"C horizontal and vertical barrier", std::move(p), 70, 0.18952843621258667});
    }
    // Run writes its results into the project, so the cases are taken by a reference that can
    // change, and their projects are read again after the loop.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisOutcome out = Run(*c.p);
        ASSERT_TRUE(out.Completed()) << out.StopMessage.text;
        EXPECT_EQ(out.LastPoint, c.n);
        EXPECT_NEAR(c.p->Ym[0], c.ym, 1e-10);
    }
    EXPECT_EQ(cases[1].p->IsSwell, 0);
    // Case C swells, so EmUsed comes from UserEmEdge, 6, and not from UserEmCenter, 8.
    EXPECT_EQ(cases[2].p->EmUsed, 6);
    EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace morvik
