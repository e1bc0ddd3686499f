// The depth grid, the constant-suction profile and the small grid helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/units.h"
#include "profiles/depthgrid.h"

using namespace morvik;

namespace {

// Thicknesses are in the project's own unit: cm for Metric, feet for English. Each is appended
// through LayerCount, so the list must fit the Layers array.
std::unique_ptr<Project> Layers(int16_t units, std::initializer_list<double> thicknesses) {
    auto p = std::make_unique<Project>();
    p->Units = units;
    for (double t : thicknesses) p->Layers[p->LayerCount++].Thickness = t;
    return p;
}

// last is an index, not a count, so Z holds last + 1 points. A failed walk returns 0 and leaves Z
// with one element.
struct Walk {
    int16_t last = 0;
    std::vector<double> Z;  // points 0..last
    MessageSink sink;
};

// The default EqS of 4.0 stands for 10^4 cm of suction, well above the depths the grid cases use,
// so the suction limit stays out of their way.
Walk RunWalk(const Project& p, double DEqS, double EqS = 4.0) {
    Walk w;
    std::array<double, kMaxPoints> Hm{}, Z{};
    w.last = CalcEqProfile(p, Hm, Z, DEqS, EqS, w.sink);
    // Copying stops at last because the rest of the fixed array is still zero and would fail the
    // ordering check.
    w.Z.assign(Z.begin(), Z.begin() + w.last + 1);
    return w;
}

// The negated comparison rejects equal neighbours, such as a boundary entered twice, and NaN too.
bool StrictlyIncreasing(const std::vector<double>& z) {
    for (size_t k = 1; k < z.size(); ++k)
        if (!(z[k] > z[k - 1])) return false;
    return true;
}

}  // namespace

// The metric walk steps 5 cm, adds a point at a boundary and steps on from there. With layers 12
// and 300 and depth 250, points 0 to 3 are 0, 5, 10, 12; 47 more steps reach 247 at index 50, and
// 250 closes the grid at 51.
TEST(CalcEqProfile, MetricWalkGridExamples) {
    struct Case {
        const char* name;
        std::initializer_list<double> layers;
        double DEqS;
        int last;
        std::vector<double> head;  // first points
        std::vector<double> tail;  // last points
    };
    const Case cases[] = {
        {"constant-suction depth on a step", {100, 200}, 250, 50, {0, 5, 10}, {240, 245, 250}},
        {"constant-suction depth between steps", {100, 200}, 252, 51, {0, 5}, {245, 250, 252}},
        {"boundary between steps restarts the grid", {12, 300}, 250, 51, {0, 5, 10, 12, 17, 22},
         {242, 247, 250}},
        {"boundary below the constant-suction depth", {252, 100}, 251, 51, {0, 5},
         {245, 250, 251}},
        {"boundary at the constant-suction depth", {252, 100}, 252, 51, {0, 5}, {245, 250, 252}},
        {"layer thinner than a step after an inserted boundary", {12, 2, 300}, 30, 8,
         {0, 5, 10, 12, 14, 19, 24, 29, 30}, {29, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Layers(Metric, c.layers);
        Walk w = RunWalk(*p, c.DEqS);
        EXPECT_TRUE(w.sink.messages.empty());
        // This must stop the case on a mismatch, since the loops below index w.Z by the expected
        // sizes.
        ASSERT_EQ(w.last, c.last);
        EXPECT_TRUE(StrictlyIncreasing(w.Z));
        for (size_t k = 0; k < c.head.size(); ++k) EXPECT_EQ(w.Z[k], c.head[k]) << "point " << k;
        for (size_t k = 0; k < c.tail.size(); ++k) {
            // Aligns the tail with the end of the grid: 52 points and a tail of 3 give indices 49,
            // 50 and 51.
            size_t at = w.Z.size() - c.tail.size() + k;
            EXPECT_EQ(w.Z[at], c.tail[k]) << "point " << at;
        }
    }
}

TEST(CalcEqProfile, ConstantSuctionProfileIsHydrostatic) {
    auto p = Layers(Metric, {100, 200});
    std::array<double, kMaxPoints> Hm{}, Z{};
    MessageSink sink;
    ASSERT_EQ(CalcEqProfile(*p, Hm, Z, 250, 3.5, sink), 50);
    EXPECT_EQ(Hm[0], 3.5);
    // Suction falls with depth as log10(10^EqS - z), z in cm; here 3162.3 - 250 leaves about
    // 2912.3, or 3.464 pF.
    EXPECT_NEAR(Hm[50], std::log10(std::pow(10.0, 3.5) - 250), 1e-15);
    // The same profile written on the finished grid.
    std::array<double, kMaxPoints> H{};
    CalcEqProfile2(H, Z, 50, 3.5);
    for (int k = 0; k <= 50; ++k) EXPECT_EQ(H[k], Hm[k]) << "point " << k;
}

// In English units the walk only supplies the last index; the depths are then laid out evenly.
// Layers 5.05 and 5 ft with depth 8 ft give 50 steps, the boundary at 51, 29 steps to 7.95 ft and
// the end at 81, so the even grid ends at 8.1 ft.
TEST(CalcAnalysisGrid, EnglishGridIsUniformWithTheWalksLastIndex) {
    struct Case {
        const char* name;
        std::initializer_list<double> layers;  // ft
        double DEqS;                           // ft
        int last;
    };
    const Case cases[] = {
        {"boundary at the constant-suction depth", {5, 5}, 5, 50},
        {"boundary off the 0.1 ft step adds one step", {5.05, 5}, 8, 81},
        {"depth off the step ends one step deeper", {20}, 10.05, 101},
        // 700 steps of 3.048 cm sum to less than 70 ft, so one more step is cut back.
        {"binary rounding of the walk adds a step", {80}, 70, 701},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Layers(English, c.layers);
        p->DepthEqSuction = c.DEqS;
        p->EqSuction = 4.5;
        MessageSink sink;
        int16_t n = CalcAnalysisGrid(*p, sink);
        EXPECT_TRUE(sink.messages.empty());
        ASSERT_EQ(n, c.last);
        for (int i = 0; i <= n; ++i) {
            // Exact equality needs each depth computed as a product; a running sum would drift in
            // the last bits.
            ASSERT_EQ(p->PointDepth[i], 3.048 * i) << "point " << i;
            ASSERT_EQ(p->EqProfile[i], std::log10(std::pow(10.0, 4.5) - 3.048 * i)) << "point " << i;
        }
    }
}

TEST(CalcAnalysisGrid, MetricGridIsTheWalkGrid) {
    auto p = Layers(Metric, {12, 300});
    p->DepthEqSuction = 250;
    p->EqSuction = 4;
    MessageSink sink;
    ASSERT_EQ(CalcAnalysisGrid(*p, sink), 51);
    // The boundary keeps its own point; an even 5 cm grid would have 15 here.
    EXPECT_EQ(p->PointDepth[3], 12);
    EXPECT_EQ(p->PointDepth[51], 250);
    EXPECT_NEAR(p->EqProfile[51], std::log10(10000.0 - 250), 1e-15);
}

TEST(CalcEqProfile, FailuresAreReportedAndReturnZero) {
    struct Case {
        const char* name;
        int16_t units;
        std::initializer_list<double> layers;
        double DEqS;  // cm
        double EqS;
        int code;
    };
    // At 3.0 pF the head is 10^3 - 1000 = 0, which has no logarithm. At 5001 cm, index 1000 is
    // reached at 5000, so the closing point would be number 1002.
    const Case cases[] = {
        {"constant suction 3.0 pF at 1000 cm", Metric, {1200}, 1000, 3.0, kFailSuctionHead},
        {"more than 1001 points", Metric, {6000}, 5001, 4.0, kFailPointIndex},
        {"depth below the soil needs a twelfth boundary", Metric, {50, 50}, 200, 4.0,
         kFailBoundaryIndex},
        {"no depth to constant suction", Metric, {100}, 0, 4.0, kFailDepth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Layers(c.units, c.layers);
        Walk w = RunWalk(*p, c.DEqS, c.EqS);
        EXPECT_EQ(w.last, 0);
        ASSERT_EQ(w.sink.messages.size(), 1u);
        const Message& m = w.sink.messages[0];
        const std::string code = std::to_string(c.code);
        EXPECT_EQ(m.title, "Analysis Error ( 2 -  " + code + " )");
        EXPECT_EQ(m.text, "A critical error (" + code + " ) occured.\rReview all inputs and reanalyze");
        EXPECT_EQ(m.icon, MessageIcon::Critical);
    }
}

// The 0.05 ft boundary takes index 1, 327 steps reach 32.75 ft at 328, and 32.8 ft lands on 329.
// The even grid puts that index at 329 x 3.048 = 1002.792 cm.
TEST(CalcAnalysisGrid, EnglishGridDeeperThanTheConstantSuctionIsReported) {
    // The walk ends at 32.8 ft (999.744 cm), inside 10^3 cm; the uniform grid
    // of the same index ends beyond it.
    auto p = Layers(English, {0.05, 40});
    p->DepthEqSuction = 32.8;
    p->EqSuction = 3.0;
    MessageSink sink;
    EXPECT_EQ(CalcAnalysisGrid(*p, sink), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].title, "Analysis Error ( 2 -  3 )");
}

TEST(DepthGridHelpers, UniformGridTotalDepthAndLayerRows) {
    std::array<double, kMaxPoints> Z{};
    CalcZ(Z, 3, 3.048);
    EXPECT_EQ(Z[3], 3.048 * 3);
    // The second argument is the last index to fill, so the entry after it stays untouched.
    EXPECT_EQ(Z[4], 0);

    auto p = Layers(English, {3, 5, 1});
    EXPECT_EQ(CalcTotalDepth(*p), 9);

    // Rows CInt(0.5 x depth + 35): 36.5 -> 36, 39 and 39.5 -> 40 (halves to even).
    LayerRows rows = CalcLayerRange(*p, 0.5);
    // The depths are running layer bottoms, 3, 8 and 9 ft, and each layer starts on the row where
    // the one above ends.
    EXPECT_EQ(rows[0], (std::array<int16_t, 2>{35, 36}));
    EXPECT_EQ(rows[1], (std::array<int16_t, 2>{36, 39}));
    EXPECT_EQ(rows[2], (std::array<int16_t, 2>{39, 40}));
    EXPECT_EQ(rows[3], (std::array<int16_t, 2>{0, 0}));
    EXPECT_EQ(rows[10], (std::array<int16_t, 2>{0, 0}));
}

// Halves go to the even multiple: 12.5 / 5 = 2.5 becomes 2, giving 10. The 762 case comes back
// unchanged, not as 760, so rounding does not reach every length.
TEST(Round5CM, BringsConvertedLengthsOntoTheFiveCentimetreStep) {
    struct Case {
        double cm;
        double expected;
    };
    const Case cases[] = {{762, 762}, {12.5, 10}, {30.48, 30}, {60.96, 60},
                          {15.24, 15}, {17.6, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cm);
        EXPECT_EQ(Round5CM(c.cm), c.expected);
    }
}
