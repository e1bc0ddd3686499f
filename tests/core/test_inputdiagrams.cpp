// The input diagrams as descriptions: scale and ticks, the soil column's
// layer lines, names and hatch, which suction curves are drawn in which
// colour, the Em text, and that a redraw leaves the project as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/inputdiagrams.h"
#include "engine_test_util.h"
#include "profiles/envelopes.h"

namespace morvik {
namespace {

using testing::BaseProject;
using testing::FakeLibrary;
using testing::UserLayer;

// The pointers refer into d.lines, so the description must be held in a variable that outlives the
// result; a temporary passed here would leave them dangling. The order is that of d.lines, which
// is why layers[0] below is the upper layer line.
std::vector<const DiagramPolyline*> Items(const DiagramDescription& d, DiagramItem item) {
    std::vector<const DiagramPolyline*> out;
    for (const DiagramPolyline& l : d.lines)
        if (l.item == item) out.push_back(&l);
    return out;
}

// Markers can share a colour with a curve, as the mark on a measured point does, so the search
// goes through the Curve items alone.
std::vector<const DiagramPolyline*> Curves(const DiagramDescription& d, int16_t color) {
    std::vector<const DiagramPolyline*> out;
    for (const DiagramPolyline* l : Items(d, DiagramItem::Curve))
        if (l->color == color) out.push_back(l);
    return out;
}

// Each colour appears once however many polylines use it. The result is sorted by value, so an
// expected list must be written in ascending order of the colour constants or the comparison
// fails.
std::vector<int16_t> CurveColors(const DiagramDescription& d) {
    std::vector<int16_t> out;
    for (const DiagramPolyline* l : Items(d, DiagramItem::Curve))
        if (std::find(out.begin(), out.end(), l->color) == out.end()) out.push_back(l->color);
    std::sort(out.begin(), out.end());
    return out;
}

// Labels of the depth ticks, top to bottom.
std::vector<std::string> DepthLabels(const DiagramDescription& d) {
    std::vector<std::string> out;
    // Depth labels carry no tag of their own. They are known only by their place: right-aligned at
    // x = 38, 7 to the left of the column edge at 45. If that layout changes, this filter finds
    // nothing and the label checks must change with it.
    for (const DiagramText& t : d.texts)
        if (t.align == DiagramAlign::Right && t.x == 38) out.push_back(t.text);
    return out;
}

// The whole string must match, spaces included, as in " Suction (pF) ".
bool HasText(const DiagramDescription& d, const std::string& text) {
    return std::any_of(d.texts.begin(), d.texts.end(), [&](const DiagramText& t) { return t.text == text; });
}

// The suction axis has pF 1.5 at x = 45 and 50 units of x per pF, so 4.5 gives 50 x 3 + 45 = 195.
// nearbyint rounds halves to even in the default rounding mode, which expected positions have to
// follow.
int SuctionX(double pF) { return static_cast<int>(std::nearbyint(50 * (pF - 1.5) + 45)); }

// Both layers get the same soil values and differ only in thickness, given in the unit of the
// project: cm for Metric, feet for English.
std::unique_ptr<Project> TwoLayers(int16_t units, double top, double bottom) {
    auto p = std::make_unique<Project>();
    p->Units = units;
    p->LayerCount = 2;
    p->Layers[0] = UserLayer(top, 50, 20, 80, 40, 0.2, 100);
    p->Layers[1] = UserLayer(bottom, 50, 20, 80, 40, 0.2, 100);
    return p;
}

TEST(InputDiagrams, SoilColumnScaleTicksLayerLinesAndNames) {
    struct Case {
        const char* name;
        int16_t units;
        double top, bottom;
        const char* desc;
        double scale;
        std::vector<std::string> labels;
        int line1, line2;
        const char* name1;
    };
    // The drawing is 350 high and starts at row 35. 100 + 280 = 380 cm needs an axis to 400, so
    // the scale is 350 / 400 = 0.875; the lines fall at 35 + 87.5 = 122.5 and 35 + 332.5 = 367.5,
    // which round to the even rows 122 and 368. 4 + 8.5 = 12.5 ft needs an axis to 15, a scale of
    // 23.33, and rows 128.33 and 326.67, drawn at 128 and 327.
    const Case cases[] = {
        {"metric 100 + 280 cm", Metric, 100, 280, "Clay", 0.875,
         {"0", "50", "100", "150", "200", "250", "300", "350", "400"}, 122, 368, "Layer 1 (Clay)"},
        {"English 4 + 8.5 ft", English, 4, 8.5, "", 350.0 / 15, {"0", "5", "10", "15"}, 128, 327, "Layer 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = TwoLayers(c.units, c.top, c.bottom);
        p->Layers[0].LayerDesc = c.desc;
        // The layer index counts from 0, so 1 hatches the second layer. That is why the hatch must
        // reach from the first layer line to the second.
        const DiagramDescription d = DescribeSoilColumn(*p, 1, true);
        EXPECT_DOUBLE_EQ(d.ScaleDepth, c.scale);
        EXPECT_EQ(DepthLabels(d), c.labels);
        const auto layers = Items(d, DiagramItem::LayerLine);
        // An ASSERT, since the lines below index the vector; an EXPECT would carry on and read
        // past its end.
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[0]->width, 2);
        EXPECT_EQ(layers[0]->points, (std::vector<DiagramPoint>{{45, c.line1}, {295, c.line1}}));
        EXPECT_EQ(layers[1]->points, (std::vector<DiagramPoint>{{45, c.line2}, {295, c.line2}}));
        EXPECT_TRUE(HasText(d, c.name1));
        EXPECT_TRUE(HasText(d, "Layer 2"));
        EXPECT_TRUE(HasText(d, c.units == English ? "Depth (feet)" : "Depth (cm)"));
        ASSERT_TRUE(d.hatch.has_value());
        EXPECT_EQ(d.hatch->top, c.line1);
        EXPECT_EQ(d.hatch->bottom, c.line2);
        EXPECT_EQ(d.hatch->left, 45);
        EXPECT_EQ(d.hatch->right, 295);
    }
    // Add Layer draws no hatch.
    EXPECT_FALSE(DescribeSoilColumn(*TwoLayers(Metric, 100, 280), 1, false).hatch.has_value());
}

TEST(InputDiagrams, NewProjectShowsOnlyTheAxes) {
    auto p = std::make_unique<Project>();
    p->Units = English;
    // There is one layer, but this test gives it no thickness, so there is no depth to scale. A
    // scale of 0 stands for that state, and everything placed by depth has to be left out.
    p->LayerCount = 1;
    const LookupLibrary lib = FakeLibrary();
    DiagramWork work;
    const DiagramDescription soil = DescribeSoilColumn(*p, 0, true);
    const DiagramDescription edge = DescribeSuctionDiagram(*p, {}, lib, work);
    const DiagramDescription em = DescribeEmSuctionDiagram(*p, 0, lib, work);
    // The three descriptions are named variables because Items returns pointers into them.
    for (const DiagramDescription* d : {&soil, &edge, &em}) {
        EXPECT_EQ(d->ScaleDepth, 0);
        EXPECT_FALSE(d->hatch.has_value());
        EXPECT_TRUE(Items(*d, DiagramItem::Curve).empty());
        EXPECT_TRUE(Items(*d, DiagramItem::LayerLine).empty());
        EXPECT_TRUE(DepthLabels(*d).empty());
        EXPECT_FALSE(Items(*d, DiagramItem::Axis).empty());
        EXPECT_FALSE(d->EmText.has_value());
    }
    // Only the suction diagrams carry the suction axis.
    EXPECT_FALSE(HasText(soil, "6.5"));
    EXPECT_TRUE(HasText(edge, "6.5"));
    EXPECT_TRUE(HasText(em, " Suction (pF) "));
}

// Fills the inputs from the project's own envelope choices. DetermineSuctionValues writes the two
// suctions through references, and for some kinds leaves them untouched, so in those cases they
// keep what EdgeDiagramInputs starts with.
EdgeDiagramInputs InputsOf(const Project& p) {
    EdgeDiagramInputs in;
    in.selISuc = p.ISuctionType;
    in.selFSuc = p.FSuctionType;
    DetermineSuctionValues(p, in.selISuc, in.selFSuc, in.ISuction, in.FSuction);
    return in;
}

TEST(InputDiagrams, EdgeCurvesByEnvelopeAndInputChecks) {
    struct Case {
        const char* name;
        // A plain function pointer, so the setups must be lambdas without captures. Each gets a
        // fresh BaseProject, and no change carries over into the next case.
        void (*setup)(Project&);
        std::vector<int16_t> colors;
    };
    const Case cases[] = {
        {"dry and wet at the edge", [](Project&) {}, {kColorInitialEdge, kColorFinalEdge, kColorConstant}},
        {"dry beyond a horizontal barrier", [](Project& p) { p.BHorLength = 2; },
         {kColorInitialEdge, kColorFinalEdge, kColorInitialOuter, kColorFinalOuter, kColorConstant}},
        {"tree beyond the edge", [](Project& p) {
             // With the tree at a positive distance the initial state has two profiles, one at the
             // edge and one further out, hence the extra outer colour. The final state stays wet
             // at the edge and has no outer curve.
             p.ISuctionType = TreeEnvelope, p.ITreeSuction = 4.4, p.ITreeDepth = 3, p.ITreeDist = 4;
         },
         {kColorInitialEdge, kColorFinalEdge, kColorInitialOuter, kColorConstant}},
        {"tree roots under the slab", [](Project& p) {
             // A negative distance puts the roots under the slab. The tree envelope is then the
             // edge profile itself, and no outer curve is drawn.
             p.ISuctionType = TreeEnvelope, p.ITreeSuction = 4.4, p.ITreeDepth = 3, p.ITreeDist = -2;
         },
         {kColorInitialEdge, kColorFinalEdge, kColorConstant}},
        {"dry suction below the constant suction", [](Project& p) { p.IDDSuction = 3.5; },
         {kColorFinalEdge, kColorConstant}},
        {"constant suction out of range: nothing but the measured points",
         [](Project& p) {
             // This value drops the black constant curve and the dry initial curve with it. The
             // measured final profile is still drawn.
             p.EqSuction = 6;
             p.FSuctionType = MeasuredEnvelope;
             p.FMPoints.Count = 2;
             p.FMPoints.Depth[1] = 5;
             p.FMPoints.Suction[0] = 3.0;
             p.FMPoints.Suction[1] = 3.5;
         },
         {kColorFinalEdge}},
        {"soil fails its checks: the constant profiles only",
         [](Project& p) {
             // The dry initial curve disappears with the failed soil, while the final state, set
             // to the constant envelope, keeps its curve beside the black one.
             p.Layers[0].DUW = 0;
             p.FSuctionType = ConstantEnvelope;
         },
         {kColorFinalEdge, kColorConstant}},
        {"barrier deeper than the soil", [](Project& p) { p.BVerDepth = 20; }, {kColorConstant}},
    };
    const LookupLibrary lib = FakeLibrary();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = BaseProject();
        c.setup(*p);
        DiagramWork work;
        const DiagramDescription d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
        EXPECT_EQ(CurveColors(d), c.colors);
        // Input that fails a check only removes curves from the drawing. The redraw reports
        // nothing, even for the cases that are out of range.
        EXPECT_TRUE(d.messages.empty());
    }
}

TEST(InputDiagrams, HorizontalBarrierDrawsTheBarrierEndAndTheComputedEdgeProfile) {
    auto p = BaseProject();
    p->BHorLength = 2;  // Em 8 ft: the edge lies 6/8 of the way from Em to the barrier end
    const LookupLibrary lib = FakeLibrary();
    DiagramWork work;
    const DiagramDescription d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    const auto outer = Curves(d, kColorInitialOuter);
    const auto edge = Curves(d, kColorInitialEdge);
    // Both sizes are asserted before front() and back() are used, which are undefined on an empty
    // vector.
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_EQ(edge.size(), 1u);
    // The dark green profile starts at the dry surface suction; the profile at
    // Em is the constant-suction profile, so the edge starts 3/4 of the way.
    EXPECT_EQ(outer[0]->points.front(), (DiagramPoint{SuctionX(4.5), 35}));
    // 3.8 + 0.75 x 0.7 = 4.325 pF, so x = 186.25, drawn at 186: between 160 for the constant
    // suction and 195 for the barrier end.
    EXPECT_EQ(edge[0]->points.front(), (DiagramPoint{SuctionX(3.8 + 0.75 * (4.5 - 3.8)), 35}));
    // Both end where the constant-suction profile ends (9 ft, about row 245).
    const auto black = Curves(d, kColorConstant);
    ASSERT_EQ(black.size(), 1u);
    // The axis runs to 15 ft, so the scale is 350 / 15 = 23.33 and 9 ft lies 210 below row 35. The
    // tolerance of 1 allows for rounding of the last grid point.
    EXPECT_NEAR(black[0]->points.back().y, 245, 1);
    EXPECT_EQ(outer[0]->points.back().y, black[0]->points.back().y);
    EXPECT_EQ(edge[0]->points.back().y, black[0]->points.back().y);
    // The edge lies between the profile at Em and the barrier end all the way.
    EXPECT_LT(edge[0]->points.back().x, outer[0]->points.back().x);
    // The strict comparisons need the three curves still to be at least one unit of x apart at the
    // deepest point, so they depend on the decay not having run out at 9 ft.
    EXPECT_GT(edge[0]->points.back().x, black[0]->points.back().x);
}

TEST(InputDiagrams, TreeRootsUnderTheSlabDrawTheTreeEnvelopeInGreen) {
    auto p = BaseProject();
    p->ISuctionType = TreeEnvelope;
    p->ITreeSuction = 4.4;
    p->ITreeDepth = 3;
    p->ITreeDist = -2;
    const LookupLibrary lib = FakeLibrary();
    DiagramWork work;
    const DiagramDescription d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    const auto green = Curves(d, kColorInitialEdge);
    ASSERT_EQ(green.size(), 1u);
    // Held at the root suction down to 3 ft (row 105), decaying below.
    EXPECT_EQ(green[0]->points.front(), (DiagramPoint{SuctionX(4.4), 35}));
    for (const DiagramPoint& q : green[0]->points) {
        // Rows 104 to 110 are not checked. The held suction ends at about row 105, and the first
        // small steps of decay below it can still round to the same x.
        if (q.y < 104) {
            EXPECT_EQ(q.x, SuctionX(4.4)) << "row " << q.y;
        } else if (q.y > 110) {
            EXPECT_LT(q.x, SuctionX(4.4)) << "row " << q.y;
        }
    }
}

TEST(InputDiagrams, MeasuredProfileOnItsOwnGridWithTheSelectedPointMarked) {
    auto p = BaseProject();
    p->Units = Metric;
    // Lengths are in the project's unit, so the switch to Metric means giving the thickness and
    // the depth to constant suction again in cm.
    p->Layers[0].Thickness = 400;
    p->DepthEqSuction = 300;
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Count = 3;
    const double depth[] = {0, 100, 200};
    const double suction[] = {4.5, 4.0, 3.8};
    for (int k = 0; k < 3; ++k) p->IMPoints.Depth[k] = depth[k], p->IMPoints.Suction[k] = suction[k];
    EdgeDiagramInputs in = InputsOf(*p);
    // Counts from 0: index 1 is the middle point, 4.0 pF at 100 cm.
    in.cIPoint = 1;
    const LookupLibrary lib = FakeLibrary();
    DiagramWork work;
    const DiagramDescription d = DescribeSuctionDiagram(*p, in, lib, work);
    const auto green = Curves(d, kColorInitialEdge);
    ASSERT_EQ(green.size(), 1u);
    EXPECT_EQ(green[0]->points.front(), (DiagramPoint{SuctionX(4.5), 35}));
    // The inputs pass every rule: the curve is the analysis's profile, on the
    // analysis grid down to the depth to constant suction (300 cm at 0.875,
    // 297.5 rounding to even), held at the deepest measured suction.
    EXPECT_EQ(green[0]->points.back(), (DiagramPoint{SuctionX(3.8), 298}));
    const auto markers = Items(d, DiagramItem::Marker);
    // Three points were measured, but only the selected one is marked.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->color, kColorInitialEdge);
    const int x = SuctionX(4.0), y = 35 + 87;  // 122.5 rounds to even
    // The mark reaches 5 to each side of the point; its first and third points are opposite
    // corners.
    EXPECT_EQ(markers[0]->points.front(), (DiagramPoint{x - 5, y - 5}));
    EXPECT_EQ(markers[0]->points[2], (DiagramPoint{x + 5, y + 5}));
}

TEST(InputDiagrams, EmTextFollowsThePositiveEmTheRedrawFinds) {
    const LookupLibrary lib = FakeLibrary();
    auto p = BaseProject();
    // Center and edge get different values, so the caption also shows which of the two was picked.
    p->UserEmCenter = 7.5;
    p->UserEmEdge = 3.25;
    // The same work object serves all the English redraws in this test, because the Em it keeps
    // from one redraw to the next is part of what is checked.
    DiagramWork work;
    // Dry initial, wet final: wetting at the surface, Em Edge.
    DiagramDescription d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    ASSERT_TRUE(d.EmText.has_value());
    EXPECT_EQ(*d.EmText, "Em Edge = 3.25 ft");
    EXPECT_EQ(work.EmUsed, 3.25);

    // Drying in metric: Em Center in cm.
    auto m = BaseProject();
    m->Units = Metric;
    m->Layers[0].Thickness = 450;
    m->DepthEqSuction = 270;
    // Swapping the types makes the initial state wet and the final one dry. Those kinds read
    // IDWSuction and FDDSuction, so these have to be set as well.
    std::swap(m->ISuctionType, m->FSuctionType);
    m->IDWSuction = 2.9, m->FDDSuction = 4.5;
    m->UserEmCenter = 250;
    // A work object of its own keeps the 3.25 found in feet out of the metric redraw.
    DiagramWork metricWork;
    d = DescribeSuctionDiagram(*m, InputsOf(*m), lib, metricWork);
    ASSERT_TRUE(d.EmText.has_value());
    EXPECT_EQ(*d.EmText, "Em Center = 250.00 cm");

    // Identical states: no Em is chosen, and the text is empty (never the
    // unit alone, nor the Em found before).
    p->FSuctionType = DryEnvelope;
    // The same 4.5 pF as the initial dry suction, so the surface neither wets nor dries and there
    // is no lift to choose an Em for.
    p->FDDSuction = 4.5;
    d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    EXPECT_FALSE(d.EmText.has_value());

    // The Em method changes (EmUsed reset) to a chart that answers 0: the
    // caption stays as it was and nothing is reported.
    work.EmUsed = 0;
    p->FSuctionType = WetEnvelope;
    p->EmOption = EmPTI2nd;
    p->Thornthwaite = -20;
    d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    EXPECT_FALSE(d.EmText.has_value());
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(work.EmUsed, 0);

    // Until a redraw finds a positive Em.
    testing::Charts().emPTICenter = 9;
    // The final state is wet again, so the edge chart's 6 must appear and not the center chart's
    // 9. In English units the chart value is taken as it is, in feet.
    testing::Charts().emPTIEdge = 6;
    d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    ASSERT_TRUE(d.EmText.has_value());
    EXPECT_EQ(*d.EmText, "Em Edge = 6.00 ft");
}

TEST(InputDiagrams, ChartAnsweringZeroLeavesTheCurvesThatNeedEmUndrawn) {
    const LookupLibrary lib = FakeLibrary();  // every Em chart answers 0
    auto p = BaseProject();
    p->BHorLength = 2;
    p->EmOption = EmPTI3rd;
    p->Thornthwaite = -20;
    DiagramWork work;
    // Were this old value used, the edge curves could be interpolated and their colours would show
    // up below.
    work.EmUsed = 5;  // an Em an earlier redraw found
    const DiagramDescription d = DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    // The outer curves at the barrier end need no Em. The edge curves lie between the profile at
    // Em and the barrier end, so without an Em they have no position and are left out.
    EXPECT_EQ(CurveColors(d), (std::vector<int16_t>{kColorInitialOuter, kColorFinalOuter, kColorConstant}));
    EXPECT_TRUE(d.messages.empty());
    EXPECT_FALSE(d.EmText.has_value());
}

TEST(InputDiagrams, EmDiagramDrawsTheChosenProfileInBlueWithoutABarrier) {
    const LookupLibrary lib = FakeLibrary();
    auto p = BaseProject();
    p->IVerBarrier = 1;
    // A barrier in effect would hold the top 3 ft at the constant suction, and each blue curve
    // would start at 3.8. The starts at 4.5 and 2.9 show that it is ignored; the constant profile
    // starts at 3.8 either way.
    p->BVerDepth = 3;
    struct Case {
        int16_t sel;
        double surface;  // pF of the blue curve at the surface
    };
    for (const Case c : {Case{EmInitialProfile, 4.5}, Case{EmFinalProfile, 2.9}, Case{EmConstantProfile, 3.8}}) {
        SCOPED_TRACE(c.sel);
        DiagramWork work;
        const DiagramDescription d = DescribeEmSuctionDiagram(*p, c.sel, lib, work);
        const auto blue = Curves(d, kColorEm);
        ASSERT_EQ(blue.size(), 1u);
        EXPECT_EQ(blue[0]->points.front(), (DiagramPoint{SuctionX(c.surface), 35}));
        // The black constant curve is drawn as well, even when the blue one shows the same
        // profile.
        EXPECT_EQ(Curves(d, kColorConstant).size(), 1u);
    }
}

TEST(InputDiagrams, RedrawsLeaveTheProjectAsItWas) {
    const LookupLibrary lib = FakeLibrary();
    auto p = BaseProject();
    p->BHorLength = 2;
    // These values are marks, unlike what a calculation would leave there. A redraw that wrote its
    // grid, profiles, Em or layer alphas into the project would overwrite them. The horizontal
    // barrier makes the redraw compute both outer and edge profiles.
    p->EmUsed = 1.5;
    p->LastPoint = 3;
    p->PointDepth[1] = 7;
    p->IEdgeProfile[2] = 3.3;
    p->Layers[0].AlphaMean = 0.5;
    // A full copy taken after the marks are set, so the arrays can be compared byte for byte.
    auto before = std::make_unique<Project>(*p);
    DiagramWork work;
    DescribeSuctionDiagram(*p, InputsOf(*p), lib, work);
    DescribeEmSuctionDiagram(*p, EmInitialProfile, lib, work);
    EXPECT_EQ(std::memcmp(p->PointDepth, before->PointDepth, sizeof p->PointDepth), 0);
    EXPECT_EQ(std::memcmp(p->IEdgeProfile, before->IEdgeProfile, sizeof p->IEdgeProfile), 0);
    EXPECT_EQ(std::memcmp(p->EmProfile, before->EmProfile, sizeof p->EmProfile), 0);
    EXPECT_EQ(p->EmUsed, 1.5);
    EXPECT_EQ(p->Layers[0].AlphaMean, 0.5);
    EXPECT_EQ(p->Layers[0].ZoneChart, before->Layers[0].ZoneChart);
}

TEST(InputDiagrams, DetermineSuctionValuesByEnvelopeKind) {
    Project p;
    // Four different values, so a mix-up of initial with final or dry with wet gives a wrong
    // number.
    p.IDDSuction = 4.5, p.IDWSuction = 2.5, p.FDDSuction = 4.6, p.FDWSuction = 2.6;
    struct Case {
        int kind;
        double expectedI, expectedF;  // starting from 9
    };
    // Kinds 0 and 1 copy the dry and wet suction, 2 and 3 leave the variables alone, and 4 and 5
    // set them to 0. Starting from 9 tells "left alone" apart from "set to 0".
    for (const Case c : {Case{0, 4.5, 4.6}, Case{1, 2.5, 2.6}, Case{2, 9, 9}, Case{3, 9, 9}, Case{4, 0, 0},
                         Case{5, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        double I = 9, F = 9;
        DetermineSuctionValues(p, c.kind, c.kind, I, F);
        EXPECT_EQ(I, c.expectedI);
        EXPECT_EQ(F, c.expectedF);
        double s = 9;
        DetermineEmSuctionValues(c.kind, s);
        // The Em version differs: it sets 0 for kinds 0 and 1, where the other copies a suction,
        // and leaves the value alone from 2 on, also for 4 and 5.
        EXPECT_EQ(s, c.kind <= 1 ? 0 : 9);
    }
}

}  // namespace
}  // namespace morvik
