// Input rules: every rule fires with its own message, field, page and layer or
// point; the first failing rule wins; the silent predicates.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "analysis/soilparams.h"
#include "analysis/validation.h"

namespace morvik {
namespace {

// A sound English project: two 5 ft layers (total 10 ft), user gamma,
// constant suction 3.8 pF at 8 ft, initial dry, final wet, user Em.
std::unique_ptr<Project> ValidProject() {
    // Each test takes a fresh copy and breaks a field or two, so the values here have to pass
    // together. The envelopes that are not selected hold sound values as well, which lets a case
    // switch the type without filling in the rest.
    auto p = std::make_unique<Project>();
    p->Units = English;
    p->LayerCount = 2;
    // Both layers get the same values. Their 5 ft each make the total depth of 10 that limits the
    // depth to constant suction, the measured depths and the vertical barrier.
    for (int i = 0; i < 2; ++i) {
        SoilLayer& L = p->Layers[i];
        L.Thickness = 5;
        L.LL = 50;
        L.PL = 20;
        L.Per200 = 80;
        L.Per2mic = 40;
        L.DUW = 100;
        // Option 0 takes the user's Gamma100, which rule 7 judges. Option 1 takes the chart path
        // of rules 8 and 9, so no chart library is needed while this stays 0.
        L.Gamma100Option = 0;
        L.Gamma100 = 0.2;
        L.KoDrying = 0.33;
        L.KoWetting = 0.67;
        L.Ff = 1.2;
        // Per10, Gs and WUW are judged once CoarseSoil is set, which is left off here. They are
        // sound already, so a coarse case changes CoarseSoil and the one value it wants to break.
        L.Per10 = 90;
        L.Gs = 2.65;
        L.WUW = 120;
    }
    // The constant suction splits the envelopes: dry 4.5 and tree 5 have to lie above 3.8, wet 2.9
    // and flower bed 2.5 below it. The depth of 8 must stay under the total of 10 and in turn
    // bounds the root and wetting zone depths of 3.
    p->EqSuction = 3.8;
    p->DepthEqSuction = 8;
    p->ISuctionType = DryEnvelope;
    p->IDDSuction = 4.5;
    p->IDWSuction = 2.9;
    p->ITreeSuction = 5;
    p->ITreeDepth = 3;
    p->IFBSuction = 2.5;
    p->IFBDepth = 3;
    p->FSuctionType = WetEnvelope;
    p->FDDSuction = 4.5;
    p->FDWSuction = 2.9;
    p->FTreeSuction = 5;
    p->FTreeDepth = 3;
    p->FFBSuction = 2.5;
    p->FFBDepth = 3;
    // Depths have to rise from point to point and stay under the total depth; suctions have to lie
    // within 1.5 to 6.5. Both profiles start out equal, so the same break can be tried on either.
    for (MeasuredPoints* m : {&p->IMPoints, &p->FMPoints}) {
        m->Count = 3;
        m->Depth[0] = 0, m->Depth[1] = 2, m->Depth[2] = 4;
        m->Suction[0] = 4, m->Suction[1] = 3.9, m->Suction[2] = 3.8;
    }
    // User Em brings in rules 42 and 43 and leaves out the Ff and moisture index rules, which
    // ValidateInputs applies under the PTI methods.
    p->EmOption = EmUserInput;
    p->UserEmCenter = 8;
    p->UserEmEdge = 4;
    // One below the lowest accepted index of -100. ValidateInputs passes over it under user Em,
    // but a case that picks a PTI method has to set a valid index or it ends at rule 41.
    // ValidateEmInputs checks the index under user Em too, so its passing cases set 0.
    p->Thornthwaite = -101;
    return p;
}

// A chart library whose only chart answers a fixed gamma.
double g_chartGamma = 0.15;
double FakeGamma100(int32_t, double, double) { return g_chartGamma; }
LookupLibrary FakeLibrary(double gamma) {
    g_chartGamma = gamma;
    LookupLibrary lib;
    lib.State = LookupState::Loaded;
    lib.CalcGamma100 = &FakeGamma100;
    return lib;
}

// One table row: a change applied to a sound project and the failure expected from it. The
// defaults describe a rule that belongs to no layer and no measured point, so a passing row can
// stop after rule 0.
struct Case {
    const char* name;
    std::function<void(Project&)> change;
    int rule;              // 0: passes
    // Counted from 0; -1 stands for the rules on suction, barriers and Em, which belong to the
    // project as a whole.
    int layer = -1;
    const char* field = "";
    int page = 0;
    const char* message = "";  // lines joined with the rule's separator
    // Point and cell are filled for the measured suction and depth rules, 27, 28, 38 and 39, where
    // they name the failing entry. Too few points (26 and 37) leaves both at their defaults.
    int point = -1;
    PointCell cell = PointCell::None;
};

void ExpectFailure(const std::optional<InputFailure>& f, const Case& c) {
    if (c.rule == 0) {
        // GoogleTest evaluates the streamed text when the check fails, which is when f holds a
        // failure, so reading f-> here never touches an empty optional.
        EXPECT_FALSE(f.has_value()) << "rule " << f->rule << ": " << f->Message();
        return;
    }
    // A fatal check, so an empty f is not read below. It returns from this helper alone, and the
    // calling loop goes on with the next row.
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->rule, c.rule);
    EXPECT_EQ(f->layer, c.layer);
    EXPECT_EQ(f->field, c.field);
    EXPECT_EQ(f->page, c.page);
    EXPECT_EQ(f->Message(), c.message);
    EXPECT_EQ(f->point, c.point);
    EXPECT_EQ(f->cell, c.cell);
}

// Texts used by several rows are kept once. This one belongs to ValidateInputs; ValidateEmInputs
// words its LL rule differently, and its row spells the text out.
constexpr const char* kLLMsg =
    "Liquid Limit must be : \n   1. Be greater than 0\n   2. Be greater than the Plastic Limit";
constexpr const char* kPLMsg =
    "Plastic Limit must be : \n   1. Between 0 and 100\n   2. Be less than the Liquid Limit";
constexpr const char* kPer200Msg =
    "Percent passing 200 sieve must be : \n   1. Between 0 and 100\n"
    "   2. Be greater than the percent finer than 2 micron";
constexpr const char* kKoMsg = "Ko must be greater than or equal to 0 and\nless than or equal to 1.";
constexpr const char* kRule8Msg =
    "The input soil values do not plot in valid a Mineral Classification Zone so automatic calculation\n"
    "of Gamma100 is not possible.  Please input gamma100.";
// Suction page texts are joined with \r where the soil page uses \n. The difference is part of the
// expected result, so the two must not be made alike.
constexpr const char* kDepthEqMsg =
    "Depth to constant suction must be : \r   1. Greater than 0\r   2. Less than the total depth of soil";
constexpr const char* kTmiMsg =
    "Thornthwaite Moisture Index must be less than or equal to 100 \nand greater than or equal to -100";
constexpr const char* kMSuctionMsg =
    "Measured suction values must be within\rvalid suction range of 1.5 pF to 6.5 pF";

// The conditional picks which member is assigned, so the other envelope keeps its type. After a
// switch of the initial side the final one is still wet and still needs the constant suction,
// which is why the passing rows with a zero constant suction or depth also set FSuctionType to
// ConstantEnvelope.
void Measured(Project& p, bool initial) { (initial ? p.ISuctionType : p.FSuctionType) = MeasuredEnvelope; }

// The order of the rules is part of what is checked. Layers go from the top down, so rule 14 in
// the upper layer beats rule 1 in the lower. Layers come before the suction values, so rule 13
// beats rule 16; initial envelopes come before final ones, so rule 18 beats rule 30; the vertical
// barrier comes before the horizontal one, so rule 40 beats rule 44. Among measured points the
// suctions are judged before the depths: a bad suction at point 2 is reported ahead of a bad depth
// at point 1.
TEST(ValidateInputs, EachRuleWithItsMessageFieldAndPage) {
    // Some rows change a second value to keep another rule quiet: PL 100 comes with LL 150, since
    // LL 50 would end at rule 2, and a constant suction of 5.5 comes with an initial dry suction
    // of 6, since rule 18 wants more than the constant. Several limits are tried with
    // std::nextafter, the closest double: a dry density just under 175 passes while 175 fails. NaN
    // makes every ordered comparison false, so a horizontal barrier rule that merely looked for
    // values below 0 would let it through.
    const Case cases[] = {
        {"sound project", [](Project&) {}, 0},
        {"1 thickness", [](Project& p) { p.Layers[0].Thickness = 0; }, 1, 0, "txtDepth", 2,
         "Depth of soil layer must be greater than zero"},
        {"2 LL above 200", [](Project& p) { p.Layers[0].LL = 201; }, 2, 0, "txtLL", 2, kLLMsg},
        {"2 LL not above PL", [](Project& p) { p.Layers[0].LL = 20; }, 2, 0, "txtLL", 2, kLLMsg},
        {"3 PL zero", [](Project& p) { p.Layers[0].PL = 0; }, 3, 0, "txtPL", 2, kPLMsg},
        {"3 PL 100", [](Project& p) { p.Layers[0].LL = 150, p.Layers[0].PL = 100; }, 3, 0, "txtPL", 2, kPLMsg},
        {"4 Per200 zero", [](Project& p) { p.Layers[0].Per200 = 0; }, 4, 0, "txtPer200", 2, kPer200Msg},
        {"4 Per200 below Per2mic", [](Project& p) { p.Layers[0].Per200 = 30; }, 4, 0, "txtPer200", 2,
         kPer200Msg},
        {"5 Per2mic zero", [](Project& p) { p.Layers[0].Per2mic = 0; }, 5, 0, "txtPer2mic", 2,
         "Percent finer than 2 micron must be : \n   1. Between 0 and 100\n"
         "   2. Be less than or equal to the % passing 200 sieve"},
        {"6 DUW 175", [](Project& p) { p.Layers[0].DUW = 175; }, 6, 0, "txtDUW", 2,
         "Dry Density of soil must be greater than 0"},
        {"7 user gamma zero", [](Project& p) { p.Layers[0].Gamma100 = 0; }, 7, 0, "txtGamma100", 2,
         "User Input Gamma 100 value must be greater than 0"},
        {"10 Per10 100", [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].Per10 = 100; }, 10, 0,
         "txtPer10", 2,
         "Percent passing #10 sieve must be : \n   1.  Greater than or equal to 0\n"
         "   2.  Greater than or equal to % passing #200 sieve\n   3.  Less than 100 %"},
        {"10 Per10 below Per200", [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].Per10 = 70; }, 10,
         0, "txtPer10", 2,
         "Percent passing #10 sieve must be : \n   1.  Greater than or equal to 0\n"
         "   2.  Greater than or equal to % passing #200 sieve\n   3.  Less than 100 %"},
        {"10 not checked without coarse soil", [](Project& p) { p.Layers[0].Per10 = 100; }, 0},
        {"11 Gs", [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].Gs = 0; }, 11, 0, "txtGs", 2,
         "(Gs)coarse must be : \n   1. Be greater than 0"},
        {"12 WUW not above DUW", [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].WUW = 100; }, 12, 0,
         "txtWUW", 2,
         "Wet Total Unit Weight must be : \n   1.  Greater than 0\n   2.  Greater than the dry unit weight"},
        {"13 Ko drying", [](Project& p) { p.Layers[0].KoDrying = 1.01; }, 13, 0, "txtKoDrying", 2, kKoMsg},
        {"14 Ko wetting", [](Project& p) { p.Layers[0].KoWetting = -0.01; }, 14, 0, "txtKoWetting", 2, kKoMsg},
        {"15 Ff under a PTI method",
         [](Project& p) { p.EmOption = EmPTI3rd, p.Thornthwaite = 0, p.Layers[0].Ff = 0.9; }, 15, 0, "txtFf", 2,
         "Fabric Factor must be : \n   1.  Greater than or equal to 1.0\n   2.  Less than or equal to 1.4"},
        {"15 Ff ignored under user Em", [](Project& p) { p.Layers[0].Ff = 0.9; }, 0},
        {"lower layer", [](Project& p) { p.Layers[1].DUW = 0; }, 6, 1, "txtDUW", 2,
         "Dry Density of soil must be greater than 0"},
        {"upper of two failing layers wins",
         [](Project& p) { p.Layers[0].KoWetting = 2, p.Layers[1].Thickness = 0; }, 14, 0, "txtKoWetting", 2,
         kKoMsg},
        {"first rule of a layer wins", [](Project& p) { p.Layers[0].DUW = 0, p.Layers[0].LL = 0; }, 2, 0,
         "txtLL", 2, kLLMsg},
        {"layers come before the suction page",
         [](Project& p) { p.EqSuction = 0, p.Layers[1].KoDrying = 2; }, 13, 1, "txtKoDrying", 2, kKoMsg},
        {"16 constant suction", [](Project& p) { p.EqSuction = 2.9; }, 16, -1, "txtEqSuction", 3,
         "Constant Suction value must be between 3.0 pF and 5.0 pF"},
        {"16 accepts 5.5", [](Project& p) { p.EqSuction = 5.5, p.IDDSuction = 6; }, 0},
        {"17 depth at total depth", [](Project& p) { p.DepthEqSuction = 10; }, 17, -1, "txtDepthEqSuction", 3,
         kDepthEqMsg},
        {"17 depth zero", [](Project& p) { p.DepthEqSuction = 0; }, 17, -1, "txtDepthEqSuction", 3, kDepthEqMsg},
        {"18 initial dry below constant", [](Project& p) { p.IDDSuction = 3.5; }, 18, -1, "txtIDDSuction", 3,
         "Initial Dry Suction value must be : \r   1. Within valid suction range of 1.5 pF to 6.5 pF\r"
         "   2. Greater than Constant Suction value"},
        {"19 initial wet", [](Project& p) { p.ISuctionType = WetEnvelope, p.IDWSuction = 4; }, 19, -1,
         "txtIDWSuction", 3,
         "Initial Wet Suction value must be :\r   1. Within valid suction range of 1.5 pF to 6.5 pF\r"
         "   2. Less than Constant Suction value"},
        {"20 initial tree suction", [](Project& p) { p.ISuctionType = TreeEnvelope, p.ITreeSuction = 6.6; }, 20,
         -1, "txtITreeSuction", 3,
         "Initial Tree Suction value must be :\r   1. Less than or equal to 6.5 pF\r"
         "   2. Greater than Constant Suction value"},
        {"21 initial tree depth", [](Project& p) { p.ISuctionType = TreeEnvelope, p.ITreeDepth = 8.5; }, 21, -1,
         "txtITreeDepth", 3,
         "Initial Tree Root zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"21 negative initial tree depth",
         [](Project& p) { p.ISuctionType = TreeEnvelope, p.ITreeDepth = -0.5; }, 21, -1, "txtITreeDepth", 3,
         "Initial Tree Root zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"initial tree depth of 0", [](Project& p) { p.ISuctionType = TreeEnvelope, p.ITreeDepth = 0; }, 0},
        {"22 initial flower bed suction",
         [](Project& p) { p.ISuctionType = FlowerBedEnvelope, p.IFBSuction = 1.4; }, 22, -1, "txtIFBSuction", 3,
         "Initial Flower Bed Suction value must be :\r   1. Greater than or equal to 1.5 pF\r"
         "   2. Less than Constant Suction value"},
        {"23 initial flower bed depth",
         [](Project& p) { p.ISuctionType = FlowerBedEnvelope, p.IFBDepth = 9; }, 23, -1, "txtIFBDepth", 3,
         "Initial Flower Bed Wetting zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"23 negative initial flower bed depth",
         [](Project& p) { p.ISuctionType = FlowerBedEnvelope, p.IFBDepth = -3; }, 23, -1, "txtIFBDepth", 3,
         "Initial Flower Bed Wetting zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"constant envelope has no rows",
         [](Project& p) { p.ISuctionType = ConstantEnvelope, p.IDDSuction = 0; }, 0},
        {"24 barrier needs constant suction",
         [](Project& p) { Measured(p, true), p.BVerDepth = 2, p.EqSuction = 6; }, 24, -1, "txtBVerDepth", 3,
         "Vertical Barrier requires valid Constant Suction value."},
        {"25 barrier needs depth to constant suction",
         [](Project& p) { Measured(p, true), p.BVerDepth = 2, p.DepthEqSuction = 12; }, 25, -1, "txtBVerDepth",
         3, "Vertical Barrier requires valid Depth to Constant Suction value."},
        {"measured without barrier: constant suction not checked",
         [](Project& p) { Measured(p, true), p.FSuctionType = ConstantEnvelope, p.EqSuction = 0; }, 0},
        {"measured without barrier: depth to constant suction not checked",
         [](Project& p) { Measured(p, true), p.FSuctionType = ConstantEnvelope, p.DepthEqSuction = 0; }, 0},
        {"26 one initial point", [](Project& p) { Measured(p, true), p.IMPoints.Count = 1; }, 26, -1,
         "txtIMSuction", 3, "Initial measured profile must have at least 2 points."},
        {"27 initial suction", [](Project& p) { Measured(p, true), p.IMPoints.Suction[1] = 6.6; }, 27, -1,
         "flgIMSuction", 3, kMSuctionMsg, 1, PointCell::Suction},
        {"27 suction before depth",
         [](Project& p) { Measured(p, true), p.IMPoints.Suction[2] = 1.4, p.IMPoints.Depth[1] = 0; }, 27, -1,
         "flgIMSuction", 3, kMSuctionMsg, 2, PointCell::Suction},
        {"28 initial depth out of order", [](Project& p) { Measured(p, true), p.IMPoints.Depth[2] = 2; }, 28,
         -1, "flgIMSuction", 3,
         "Measured suction depths must be :\r    1.  Greater than previous depth\r"
         "    2.  Less than total soil depth",
         2, PointCell::Depth},
        {"28 initial depth at total depth", [](Project& p) { Measured(p, true), p.IMPoints.Depth[2] = 10; },
         28, -1, "flgIMSuction", 3,
         "Measured suction depths must be :\r    1.  Greater than previous depth\r"
         "    2.  Less than total soil depth",
         2, PointCell::Depth},
        {"29 final dry", [](Project& p) { p.FSuctionType = DryEnvelope, p.FDDSuction = 6.6; }, 29, -1,
         "txtFDDSuction", 3,
         "Final Dry Suction value must be : \r   1. Within valid suction range of 1.5 pF to 6.5 pF\r"
         "   2. Greater than Constant Suction value"},
        {"30 final wet", [](Project& p) { p.FDWSuction = 1.4; }, 30, -1, "txtFDWSuction", 3,
         "Final Wet Suction value must be :\r   1. Within valid suction range of 1.5 pF to 6.5 pF\r"
         "   2. Less than Constant Suction value"},
        {"31 final tree suction", [](Project& p) { p.FSuctionType = TreeEnvelope, p.FTreeSuction = 3.8; }, 31,
         -1, "txtFTreeSuction", 3,
         "Final Tree Suction value must be :\r   1. Less than or equal to 6.5 pF\r"
         "   2. Greater than Constant Suction value"},
        {"32 final tree depth", [](Project& p) { p.FSuctionType = TreeEnvelope, p.FTreeDepth = 8.01; }, 32, -1,
         "txtFTreeDepth", 3,
         "Final Tree Root zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"32 negative final tree depth",
         [](Project& p) { p.FSuctionType = TreeEnvelope, p.FTreeDepth = -1; }, 32, -1, "txtFTreeDepth", 3,
         "Final Tree Root zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"33 final flower bed suction",
         [](Project& p) { p.FSuctionType = FlowerBedEnvelope, p.FFBSuction = 3.8; }, 33, -1, "txtFFBSuction", 3,
         "Final Flower Bed Suction value must be :\r   1. Greater than or equal to 1.5 pF\r"
         "   2. Less than Constant Suction value"},
        {"34 final flower bed depth",
         [](Project& p) { p.FSuctionType = FlowerBedEnvelope, p.FFBDepth = 8.5; }, 34, -1, "txtFFBDepth", 3,
         "Final Flower Bed Wetting zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"34 negative final flower bed depth",
         [](Project& p) { p.FSuctionType = FlowerBedEnvelope, p.FFBDepth = -0.1; }, 34, -1, "txtFFBDepth", 3,
         "Final Flower Bed Wetting zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"initial rules before final", [](Project& p) { p.IDDSuction = 7, p.FDWSuction = 7; }, 18, -1,
         "txtIDDSuction", 3,
         "Initial Dry Suction value must be : \r   1. Within valid suction range of 1.5 pF to 6.5 pF\r"
         "   2. Greater than Constant Suction value"},
        {"final measured has no barrier rows",
         [](Project& p) { Measured(p, false), p.BVerDepth = 2, p.DepthEqSuction = 9; }, 0},
        {"37 one final point", [](Project& p) { Measured(p, false), p.FMPoints.Count = 0; }, 37, -1,
         "txtFMSuction", 3, "Final measured profile must have at least 2 points."},
        {"38 final suction", [](Project& p) { Measured(p, false), p.FMPoints.Suction[0] = 1.4; }, 38, -1,
         "flgFMSuction", 3, kMSuctionMsg, 0, PointCell::Suction},
        {"39 final depth", [](Project& p) { Measured(p, false), p.FMPoints.Depth[1] = 0; }, 39, -1,
         "flgFMSuction", 3,
         "Measured suction depths must be :\r    1.  Greater than previous depth\r"
         "    2.  Less than total soil depthF",
         1, PointCell::Depth},
        {"40 barrier negative", [](Project& p) { p.BVerDepth = -1; }, 40, -1, "txtBVerDepth", 3,
         "Verical barrier depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"40 barrier at total depth", [](Project& p) { p.BVerDepth = 10; }, 40, -1, "txtBVerDepth", 3,
         "Verical barrier depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"40 barrier below constant-suction depth passes", [](Project& p) { p.BVerDepth = 9; }, 0},
        {"41 new-project moisture index", [](Project& p) { p.EmOption = EmPTI2nd; }, 41, -1, "txtThornthwaite",
         4, kTmiMsg},
        {"41 accepts -100", [](Project& p) { p.EmOption = EmPTI2nd, p.Thornthwaite = -100; }, 0},
        {"41 accepts 100", [](Project& p) { p.EmOption = EmPTI3rd, p.Thornthwaite = 100; }, 0},
        {"42 user Em centre", [](Project& p) { p.UserEmCenter = 0; }, 42, -1, "txtUserEmCenter", 4,
         " User Em distance must be greater than 0"},
        {"43 user Em edge", [](Project& p) { p.UserEmEdge = -1; }, 43, -1, "txtUserEmEdge", 4,
         " User Em distance must be greater than 0"},
        {"user Em not checked under a PTI method",
         [](Project& p) { p.EmOption = EmPTI2nd, p.Thornthwaite = 0, p.UserEmCenter = 0; }, 0},
        {"44 horizontal barrier negative", [](Project& p) { p.BHorLength = -1; }, 44, -1, "txtBHorLength", 3,
         "Horizontal Barrier length must be :\r   1. Greater than or equal to 0\r   2. Less than Em"},
        {"44 horizontal barrier -1E+308", [](Project& p) { p.BHorLength = -1e308; }, 44, -1, "txtBHorLength", 3,
         "Horizontal Barrier length must be :\r   1. Greater than or equal to 0\r   2. Less than Em"},
        {"44 horizontal barrier not a number", [](Project& p) { p.BHorLength = std::nan(""); }, 44, -1,
         "txtBHorLength", 3,
         "Horizontal Barrier length must be :\r   1. Greater than or equal to 0\r   2. Less than Em"},
        {"44 suction page comes first", [](Project& p) { p.BHorLength = -1, p.BVerDepth = -1; }, 40, -1,
         "txtBVerDepth", 3,
         "Verical barrier depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"44 horizontal barrier of 0 (none)", [](Project& p) { p.BHorLength = 0; }, 0},
        {"44 horizontal barrier longer than Em: the analysis judges it", [](Project& p) { p.BHorLength = 50; }, 0},

        // Each rule at its limit values: accepted or refused as the rule says.
        {"2 LL 200 accepted", [](Project& p) { p.Layers[0].LL = 200; }, 0},
        {"2 LL one above PL accepted", [](Project& p) { p.Layers[0].LL = 21; }, 0},
        {"3 PL 1 and 99 accepted", [](Project& p) { p.Layers[0].PL = 1, p.Layers[1].LL = 150, p.Layers[1].PL = 99; },
         0},
        {"4 Per200 100 accepted", [](Project& p) { p.Layers[0].Per200 = 100; }, 0},
        {"4/5 Per200 equal to Per2mic accepted", [](Project& p) { p.Layers[0].Per2mic = 80; }, 0},
        {"5 Per2mic 100 accepted", [](Project& p) { p.Layers[0].Per200 = 100, p.Layers[0].Per2mic = 100; }, 0},
        {"6 DUW just under 175 accepted", [](Project& p) { p.Layers[0].DUW = std::nextafter(175.0, 0.0); }, 0},
        {"6 DUW 0", [](Project& p) { p.Layers[0].DUW = 0; }, 6, 0, "txtDUW", 2,
         "Dry Density of soil must be greater than 0"},
        {"10 Per10 equal to Per200 accepted",
         [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].Per10 = 80; }, 0},
        {"12 WUW just above DUW accepted",
         [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].WUW = std::nextafter(100.0, 200.0); }, 0},
        {"11 Gs just above 0 accepted", [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].Gs = 1e-9; }, 0},
        {"13/14 Ko 0 and 1 accepted",
         [](Project& p) { p.Layers[0].KoDrying = 0, p.Layers[0].KoWetting = 1, p.Layers[1].KoDrying = 1; }, 0},
        {"15 Ff 1.0 and 1.4 accepted",
         [](Project& p) { p.EmOption = EmPTI3rd, p.Thornthwaite = 0, p.Layers[0].Ff = 1.0, p.Layers[1].Ff = 1.4; },
         0},
        {"15 Ff just above 1.4",
         [](Project& p) { p.EmOption = EmPTI3rd, p.Thornthwaite = 0, p.Layers[1].Ff = 1.41; }, 15, 1, "txtFf", 2,
         "Fabric Factor must be : \n   1.  Greater than or equal to 1.0\n   2.  Less than or equal to 1.4"},
        {"16 accepts 3.0", [](Project& p) { p.EqSuction = 3.0; }, 0},
        {"17 depth just under total depth accepted", [](Project& p) { p.DepthEqSuction = 9.99; }, 0},
        {"18 initial dry 6.5 accepted", [](Project& p) { p.IDDSuction = 6.5; }, 0},
        {"18 initial dry equal to constant suction", [](Project& p) { p.IDDSuction = 3.8; }, 18, -1,
         "txtIDDSuction", 3,
         "Initial Dry Suction value must be : \r   1. Within valid suction range of 1.5 pF to 6.5 pF\r"
         "   2. Greater than Constant Suction value"},
        {"19 initial wet 1.5 accepted", [](Project& p) { p.ISuctionType = WetEnvelope, p.IDWSuction = 1.5; }, 0},
        {"20 initial tree suction 6.5 accepted",
         [](Project& p) { p.ISuctionType = TreeEnvelope, p.ITreeSuction = 6.5; }, 0},
        {"21 initial tree depth equal to the depth to constant suction accepted",
         [](Project& p) { p.ISuctionType = TreeEnvelope, p.ITreeDepth = 8; }, 0},
        {"21 initial tree depth just deeper than the constant-suction depth",
         [](Project& p) { p.ISuctionType = TreeEnvelope, p.ITreeDepth = std::nextafter(8.0, 9.0); }, 21, -1,
         "txtITreeDepth", 3,
         "Initial Tree Root zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"22 initial flower bed suction 1.5 accepted",
         [](Project& p) { p.ISuctionType = FlowerBedEnvelope, p.IFBSuction = 1.5; }, 0},
        {"23 initial flower bed depth equal to the depth to constant suction accepted",
         [](Project& p) { p.ISuctionType = FlowerBedEnvelope, p.IFBDepth = 8; }, 0},
        {"23 initial flower bed depth 0 accepted",
         [](Project& p) { p.ISuctionType = FlowerBedEnvelope, p.IFBDepth = 0; }, 0},
        {"27 suctions 1.5 and 6.5 accepted",
         [](Project& p) { Measured(p, true), p.IMPoints.Suction[0] = 6.5, p.IMPoints.Suction[2] = 1.5; }, 0},
        {"28 depth just under total depth accepted",
         [](Project& p) { Measured(p, true), p.IMPoints.Depth[2] = std::nextafter(10.0, 0.0); }, 0},
        {"28 depth equal to the one before",
         [](Project& p) { Measured(p, true), p.IMPoints.Depth[1] = 0; }, 28, -1, "flgIMSuction", 3,
         "Measured suction depths must be :\r    1.  Greater than previous depth\r"
         "    2.  Less than total soil depth",
         1, PointCell::Depth},
        {"32 final tree depth equal to the depth to constant suction accepted",
         [](Project& p) { p.FSuctionType = TreeEnvelope, p.FTreeDepth = 8; }, 0},
        {"32 final tree depth 0 accepted", [](Project& p) { p.FSuctionType = TreeEnvelope, p.FTreeDepth = 0; }, 0},
        {"34 final flower bed depth equal to the depth to constant suction accepted",
         [](Project& p) { p.FSuctionType = FlowerBedEnvelope, p.FFBDepth = 8; }, 0},
        {"34 final flower bed depth just deeper than the constant-suction depth",
         [](Project& p) { p.FSuctionType = FlowerBedEnvelope, p.FFBDepth = std::nextafter(8.0, 9.0); }, 34, -1,
         "txtFFBDepth", 3,
         "Final Flower Bed Wetting zone depth must be :\r   1. Greater than or equal to 0\r"
         "   2. Less than the depth to constant suction"},
        {"40 barrier just under total depth accepted", [](Project& p) { p.BVerDepth = std::nextafter(10.0, 0.0); },
         0},
        {"41 just below -100", [](Project& p) { p.EmOption = EmPTI2nd, p.Thornthwaite = -100.001; }, 41, -1,
         "txtThornthwaite", 4, kTmiMsg},
        {"42/43 smallest positive user Em accepted",
         [](Project& p) { p.UserEmCenter = 1e-300, p.UserEmEdge = 1e-300; }, 0},
    };
    // No row here sets Gamma100Option, so the chart is not needed and an unloaded library is
    // enough.
    const LookupLibrary noLibrary;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each row, since the changes are not undone and one left over could
        // fire ahead of the rule under test.
        auto p = ValidProject();
        c.change(*p);
        ExpectFailure(ValidateInputs(*p, noLibrary), c);
    }
}

// Layer rules join their lines with \n and suction rules with \r. Each check reads the optional at
// once, so the project has to be one that fails. The second half starts from a new project,
// because an LL still at 0 would fail first and give \n again.
TEST(ValidateInputs, SeparatorsFollowThePage) {
    auto p = ValidProject();
    p->Layers[0].LL = 0;
    EXPECT_EQ(ValidateInputs(*p, LookupLibrary{})->separator, "\n");
    p = ValidProject();
    p->DepthEqSuction = 0;
    EXPECT_EQ(ValidateInputs(*p, LookupLibrary{})->separator, "\r");
}

// Chart-option layers: zones and the chart value (CalcZones runs first, as in
// the analysis command).
TEST(ValidateInputs, ChartOptionLayers) {
    // The chart path depends on the soil values and the library and may change the layer, so it
    // has its own row type. LL, PL and Per2mic place the soil in a zone; the other layer values
    // come from ValidProject.
    struct ChartCase {
        const char* name;
        int16_t LL, PL;
        double Per2mic;
        bool loaded;
        double chartGamma;
        int rule;
        // The layer's Gamma100 after the call. An accepted chart value is written to the layer, 0
        // takes the place of an answer that is negative, NaN or infinite, and the starting 0.2
        // stays under rule 8 or without a library.
        double gammaAfter;
    };
    // Zone 2 is inside or outside its chart depending on Per2mic. With Per200 at 80, a Per2mic of
    // 40 is 50 percent of it, and the plasticity index of 30 over 50 gives 0.6. A Per2mic of 10 is
    // 12.5 percent and gives 2.4, above the limit of 2, so rule 8 fires. Zone 7 ends with 0.01 and
    // passes with no library at all.
    const ChartCase cases[] = {
        {"zone 2 inside its chart", 50, 20, 40, true, 0.15, 0, 0.15},
        {"zone 10 fails rule 8, not 9", 50, 10, 40, true, 0.15, 8, 0.2},
        {"zone 2 outside its chart", 50, 20, 10, true, 0.15, 8, 0.2},
        {"chart answers 0", 50, 20, 40, true, 0, 9, 0},
        {"chart answers a negative gamma", 50, 20, 40, true, -3, 9, 0},
        {"chart answers NaN", 50, 20, 40, true, std::nan(""), 9, 0},
        {"chart answers infinity", 50, 20, 40, true, HUGE_VAL, 9, 0},
        {"no library loaded", 50, 20, 40, false, 0.15, 9, 0.2},
        {"zone 7 needs no library", 20, 15, 40, false, 0, 0, 0.01},
    };
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = ValidProject();
        // The chart layer is the lower one, while layer 0 keeps its user gamma. A failure at layer
        // 1 therefore shows that the choice is made layer by layer.
        SoilLayer& L = p->Layers[1];
        L.Gamma100Option = 1;
        L.LL = c.LL, L.PL = c.PL, L.Per2mic = c.Per2mic;
        // Has to follow the soil values set above, from which the zone is worked out;
        // ValidateInputs then judges that zone. Without this call the zone would not match the
        // changed values.
        CalcZones(*p);
        const LookupLibrary lib = c.loaded ? FakeLibrary(c.chartGamma) : LookupLibrary{};
        auto f = ValidateInputs(*p, lib);
        if (c.rule == 0) {
            EXPECT_FALSE(f.has_value());
        } else {
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(f->rule, c.rule);
            EXPECT_EQ(f->layer, 1);
            EXPECT_EQ(f->field, "txtGamma100");
            EXPECT_EQ(f->page, 2);
            // Rule 8 means the soil has no usable zone or lies outside its chart, rule 9 that the
            // zone is good but no positive, finite gamma came back. Both report the same field and
            // page.
            if (c.rule == 8) {
                EXPECT_EQ(f->Message(), kRule8Msg);
            } else {
                EXPECT_EQ(f->Message(),
                          "The input soil values plot in a valid Mineral Classification Zone but the soil values "
                          "prohibit\nautomatic calculation of Gamma100.  Please input gamma100.");
            }
        }
        // Checked for passing and failing rows alike, through the reference into the project. A
        // stored NaN would fail here too, since NaN equals nothing.
        EXPECT_DOUBLE_EQ(L.Gamma100, c.gammaAfter);
    }
}

// This validator runs a smaller set of rules under the same numbers. LL is not compared with PL,
// nor Per200 with Per2mic, and DUW and Ko are not judged. Ff and the moisture index, on the other
// hand, are checked under user Em too.
TEST(ValidateEmInputs, ItsOwnRulesAndMessages) {
    // The rows that should pass set the index to 0, because the -101 of ValidProject would end
    // them at rule 41. Rows that fail on an earlier rule can leave it, as the first failure is the
    // one returned: LL 201 reports rule 2 although the index is out of range as well.
    const Case cases[] = {
        {"sound project with a valid index", [](Project& p) { p.Thornthwaite = 0; }, 0},
        {"LL above 200", [](Project& p) { p.Layers[0].LL = 201; }, 2, 0, "txtLL", 2,
         "Liquid Limit must be : \n   1. Between 0 and 100\n   2. Be greater than the Plastic Limit"},
        {"LL below PL is not compared", [](Project& p) { p.Thornthwaite = 0, p.Layers[0].LL = 10; }, 0},
        {"PL 100", [](Project& p) { p.Layers[1].PL = 100; }, 3, 1, "txtPL", 2, kPLMsg},
        {"Per200 below Per2mic is not compared", [](Project& p) { p.Thornthwaite = 0, p.Layers[0].Per200 = 30; },
         0},
        {"Per2mic zero", [](Project& p) { p.Layers[0].Per2mic = 0; }, 5, 0, "txtPer2mic", 2,
         "Percent finer than 2 micron must be : \n   1. Between 0 and 100\n"
         "   2. Be less than the percent passing 200 sieve"},
        {"no DUW or Ko rules",
         [](Project& p) { p.Thornthwaite = 0, p.Layers[0].DUW = 0, p.Layers[0].KoDrying = 5; }, 0},
        {"Per10", [](Project& p) { p.Layers[0].CoarseSoil = 1, p.Layers[0].Per10 = 100; }, 10, 0, "txtPer10", 2,
         "Percent passing #10 sieve must be : \n   1.  Greater than or equal to 0\n"
         "   2.  Greater than or equal to % passing #200 sieve\n   3.  Less than 100%"},
        {"Ff under user Em", [](Project& p) { p.Layers[0].Ff = 1.41; }, 15, 0, "txtFf", 2,
         "Fabric factor must be greater than or equal to 1.0\nand less than or equal to 1.4."},
        {"depth to constant suction", [](Project& p) { p.DepthEqSuction = 10; }, 17, -1, "txtDepthEqSuction", 3,
         kDepthEqMsg},
        {"moisture index whatever the method", [](Project& p) { p.EmOption = EmUserInput; }, 41, -1,
         "txtThornthwaite", 4, kTmiMsg},
    };
    const LookupLibrary noLibrary;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = ValidProject();
        c.change(*p);
        ExpectFailure(ValidateEmInputs(*p, noLibrary), c);
    }
}

// ValidateEmInputs judges the chart value without storing it. In ValidateInputs the same answer of
// 0 would leave Gamma100 at 0.
TEST(ValidateEmInputs, ChartGammaLeavesProjectUnchanged) {
    auto p = ValidProject();
    p->Thornthwaite = 0;
    p->Layers[0].Gamma100Option = 1;
    CalcZones(*p);
    auto f = ValidateEmInputs(*p, FakeLibrary(0));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->rule, 9);
    EXPECT_EQ(f->Message(),
              "The input soil values plot in valid a Mineral Classification Zone but the soil values prohibit\n"
              "automatic calculation of Gamma100.  Please input gamma100.");
    EXPECT_DOUBLE_EQ(p->Layers[0].Gamma100, 0.2);
    // A library with a positive answer gets through on the same project, and the stored 0.2 stays
    // once more, so the value is not copied on success either.
    EXPECT_FALSE(ValidateEmInputs(*p, FakeLibrary(0.12)).has_value());
    EXPECT_DOUBLE_EQ(p->Layers[0].Gamma100, 0.2);
}

// The predicates return plain flags with no message, and some of their limits are their own. The
// test moves one project from state to state, so the order of the steps matters until
// ValidProject() starts it afresh.
TEST(SilentPredicates, SoilAndChart) {
    auto p = ValidProject();
    EXPECT_TRUE(CheckSoilProp(*p));
    EXPECT_TRUE(CheckSoilRanges(*p));
    p->Layers[1].LL = 199;
    EXPECT_TRUE(CheckSoilProp(*p));
    EXPECT_FALSE(CheckSoilRanges(*p));  // the Em charts end below LL 100
    // The limit is exclusive here, while ValidateInputs accepts an LL of 200.
    p->Layers[1].LL = 200;
    EXPECT_FALSE(CheckSoilProp(*p));

    p = ValidProject();
    p->Layers[0].Gamma100 = 0;
    EXPECT_FALSE(CheckSoilProp(*p));
    // With the chart option on, the zone counts instead of the user's gamma. Gamma100 stays 0 from
    // here on, yet the check passes again once the zone is 2.
    p->Layers[0].Gamma100Option = 1;
    p->Layers[0].ZoneChart = 10;
    EXPECT_FALSE(CheckSoilProp(*p));
    EXPECT_TRUE(CheckWithinLookUpChart(*p));  // zones above 7 are not judged there
    p->Layers[0].ZoneChart = 2;
    EXPECT_TRUE(CheckSoilProp(*p));
    // A Per2mic of 40 is 50 percent of the Per200 of 80. The plasticity index of 50 - 20 = 30 then
    // gives 30 / 50 = 0.6, and LL gives 50 / 50 = 1.0.
    EXPECT_TRUE(CheckWithinLookUpChart(*p));  // PIfc 0.6, LLfc 1.0
    // Now 10 of 80 is 12.5 percent and 30 / 12.5 = 2.4. The zone stays 2, as it was set by hand
    // and CalcZones is not run.
    p->Layers[0].Per2mic = 10;                // PIfc 2.4 > 2
    EXPECT_FALSE(CheckWithinLookUpChart(*p));

    p = ValidProject();
    p->Layers[0].CoarseSoil = 1;
    EXPECT_TRUE(CheckSoilProp(*p));
    // A wet unit weight has to exceed the dry one, 100 here; both checks include that rule.
    p->Layers[0].WUW = 99;
    EXPECT_FALSE(CheckSoilProp(*p));
    EXPECT_FALSE(CheckSoilRanges(*p));
}

// The envelope and point checks do not stop at the first problem but return a flag for each value,
// and they judge the values whatever suction type is selected.
TEST(SilentPredicates, SuctionBarrierAndEm) {
    auto p = ValidProject();
    EXPECT_TRUE(ValidateFf(*p));
    // 0.9 is below the minimum of 1.0, but it counts once the PTI method is selected, as with rule
    // 15 of ValidateInputs.
    p->Layers[1].Ff = 0.9;
    EXPECT_TRUE(ValidateFf(*p));
    p->EmOption = EmPTI3rd;
    EXPECT_FALSE(ValidateFf(*p));

    p = ValidProject();
    EqSuctionFlags eq = CheckEqSuctionInputs(*p);
    EXPECT_TRUE(eq.suction && eq.depth);
    // Just above the 5.5 that rule 16 accepts, and a depth equal to the total of 10, so both flags
    // have to drop.
    p->EqSuction = 5.6;
    p->DepthEqSuction = 10;
    eq = CheckEqSuctionInputs(*p);
    EXPECT_FALSE(eq.suction || eq.depth);

    p = ValidProject();
    p->IDDSuction = 3.8;  // not above the constant suction
    p->FTreeDepth = 9;    // below the depth to constant suction
    // The initial side has a bad dry suction and the final side a bad tree depth. The final type
    // is wet, yet the tree depth is still reported, so the flags do not depend on the selected
    // envelope.
    const EnvelopeFlags i = CheckIEnvelopeInputs(*p);
    EXPECT_FALSE(i.dry);
    EXPECT_TRUE(i.wet && i.treeSuction && i.treeDepth && i.fbSuction && i.fbDepth);
    const EnvelopeFlags f = CheckFEnvelopeInputs(*p);
    EXPECT_FALSE(f.treeDepth);
    EXPECT_TRUE(f.dry && f.wet && f.treeSuction && f.fbSuction && f.fbDepth);

    p = ValidProject();
    // Two bad values at different points. ValidateInputs would report the suction alone; here each
    // flag comes with the index of its own bad point, 2 and 1.
    p->IMPoints.Suction[2] = 6.6;
    p->IMPoints.Depth[1] = 0;
    const MeasuredFlags m = CheckIMeasuredPoints(*p);
    EXPECT_TRUE(m.count);
    EXPECT_FALSE(m.suction);
    EXPECT_EQ(m.badSuction, 2);
    EXPECT_FALSE(m.depth);
    EXPECT_EQ(m.badDepth, 1);
    p->FMPoints.Count = 1;
    EXPECT_FALSE(CheckFMeasuredPoints(*p).count);

    p = ValidProject();
    EXPECT_TRUE(CheckBarrierInputs(*p));
    p->BVerDepth = 10;
    EXPECT_FALSE(CheckBarrierInputs(*p));
    // Fails on the -101 of ValidProject; 100 is the upper limit and is still accepted.
    EXPECT_FALSE(CheckThornthwaite(*p));
    p->Thornthwaite = 100;
    EXPECT_TRUE(CheckThornthwaite(*p));
    EXPECT_TRUE(CheckUserEm(*p));
    // A zero edge distance is enough to fail, although the centre value is still 8.
    p->UserEmEdge = 0;
    EXPECT_FALSE(CheckUserEm(*p));
}

}  // namespace
}  // namespace morvik
