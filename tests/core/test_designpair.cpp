// Both design cases of a project (ComputeDesignPair): the counterpart is the
// project analysed with its final envelope changed by hand, on the shipped
// examples and on a table of generated projects; a counterpart that fails
// says why; the project's own results stay exactly as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/designpair.h"
#include "analysis/runanalysis.h"
#include "analysis/sweep.h"
#include "engine_test_util.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using testing::FakeLibrary;
using testing::UserLayer;

// The chart stand-in: gamma_0 0.05 and every Em chart 9 ft centre / 5 ft edge.
LookupLibrary Library() {
    LookupLibrary lib = FakeLibrary();
    testing::FakeCharts& c = testing::Charts();
    c.emPTICenter = c.tmiCenter = c.udCenter = 9;
    c.emPTIEdge = c.tmiEdge = c.udEdge = 5;
    return lib;
}

// Every result of an analysis, byte for byte.
std::vector<unsigned char> ResultBytes(const Project& p) {
    std::vector<unsigned char> out;
    auto add = [&](const void* v, size_t size) {
        const auto* b = static_cast<const unsigned char*>(v);
        out.insert(out.end(), b, b + size);
    };
    add(&p.LastPoint, sizeof p.LastPoint);
    for (const double* v : {p.PointDepth, p.EqProfile, p.IEdgeProfile, p.FEdgeProfile, p.IAddProfile, p.FAddProfile,
                            p.EmProfile, p.IVx, p.FVx, p.DeltaZ})
        add(v, sizeof(double) * kMaxPoints);
    add(p.IStationProfiles, sizeof p.IStationProfiles);
    add(p.FStationProfiles, sizeof p.FStationProfiles);
    add(p.StationX, sizeof p.StationX);
    add(p.Ym, sizeof p.Ym);
    for (double v : {p.EmUsed, p.EmCenter, p.EmEdge, p.EmCenterTMI, p.EmEdgeTMI, p.EmCenterUD, p.EmEdgeUD})
        add(&v, sizeof v);
    add(&p.IsSwell, sizeof p.IsSwell);
    add(&p.FSuctionType, sizeof p.FSuctionType);
    for (const SoilLayer& l : p.Layers) {
        for (double v : {l.PIfc, l.LLfc, l.CoarseFactor, l.GammaHMean, l.GammaHSwell, l.GammaHShrink, l.S, l.AlphaMean,
                         l.AlphaSwell, l.AlphaShrink, l.P, l.KoHo, l.Gamma100})
            add(&v, sizeof v);
        add(&l.ZoneChart, sizeof l.ZoneChart);
    }
    return out;
}

double LessBarrier(const Project& p, double em) { return p.BHorLength > 0 ? em - p.BHorLength : em; }

bool Moves(const Project& q) {
    for (int i = 0; i <= q.LastPoint; ++i)
        if (std::fabs(q.IEdgeProfile[i] - q.FEdgeProfile[i]) > 1e-5) return true;
    return false;
}

// Checks the pair of `inputs` (a project as read, no results) against an
// analysis of the same inputs with FSuctionType changed by hand. Returns the
// counterpart's row for more checks; false when the own analysis fails.
bool CheckPair(const Project& inputs, const LookupLibrary& lib, DesignRow* counterpartRow = nullptr) {
    auto p = std::make_unique<Project>(inputs);
    const AnalysisRun own = PerformAnalysis(*p, lib);
    if (!own.Completed()) return false;
    const std::vector<unsigned char> before = ResultBytes(*p);

    ComputeDesignPair(*p, lib);
    EXPECT_EQ(ResultBytes(*p), before) << "the project's own results changed";
    EXPECT_TRUE(p->Design.Computed);

    const DesignCase ownCase = p->IsSwell == 1 ? EdgeLift : CentreLift;
    const DesignCase other = ownCase == EdgeLift ? CentreLift : EdgeLift;
    const DesignRow& o = p->Design.Rows[ownCase];
    const DesignRow& c = p->Design.Rows[other];
    EXPECT_TRUE(o.Own);
    EXPECT_FALSE(c.Own);
    EXPECT_EQ(o.Envelope, inputs.FSuctionType);
    EXPECT_EQ(o.YmCm, p->Ym[0]);
    EXPECT_EQ(o.Em, Moves(*p) ? LessBarrier(*p, p->EmUsed)
                              : LessBarrier(*p, ownCase == EdgeLift ? p->EmEdge : p->EmCenter));

    // By hand: the same inputs, the final envelope changed.
    auto hand = std::make_unique<Project>(inputs);
    hand->FSuctionType = ownCase == EdgeLift ? DryEnvelope : WetEnvelope;
    EXPECT_EQ(c.Envelope, hand->FSuctionType);
    const AnalysisRun run = PerformAnalysis(*hand, lib);
    if (run.Status == RunStatus::InputFailed) {
        EXPECT_EQ(c.Status, DesignStatus::InputFailed);
        EXPECT_EQ(c.Note, run.Failure->Message());
    } else if (run.Status == RunStatus::Stopped) {
        EXPECT_EQ(c.Status, DesignStatus::Stopped);
        EXPECT_NE(c.Note.find(run.StopMessage.text), std::string::npos) << c.Note;
    } else if (!Moves(*hand)) {
        EXPECT_EQ(c.Status, DesignStatus::NoMovement);
        EXPECT_EQ(c.YmCm, 0);
        EXPECT_EQ(c.Em, LessBarrier(*hand, other == EdgeLift ? hand->EmEdge : hand->EmCenter));
        EXPECT_EQ(c.Note, std::string("no movement \u2014 the initial profile is already the ") +
                              (other == EdgeLift ? "wet" : "dry") + " design envelope");
    } else {
        EXPECT_EQ(c.YmCm, hand->Ym[0]);
        EXPECT_EQ(c.Em, LessBarrier(*hand, hand->EmUsed));
        EXPECT_EQ(c.IsSwell, hand->IsSwell);
        EXPECT_EQ(c.Status, (hand->IsSwell == 1) == (other == EdgeLift) ? DesignStatus::Ok
                                                                         : DesignStatus::OtherMovement);
    }
    if (counterpartRow) *counterpartRow = c;
    return true;
}

TEST(DesignPair, BundledExamplesMatchAnAnalysisWithTheFinalEnvelopeChangedByHand) {
    const LookupLibrary lib = Library();
    const fs::path examples = fs::path(MORVIK_SOURCE_DIR) / "examples";
    int seen = 0;
    for (const auto& e : fs::directory_iterator(examples)) {
        if (e.path().extension() != ".mvk") continue;
        SCOPED_TRACE(e.path().string());
        auto p = std::make_unique<Project>();
        MessageSink sink;
        ASSERT_FALSE(ReadProjectFile(e.path().string(), SectionWhole, *p, sink, OnFailure::DiscardProject).error);
        ASSERT_TRUE(CheckPair(*p, lib));

        // The sweep over the final envelope gives the same numbers.
        SweepPlan plan;
        plan.Axes.resize(1);
        ASSERT_FALSE(ParseSweepAxis("FSuctionType=0,1", plan.Axes[0]));
        auto analysed = std::make_unique<Project>(*p);
        ASSERT_TRUE(PerformAnalysis(*analysed, lib).Completed());
        ComputeDesignPair(*analysed, lib);
        const DesignCase other = analysed->IsSwell == 1 ? CentreLift : EdgeLift;
        const DesignRow& c = analysed->Design.Rows[other];
        auto scratch = std::make_unique<Project>();
        const SweepRow row = RunSweepCombination(plan, other == CentreLift ? 0 : 1, *p, lib, *scratch);
        if (c.Status == DesignStatus::Ok || c.Status == DesignStatus::OtherMovement) {
            ASSERT_EQ(row.Status, RunStatus::Completed);
            EXPECT_EQ(c.YmCm, row.YmCm);
            EXPECT_EQ(c.Em, LessBarrier(*p, row.EmUsed));
        }
        ++seen;
    }
    EXPECT_GE(seen, 5);
}

// English or metric, one project of two layers that passes the input rules,
// initial constant suction (so every final envelope moves), user Em.
std::unique_ptr<Project> Generated(bool english, int16_t finalKind) {
    auto p = std::make_unique<Project>();
    const double L = english ? 1 : 30.48;  // a length in feet, in the project's unit
    const double W = english ? 1 : 0.157087;
    p->Units = english ? English : Metric;
    p->LayerCount = 2;
    p->Layers[0] = UserLayer(4 * L, 55, 22, 85, 45, 0.18, 100 * W);
    p->Layers[1] = UserLayer(8 * L, 45, 20, 75, 35, 0.12, 110 * W);
    p->EqSuction = 3.8;
    p->DepthEqSuction = 9 * L;
    p->ISuctionType = ConstantEnvelope;
    p->IDDSuction = 4.5, p->IDWSuction = 2.9;
    p->FSuctionType = finalKind;
    p->FDDSuction = 4.4, p->FDWSuction = 2.8;
    p->FTreeSuction = 4.6, p->FTreeDepth = 3 * L, p->FTreeDist = 2 * L;
    p->FFBSuction = 2.6, p->FFBDepth = 2 * L, p->FFBDist = 1 * L;
    p->IMPoints.Count = 2;
    p->FMPoints.Count = 3;
    p->FMPoints.Depth[0] = 0, p->FMPoints.Suction[0] = 4.3;
    p->FMPoints.Depth[1] = 4 * L, p->FMPoints.Suction[1] = 4.0;
    p->FMPoints.Depth[2] = 9 * L, p->FMPoints.Suction[2] = 3.8;
    p->EmFSuctionType = EmConstantProfile;
    p->EmOption = EmUserInput;
    p->UserEmCenter = 8 * L, p->UserEmEdge = 4 * L;
    return p;
}

TEST(DesignPair, GeneratedProjectsMatchAnAnalysisWithTheFinalEnvelopeChangedByHand) {
    const LookupLibrary lib = Library();
    struct Variant {
        const char* name;
        std::function<void(Project&, double L)> change;
    };
    const Variant variants[] = {
        {"as built", [](Project&, double) {}},
        {"horizontal barrier", [](Project& p, double L) { p.BHorLength = 1.5 * L; }},
        {"vertical barrier both states",
         [](Project& p, double L) { p.BVerDepth = 2 * L, p.IVerBarrier = 1, p.FVerBarrier = 1; }},
        {"vertical barrier final state only", [](Project& p, double L) { p.BVerDepth = 3 * L, p.FVerBarrier = 1; }},
        {"initial dry, same dry suction",  // the dry counterpart repeats the initial profile
         [](Project& p, double) { p.ISuctionType = DryEnvelope, p.IDDSuction = p.FDDSuction; }},
        {"initial wet, same wet suction",
         [](Project& p, double) { p.ISuctionType = WetEnvelope, p.IDWSuction = p.FDWSuction; }},
        {"initial dry, wetter dry suction", [](Project& p, double) { p.ISuctionType = DryEnvelope, p.IDDSuction = 4.6; }},
        {"tree under the slab", [](Project& p, double L) { p.FTreeDist = -2 * L; }},
        {"Em from the PTI 3rd edition charts", [](Project& p, double) { p.EmOption = EmPTI3rd; }},
        {"Em profile from the final state", [](Project& p, double) { p.EmFSuctionType = EmFinalProfile; }},
    };
    int checked = 0, noMovement = 0, otherMovement = 0;
    for (const bool english : {true, false}) {
        for (int16_t kind = DryEnvelope; kind <= MeasuredEnvelope; ++kind) {
            for (const Variant& v : variants) {
                SCOPED_TRACE(std::string(english ? "English, " : "metric, ") + "final " + EnvelopeName(kind) + ", " +
                             v.name);
                auto p = Generated(english, kind);
                v.change(*p, english ? 1 : 30.48);
                DesignRow c;
                if (!CheckPair(*p, lib, &c)) continue;  // the own analysis fails (e.g. tree over the barrier)
                ++checked;
                noMovement += c.Status == DesignStatus::NoMovement;
                otherMovement += c.Status == DesignStatus::OtherMovement;
            }
        }
    }
    EXPECT_GE(checked, 100);
    EXPECT_GT(noMovement, 0);
}

TEST(DesignPair, CounterpartThatFailsARuleSaysWhyAndTheOwnCaseStands) {
    const LookupLibrary lib = Library();
    auto p = Generated(true, DryEnvelope);  // constant to dry: shrink, centre lift
    p->FDWSuction = 4.0;                    // not below the constant suction: no wet envelope
    ASSERT_TRUE(CheckPair(*p, lib));

    ASSERT_TRUE(PerformAnalysis(*p, lib).Completed());
    const DesignPairRun run = ComputeDesignPair(*p, lib);
    ASSERT_EQ(run.Status, RunStatus::InputFailed);
    const DesignRow& own = p->Design.Rows[CentreLift];
    const DesignRow& edge = p->Design.Rows[EdgeLift];
    EXPECT_EQ(own.Status, DesignStatus::Ok);
    EXPECT_EQ(own.YmCm, p->Ym[0]);
    EXPECT_LT(own.YmCm, 0);
    EXPECT_EQ(edge.Status, DesignStatus::InputFailed);
    EXPECT_EQ(edge.Envelope, WetEnvelope);
    EXPECT_FALSE(DesignRowHasValues(edge));
    EXPECT_EQ(edge.Note, run.Failure->Message());
    EXPECT_NE(edge.Note.find("Wet"), std::string::npos) << edge.Note;
    EXPECT_EQ(DesignStatusText(edge), edge.Note);
}

TEST(DesignPair, CounterpartStoppedByTheRunSaysWhy) {
    // A 5 ft horizontal barrier is shorter than the centre-lift Em (8 ft) of
    // the own shrink but not than the edge-lift Em (4 ft) of the wet
    // counterpart: the run stops that one on its barrier rule.
    const LookupLibrary lib = Library();
    auto p = Generated(true, DryEnvelope);
    p->BHorLength = 5;
    ASSERT_TRUE(CheckPair(*p, lib));
    ASSERT_TRUE(PerformAnalysis(*p, lib).Completed());
    ASSERT_EQ(p->IsSwell, 0);
    const DesignPairRun run = ComputeDesignPair(*p, lib);
    ASSERT_EQ(run.Status, RunStatus::InputFailed);
    EXPECT_EQ(run.Failure->rule, 44);
    EXPECT_EQ(p->Design.Rows[CentreLift].Status, DesignStatus::Ok);
    EXPECT_DOUBLE_EQ(p->Design.Rows[CentreLift].Em, 3);  // 8 ft less the barrier
    EXPECT_EQ(p->Design.Rows[EdgeLift].Status, DesignStatus::InputFailed);
    EXPECT_NE(p->Design.Rows[EdgeLift].Note.find("Horizontal Barrier length must be"), std::string::npos);
}

TEST(DesignPair, DegenerateCounterpartsAreResults) {
    const LookupLibrary lib = Library();
    // Starts from the dry design envelope and ends wet: no centre lift.
    auto p = Generated(true, WetEnvelope);
    p->ISuctionType = DryEnvelope, p->IDDSuction = p->FDDSuction;
    ASSERT_TRUE(PerformAnalysis(*p, lib).Completed());
    const DesignPairRun run = ComputeDesignPair(*p, lib);
    EXPECT_EQ(run.Status, RunStatus::Completed);
    EXPECT_TRUE(run.Messages.messages.empty());  // no "critical error" about a zero Em
    const DesignRow& centre = p->Design.Rows[CentreLift];
    EXPECT_EQ(centre.Status, DesignStatus::NoMovement);
    EXPECT_EQ(centre.YmCm, 0);
    EXPECT_EQ(centre.Em, 8);  // the centre-lift Em the method gives
    EXPECT_EQ(DesignStatusText(centre), "no movement \u2014 the initial profile is already the dry design envelope");

    // A final dry envelope that still wets the soil: no centre lift, shown as computed.
    auto q = Generated(true, DryEnvelope);
    q->FDDSuction = 3.9, q->ISuctionType = DryEnvelope, q->IDDSuction = 4.6;
    ASSERT_TRUE(PerformAnalysis(*q, lib).Completed());
    ASSERT_EQ(q->IsSwell, 1);
    ComputeDesignPair(*q, lib);
    const DesignRow& c = q->Design.Rows[CentreLift];
    EXPECT_EQ(c.Status, DesignStatus::OtherMovement);
    EXPECT_GT(c.YmCm, 0);
    EXPECT_EQ(c.Note, "this condition gives no centre lift: the final envelope gives swell (edge lift)");
}

TEST(DesignPair, ACompletedAnalysisClearsAnEarlierPair) {
    const LookupLibrary lib = Library();
    auto p = Generated(false, WetEnvelope);
    ASSERT_TRUE(PerformAnalysis(*p, lib).Completed());
    ComputeDesignPair(*p, lib);
    ASSERT_TRUE(p->Design.Computed);
    p->FDWSuction = 2.7;
    ASSERT_TRUE(PerformAnalysis(*p, lib).Completed());
    EXPECT_FALSE(p->Design.Computed);
}

TEST(DesignPair, TextsAndUnits) {
    auto p = Generated(false, WetEnvelope);
    p->IsSwell = 1;
    DesignRow r;
    r.Em = 121.92, r.YmCm = -2.54;
    EXPECT_DOUBLE_EQ(DesignEmFt(*p, r), 4);
    EXPECT_DOUBLE_EQ(DesignEmCm(*p, r), 121.92);
    EXPECT_DOUBLE_EQ(DesignYmIn(r), 1);
    EXPECT_DOUBLE_EQ(DesignYmCm(r), 2.54);
    EXPECT_EQ(DesignCounterpartText(*p),
              "Edge lift: this project's own analysis. Centre lift: the same project with the final envelope "
              "replaced by the Default Dry Design Envelope (surface suction 4.40 pF), everything else as entered.");
    p->Units = English;
    EXPECT_DOUBLE_EQ(DesignEmCm(*p, r), 121.92 * 30.48);
}

}  // namespace
}  // namespace morvik
