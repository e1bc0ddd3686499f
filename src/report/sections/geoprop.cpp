// Section 3: the compression parameters the analysis derived for each layer,
// in three tables.
#include <algorithm>
#include <string>

#include "model/numtext.h"
#include "report/sections/reportframe.h"

namespace morvik {

namespace {

// The x of a column is the centre of its heads, in twips. PrintGeoProp repeats these positions as
// plain numbers when it prints the cells, so a column moved here must be moved there too.
struct Column {
    double x;
    const char* head1;  // "" for none
    const char* head2;
};

// Width a head centred on column c may take: the distance to the nearer
// neighbouring column, less a gap.
double HeadRoom(const Column* cols, int n, int c)
{
    // The first and last columns have one neighbour and so one limit. Columns 1250 apart get 1170
    // twips; two neighbouring heads that keep to their room leave at least 80 between them.
    double room = 1e9;
    if (c > 0) room = std::min(room, cols[c].x - cols[c - 1].x);
    if (c + 1 < n) room = std::min(room, cols[c + 1].x - cols[c].x);
    return room - 80;
}

// Two head lines at y and y + h10 centred on the columns, then the rule one
// h10 below the second line. Returns the y of the first row.
double TableHeads(ReportPage& page, double y, const SectionMetrics& m, const Column* cols, int n)
{
    for (int c = 0; c < n; ++c) {
        const double room = HeadRoom(cols, n, c);
        // A single-line head stands on the second line, next to the rule, and leaves the first
        // line blank.
        if (*cols[c].head1) FittedHead(page, cols[c].x, y, cols[c].head1, room);
        FittedHead(page, cols[c].x, y + m.h10, cols[c].head2, room);
    }
    const double rule = y + 2 * m.h10;
    page.Line(1750, rule, 10250, rule, kFramePen);
    return rule + 30;
}

// A zero divisor gives 0, so a layer with no fine material prints zeros instead of "inf" or "nan".
double Ratio(double a, double b) { return b != 0 ? a / b : 0; }

void Cell(ReportPage& page, double x, double y, double v, const char* pattern)
{
    page.Text(x, y, FormatNumber(v, pattern), HAlign::Center);
}

const Column kTable1[] = {{2000, "", "Layer"},
                          {3250, "Gamma0", "(Mean)"},
                          {4500, "Fine Clay", "Cor. Fact."},
                          {5750, "Coarse-Grain", "Cor. Fact."},
                          {7000, "GammaH", "(Mean)"},
                          {8250, "GammaH", "(Shrink)"},
                          {9500, "GammaH", "(Swell)"}};
const Column kTable2[] = {{2000, "", "Layer"},         {3250, "Alpha", "(Mean)"}, {4500, "Alpha", "(Shrink)"},
                          {5750, "Alpha", "(Swell)"},  {7000, "", "S"},           {8250, "", "P"},
                          {9500, "", "KoHo"}};
const Column kTable3[] = {{2000, "", "Layer"}, {3000, "% Fine", "Clay"}, {4000, "", "PI"},
                          {5000, "PI/", "%fc"}, {6000, "", "LL"},        {7000, "LL/", "%fc"},
                          {8000, "Zone", "Chart"}, {9000, "Gamma0", "(Mean)"}};

}  // namespace

// Prints the three tables one below the other on a single page. Each table's position follows from
// the last row of the one before, so the layout moves with the number of layers, and no new page
// is started between them.
void PrintGeoProp(ReportPage& page, const Project& p, const ReportJob& job)
{
    const SectionMetrics m = StartSection(page);
    PrintHeader(page, p, job, m);
    PrintTitle(page, m, "LAYER GEOTECHNICAL PROPERTIES");
    page.SetFont(10, false, false);
    // Keeps the loops within kMaxLayers whatever count the project holds.
    const int layers = std::clamp<int>(p.LayerCount, 0, kMaxLayers);
    const double T = TitleY(m);

    double y = TableHeads(page, T + m.h10 + m.h12, m, kTable1, 7);
    // The y of the last row printed, from which the next table is placed. It starts at the first
    // row's place so that a project without layers still gets its heads in order. With two layers
    // it ends one line lower, and the next heads start two lines below that, leaving one line
    // blank.
    double last = y;
    for (int i = 0; i < layers; ++i, y += m.h10) {
        const SoilLayer& L = p.Layers[i];
        page.Text(2000, y, std::to_string(i + 1), HAlign::Center);
        Cell(page, 3250, y, L.Gamma100, "0.000");
        Cell(page, 4500, y, Ratio(L.Per2mic, L.Per200), "0.000");
        // The stored factor is printed only when CoarseSoil is 1; otherwise the table shows 1.000,
        // which means no correction.
        Cell(page, 5750, y, L.CoarseSoil == 1 ? L.CoarseFactor : 1.0, "0.000");
        Cell(page, 7000, y, L.GammaHMean, "0.000");
        Cell(page, 8250, y, L.GammaHShrink, "0.000");
        Cell(page, 9500, y, L.GammaHSwell, "0.000");
        last = y;
    }

    y = TableHeads(page, last + 2 * m.h10, m, kTable2, 7);
    last = y;
    for (int i = 0; i < layers; ++i, y += m.h10) {
        const SoilLayer& L = p.Layers[i];
        page.Text(2000, y, std::to_string(i + 1), HAlign::Center);
        Cell(page, 3250, y, L.AlphaMean, "#,##0.000000");
        Cell(page, 4500, y, L.AlphaShrink, "#,##0.000000");
        Cell(page, 5750, y, L.AlphaSwell, "#,##0.000000");
        Cell(page, 7000, y, L.S, "#,##0.000");
        Cell(page, 8250, y, L.P, "#,##0.000000");
        Cell(page, 9500, y, L.KoHo, "#,##0.000000");
        last = y;
    }

    // Gamma0 from the PTI 3rd-edition charts; the title starts where the
    // head "Layer" starts.
    const double titleY = last + 2 * m.h10;
    // The font must be set before TextWidth, which measures in the current font. Half the width of
    // "Layer" taken from its centre at 2000 gives the left edge of that head.
    page.SetFont(10, false, true);
    page.Text(2000 - page.TextWidth("Layer") / 2, titleY, "Gamma0 Determination Per PTI 3rd Edition Manual");
    page.SetFont(10, false, false);
    // The "Zone" / "Chart" heads are centred at 8000 like the others.
    y = TableHeads(page, titleY + m.h12, m, kTable3, 8);
    for (int i = 0; i < layers; ++i, y += m.h10) {
        const SoilLayer& L = p.Layers[i];
        page.Text(2000, y, std::to_string(i + 1), HAlign::Center);
        if (L.Gamma100Option == 0) {
            // The columns behind a chart value don't apply when Gamma0 was entered, so one text
            // replaces them. The continue still moves y down, as that step is in the loop's head.
            page.Text(6000, y, "USER INPUT GAMMA0", HAlign::Center);
            continue;
        }
        // The fine clay as a percentage of the material counted in Per200. With Per2mic 30, Per200
        // 60, LL 55 and PL 25, fc is 50 and PI is 30, so the row shows PI/%fc 0.60 and LL/%fc
        // 1.10.
        const double fc = Ratio(L.Per2mic * 100, L.Per200);
        const double PI = L.LL - L.PL;
        Cell(page, 3000, y, fc, "0.00");
        Cell(page, 4000, y, PI, "#,##0");
        Cell(page, 5000, y, Ratio(PI, fc), "#,##0.00");
        Cell(page, 6000, y, L.LL, "#,##0");
        Cell(page, 7000, y, Ratio(L.LL, fc), "#,##0.00");
        page.Text(8000, y, std::to_string(L.ZoneChart), HAlign::Right);
        Cell(page, 9000, y, L.Gamma100, "0.000");
    }

    page.SetFont(10, false, false);
    EndPage(page, job, m);
}

}  // namespace morvik
