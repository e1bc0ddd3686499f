// Section 4: the project's inputs on three pages: soil layers; suction at the
// slab edge with the constant suction and the barriers; Em.
//
// Content never runs into the footer: when a line would, the page ends, a new
// page begins with the header and the page's title followed by " (cont.)",
// and a table repeats its heads. Inputs that fit print exactly three pages.
#include <algorithm>
#include <functional>
#include <vector>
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

// Room of a value in a table column and on a detail line, twips.
constexpr double kCellWidth = 850, kDetailWidth = 1400;

// v in the pattern, or, where the pattern would round what was typed, with
// as many more decimals as give the stored value back exactly: the shortest
// such text that is at most width wide (the pattern's own when none is).
std::string Exact(ReportPage& page, double v, const std::string& pattern, double width)
{
    const size_t point = pattern.find('.');
    const std::string whole = pattern.substr(0, point);
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
    std::string text = FormatNumber(v, pattern);
    auto exact = [v](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), ','), t.end());
        return ReadNumber(t) == v;
    };
    for (int d = decimals + 1; !exact(text) && d <= 15; ++d) {
        const std::string more = FormatNumber(v, whole + "." + std::string(static_cast<size_t>(d), '0'));
        if (page.TextWidth(more) > width) break;
        text = more;
    }
    return text;
}

std::string LengthText(ReportPage& page, const Project& p, double v)
{
    return Exact(page, v, IsEnglish(p) ? "#,##0.0" : "#,##0", kDetailWidth);
}
std::string LengthUnit(const Project& p) { return IsEnglish(p) ? "  ft" : "  cm"; }
std::string SuctionText(ReportPage& page, double v) { return Exact(page, v, "0.0", kDetailWidth); }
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
        // Each head keeps to its column: the distance to the nearer neighbour.
        double room = 1e9;
        if (c > 0) room = std::min(room, cols[c].x - cols[c - 1].x);
        if (c + 1 < n) room = std::min(room, cols[c + 1].x - cols[c].x);
        room -= 80;
        if (*cols[c].head1) FittedHead(f.page, cols[c].x, y, cols[c].head1, room);
        if (*cols[c].head2) FittedHead(f.page, cols[c].x, y + f.m.h10, cols[c].head2, room);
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
        // A long description wraps under itself, within the content's width.
        const std::vector<std::string> desc = WrapText(f.page, L.LayerDesc, kRight - 5750);
        y = f.Room(y, f.m.h10 * static_cast<double>(desc.size()));
        depth += L.Thickness;
        Cell(f, 2000, y, std::to_string(i + 1));
        Cell(f, 3250, y, Exact(f.page, L.Thickness, lengthPattern, 900) + unit);
        Cell(f, 4500, y, Exact(f.page, depth, lengthPattern, 900) + unit);
        for (size_t k = 0; k < desc.size(); ++k) {
            if (k > 0) y += f.m.h10;
            f.page.Text(5750, y, desc[k]);
        }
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
        Cell(f, 4700, y, Exact(f.page, L.Per200, "##0.0", kCellWidth));
        Cell(f, 5600, y, Exact(f.page, L.Per2mic, "##0.0", kCellWidth));
        Cell(f, 6500, y, Exact(f.page, L.DUW, UnitWeightPattern(p), kCellWidth));
        Cell(f, 7400, y, L.Gamma100Option != 0 ? std::string("CALC") : Exact(f.page, L.Gamma100, "##0.00", kCellWidth));
        Cell(f, 8300, y, Exact(f.page, L.KoDrying, "##0.00", kCellWidth));
        Cell(f, 9200, y, Exact(f.page, L.KoWetting, "##0.00", kCellWidth));
        Cell(f, 10000, y, Exact(f.page, L.Ff, "##0.0", kCellWidth));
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
        Cell(f, 2900, y, Exact(f.page, L.Per10, "##0.0", kCellWidth));
        Cell(f, 3800, y, Exact(f.page, L.Gs, "##0.00", kCellWidth));
        Cell(f, 4700, y, Exact(f.page, L.WUW, UnitWeightPattern(p), kCellWidth));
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
                            SuctionText(f.page, final ? p.FDDSuction : p.IDDSuction), kSuctionUnit) +
                   2 * f.m.h10;
        case WetEnvelope:
            return f.Detail(D, final ? "Suction value at surface" : "Suction value at surface :",
                            SuctionText(f.page, final ? p.FDWSuction : p.IDWSuction), kSuctionUnit) +
                   2 * f.m.h10;
        case TreeEnvelope: {
            const double y1 = f.Detail(D, "Maximum suction due to tree :",
                                       SuctionText(f.page, final ? p.FTreeSuction : p.ITreeSuction), kSuctionUnit);
            const double y2 = f.Detail(y1 + lh, final ? "Depth of Root Penetration :" : "Depth of tree root penetration :",
                                       LengthText(f.page, p, final ? p.FTreeDepth : p.ITreeDepth), unit);
            const double y3 = f.Detail(
                y2 + lh, final ? "Distance of roots from edge of slab :" : "Distance of tree roots from edge of slab :",
                LengthText(f.page, p, final ? p.FTreeDist : p.ITreeDist), unit);
            return y3 - 2 * lh + 4 * f.m.h10;
        }
        case FlowerBedEnvelope: {
            const double y1 = f.Detail(D, "Maximum suction due to flower bed :",
                                       SuctionText(f.page, final ? p.FFBSuction : p.IFBSuction), kSuctionUnit);
            const double y2 = f.Detail(y1 + lh, "Depth of wetting zone due to flower bed :",
                                       LengthText(f.page, p, final ? p.FFBDepth : p.IFBDepth), unit);
            const double y3 = f.Detail(y2 + lh, "Distance of flower bed wetting zone from edge of slab :",
                                       LengthText(f.page, p, final ? p.FFBDist : p.IFBDist), unit);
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
                Cell(f, 5640, y, Exact(f.page, pts.Depth[k], IsEnglish(p) ? "#,##0.0" : "#,##0", 1300));
                Cell(f, 7080, y, Exact(f.page, pts.Suction[k], "#,##0.0", 1300));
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
    double y = f.Detail(f.DetailStart(H), "Constant suction :", SuctionText(f.page, p.EqSuction), kSuctionUnit);
    y = f.Detail(y + lh, "Depth to constant suction :", LengthText(f.page, p, p.DepthEqSuction), LengthUnit(p));

    H = f.Heading(y - lh + 3 * f.m.h10, "Moisture Barriers");
    y = f.Detail(f.DetailStart(H), "Vertical barrier depth :", LengthText(f.page, p, p.BVerDepth), LengthUnit(p));
    const char* applied = p.IVerBarrier == 1 && p.FVerBarrier == 1 ? "Initial and Final Profile"
                          : p.IVerBarrier == 1                     ? "Initial Profile"
                          : p.FVerBarrier == 1                     ? "Final Profile"
                                                                   : "Neither Profile";
    y = f.Detail(y + lh, "Apply vertical barrier to :", applied);
    f.Detail(y - lh + 3 * f.m.h10, "Horizontal barrier length :", Exact(f.page, p.BHorLength, "#,##0.0", kDetailWidth),
             LengthUnit(p));
}

// ---- page 3 ----

// The Em values the charts gave (centre and edge lift), on two detail
// lines from y at x2; returns the y of the second.
double ChartEm(Flow& f, double y)
{
    const Project& p = f.p;
    const std::string unit = LengthUnit(p);
    y = f.Detail(y, "Em from chart, center lift", FormatNumber(p.EmCenter, "#,##0.00"), unit, kX2);
    return f.Detail(y + f.Line(), "Em from chart, edge lift", FormatNumber(p.EmEdge, "#,##0.00"), unit, kX2);
}

// The chart tables the analysis took values from: what each gave, its file
// with its folder, and the source lines at its top, each wrapped within the
// content's width.
void PrintChartTables(Flow& f, double y)
{
    const double lh = f.Line();
    const double H = f.Heading(y, "Chart Tables Used");
    y = f.DetailStart(H);
    auto lines = [&](double x, const std::string& text, bool bold) {
        f.page.SetFont(10, bold, false);
        for (const std::string& l : WrapText(f.page, text, kRight - x)) {
            y = f.Room(y, lh);
            f.page.SetFont(10, bold, false);
            f.page.Text(x, y, l);
            y += lh;
        }
        f.page.SetFont(10, false, false);
    };
    for (const ChartTableUse& c : f.p.ChartsUsed) {
        lines(kX1, c.Use + ": " + c.File, true);
        lines(kX2, c.Folder + "/" + c.File, false);
        const std::vector<std::string>& sources =
            c.SourceLines.empty() && !c.Source.empty() ? std::vector<std::string>{c.Source} : c.SourceLines;
        if (sources.empty()) lines(kX2, "(no source lines at the top of the table)", false);
        for (const std::string& s : sources) lines(kX2, "# " + s, false);
        y += 0.25 * lh;
    }
}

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
            y = ChartEm(f, y + lh);
            next = y - 2 * lh + 4 * f.m.h10;
            break;
        }
        case EmPTI3rd:
            y = f.Detail(D, "Determined per Modified PTI method", "");
            y = f.Detail(y + lh, "Thornthwaite Moisture Index", tmi);
            y = ChartEm(f, y + lh);
            next = y - lh + 3 * f.m.h10;
            break;
        default:
            y = f.Detail(D, "User Input :", "");
            y = f.Detail(y + lh, "Center Lift", Exact(f.page, p.UserEmCenter, "#,##0.0", kDetailWidth), LengthUnit(p), kX2);
            y = f.Detail(y + lh, "Edge Lift", Exact(f.page, p.UserEmEdge, "#,##0.0", kDetailWidth), LengthUnit(p), kX2);
            next = y - 2 * lh + 4 * f.m.h10;
            break;
    }
    const char* name = p.EmFSuctionType == EmInitialProfile ? " ---- Initial Suction Profile"
                       : p.EmFSuctionType == EmFinalProfile ? " ---- Final Suction Profile"
                                                            : " ---- Constant Suction Profile";
    H = f.HeadingWithName(next, "Suction Profile at Em", name);
    if (!p.ChartsUsed.empty()) PrintChartTables(f, H + f.m.h12 + f.m.h10);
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
