// Section 4: the project's inputs on three pages: soil layers; suction at the
// slab edge with the constant suction and the barriers; Em.
//
// Content never runs into the footer: when a line would, the page ends, a new
// page begins with the header and the page's title followed by " (cont.)",
// and a table repeats its heads. Inputs that fit print exactly three pages.
#include <algorithm>
#include <functional>
#include <string>

#include "model/numtext.h"
#include "report/sections/reportframe.h"

namespace morvik {

namespace {

constexpr double kValueRight = 9360;

// The running position on the section's pages and the page break.
struct Flow {
    ReportPage& page;
    const Project& p;
    const ReportJob& job;
    SectionMetrics m;
    std::string title;
    // Reprints a table's heads at y after a break and returns its first row's
    // y; empty outside tables.
    std::function<double(double)> heads;

    double Limit() const { return 14260 - 2.5 * m.h10; }
    double FirstHeading() const { return TitleY(m) + m.h10 + m.h12; }

    void StartPage(const std::string& pageTitle, bool first)
    {
        if (!first) EndPage(page, job, m);
        title = pageTitle;
        PrintHeader(page, p, job, m);
        PrintTitle(page, m, title);
        page.SetFont(10, false, false);
    }

    // The y at which content of height h goes: y itself when it ends above
    // the footer, otherwise the top of a continuation page.
    double Room(double y, double h)
    {
        if (y + h <= Limit()) return y;
        EndPage(page, job, m);
        PrintHeader(page, p, job, m);
        page.SetFont(12, true, true);
        CenterOnPage(page, TitleY(m), title + " (cont.)");
        page.SetFont(10, false, false);
        y = FirstHeading();
        if (heads) y = heads(y);
        return y;
    }

    // A heading at x0, 12 pt bold underlined; room is kept for the heading
    // and two lines under it. Returns the heading's y (after a break, the
    // top of the new page).
    double Heading(double y, const std::string& text)
    {
        y = Room(y, m.h12 + 2.5 * m.h10);
        page.SetFont(12, true, true);
        page.Text(kX0, y, text);
        page.SetFont(10, false, false);
        return y;
    }

    // A heading followed on its line by a name in 10 pt regular, 0.25 x h10
    // lower.
    double HeadingWithName(double y, const std::string& text, const std::string& name)
    {
        y = Heading(y, text);
        page.SetFont(12, true, true);
        const double after = kX0 + page.TextWidth(text);
        page.SetFont(10, false, false);
        page.Text(after, y + 0.25 * m.h10, name);
        return y;
    }

    double DetailStart(double H) const { return Twip(H + m.h12 + 0.5 * m.h10); }

    double Line() { return page.TextHeight("Bg"); }

    // A detail line: label at x, value right-aligned to end at 9360, unit
    // after it. Returns the y of the line (which a break may move).
    double Detail(double y, const std::string& label, const std::string& value, const std::string& unit = "",
                  double x = kX1)
    {
        y = Room(y, Line());
        page.Text(x, y, label);
        if (!value.empty()) page.Text(kValueRight, y, value, HAlign::Right);
        if (!unit.empty()) page.Text(kValueRight, y, unit);
        return y;
    }
};

bool IsEnglish(const Project& p) { return p.Units == English; }

std::string LengthText(const Project& p, double v) { return FormatNumber(v, IsEnglish(p) ? "#,##0.0" : "#,##0"); }
std::string LengthUnit(const Project& p) { return IsEnglish(p) ? "  ft" : "  cm"; }
std::string SuctionText(double v) { return FormatNumber(v, "0.0"); }
const char* const kSuctionUnit = "  pF";
const char* UnitWeightHead(const Project& p) { return IsEnglish(p) ? "(lb/ft^3)" : "(kN/m^3)"; }
const char* UnitWeightPattern(const Project& p) { return IsEnglish(p) ? "##0.0" : "##0.000"; }

struct Column {
    double x;
    const char* head1;
    const char* head2;
};

// Two head lines centred on the columns and the rule under them from x0 to
// ruleRight. Returns the first row's y.
double Heads(Flow& f, double y, const Column* cols, int n, double ruleLeft, double ruleRight)
{
    for (int c = 0; c < n; ++c) {
        if (*cols[c].head1) f.page.Text(cols[c].x, y, cols[c].head1, HAlign::Center);
        if (*cols[c].head2) f.page.Text(cols[c].x, y + f.m.h10, cols[c].head2, HAlign::Center);
    }
    const double rule = y + 2 * f.m.h10;
    f.page.Line(ruleLeft, rule, ruleRight, rule, kFramePen);
    return rule + 30;
}

void Cell(Flow& f, double x, double y, const std::string& text) { f.page.Text(x, y, text, HAlign::Center); }

// ---- page 1 ----

void PrintSoilPage(Flow& f)
{
    const Project& p = f.p;
    const int layers = std::clamp<int>(p.LayerCount, 0, kMaxLayers);
    const char* lengthPattern = IsEnglish(p) ? "###,##0.0" : "###,##0";
    const std::string unit = IsEnglish(p) ? " ft" : " cm";

    // Layer thickness and description.
    double H = f.Heading(f.FirstHeading(), "Layer Thickness and description");
    const Column thick[] = {{2000, "Layer", "Number"}, {3250, "Layer", "Thickness"}, {4500, "Depth to", "Bottom"}};
    auto heads1 = [&](double y) {
        const double first = Heads(f, y, thick, 3, kX0, kRight);
        f.page.Text(5750, y + f.m.h10, "Layer Description");
        return first;
    };
    double y = heads1(H + Twip(1.25 * f.m.h12));
    f.heads = heads1;
    double depth = 0;
    for (int i = 0; i < layers; ++i, y += f.m.h10) {
        const SoilLayer& L = p.Layers[i];
        y = f.Room(y, f.m.h10);
        depth += L.Thickness;
        Cell(f, 2000, y, std::to_string(i + 1));
        Cell(f, 3250, y, FormatNumber(L.Thickness, lengthPattern) + unit);
        Cell(f, 4500, y, FormatNumber(depth, lengthPattern) + unit);
        f.page.Text(5750, y, L.LayerDesc);
    }
    f.heads = nullptr;

    // Layer geotechnical properties.
    H = f.Heading(Twip(y + 0.5 * f.m.h10), "Layer Geotechnical Properties");
    const Column props[] = {{2000, "Layer", "Number"},    {2900, "Liquid", "Limit"},   {3800, "Plastic", "Limit"},
                            {4700, "% Pass.", "#200"},    {5600, "% Finer", "2 mic."}, {6500, "Dry Den.", UnitWeightHead(p)},
                            {7400, "Gamma", "100"},       {8300, "Ko", "Drying"},      {9200, "Ko", "Wetting"},
                            {10000, "Fabric", "Factor"}};
    auto heads2 = [&](double at) { return Heads(f, at, props, 10, kX0, 10440); };
    y = heads2(H + Twip(1.25 * f.m.h12));
    f.heads = heads2;
    for (int i = 0; i < layers; ++i, y += f.m.h10) {
        const SoilLayer& L = p.Layers[i];
        y = f.Room(y, f.m.h10);
        Cell(f, 2000, y, std::to_string(i + 1));
        Cell(f, 2900, y, FormatNumber(L.LL, "##0"));
        Cell(f, 3800, y, FormatNumber(L.PL, "##0"));
        Cell(f, 4700, y, FormatNumber(L.Per200, "##0.0"));
        Cell(f, 5600, y, FormatNumber(L.Per2mic, "##0.0"));
        Cell(f, 6500, y, FormatNumber(L.DUW, UnitWeightPattern(p)));
        Cell(f, 7400, y, L.Gamma100Option != 0 ? std::string("CALC") : FormatNumber(L.Gamma100, "##0.00"));
        Cell(f, 8300, y, FormatNumber(L.KoDrying, "##0.00"));
        Cell(f, 9200, y, FormatNumber(L.KoWetting, "##0.00"));
        Cell(f, 10000, y, FormatNumber(L.Ff, "##0.0"));
    }
    f.heads = nullptr;

    // Coarse-grained soil correction, 10 pt regular throughout.
    const Column coarse[] = {{2000, "Layer", "Number"}, {2900, "% Pass.", "#10"}, {3800, "(Gs)", "coarse"},
                             {4700, "Wet Den.", UnitWeightHead(p)}};
    auto heads3 = [&](double C) {
        Cell(f, 3800, C, "Coarse-Grained Soil Correction");
        f.page.Line(2360, C + f.m.h10, 5235, C + f.m.h10, kFramePen);
        return Heads(f, C + f.m.h10, coarse, 4, kX0, 5290);
    };
    const double C = f.Room(y + f.m.h10, 4 * f.m.h10);
    y = heads3(C);
    f.heads = heads3;
    for (int i = 0; i < layers; ++i, y += f.m.h10) {
        const SoilLayer& L = p.Layers[i];
        y = f.Room(y, f.m.h10);
        Cell(f, 2000, y, std::to_string(i + 1));
        if (L.CoarseSoil != 1) {
            Cell(f, 3800, y, "Not Calculated");
            continue;
        }
        Cell(f, 2900, y, FormatNumber(L.Per10, "##0.0"));
        Cell(f, 3800, y, FormatNumber(L.Gs, "##0.00"));
        Cell(f, 4700, y, FormatNumber(L.WUW, UnitWeightPattern(p)));
    }
    f.heads = nullptr;
}

// ---- page 2 ----

// The envelope of one side: its name after the heading, its detail lines and
// the y of the next heading.
double PrintEnvelope(Flow& f, double H, bool final)
{
    const Project& p = f.p;
    static const char* const kNames[] = {" ---- Default Dry Design Envelope", " ---- Default Wet Design Envelope",
                                         " ---- Tree Envelope", " ---- Flower Bed Envelope",
                                         " ---- Constant Suction Profile", " ---- Measured Suction Profile"};
    const int16_t type = final ? p.FSuctionType : p.ISuctionType;
    const std::string name = type >= 0 && type <= 5 ? kNames[type] : "";
    H = f.HeadingWithName(H, final ? "Final Suction Profile" : "Initial Suction Profile", name);
    double D = f.DetailStart(H);
    const double lh = f.Line();
    const std::string unit = LengthUnit(p);

    switch (type) {
        case DryEnvelope:
            return f.Detail(D, final ? "Suction Value at Surface :" : "Suction value at surface :",
                            SuctionText(final ? p.FDDSuction : p.IDDSuction), kSuctionUnit) +
                   2 * f.m.h10;
        case WetEnvelope:
            return f.Detail(D, final ? "Suction value at surface" : "Suction value at surface :",
                            SuctionText(final ? p.FDWSuction : p.IDWSuction), kSuctionUnit) +
                   2 * f.m.h10;
        case TreeEnvelope: {
            const double y1 = f.Detail(D, "Maximum suction due to tree :",
                                       SuctionText(final ? p.FTreeSuction : p.ITreeSuction), kSuctionUnit);
            const double y2 = f.Detail(y1 + lh, final ? "Depth of Root Penetration :" : "Depth of tree root penetration :",
                                       LengthText(p, final ? p.FTreeDepth : p.ITreeDepth), unit);
            const double y3 = f.Detail(
                y2 + lh, final ? "Distance of roots from edge of slab :" : "Distance of tree roots from edge of slab :",
                LengthText(p, final ? p.FTreeDist : p.ITreeDist), unit);
            return y3 - 2 * lh + 4 * f.m.h10;
        }
        case FlowerBedEnvelope: {
            const double y1 = f.Detail(D, "Maximum suction due to flower bed :",
                                       SuctionText(final ? p.FFBSuction : p.IFBSuction), kSuctionUnit);
            const double y2 = f.Detail(y1 + lh, "Depth of wetting zone due to flower bed :",
                                       LengthText(p, final ? p.FFBDepth : p.IFBDepth), unit);
            const double y3 = f.Detail(y2 + lh, "Distance of flower bed wetting zone from edge of slab :",
                                       LengthText(p, final ? p.FFBDist : p.IFBDist), unit);
            return y3 - 2 * lh + 4 * f.m.h10;
        }
        case MeasuredEnvelope: {
            const MeasuredPoints& pts = final ? p.FMPoints : p.IMPoints;
            auto heads = [&](double at) {
                Cell(f, 5640, at, "Depth");
                Cell(f, 7080, at, "Suction");
                Cell(f, 5640, at + lh, IsEnglish(p) ? "(feet)" : "(cm)");
                Cell(f, 7080, at + lh, "(pF)");
                f.page.Line(5280, at + 2 * f.m.h10, 7440, at + 2 * f.m.h10, kFramePen);
                return at + 2 * f.m.h10 + 30;
            };
            D = f.Room(D, 3 * f.m.h10);
            double y = heads(D);
            f.heads = heads;
            const int n = std::clamp<int>(pts.Count, 0, kMaxMPoints);
            for (int k = 0; k < n; ++k, y += f.m.h10) {
                y = f.Room(y, f.m.h10);
                f.page.Text(4000, y, "Point " + std::to_string(k + 1) + " :");
                Cell(f, 5640, y, FormatNumber(pts.Depth[k], IsEnglish(p) ? "#,##0.0" : "#,##0"));
                Cell(f, 7080, y, FormatNumber(pts.Suction[k], "#,##0.0"));
            }
            f.heads = nullptr;
            return y + f.m.h10;
        }
        default:  // constant suction profile: no detail lines
            return D + f.m.h10;
    }
}

void PrintSuctionPage(Flow& f)
{
    const Project& p = f.p;
    const double lh = f.Line();
    double H = PrintEnvelope(f, f.FirstHeading(), false);
    H = PrintEnvelope(f, H, true);

    H = f.Heading(H, "Constant Suction");
    double y = f.Detail(f.DetailStart(H), "Constant suction :", SuctionText(p.EqSuction), kSuctionUnit);
    y = f.Detail(y + lh, "Depth to constant suction :", LengthText(p, p.DepthEqSuction), LengthUnit(p));

    H = f.Heading(y - lh + 3 * f.m.h10, "Moisture Barriers");
    y = f.Detail(f.DetailStart(H), "Vertical barrier depth :", LengthText(p, p.BVerDepth), LengthUnit(p));
    const char* applied = p.IVerBarrier == 1 && p.FVerBarrier == 1 ? "Initial and Final Profile"
                          : p.IVerBarrier == 1                     ? "Initial Profile"
                          : p.FVerBarrier == 1                     ? "Final Profile"
                                                                   : "Neither Profile";
    y = f.Detail(y + lh, "Apply vertical barrier to :", applied);
    f.Detail(y - lh + 3 * f.m.h10, "Horizontal barrier length :", FormatNumber(p.BHorLength, "#,##0.0"),
             LengthUnit(p));
}

// ---- page 3 ----

void PrintEmPage(Flow& f)
{
    const Project& p = f.p;
    const double lh = f.Line();
    double H = f.Heading(f.FirstHeading(), "Em Distance");
    double D = f.DetailStart(H);
    const std::string tmi = SignedForm(static_cast<double>(RoundToInteger(p.Thornthwaite)));
    double next;
    double y;
    switch (p.EmOption) {
        case EmPTI2nd: {
            const int band = p.PTIBand.value_or(0);
            y = f.Detail(D, "Determined per PTI 2nd Edition Manual", "");
            y = f.Detail(y + lh, "Em band location",
                         band == 0 ? "Top of Band" : band == 1 ? "Center of Band" : "Bottom of Band");
            y = f.Detail(y + lh, "Thornthwaite Moisture Index", tmi);
            next = y - 2 * lh + 4 * f.m.h10;
            break;
        }
        case EmPTI3rd:
            y = f.Detail(D, "Determined per Modified PTI method", "");
            y = f.Detail(y + lh, "Thornthwaite Moisture Index", tmi);
            next = y - lh + 3 * f.m.h10;
            break;
        default:
            y = f.Detail(D, "User Input :", "");
            y = f.Detail(y + lh, "Center Lift", FormatNumber(p.UserEmCenter, "#,##0.0"), LengthUnit(p), kX2);
            y = f.Detail(y + lh, "Edge Lift", FormatNumber(p.UserEmEdge, "#,##0.0"), LengthUnit(p), kX2);
            next = y - 2 * lh + 4 * f.m.h10;
            break;
    }
    const char* name = p.EmFSuctionType == EmInitialProfile ? " ---- Initial Suction Profile"
                       : p.EmFSuctionType == EmFinalProfile ? " ---- Final Suction Profile"
                                                            : " ---- Constant Suction Profile";
    f.HeadingWithName(next, "Suction Profile at Em", name);
}

}  // namespace

void PrintInput(ReportPage& page, const Project& p, const ReportJob& job)
{
    Flow f{page, p, job, StartSection(page), "", nullptr};
    f.StartPage("SUMMARY OF INPUT DATA - Soil Properties", true);
    PrintSoilPage(f);
    f.StartPage("SUMMARY OF INPUT DATA - Suction at Edge of Slab", false);
    PrintSuctionPage(f);
    f.StartPage("SUMMARY OF INPUT DATA - Em", false);
    PrintEmPage(f);
    page.SetFont(10, false, false);
    EndPage(page, job, f.m);
}

}  // namespace morvik
