// Result tables of the output screen: exact text for hand-filled results.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "analysis/resulttables.h"

namespace morvik {
namespace {

// Writes the gaps of an expected row as counted blanks, so a shifted column shows up as a wrong
// number and not as a hard-to-see space.
std::string Sp(int n) { return std::string(n, ' '); }

// English swell results: a user-gamma layer and a chart layer, three depth
// points, stations every 0.8 ft across Em = 8 ft, final constant profile.
std::unique_ptr<Project> EnglishSwell() {
    auto p = std::make_unique<Project>();
    p->Units = English;
    p->LayerCount = 2;
    SoilLayer& a = p->Layers[0];
    // Option 0 makes this the layer whose determination row reads USER INPUT GAMMA 100. The second
    // layer takes option 1 and prints chart columns instead, so one project covers both kinds of
    // row.
    a.LL = 50, a.PL = 20, a.Per200 = 80, a.Per2mic = 40, a.Gamma100Option = 0;
    a.Gamma100 = 0.2, a.GammaHMean = 0.1, a.GammaHShrink = 0.1, a.GammaHSwell = 0.1;
    a.AlphaMean = 0.0033895860, a.AlphaShrink = 0.0033895860, a.AlphaSwell = 0.0033895860;
    a.P = 0.00051454, a.KoHo = 0.00022347, a.S = -10.553, a.CoarseFactor = 1;
    SoilLayer& b = p->Layers[1];
    b.LL = 60, b.PL = 24, b.Per200 = 90, b.Per2mic = 30, b.Gamma100Option = 1, b.ZoneChart = 2;
    // The stored values agree with each other: 0.1234 x 33.33 % gives the mean 0.041133, and
    // multiplying that by exp(-0.041133) or exp(0.041133) gives the shrink and swell values. The
    // tables print what is stored here; no calculation runs first.
    b.Gamma100 = 0.1234, b.GammaHMean = 0.041133, b.GammaHShrink = 0.03948, b.GammaHSwell = 0.04286;
    b.AlphaMean = 0.00431, b.AlphaShrink = 0.00433, b.AlphaSwell = 0.00478;
    b.P = 0.0012345, b.KoHo = 0.00053614, b.S = -12.3456, b.CoarseFactor = 0.88122;

    p->ISuctionType = DryEnvelope;
    p->FSuctionType = ConstantEnvelope;
    p->IsSwell = 1;
    p->EmUsed = 8;
    // Movements are held in centimetres even in an English project: 2.54 prints as 1.00 in, and
    // each step of 0.254 is a tenth of an inch.
    const double ym[kStations] = {2.54, 2.286, 2.032, 1.778, 1.524, 1.27, 1.016, 0.762, 0.508, 0.254, 0};
    for (int i = 0; i < kStations; ++i) {
        // StationX counts down from Em while the headings count up from the slab edge: station 3
        // holds 5.6 and is headed 8 - 5.6 = 2.4 ft.
        p->StationX[i] = 8 - 0.8 * i;
        p->Ym[i] = ym[i];
    }
    // An exact zero, so that rounding in the 0.8 steps cannot leave a remainder at the last
    // station.
    p->StationX[10] = 0;
    // The index of the last depth point, not a count: 2 gives three rows.
    p->LastPoint = 2;
    // Depths and layer movements are in centimetres too, so 3.048 shows as 0.1 ft and 0.127 as
    // 0.0500 in.
    const double depth[] = {0, 3.048, 6.096}, ie[] = {4.5, 4.4, 4.3}, eq[] = {3.8, 3.79, 3.78},
                 dz[] = {0, 0.254, 0.127};
    for (int k = 0; k < 3; ++k) {
        p->PointDepth[k] = depth[k];
        p->IEdgeProfile[k] = ie[k];
        p->EqProfile[k] = eq[k];
        p->FEdgeProfile[k] = 9.9;  // not shown: the final profile is the constant one
        p->DeltaZ[k] = dz[k];
        // A flat 4 makes the three cells changed below stand out. The first index is the depth
        // point and the second the station, so a swapped pair would move them.
        for (int i = 0; i < kStations; ++i) p->IStationProfiles[k][i] = p->FStationProfiles[k][i] = 4;
    }
    p->IStationProfiles[0][0] = 4.5;
    p->IStationProfiles[0][10] = 3.8;
    p->FStationProfiles[2][5] = 3.1236;
    return p;
}

// Metric shrink results: a 60 cm horizontal barrier, final tree 30 cm out.
std::unique_ptr<Project> MetricShrink() {
    auto p = std::make_unique<Project>();
    p->Units = Metric;
    p->LayerCount = 1;
    p->ISuctionType = DryEnvelope;
    p->FSuctionType = TreeEnvelope;
    // A tree distance above zero labels the extra final profile with the tree, although a barrier
    // is set too. The initial side has a dry envelope and is labelled by the barrier.
    p->FTreeDist = 30;
    p->BHorLength = 60;
    p->IsSwell = 0;
    // The barrier takes 60 of these 300 cm and leaves 240 cm, which the stations below divide into
    // ten steps of 24.
    p->EmUsed = 300;
    const double ym[kStations] = {-3.81, -3.429, -3.048, -2.667, -2.286, -1.905,
                                  -1.524, -1.143, -0.762, -0.381, 0};
    for (int i = 0; i < kStations; ++i) {
        p->StationX[i] = 240 - 24 * i;
        p->Ym[i] = ym[i];
    }
    p->LastPoint = 1;
    // Point 0 gets no depth here; the expected first row, which reads 0, counts on a new Project
    // starting with zero.
    p->PointDepth[1] = 5;
    p->IEdgeProfile[0] = 4.2, p->EqProfile[0] = 3.5, p->FEdgeProfile[0] = 4.6;
    p->DeltaZ[0] = -0.0123, p->IAddProfile[0] = 4.1, p->FAddProfile[0] = 4.7;
    p->IEdgeProfile[1] = 4.15, p->EqProfile[1] = 3.4, p->FEdgeProfile[1] = 4.55;
    p->DeltaZ[1] = -0.02, p->IAddProfile[1] = 4.05, p->FAddProfile[1] = 4.65;
    return p;
}

TEST(ResultTables, ShrinkSwellTab) {
    auto e = EnglishSwell();
    EXPECT_EQ(VolChangeText(*e), "Swell");
    EXPECT_EQ(VolChangeCMText(*e), "2.54 cm");
    EXPECT_EQ(VolChangeINText(*e), "1.00 in");
    EXPECT_EQ(MovementCaption(*e, 0), "Swell at Slab Edge");
    EXPECT_EQ(MovementCaption(*e, 1),
              "|--------------------------------------------  Swell at Distance X from edge of slab  "
              "--------------------------------------------|");
    EXPECT_EQ(MovementCaption(*e, 2), "Swell at Em");
    EXPECT_EQ(StationHeadFt(*e, 3), "2.4 ft");
    EXPECT_EQ(StationHeadCm(*e, 3), "73.2 cm");
    EXPECT_EQ(StationHeadFt(*e, 10), "8.0 ft");
    // Inches above, centimetres below. Each cell keeps a place for a sign, so the negative values
    // of the shrink case stay in the same columns.
    EXPECT_EQ(MovementTable(*e),
              " 1.000   0.900   0.800   0.700   0.600   0.500   0.400   0.300   0.200   0.100   0.000  \n"
              " 2.540   2.286   2.032   1.778   1.524   1.270   1.016   0.762   0.508   0.254   0.000  ");

    auto m = MetricShrink();
    EXPECT_EQ(VolChangeText(*m), "Shrink");
    EXPECT_EQ(VolChangeCMText(*m), "-3.81 cm");
    EXPECT_EQ(VolChangeINText(*m), "-1.50 in");
    EXPECT_EQ(MovementCaption(*m, 0), "Shrink at Slab Edge");
    // "Shrink" is one letter longer than "Swell", so the left run has one dash fewer and the
    // caption keeps its width.
    EXPECT_EQ(MovementCaption(*m, 1),
              "|-------------------------------------------  Shrink at Distance X from edge of slab  "
              "--------------------------------------------|");
    EXPECT_EQ(MovementCaption(*m, 2), "Shrink at Em");
    // With the barrier, station 0 is the slab edge and station 10 lies at Em - barrier.
    EXPECT_EQ(StationHeadCm(*m, 0), "0.0 cm");
    EXPECT_EQ(StationHeadCm(*m, 1), "24.0 cm");
    EXPECT_EQ(StationHeadFt(*m, 1), "0.8 ft");
    EXPECT_EQ(StationHeadCm(*m, 10), "240.0 cm");
    EXPECT_EQ(StationHeadFt(*m, 10), "7.9 ft");
    EXPECT_EQ(MovementTable(*m),
              "-1.500  -1.350  -1.200  -1.050  -0.900  -0.750  -0.600  -0.450  -0.300  -0.150   0.000  \n"
              "-3.810  -3.429  -3.048  -2.667  -2.286  -1.905  -1.524  -1.143  -0.762  -0.381   0.000  ");
}

TEST(ResultTables, NegativeBarrierCountsAsNone) {
    auto p = EnglishSwell();
    // Subtracting -2 as it stands would put station 0 at 8 + 2 - 8 = 2 ft instead of at the slab
    // edge.
    p->BHorLength = -2;
    EXPECT_DOUBLE_EQ(StationDistance(*p, 0), 0);
    EXPECT_DOUBLE_EQ(StationDistance(*p, 10), 8);
}

TEST(ResultTables, SoilInformationTab) {
    auto e = EnglishSwell();
    // Gammas and alphas are rounded to four decimals, P and KoHo to five, since 0.00051454 would
    // otherwise come down to a single digit.
    EXPECT_EQ(SoilParamsTable(*e),
              "   1" + Sp(3) + "  0.2000" + Sp(1) + "  0.1000" + Sp(1) + "  0.1000" + Sp(1) + "  0.1000" + Sp(3) +
                  "  0.0034" + Sp(1) + "  0.0034" + Sp(1) + "  0.0034" + Sp(3) + "  0.00051" + Sp(1) +
                  "  0.00022" + Sp(2) + "-10.5530" + "\n" +  //
                  "   2" + Sp(3) + "  0.1234" + Sp(1) + "  0.0411" + Sp(1) + "  0.0395" + Sp(1) + "  0.0429" +
                  Sp(3) + "  0.0043" + Sp(1) + "  0.0043" + Sp(1) + "  0.0048" + Sp(3) + "  0.00123" + Sp(1) +
                  "  0.00054" + Sp(2) + "-12.3456");
    // The second row follows from the inputs: 30 x 100 / 90 = 33.33, PI = 60 - 24 = 36, then 36 /
    // 33.33 = 1.08 and 60 / 33.33 = 1.80. The user-gamma row has its text in place of the chart
    // columns.
    EXPECT_EQ(GammaDeterminationTable(*e),
              "   1" + Sp(5) + " 50.00" + Sp(9) + "  30" + Sp(21) + "USER INPUT GAMMA 100" + Sp(24) + "  1.0000" +
                  "\n" +  //
                  "   2" + Sp(5) + " 33.33" + Sp(9) + "  36" + Sp(5) + "  1.08" + Sp(11) + "  60" + Sp(3) +
                  "  1.80" + Sp(8) + "   2" + Sp(3) + "  0.1234" + Sp(7) + "  0.8812");
    // Both kinds of line put the correction factor in the same column.
    const std::string t = GammaDeterminationTable(*e);
    const size_t nl = t.find('\n');
    // The left side is the length of the first row, the right side that of the second. Equality
    // also means that no newline follows the last row.
    EXPECT_EQ(nl, t.size() - nl - 1);
}

TEST(ResultTables, SuctionProfilesTab) {
    auto e = EnglishSwell();
    EXPECT_EQ(SuctionDepthHead(*e), "\nDepth\n(ft)");
    EXPECT_EQ(IAddLabel(*e), "");
    EXPECT_EQ(FAddLabel(*e), "");
    // Twelve blanks stand for a value seven wide and the gap of five after it.
    const std::string add = Sp(12);  // initial add column blank, final add column absent
    // The third suction column repeats the equilibrium values because the final envelope is
    // constant; a 9.900 here would mean that FEdgeProfile was read.
    EXPECT_EQ(SuctionProfilesTable(*e),
              "  0.0" + Sp(5) + "  4.500" + Sp(5) + "  3.800" + Sp(5) + "  3.800" + Sp(5) + "  0.0000" + Sp(5) +
                  add + "\n" +  //
                  "  0.1" + Sp(5) + "  4.400" + Sp(5) + "  3.790" + Sp(5) + "  3.790" + Sp(5) + "  0.1000" +
                  Sp(5) + add + "\n" +  //
                  "  0.2" + Sp(5) + "  4.300" + Sp(5) + "  3.780" + Sp(5) + "  3.780" + Sp(5) + "  0.0500" +
                  Sp(5) + add + "\n");

    auto m = MetricShrink();
    EXPECT_EQ(SuctionDepthHead(*m), "\nDepth\n(cm)");
    EXPECT_EQ(IAddLabel(*m), "Initial Suction Profile @ Barrier");
    EXPECT_EQ(FAddLabel(*m), "Final Suction Profile @ Tree");
    // Metric values go out unconverted, with depths as whole centimetres, and the final column now
    // comes from FEdgeProfile.
    EXPECT_EQ(SuctionProfilesTable(*m),
              "   0" + Sp(5) + "  4.200" + Sp(5) + "  3.500" + Sp(5) + "  4.600" + Sp(5) + " -0.0123" + Sp(5) +
                  "  4.100" + Sp(5) + "  4.700" + "\n" +  //
                  "   5" + Sp(5) + "  4.150" + Sp(5) + "  3.400" + Sp(5) + "  4.550" + Sp(5) + " -0.0200" +
                  Sp(5) + "  4.050" + Sp(5) + "  4.650" + "\n");
}

TEST(ResultTables, AddLabelsByEnvelopeKind) {
    struct Case {
        int16_t type;
        double bhor, tree, fb;
        const char* initial;
    };
    const Case cases[] = {
        {WetEnvelope, 30, 0, 0, "Initial Suction Profile @ Barrier"},
        {MeasuredEnvelope, 30, 0, 0, "Initial Suction Profile @ Barrier"},
        {ConstantEnvelope, 30, 0, 0, ""},
        {TreeEnvelope, 30, 0, 0, ""},  // a tree at the slab edge has no outer profile
        {TreeEnvelope, 0, 10, 0, "Initial Suction Profile @ Tree"},
        {TreeEnvelope, 0, -10, 0, ""},
        {FlowerBedEnvelope, 0, 0, 10, "Initial Suction Profile @ FlowerBed"},
        {DryEnvelope, 0, 10, 10, ""},
    };
    for (const Case& c : cases) {
        auto p = std::make_unique<Project>();
        // Both sides get the same inputs, so one expected text serves for the initial and the
        // final label.
        p->ISuctionType = p->FSuctionType = c.type;
        p->BHorLength = c.bhor;
        p->ITreeDist = p->FTreeDist = c.tree;
        p->IFBDist = p->FFBDist = c.fb;
        SCOPED_TRACE(c.initial);
        EXPECT_EQ(IAddLabel(*p), c.initial);
        // "Initial" has seven letters; what follows them is shared by both labels. An empty label
        // must stay empty and not become "Final".
        const std::string fin = c.initial[0] ? "Final" + std::string(c.initial + 7) : "";
        EXPECT_EQ(FAddLabel(*p), fin);
    }
}

TEST(ResultTables, StationTabs) {
    auto e = EnglishSwell();
    const std::string i = IStationTable(*e);
    EXPECT_EQ(i.substr(0, i.find('\n') + 1),
              "  0.0  " + std::string("  0.0  ") + " 4.500  " + " 4.000   4.000   4.000   4.000   4.000   4.000 "
              "  4.000   4.000   4.000  " + " 3.800  " + "\n");
    const std::string f = FStationTable(*e);
    // The table ends in a newline, so the search starts one character before it and finds the
    // newline that precedes the last row. The stored 3.1236 appears rounded as 3.124 at station 5.
    EXPECT_EQ(f.substr(f.rfind('\n', f.size() - 2) + 1),
              "  6.1    0.2   4.000   4.000   4.000   4.000   4.000   3.124   4.000   4.000   4.000   4.000   4.000  \n");
    EXPECT_EQ(std::count(f.begin(), f.end(), '\n'), 3);

    auto m = MetricShrink();
    const std::string mi = IStationTable(*m);
    // The feet column stays in a metric project: 5 / 30.48 = 0.16, shown as 0.2. Sixteen
    // characters end inside the first suction cell.
    EXPECT_EQ(mi.substr(mi.find('\n') + 1, 16), "   5    0.2   0.");
}

}  // namespace
}  // namespace morvik
