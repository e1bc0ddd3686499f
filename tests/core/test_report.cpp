// The printed report drawn on the recording page: page totals and paging,
// the page frame, and the positions, texts and pens of the seven sections.
// The recorder's metrics: a line is round(pt x 23) twips high (h10 230,
// h12 276, so every title lies at T = 3 x 230 + 2805 = 3495) and each
// character is pt x 10 twips wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "report/sections/recordpage.h"
#include "report/sections/reportframe.h"
#include "report/sections/sweepplot.h"

namespace morvik {
namespace {

constexpr double kH10 = 230, kH12 = 276, kT = 3495;
// Page 1's graph ends above the sign-off block: the block is 5 h10 + 100
// tall and ends 120 above the page number at 14260 - 1.5 h10; the station
// table (6 h10 + 30, 25 h10 - 5000 below the graph's bottom) and 130 twips
// come between.
constexpr double kSignBottom = 14260 - 1.5 * kH10 - 120, kSignTop = kSignBottom - 5 * kH10 - 100;
constexpr double kGraphBottom = kSignTop - 130 - 31 * kH10 + 5000;  // 10285

// Results of a metric swell analysis with `rows` depth points 5 cm apart:
// two layers 150 cm each, stations every 30 cm across Em = 300 cm.
std::unique_ptr<Project> Results(int rows = 61) {
    auto p = std::make_unique<Project>();
    p->ProjName = "Report test";
    p->Units = Metric;
    p->LayerCount = 2;
    for (int i = 0; i < 2; ++i) {
        SoilLayer& L = p->Layers[i];
        L.Thickness = 150, L.LL = 60, L.PL = 25, L.Per200 = 80, L.Per2mic = 40, L.DUW = 15.5;
        L.Gamma100Option = 0, L.Gamma100 = 0.13, L.KoDrying = 0.33, L.KoWetting = 0.67, L.Ff = 1;
        L.LayerDesc = "Clay " + std::to_string(i + 1);
    }
    p->ISuctionType = DryEnvelope, p->IDDSuction = 4.5;
    p->FSuctionType = WetEnvelope, p->FDWSuction = 2.9;
    p->EqSuction = 3.9, p->DepthEqSuction = 275;
    p->EmOption = EmUserInput, p->UserEmCenter = 300, p->UserEmEdge = 300;
    p->IsSwell = 1;
    p->EmUsed = 300;
    for (int i = 0; i < kStations; ++i) {
        p->StationX[i] = 300 - 30.0 * i;
        p->Ym[i] = 3.0 - 0.3 * i;
    }
    p->LastPoint = static_cast<int16_t>(rows - 1);
    for (int k = 0; k < rows; ++k) {
        p->PointDepth[k] = 5.0 * k;
        p->EqProfile[k] = 3.9, p->IEdgeProfile[k] = 4.5, p->FEdgeProfile[k] = 2.9;
        p->IAddProfile[k] = 4.2, p->FAddProfile[k] = 3.1, p->DeltaZ[k] = 0.05;
        for (int i = 0; i < kStations; ++i) p->IStationProfiles[k][i] = 4.0, p->FStationProfiles[k][i] = 3.0;
    }
    return p;
}

SectionFlags Only(int section) {
    SectionFlags s{};
    s[section] = true;
    return s;
}

const SectionFlags kAll{true, true, true, true, true, true, true, true};

// Prints one section (with its page total) on a fresh recorder.
std::unique_ptr<RecordPage> Print(const Project& p, int section, bool colour = true) {
    auto page = std::make_unique<RecordPage>(colour);
    ReportJob job;
    job.ReportTime = "10:15:00 AM";
    PrintReport(*page, p, job, Only(section));
    return page;
}

// The texts at x (as anchored) on page, top to bottom.
std::vector<const RecordedText*> Column(const RecordPage& page, double x, int pageNo = 1) {
    std::vector<const RecordedText*> out;
    for (const RecordedText* t : page.OnPage(pageNo))
        if (t->x == x && t->font.pt <= 10 && t->font.pt > 6 && !t->font.bold) out.push_back(t);
    return out;
}

// ---- page totals and the frame ----

TEST(ReportPages, CountsByRangeAndRows) {
    struct Case {
        const char* name;
        SectionFlags sections;
        int lastPoint;
        int expected;
    } cases[] = {
        {"table of 40 rows", Only(SectionSuctionSummary), 39, 1},
        {"table of 41 rows", Only(SectionInitialProfiles), 40, 2},
        {"entire report, 81 rows", kAll, 80, 16},  // with the design parameters
        {"input summary only", Only(SectionInputSummary), 500, 3},
        {"default report", {true, true, true, true, false, false, false}, 1000, 6},
        {"design parameters alone", Only(SectionDesignParams), 1000, 1},
        {"nothing checked", {}, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountReportPages(c.sections, c.lastPoint), c.expected);
    }
    std::array<int16_t, kSectionCount> defaults{0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(SelectedSections(ReportRange::Default, defaults, kAll), Only(SectionInputSummary));
    EXPECT_EQ(SelectedSections(ReportRange::Entire, defaults, {}), kAll);
    EXPECT_EQ(SelectedSections(ReportRange::Customized, defaults, Only(2)), Only(2));
}

TEST(ReportPages, EntireReportPrintsThePagesItCounts) {
    auto p = Results(81);
    RecordPage page;
    ReportJob job;
    PrintReport(page, *p, job, kAll);
    EXPECT_EQ(job.PageTotal, 16);
    EXPECT_EQ(page.newPages, 16);
    // The design parameters print right after the shrink/swell section.
    EXPECT_NE(page.Find("SWELL CALCULATION", 1), nullptr);
    EXPECT_NE(page.Find("PTI DESIGN PARAMETERS", 2), nullptr);
    EXPECT_NE(page.Find("SUCTION PROFILES", 3), nullptr);
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        const RecordedText* footer = page.Find("Page " + std::to_string(n) + " of 16", n);
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->y, 14260 - 1.5 * kH10);
        EXPECT_EQ(footer->left, (12240 - footer->width) / 2 - 360);
    }
}

TEST(ReportPages, InputSummaryAloneIsThreePages) {
    auto p = Results();
    auto page = Print(*p, SectionInputSummary);
    EXPECT_EQ(page->newPages, 3);
    for (int n = 1; n <= 3; ++n) EXPECT_NE(page->Find("Page " + std::to_string(n) + " of 3", n), nullptr) << n;
}

TEST(ReportFrame, HeaderAndFooter) {
    auto p = Results();
    p->ProjEng = "A. Engineer";
    RecordPage page;
    ReportJob job;
    job.ReportTime = "10:15:00 AM";  // CurrentFile empty: an untitled project
    PrintReport(page, *p, job, Only(SectionShrinkSwell));

    const RecordedText* build = page.Find("Build 100712");
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->x, 10080);
    EXPECT_EQ(build->h, HAlign::Right);
    EXPECT_EQ(build->y, 765);
    EXPECT_EQ(build->font.pt, 6);

    const RecordedText* title = page.Find("MORVIK 1.5");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y, 1080);
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(title->font.pt, 16);
    // w = 1080 + 368; rule at w + h10 + 200; R one 10 pt line lower.
    const double rule = 1080 + 368 + kH10 + 200;
    const double R = rule + 230;
    ASSERT_NE(page.Find("Project Title :    Report test"), nullptr);
    EXPECT_EQ(page.Find("Project Title :    Report test")->y, R);
    EXPECT_EQ(page.Find("Project Engineer :  A. Engineer")->y, R + 230);
    EXPECT_EQ(page.Find("Project Number :    ")->x, 7200);
    EXPECT_EQ(page.Find("Project Date :    ")->y, R + 460);
    EXPECT_EQ(page.Find("Geotechnical Report :  ")->y, R + 3 * kH10);
    EXPECT_EQ(page.Find("Report Number : ")->y, R + 3 * kH10 + 230);
    const bool ruled = std::any_of(page.lines.begin(), page.lines.end(), [&](const RecordedLine& l) {
        return l.points[0].y == rule && l.points[0].x == 1440 && l.points[1].x == 10080 && l.pen.width == 4;
    });
    EXPECT_TRUE(ruled);

    // Footer: the empty path at the left, the time right-aligned.
    const RecordedText* time = page.Find("10:15:00 AM");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->x, 10080);
    EXPECT_EQ(time->h, HAlign::Right);
    EXPECT_EQ(time->y, 14200);
    const RecordedText* path = page.Find("");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->x, 1440);
    EXPECT_EQ(path->y, 14200);
}

// ---- section 1: shrink/swell ----

TEST(ShrinkSwellSection, ShrinkResultLineAndScale) {
    auto p = Results();
    p->IsSwell = 0;
    for (int i = 0; i < kStations; ++i) p->Ym[i] = -3.0 + 0.3 * i;
    auto page = Print(*p, SectionShrinkSwell);

    EXPECT_NE(page->Find("SHRINK CALCULATION"), nullptr);
    const double H = kT + kH10 + kH12;
    const RecordedText* label = page->Find("Ym Center (Shrink) = ");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 2160);
    EXPECT_EQ(label->y, H);
    const RecordedText* inches = page->Find("-1.18");
    ASSERT_NE(inches, nullptr);
    EXPECT_EQ(inches->x, 5500);
    EXPECT_EQ(inches->h, HAlign::Right);
    EXPECT_EQ(inches->y, H);
    EXPECT_EQ(page->Find(" inches")->x, 5500);
    const RecordedText* cm = page->Find("( -3.00");
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->x, 8500);
    EXPECT_EQ(cm->h, HAlign::Right);
    EXPECT_NE(page->Find(" centimeters )"), nullptr);
    EXPECT_EQ(page->Find("Em Center = ")->y, H + 345);  // 1.25 x 276 = 345
    for (const RecordedText& t : page->texts) EXPECT_NE(t.text.rfind("Em modified", 0), 0u) << t.text;

    // d = 2, s = 4285 / 2 = 2142: 0.0 in at the top, 2.0 in at the bottom.
    const RecordedText* zero = page->Find("0.0 in");
    const RecordedText* two = page->Find("2.0 in");
    ASSERT_TRUE(zero && two);
    EXPECT_EQ(zero->y, 6000);
    EXPECT_EQ(zero->v, VAlign::Middle);
    EXPECT_EQ(zero->x, 2650);
    EXPECT_EQ(two->y, 6000 + 2 * 2142);
    EXPECT_EQ(page->Find("3.0 in"), nullptr);

    // The curve, 15 px red, runs down from the top edge.
    const RecordedLine* curve = nullptr;
    for (const RecordedLine& l : page->lines)
        if (l.points.size() == kStations) curve = &l;
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->pen.width, 15);
    EXPECT_EQ(curve->pen.rgb, 0xFF0000u);
    EXPECT_NEAR(curve->points[0].y, 6000 + 2142 * 3.0 / 2.54, 1e-9);
    EXPECT_NEAR(curve->points[10].y, 6000, 1e-9);
    EXPECT_EQ(curve->points[10].x, 10250);
}

TEST(ShrinkSwellSection, ScaleInchesAndMonochromeCurve) {
    struct Case {
        double ym0;
        const char* top;     // the highest value label
        const char* absent;  // the next one, not printed
    } cases[] = {{5.08, "2.0 in", "3.0 in"}, {0, "1.0 in", "2.0 in"}, {2.6, "2.0 in", "3.0 in"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ym0);
        auto p = Results();
        p->Ym[0] = c.ym0;
        auto page = Print(*p, SectionShrinkSwell, false);
        const RecordedText* top = page->Find(c.top);
        ASSERT_NE(top, nullptr);
        EXPECT_NEAR(top->y, 6000, 1);  // swell: the highest label at the top (s rounded)
        EXPECT_EQ(page->Find(c.absent), nullptr);
        for (const RecordedLine& l : page->lines)
            if (l.points.size() == kStations) {
                EXPECT_EQ(l.pen.rgb, 0u);
            }
    }
}

TEST(ShrinkSwellSection, MetricBarrierDistances) {
    auto p = Results();
    p->BHorLength = 60;
    for (int i = 0; i < kStations; ++i) p->StationX[i] = 240 - 24.0 * i;
    auto page = Print(*p, SectionShrinkSwell);

    EXPECT_EQ(page->Find("Em Edge = ")->x, 2160);
    EXPECT_NE(page->Find("7.87"), nullptr);
    EXPECT_NE(page->Find("( 240.00"), nullptr);
    const RecordedText* barrier = page->Find("Em modified for 1.97 ft ( 60.00 cm ) horizontal barrier");
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(barrier->y, kT + kH10 + kH12 + 345 + 345);
    EXPECT_EQ(barrier->font.pt, 10);
    // Heads above the graph and in the table: 0.0 ft / 0 cm to 7.9 ft / 240 cm.
    for (const char* text : {"0.0 ft", "0 cm"}) EXPECT_EQ(page->Find(text)->x, 2750) << text;
    const RecordedText* ft = page->Find("7.9 ft");
    const RecordedText* cm = page->Find("240 cm");
    ASSERT_TRUE(ft && cm);
    EXPECT_EQ(ft->x, 10250);
    EXPECT_EQ(ft->h, HAlign::Center);
    EXPECT_EQ(ft->y, 6000 - 2.5 * kH10);
    EXPECT_EQ(cm->y, 6000 - 1.5 * kH10);
    // Station table from R0 = 6000 + 25 h10, moved up with the graph's bottom.
    const double R0 = kGraphBottom - 5000 + 25 * kH10;
    EXPECT_EQ(page->Find("Swell at distance X from edge of slab")->y, R0);
    EXPECT_EQ(page->Find("Em")->y, R0 + kH10);
    EXPECT_EQ(page->Find("inches")->y, R0 + 4 * kH10 + 30);
    EXPECT_EQ(page->Find("cm")->y, R0 + 5 * kH10 + 30);
}

// ---- section 2: suction profile graph ----

TEST(ProfileGraphSection, DepthAxis) {
    struct Case {
        const char* name;
        int16_t units;
        double thickness;  // of each of the two layers
        const char* bottomLabel;
        const char* unitTitle;
        double deepestY;  // of the deepest grid point, 300 cm
    } cases[] = {
        {"metric 300 cm", Metric, 150, "300", "(cm)", 12500},
        {"metric 310 cm", Metric, 155, "350", "(cm)", 4500 + 8000.0 / 350 * 300},
        {"English 12 ft", English, 6, "15", "(feet)", 4500 + 8000.0 / 15 / 30.48 * 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Results();
        p->Units = c.units;
        p->Layers[0].Thickness = p->Layers[1].Thickness = c.thickness;
        auto page = Print(*p, SectionProfileGraph);
        const RecordedText* bottom = page->Find(c.bottomLabel);
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->y, 12500);
        EXPECT_EQ(bottom->x, 2375);
        EXPECT_EQ(bottom->h, HAlign::Right);
        EXPECT_NE(page->Find(c.unitTitle), nullptr);
        const RecordedLine* initial = nullptr;
        for (const RecordedLine& l : page->lines)
            if (l.points.size() == 61 && l.pen.rgb == 0x00FF00u) initial = &l;
        ASSERT_NE(initial, nullptr);
        EXPECT_EQ(initial->points[60].y, std::round(c.deepestY));
        EXPECT_EQ(initial->points[0].x, 2500 + 1400 * 3);  // 4.5 pF
    }
}

TEST(ProfileGraphSection, CurvesLegendAndPens) {
    struct Case {
        const char* name;
        int16_t iType, fType;
        double bhor, fTreeDist;
        bool colour;
        const char* rightTop;     // right-column entry at y 13000, "" for none
        const char* rightBottom;  // at y 13400
    } cases[] = {
        {"barrier, dry and wet", DryEnvelope, WetEnvelope, 60, 0, true, "Initial suction at edge of barrier",
         "Final Suction at edge of barrier"},
        {"constant initial with barrier", ConstantEnvelope, WetEnvelope, 60, 0, true, "",
         "Final Suction at edge of barrier"},
        {"final tree at a distance", DryEnvelope, TreeEnvelope, 0, 50, false, "",
         "Final Suction at edge of tree roots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Results();
        p->ISuctionType = c.iType, p->FSuctionType = c.fType, p->BHorLength = c.bhor, p->FTreeDist = c.fTreeDist;
        p->FEdgeProfile[5] = 1.0;  // below 1.5 pF: drawn outside the frame
        auto page = Print(*p, SectionProfileGraph, c.colour);
        std::string right13000, right13400;
        for (const RecordedText& t : page->texts) {
            if (t.x == 7250 && t.y == 13000) right13000 = t.text;
            if (t.x == 7250 && t.y == 13400) right13400 = t.text;
        }
        EXPECT_EQ(right13000, c.rightTop);
        EXPECT_EQ(right13400, c.rightBottom);
        EXPECT_EQ(page->Find("Initial suction at edge of slab")->x, 2750);
        EXPECT_EQ(page->Find("Constant Suction")->y, 13800);

        // Curves in drawing order: initial edge, final edge, constant, then places.
        std::vector<const RecordedLine*> curves;
        for (const RecordedLine& l : page->lines)
            if (l.points.size() == 61) curves.push_back(&l);
        ASSERT_GE(curves.size(), 3u);
        EXPECT_EQ(curves.size(), 3u + (*c.rightTop ? 1 : 0) + (*c.rightBottom ? 1 : 0));
        const ReportPen finalPen = curves[1]->pen;
        EXPECT_EQ(finalPen.width, 14);
        EXPECT_EQ(finalPen.rgb, c.colour ? 0xFF0000u : 0u);
        EXPECT_EQ(curves[2]->pen.rgb, c.colour ? 0u : 0x6E6E6Eu);
        // In grey every curve is black or grey with a line style of its own,
        // the same pen as its legend sample.
        for (size_t a = 0; a < curves.size(); ++a) {
            const ReportPen pa = curves[a]->pen;
            if (!c.colour) {
                EXPECT_EQ(pa.rgb >> 16, pa.rgb & 0xFF) << a;
                EXPECT_EQ((pa.rgb >> 8) & 0xFF, pa.rgb & 0xFF) << a;
            }
            for (size_t b = a + 1; b < curves.size(); ++b)
                if (!c.colour) {
                    EXPECT_NE(curves[b]->pen.style, pa.style) << a << " " << b;
                }
            const bool sampled = std::any_of(page->lines.begin(), page->lines.end(), [&](const RecordedLine& l) {
                return l.points.size() == 2 && l.points[1].x - l.points[0].x == 1000 && l.pen.width == pa.width &&
                       l.pen.rgb == pa.rgb && l.pen.style == pa.style;
            });
            EXPECT_TRUE(sampled) << a;
        }
        EXPECT_EQ(curves[1]->points[5].x, 1800);  // 1.0 pF, left of the frame at 2500
        // A constant initial envelope draws the constant profile as the initial curve.
        EXPECT_EQ(curves[0]->points[0].x, c.iType == ConstantEnvelope ? 5860 : 6700);
    }
}

// ---- section 3: geotechnical properties ----

TEST(GeoPropSection, TablesAndUserGamma) {
    auto p = Results();
    SoilLayer& chart = p->Layers[1];
    chart.Gamma100Option = 1, chart.ZoneChart = 6, chart.Gamma100 = 0.1234;
    auto page = Print(*p, SectionGeoProp);

    EXPECT_NE(page->Find("LAYER GEOTECHNICAL PROPERTIES"), nullptr);
    // Table 1: heads at T + h10 + h12 and one h10 lower; rows 30 below the rule.
    const double head1 = kT + kH10 + kH12;
    EXPECT_EQ(page->Find("Gamma0")->y, head1);
    const double row1 = head1 + 2 * kH10 + 30;
    auto fine = Column(*page, 4500);
    ASSERT_GE(fine.size(), 4u);
    EXPECT_EQ(fine[2]->text, "0.500");
    EXPECT_EQ(fine[2]->y, row1);
    EXPECT_EQ(Column(*page, 5750)[2]->text, "1.000");  // no coarse-grained correction

    // Table 3: the user-gamma layer shows only its number and the text.
    const RecordedText* title = page->Find("Gamma0 Determination Per PTI 3rd Edition Manual");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 2000 - 250);  // where "Layer" (5 x 100 wide) starts
    EXPECT_TRUE(title->font.underline);
    const RecordedText* user = page->Find("USER INPUT GAMMA0");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->x, 6000);
    const double rowUser = user->y;
    const RecordedText* zone = page->Find("6");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->x, 8000);
    EXPECT_EQ(zone->h, HAlign::Right);
    EXPECT_EQ(zone->y, rowUser + kH10);
    EXPECT_NE(page->Find("50.00"), nullptr);  // % fine clay of 40 / 80
    EXPECT_EQ(title->y, Column(*page, 9500).back()->y + 2 * kH10);  // two h10 below table 2's last row
}

// ---- section 4: input data summary ----

TEST(InputSummarySection, MetricSoilPage) {
    auto p = Results();
    p->Layers[0].Gamma100Option = 1;
    p->Layers[0].Thickness = 120;
    auto page = Print(*p, SectionInputSummary);
    EXPECT_NE(page->Find("SUMMARY OF INPUT DATA - Soil Properties", 1), nullptr);
    const RecordedText* heading = page->Find("Layer Thickness and description");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->y, kT + kH10 + kH12);
    EXPECT_EQ(heading->x, 1440);
    EXPECT_TRUE(heading->font.underline && heading->font.bold && heading->font.pt == 12);
    EXPECT_EQ(page->Find("120 cm")->x, 3250);
    EXPECT_EQ(page->Find("270 cm")->x, 4500);  // depth to bottom
    EXPECT_EQ(page->Find("Clay 1")->x, 5750);
    EXPECT_NE(page->Find("(kN/m^3)"), nullptr);
    EXPECT_NE(page->Find("15.500"), nullptr);
    EXPECT_EQ(page->Find("CALC")->x, 7400);
    EXPECT_EQ(page->Find("0.13")->x, 7400);  // the second layer's user gamma
    EXPECT_EQ(page->Find("Not Calculated")->x, 3800);
}

TEST(InputSummarySection, SuctionAndEmPages) {
    auto p = Results();
    p->Units = English;
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Count = 3;
    for (int k = 0; k < 3; ++k) p->IMPoints.Depth[k] = 2.0 * k, p->IMPoints.Suction[k] = 3.5 - 0.1 * k;
    p->IVerBarrier = 0, p->FVerBarrier = 1;
    p->EmOption = EmUserInput;
    auto page = Print(*p, SectionInputSummary);

    const RecordedText* initial = page->Find("Initial Suction Profile", 2);
    ASSERT_NE(initial, nullptr);
    const double H1 = kT + kH10 + kH12;
    EXPECT_EQ(initial->y, H1);
    const RecordedText* name = page->Find(" ---- Measured Suction Profile", 2);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 1440 + 23 * 120);  // after the 12 pt heading
    EXPECT_EQ(name->y, H1 + 0.25 * kH10);
    const RecordedText* last = page->Find("Point 3 :", 2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->x, 4000);
    EXPECT_EQ(page->Find("Point 1 :", 2)->y, std::round(H1 + kH12 + 0.5 * kH10) + 2 * kH10 + 30);
    EXPECT_EQ(page->Find("(feet)", 2)->x, 5640);
    EXPECT_EQ(page->Find("4.0", 2)->x, 5640);  // depth of point 3, "#,##0.0"
    // The final block's heading one h10 below the row that would follow.
    EXPECT_EQ(page->Find("Final Suction Profile", 2)->y, last->y + 2 * kH10);
    EXPECT_NE(page->Find("Suction value at surface", 2), nullptr);  // the final wet label, no colon
    const RecordedText* applied = page->Find("Final Profile", 2);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->x, 9360);
    EXPECT_EQ(applied->h, HAlign::Right);

    EXPECT_EQ(page->Find("Center Lift", 3)->x, 2880);
    EXPECT_EQ(page->Find("Edge Lift", 3)->x, 2880);
    EXPECT_EQ(page->Find("Em band location", 3), nullptr);
    EXPECT_NE(page->Find(" ---- Initial Suction Profile", 3), nullptr);

    // Modified PTI: no band location, the index right-aligned at 9360.
    p->EmOption = EmPTI3rd, p->Thornthwaite = -12;
    page = Print(*p, SectionInputSummary);
    EXPECT_NE(page->Find("Determined per Modified PTI method", 3), nullptr);
    EXPECT_EQ(page->Find("Em band location", 3), nullptr);
    EXPECT_EQ(page->Find("-12", 3)->x, 9360);
}

TEST(InputSummarySection, LongContentContinuesOnCountedPages) {
    // Ten layers and two measured profiles of ten points: page 2 runs past
    // the footer and continues on a page of its own, which the total counts.
    auto p = Results();
    p->LayerCount = 10;
    for (int i = 0; i < 10; ++i) p->Layers[i] = p->Layers[0], p->Layers[i].CoarseSoil = 1;
    p->ISuctionType = p->FSuctionType = MeasuredEnvelope;
    p->IMPoints.Count = p->FMPoints.Count = 10;
    RecordPage page;
    page.heightPerPoint = 28;  // a font with taller lines: h10 280
    ReportJob job;
    PrintReport(page, *p, job, Only(SectionInputSummary));
    EXPECT_GT(job.PageTotal, 3);
    EXPECT_EQ(page.newPages, job.PageTotal);
    const std::string total = " of " + std::to_string(job.PageTotal);
    for (int n = 1; n <= job.PageTotal; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NE(page.Find("Page " + std::to_string(n) + total, n), nullptr);
        EXPECT_NE(page.Find("Build 100712", n), nullptr);
        for (const RecordedText* t : page.OnPage(n))
            if (t->y < 13800) {
                EXPECT_LE(t->top + t->height, 14260 - 1.5 * 280) << t->text;
            }
    }
    EXPECT_NE(page.Find("SUMMARY OF INPUT DATA - Suction at Edge of Slab (cont.)"), nullptr);
    EXPECT_NE(page.Find("Point 10 :"), nullptr);
    EXPECT_NE(page.Find("Suction Profile at Em"), nullptr);
}

// ---- the design parameters ----

TEST(DesignParamsSection, BothCasesWithTheirUnitsEnvelopesAndWhy) {
    auto p = Results();  // metric, swell, Em 300 cm
    p->BHorLength = 60;
    DesignRow& edge = p->Design.Rows[EdgeLift];
    edge.Own = true, edge.Envelope = WetEnvelope, edge.IsSwell = 1, edge.Em = 240, edge.YmCm = 3.0;
    DesignRow& centre = p->Design.Rows[CentreLift];
    centre.Envelope = DryEnvelope, centre.Status = DesignStatus::NoMovement, centre.Em = 270;
    centre.Note = "no movement \u2014 the initial profile is already the dry design envelope";
    p->Design.Computed = true;

    auto page = Print(*p, SectionDesignParams);
    EXPECT_EQ(page->newPages, 1);
    EXPECT_NE(page->Find("PTI DESIGN PARAMETERS"), nullptr);
    EXPECT_NE(page->Find("Page 1 of 1"), nullptr);
    const RecordedText* c = page->Find("Centre lift");
    const RecordedText* e = page->Find("Edge lift");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_LT(c->y, e->y);
    // Edge lift: 240 cm is 7.87 ft; ym 3.00 cm is 1.18 in; the own row in bold.
    for (const char* text : {"7.87", "240.0", "1.18", "3.00"}) {
        const RecordedText* t = page->Find(text);
        ASSERT_NE(t, nullptr) << text;
        EXPECT_EQ(t->y, e->y) << text;
        EXPECT_TRUE(t->font.bold) << text;
    }
    const RecordedText* zero = page->Find("0.00");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->y, c->y);
    EXPECT_FALSE(zero->font.bold);
    EXPECT_NE(page->Find("Final envelope : Default Dry Design Envelope"), nullptr);
    EXPECT_NE(page->Find("Final envelope : Default Wet Design Envelope"), nullptr);
    EXPECT_NE(page->Find(centre.Note), nullptr);
    EXPECT_NE(page->Find("this project"), nullptr);
    EXPECT_NE(page->Find("counterpart"), nullptr);
    // The counterpart line and the barrier note, inside the content width.
    const std::string all = page->PageText(1);
    EXPECT_NE(all.find("Edge lift: this project's own analysis."), std::string::npos) << all;
    EXPECT_NE(all.find("1.97 ft ( 60.00 cm ) horizontal"), std::string::npos) << all;
    for (const RecordedText* t : page->OnPage(1)) EXPECT_LE(t->left + t->width, 10080 + 1) << t->text;

    // A counterpart that failed a rule: no values, every line of its message.
    centre.Status = DesignStatus::InputFailed;
    centre.Note = "Final dry surface suction must be :\r   1. From 1.5 to 6.5";
    page = Print(*p, SectionDesignParams);
    EXPECT_NE(page->Find("no result"), nullptr);
    EXPECT_NE(page->Find("Final dry surface suction must be :"), nullptr);
    EXPECT_NE(page->Find("   1. From 1.5 to 6.5"), nullptr);  // its indent kept

    p->Design.Computed = false;
    page = Print(*p, SectionDesignParams);
    EXPECT_NE(page->Find("The design parameters of this analysis were not computed."), nullptr);
    EXPECT_EQ(page->newPages, 1);
}

// ---- sections 5 to 7: tables ----

TEST(TableSections, PagingAtFortyRows) {
    struct Case {
        int rows;
        int pages;
    } cases[] = {{40, 1}, {41, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        auto p = Results(c.rows);
        auto page = Print(*p, SectionInitialProfiles);
        EXPECT_EQ(page->newPages, c.pages);
        EXPECT_EQ(page->Find("INITIAL SUCTION PROFILES (cont.)") != nullptr, c.pages == 2);
        EXPECT_EQ(Column(*page, 1250, 1).size(), 2u + 40u);  // two head lines, then rows
        if (c.pages == 2) {
            auto rows = Column(*page, 1250, 2);
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_EQ(rows[2]->text, "200");  // the 41st depth point
            EXPECT_EQ(rows[2]->y, kT + kH10 + kH12 + 2 * kH10 + 30);
        }
    }
}

TEST(TableSections, StationHeadsOfMetricBarrier) {
    auto p = Results();
    p->BHorLength = 60;
    for (int i = 0; i < kStations; ++i) p->StationX[i] = 240 - 24.0 * i;
    auto page = Print(*p, SectionFinalProfiles);
    EXPECT_NE(page->Find("FINAL SUCTION PROFILES"), nullptr);
    const double y1 = kT + kH10 + kH12;
    EXPECT_EQ(page->Find("7.9 ft")->x, 10250);
    EXPECT_EQ(page->Find("7.9 ft")->y, y1);
    EXPECT_EQ(page->Find("240 cm")->y, y1 + kH10);
    EXPECT_EQ(page->Find("(cm)")->x, 1250);
    EXPECT_EQ(page->Find("3.00")->x, 2750);
}

TEST(TableSections, SummaryLayouts) {
    struct Case {
        const char* name;
        int16_t units, iType, fType;
        double bhor, ffbDist;
        double depthX, deltaZX;
        bool initialAdd, finalAdd;
        const char* deltaHead;
        const char* depthCell;  // of the second row (5 cm)
        const char* deltaCell;
    } cases[] = {
        {"barrier on both sides", Metric, DryEnvelope, DryEnvelope, 60, 0, 2000, 9500, true, true, "(cm)", "5",
         "0.05"},
        {"final flower bed only", Metric, TreeEnvelope, FlowerBedEnvelope, 0, 30, 2000, 9500, false, true, "(cm)",
         "5", "0.05"},
        {"narrow, English", English, DryEnvelope, WetEnvelope, 0, 0, 3250, 8250, false, false, "(in)", "0.2",
         "0.02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Results();
        p->Units = c.units, p->ISuctionType = c.iType, p->FSuctionType = c.fType;
        p->BHorLength = c.bhor, p->FFBDist = c.ffbDist;
        auto page = Print(*p, SectionSuctionSummary);
        EXPECT_NE(page->Find("Suction Profiles"), nullptr);
        auto swell = page->Find("Swell");
        ASSERT_NE(swell, nullptr);
        EXPECT_EQ(swell->x, c.deltaZX);
        auto deltaCol = Column(*page, c.deltaZX);
        ASSERT_GE(deltaCol.size(), 3u);
        EXPECT_EQ(deltaCol[1]->text, c.deltaHead);
        EXPECT_EQ(deltaCol[3]->text, c.deltaCell);
        auto depthCol = Column(*page, c.depthX);
        ASSERT_GE(depthCol.size(), 4u);
        EXPECT_EQ(depthCol[0]->text, "Depth");
        EXPECT_EQ(depthCol[3]->text, c.depthCell);
        auto initialAdd = Column(*page, 3250);
        EXPECT_EQ(!initialAdd.empty() && initialAdd[1]->text == "@ Barrier", c.initialAdd);
        auto finalAdd = Column(*page, 8250);
        const bool finalAddShown = !finalAdd.empty() && finalAdd[0]->text == "Final Suction";
        EXPECT_EQ(finalAddShown, c.finalAdd);
        if (finalAddShown) {
            EXPECT_EQ(finalAdd[1]->text, c.ffbDist > 0 ? "@ FlowerBed" : "@ Barrier");
        }
        const double ruleLeft = c.initialAdd || c.finalAdd ? 1600 : 2850;
        const bool ruled = std::any_of(page->lines.begin(), page->lines.end(), [&](const RecordedLine& l) {
            return l.points[0].x == ruleLeft && l.points[0].y == kT + kH10 + kH12 + 2 * kH10;
        });
        EXPECT_TRUE(ruled);
    }
}

// ---- legibility: every text in its room ----

constexpr double kPrintableWidth = 12240 - 720, kPrintableHeight = 15840 - 720;

// Texts of the recorded report that overlap another text on their page or
// leave the printable area, described for the failure message.
std::vector<std::string> Collisions(const RecordPage& page) {
    std::vector<std::string> out;
    for (int n = 1; n <= page.newPages; ++n) {
        std::vector<const RecordedText*> texts;
        for (const RecordedText* t : page.OnPage(n))
            if (!t->text.empty()) texts.push_back(t);
        for (size_t a = 0; a < texts.size(); ++a) {
            const RecordedText& A = *texts[a];
            if (A.left < 0 || A.top < 0 || A.left + A.width > kPrintableWidth || A.top + A.height > kPrintableHeight)
                out.push_back("page " + std::to_string(n) + ": off the page: " + A.text);
            for (size_t b = a + 1; b < texts.size(); ++b) {
                const RecordedText& B = *texts[b];
                const bool apart = A.left + A.width <= B.left || B.left + B.width <= A.left ||
                                   A.top + A.height <= B.top || B.top + B.height <= A.top;
                if (!apart) out.push_back("page " + std::to_string(n) + ": \"" + A.text + "\" on \"" + B.text + "\"");
            }
        }
    }
    return out;
}

std::string Repeat(const std::string& word, size_t length) {
    std::string s;
    while (s.size() < length) s += word;
    return s.substr(0, length);
}

// Every project text 120 characters long, long layer descriptions.
std::unique_ptr<Project> LongTexts() {
    auto p = Results();
    for (std::string* field : {&p->ProjName, &p->ProjEng, &p->ProjNum, &p->ProjDate, &p->ProjGeoRep,
                               &p->ProjGeoNum, &p->ProjGeoDate})
        *field = Repeat("Geotechnical Engineers Ltd ", 120);
    p->ProjNum = Repeat("2026-0412-", 120);  // one long word
    for (int i = 0; i < 2; ++i) p->Layers[i].LayerDesc = Repeat("Stiff dark grey fissured CLAY with gravel, ", 120);
    return p;
}

// A job of long texts: a 207-character path, a long firm and sign-off.
ReportJob LongJob() {
    ReportJob job;
    job.ReportTime = "December 15, 2026  6:30:52 PM";
    job.CurrentFile = "/home/engineer/" + Repeat("projects/long-folder-name/", 180) + "site-report.mvk";
    job.Firm = Repeat("Smith, Jones and Partners Consulting Geotechnical Engineers ", 120);
    job.PreparedBy = Repeat("A. Very-Long-Named Engineer ", 120);
    job.CheckedBy = job.PreparedBy;
    job.Revision = Repeat("Rev C ", 120);
    return job;
}

// A 5824 cm metric profile (the grid's 1001 points reach 5000 cm) with a
// layer only 5 cm thick.
std::unique_ptr<Project> Deep() {
    auto p = Results(kMaxPoints);
    p->LayerCount = 3;
    p->Layers[2] = p->Layers[1];
    p->Layers[0].Thickness = 2900, p->Layers[1].Thickness = 5, p->Layers[2].Thickness = 2919;
    return p;
}

// The critical error of a lateral length of 0 and a caught stop, as the
// analysis reports them.
std::unique_ptr<Project> WithMessages() {
    auto p = Results();
    p->RunMessages = {{"Analysis Error ( 1 -  11 )", "A critical error (11 ) occured.\rReview all inputs and reanalyze",
                       MessageIcon::Critical},
                      {"", "Change depth of added layer.", MessageIcon::None}};
    return p;
}

TEST(ReportLegibility, NoTextOverlapsOrLeavesThePage) {
    struct Case {
        const char* name;
        std::unique_ptr<Project> p;
        ReportJob job;
    };
    Case cases[] = {{"plain", Results(81), ReportJob{}},
                    {"long texts", LongTexts(), LongJob()},
                    {"deep profile", Deep(), LongJob()},
                    {"messages", WithMessages(), ReportJob{}}};
    cases[2].p->ISuctionType = MeasuredEnvelope, cases[2].p->IMPoints.Count = 10;
    cases[2].p->BHorLength = 60;  // the wide suction summary
    for (Case& c : cases) {
        for (bool colour : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (colour ? ", colour" : ", grey"));
            RecordPage page(colour);
            ReportJob job = c.job;
            PrintReport(page, *c.p, job, kAll);
            EXPECT_EQ(page.newPages, job.PageTotal);
            for (const std::string& fault : Collisions(page)) ADD_FAILURE() << fault;
        }
    }
}

TEST(ReportLegibility, LongTextsAreShortenedOrWrapped) {
    auto p = LongTexts();
    RecordPage page;
    ReportJob job = LongJob();
    PrintReport(page, *p, job, kAll);
    // The title is cut with an ellipsis; the engineer takes the empty row under it.
    bool titleCut = false, engineerWrapped = false, pathCut = false;
    for (const RecordedText& t : page.texts) {
        if (t.page != 1) continue;
        if (t.text.rfind("Project Title :    Geotechnical", 0) == 0) titleCut = t.text.find("\u2026") != std::string::npos;
        if (t.x == 1440 + 20 * 100) engineerWrapped = true;  // after "Project Engineer :  "
        if (t.y == 14200 && t.x == 1440) {
            pathCut = t.text.find("\u2026") != std::string::npos && t.text.rfind("/home/engineer/", 0) == 0 &&
                      t.text.size() > 20 && t.text.substr(t.text.size() - 15) == "site-report.mvk";
        }
    }
    EXPECT_TRUE(titleCut);
    EXPECT_TRUE(engineerWrapped);
    EXPECT_TRUE(pathCut);
    // The date and time stay whole at the right of the footer.
    EXPECT_EQ(page.Find("December 15, 2026  6:30:52 PM", 1)->x, 10080);
    // A layer description of 120 characters runs over several lines at 5750.
    int descLines = 0;
    for (const RecordedText& t : page.texts)
        if (t.x == 5750 && t.page == 4 && t.text != "Layer Description") ++descLines;
    EXPECT_GE(descLines, 6);
    EXPECT_EQ(ReportStamp(2026, 12, 15, 18, 30, 52), "December 15, 2026  6:30:52 PM");
    EXPECT_EQ(ReportStamp(2027, 1, 2, 0, 5, 9), "January 2, 2027  12:05:09 AM");
}

TEST(ReportLegibility, DepthStepGrowsOnlyWhenLabelsWouldTouch) {
    struct Case {
        const char* name;
        int16_t units;
        double thickness;  // of each of the two layers
        const char* step;  // the second label
        const char* last;  // the bottom label
    } cases[] = {
        {"metric 300 cm keeps 50", Metric, 150, "50", "300"},
        {"metric 4990 cm", Metric, 2495, "200", "5000"},
        {"metric 5824 cm", Metric, 2912, "200", "6000"},
        {"English 12 ft keeps 5", English, 6, "5", "15"},
        {"English 191 ft", English, 95.5, "10", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Results();
        p->Units = c.units;
        p->Layers[0].Thickness = p->Layers[1].Thickness = c.thickness;
        auto page = Print(*p, SectionProfileGraph);
        std::vector<const RecordedText*> labels;
        for (const RecordedText& t : page->texts)
            if (t.x == 2375 && t.h == HAlign::Right) labels.push_back(&t);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels[1]->text, c.step);
        EXPECT_EQ(labels.back()->text, c.last);
        EXPECT_EQ(labels.back()->y, 12500);
        for (size_t k = 1; k < labels.size(); ++k) EXPECT_GE(labels[k]->top, labels[k - 1]->top + labels[k - 1]->height);
    }
}

TEST(ReportMessages, PrintedUnderTheResults) {
    auto p = WithMessages();
    auto page = Print(*p, SectionShrinkSwell);
    const RecordedText* heading = page->Find("Messages", 1);
    ASSERT_NE(heading, nullptr);
    EXPECT_GT(heading->y, page->Find("Em Edge = ")->y);
    const RecordedText* title = page->Find("Analysis Error ( 1 -  11 )", 1);
    const RecordedText* text = page->Find("A critical error (11 ) occured.", 1);
    ASSERT_TRUE(title && text) << page->PageText(1);
    EXPECT_TRUE(title->font.bold);
    EXPECT_NE(page->Find("Review all inputs and reanalyze", 1), nullptr);
    EXPECT_NE(page->Find("Change depth of added layer.", 1), nullptr);
    // The graph's heads come below the block.
    EXPECT_GT(page->Find("DISTANCE")->y, page->Find("Change depth of added layer.")->y + kH10);
    // Without messages there is no block.
    EXPECT_EQ(Print(*Results(), SectionShrinkSwell)->Find("Messages"), nullptr);
}

TEST(ReportValues, TypedValuesAndStationHeadsExact) {
    auto p = Results();
    p->Units = English;
    p->Layers[0].Gamma100 = 0.165;
    p->Layers[1].Thickness = 3.01;
    p->BHorLength = 3.01;
    p->IDDSuction = 4.25;
    auto page = Print(*p, SectionInputSummary);
    EXPECT_NE(page->Find("0.165", 1), nullptr);
    EXPECT_EQ(page->Find("0.17", 1), nullptr);
    EXPECT_NE(page->Find("3.01 ft", 1), nullptr);
    EXPECT_NE(page->Find("3.01", 2), nullptr);  // horizontal barrier
    EXPECT_NE(page->Find("4.25", 2), nullptr);
    EXPECT_NE(page->Find("0.13", 1), nullptr);   // what fits the pattern prints as before
    EXPECT_NE(page->Find("15.5", 1), nullptr);

    // Em of 15 cm: stations 1.5 cm (0.049 ft) apart need two decimals in feet.
    struct Case {
        double em;
        const char* ft5;
        const char* cm5;
    } cases[] = {{15, "0.25 ft", "8 cm"}, {3, "0.05 ft", "1.5 cm"}, {300, "4.9 ft", "150 cm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.em);
        auto q = Results();
        q->EmUsed = c.em;
        for (int i = 0; i < kStations; ++i) q->StationX[i] = c.em - c.em / 10 * i;
        const std::vector<std::string> ft = StationHeads(*q, false), cm = StationHeads(*q, true);
        EXPECT_EQ(ft[5], c.ft5);
        EXPECT_EQ(cm[5], c.cm5);
        for (int i = 1; i < kStations; ++i) EXPECT_NE(ft[i], ft[i - 1]);
        for (int i = 1; i < kStations; ++i) EXPECT_NE(cm[i], cm[i - 1]);
        auto shown = Print(*q, SectionInitialProfiles);
        EXPECT_NE(shown->Find(c.ft5), nullptr);
    }
}

TEST(ReportCharts, TablesAndChartEmAreListed) {
    // Made-up chart tables with their source lines, as the analysis records them.
    auto p = Results();
    p->EmOption = EmPTI2nd, p->PTIBand = int16_t(1), p->Thornthwaite = -20;
    p->EmCenter = 152.4, p->EmEdge = 91.44;
    p->ChartsUsed = {{"gamma0_zone1.csv", "/opt/charts", "Made-up zone 1 table, NOT PTI values.",
                      "gamma_0 of layer 2", {"Made-up zone 1 table, NOT PTI values.", "Digitised by T. Test, 2026."}},
                     {"em_pti2.csv", "/opt/charts", "", "Em (PTI 2nd edition)", {}}};
    auto page = Print(*p, SectionInputSummary);
    for (const char* text : {"Chart Tables Used", "gamma_0 of layer 2: gamma0_zone1.csv", "/opt/charts/gamma0_zone1.csv",
                             "# Made-up zone 1 table, NOT PTI values.", "# Digitised by T. Test, 2026.",
                             "Em (PTI 2nd edition): em_pti2.csv", "(no source lines at the top of the table)"})
        EXPECT_NE(page->Find(text, 3), nullptr) << text;
    // The chart's Em values beside the method, at x2.
    const RecordedText* centre = page->Find("Em from chart, center lift", 3);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->x, 2880);
    EXPECT_NE(page->Find("152.40", 3), nullptr);
    EXPECT_NE(page->Find("91.44", 3), nullptr);
    EXPECT_GT(page->Find("Suction Profile at Em", 3)->y, page->Find("Em from chart, edge lift", 3)->y + kH10);
    // Without chart values: no list.
    EXPECT_EQ(Print(*Results(), SectionInputSummary)->Find("Chart Tables Used"), nullptr);
}

// ---- the picture of a one-field sweep ----

// Lines and polylines drawn in colour rgb.
std::vector<const RecordedLine*> InColour(const RecordPage& page, uint32_t rgb) {
    std::vector<const RecordedLine*> out;
    for (const RecordedLine& l : page.lines)
        if (l.pen.rgb == rgb) out.push_back(&l);
    return out;
}

// The tick label of value on the left (inches) or right (cm) axis.
const RecordedText* AxisLabel(const RecordPage& page, double value, bool right) {
    for (const RecordedText& t : page.texts) {
        char* end = nullptr;
        const double v = std::strtod(t.text.c_str(), &end);
        if (end != t.text.c_str() && *end == '\0' && v == value && (t.x > kSweepPlotWidth / 2) == right &&
            t.v == VAlign::Middle)
            return &t;
    }
    return nullptr;
}

TEST(SweepPlotPicture, ShrinkPointsCurveAndFailedMark) {
    // 3.5 pF failed; the others shrink by 1, 2 and 3 inches.
    SweepPlot plot;
    plot.Title = "Post Oak Lane";
    plot.XLabel = "FDDSuction (pF)";
    plot.Fixed = "ISuctionType = 1, FSuctionType = 0";
    plot.Points = {{3.5, false, false, 0}, {4, true, false, -2.54}, {4.5, true, false, -5.08}, {5, true, false, -7.62}};
    RecordPage page;
    DrawSweepPlot(page, plot);

    // Ticks every 0.2 pF from 3.4, every 0.5 inch down to -3.
    const RecordedText* x34 = page.Find("3.4");
    const RecordedText* x36 = page.Find("3.6");
    const RecordedText* x4 = page.Find("4.0");
    const RecordedText* in0 = AxisLabel(page, 0, false);
    const RecordedText* in1 = AxisLabel(page, -1, false);
    const RecordedText* in3 = AxisLabel(page, -3, false);
    ASSERT_TRUE(x34 && x36 && x4 && in0 && in1 && in3);

    // The curve joins the three results only, the first at (4.0, -1 in).
    const auto curve = InColour(page, 0x404040);
    ASSERT_EQ(curve.size(), 1u);
    ASSERT_EQ(curve[0]->points.size(), 3u);
    EXPECT_NEAR(curve[0]->points[0].x, x4->x, 1e-6);
    EXPECT_NEAR(curve[0]->points[0].y, in1->y, 1e-6);

    // Three shrink markers and the legend's; no swell; one failed cross (two
    // strokes) on the axis at 3.5 and the legend's.
    EXPECT_EQ(InColour(page, 0xb2221b).size(), 3u + 1);
    EXPECT_EQ(InColour(page, 0x1f4e9a).size(), 0u);
    const auto failed = InColour(page, 0x808080);
    ASSERT_EQ(failed.size(), 2u + 2);
    const double crossX = (failed[0]->points[0].x + failed[0]->points[1].x) / 2;
    const double crossY = (failed[0]->points[0].y + failed[0]->points[1].y) / 2;
    EXPECT_NEAR(crossX, (x34->x + x36->x) / 2, 1e-9);
    EXPECT_NEAR(crossY, in3->y, 1e-9);  // the foot of the plot: the lowest tick

    // The cm axis shares the span: -5 cm lies 5/2.54 inch-steps below 0.
    const RecordedText* cm5 = AxisLabel(page, -5, true);
    ASSERT_TRUE(cm5);
    EXPECT_NEAR(cm5->y, in0->y + (in1->y - in0->y) * 5 / 2.54, 1e-6);

    EXPECT_TRUE(page.Find("Post Oak Lane"));
    EXPECT_TRUE(page.Find("(ISuctionType = 1, FSuctionType = 0)"));
    EXPECT_TRUE(page.Find("Ym (in)") && page.Find("Ym (cm)"));
    ASSERT_TRUE(page.Find("FDDSuction (pF)"));
    EXPECT_TRUE(page.Find("FDDSuction (pF)")->font.bold);
    EXPECT_TRUE(page.Find("Shrink (centre lift)"));
    EXPECT_TRUE(page.Find("Input rule failed or analysis stopped (no result)"));
    EXPECT_FALSE(page.Find("Swell (edge lift)"));
    EXPECT_EQ(page.newPages, 0);
}

TEST(SweepPlotPicture, ZeroLineOnlyWhenTheResultsCrossIt) {
    struct Case {
        const char* name;
        std::vector<SweepPoint> points;
        bool zeroLine;
    };
    const Case cases[] = {
        {"swell only: the axis starts at 0", {{1, true, true, 2.54}, {2, true, true, 5.08}}, false},
        {"swell and shrink", {{1, true, true, 2.54}, {2, true, false, -5.08}}, true},
        {"nothing completed", {{1, false, false, 0}, {2, false, false, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SweepPlot plot;
        plot.XLabel = "Thornthwaite";
        plot.Points = c.points;
        RecordPage page;
        DrawSweepPlot(page, plot);
        const RecordedText* in0 = AxisLabel(page, 0, false);
        ASSERT_TRUE(in0);
        size_t dashes = 0;  // thin black strokes along the zero of Ym
        for (const RecordedLine& l : page.lines)
            if (l.pen.rgb == 0 && l.pen.width == 4 && l.points.size() == 2 && l.points[0].y == in0->y &&
                l.points[1].y == in0->y)
                ++dashes;
        EXPECT_EQ(dashes > 10, c.zeroLine);
    }
}

TEST(SweepPlotPicture, SamplesGiveHistogramAndCumulativeCurve) {
    // Swell of 1, 2, 2 and 3 inches, one failed sample, a limit of 2.5 in.
    SweepPlot plot;
    plot.Samples = true;
    plot.SwellCm = {2.54, 5.08, 5.08, 7.62};
    plot.Failed = 1;
    plot.LimitCm = 2.5 * 2.54;
    RecordPage page;
    DrawSweepPlot(page, plot);

    // Inches 1.0 to 3.0 by 0.5 below; whole samples 0..2 on the left; 0..100% right.
    const RecordedText* x1 = page.Find("1.0");
    const RecordedText* x3 = page.Find("3.0");
    const RecordedText* n0 = AxisLabel(page, 0, false);
    const RecordedText* n2 = AxisLabel(page, 2, false);
    const RecordedText* p0 = page.Find("0%");
    const RecordedText* p100 = page.Find("100%");
    ASSERT_TRUE(x1 && x3 && n0 && n2 && p0 && p100);
    EXPECT_FALSE(AxisLabel(page, 0.5, false));

    // Eight bins of 0.25 in: the bars of 1 and 2 samples and the last bin,
    // which holds the largest value.
    std::vector<const RecordedLine*> bars;
    const RecordedLine* curve = nullptr;
    for (const RecordedLine* l : InColour(page, 0x1f4e9a)) {
        if (l->pen.width == 4) bars.push_back(l);
        else if (l->points.size() > 100) curve = l;
    }
    ASSERT_EQ(bars.size(), 3u);
    const double binWidth = (x3->x - x1->x) / 8;
    EXPECT_NEAR(bars[0]->points[0].x, x1->x, 1e-6);
    EXPECT_NEAR(bars[0]->points[2].x, x1->x + binWidth, 1e-6);
    EXPECT_NEAR(bars[1]->points[1].y, n2->y, 1e-6);  // two samples at 2.0 in
    EXPECT_NEAR(bars[2]->points[2].x, x3->x, 1e-6);
    EXPECT_NEAR(bars[0]->points[0].y, n0->y, 1e-6);

    // The cumulative curve rises from 25% at the first value to 100% at the last.
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->points.front().y, p0->y + (p100->y - p0->y) * 0.25, 1e-6);
    EXPECT_NEAR(curve->points.back().y, p100->y, 1e-6);

    EXPECT_TRUE(page.Find("limit 2.50 in"));
    EXPECT_TRUE(page.Find("Swell (edge lift): 4 samples, bars and cumulative"));
    EXPECT_TRUE(page.Find("1 without a result"));
    for (const RecordedText& t : page.texts) EXPECT_EQ(t.text.find("Shrink"), std::string::npos) << t.text;
    EXPECT_EQ(page.newPages, 0);
}

}  // namespace
}  // namespace morvik
