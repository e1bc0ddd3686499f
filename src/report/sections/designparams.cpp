// The design parameters section: both design cases of the project, centre
// lift and edge lift, with em and ym in both unit systems, the final
// envelope each used, which is the project's own analysis, and how the
// counterpart was formed. One page, printed after the shrink/swell section.
#include <string>
#include <vector>

#include "analysis/designpair.h"
#include "model/numtext.h"
#include "model/units.h"
#include "report/sections/reportframe.h"

namespace morvik {

namespace {


// Right edges of the four number columns and the left edge of the last one.
constexpr double kEmFtRight = 4500, kEmCmRight = 5600, kYmInRight = 6900, kYmCmRight = 8000;
constexpr double kAnalysisLeft = 8300;

// Prints the lines of text from y at x, wrapped to the right edge; returns
// the y below the last line.
double PrintWrapped(ReportPage& page, double x, double y, const std::string& text, double lineHeight)
{
    for (const std::string& line : WrapText(page, text, kRight - x)) {
        page.Text(x, y, line);
        y += lineHeight;
    }
    return y;
}

}  // namespace

void PrintDesignParameters(ReportPage& page, const Project& p, const ReportJob& job)
{
    const SectionMetrics m = StartSection(page);
    PrintHeader(page, p, job, m);
    PrintTitle(page, m, "PTI DESIGN PARAMETERS");
    const double T = TitleY(m);
    const double h = m.h10;
    const DesignPair& d = p.Design;

    double y = T + h + m.h12;
    page.SetFont(10, false, false);
    if (!d.Computed) {
        CenterOnPage(page, y, "The design parameters of this analysis were not computed.");
        EndPage(page, job, m);
        return;
    }

    // Column heads, 10 pt bold.
    page.SetFont(10, true, false);
    page.Text(kX0, y, "Design case");
    page.Text((kEmFtRight + kEmCmRight) / 2 - 250, y, "em", HAlign::Center);
    page.Text((kYmInRight + kYmCmRight) / 2 - 250, y, "ym", HAlign::Center);
    page.Text(kAnalysisLeft, y, "Analysis");
    y += h;
    page.SetFont(10, false, false);
    page.Text(kEmFtRight, y, "ft", HAlign::Right);
    page.Text(kEmCmRight, y, "cm", HAlign::Right);
    page.Text(kYmInRight, y, "in", HAlign::Right);
    page.Text(kYmCmRight, y, "cm", HAlign::Right);
    y += h + 60;
    page.Line(kX0, y, kRight, y, kFramePen);
    y += 90;

    for (const DesignCase c : {CentreLift, EdgeLift}) {
        const DesignRow& r = d.Rows[c];
        page.SetFont(10, true, false);
        page.Text(kX0, y, DesignCaseName(c));
        page.SetFont(10, r.Own, false);
        if (DesignRowHasValues(r)) {
            page.Text(kEmFtRight, y, FormatNumber(DesignEmFt(p, r), "#,##0.00"), HAlign::Right);
            page.Text(kEmCmRight, y, FormatNumber(DesignEmCm(p, r), "#,##0.0"), HAlign::Right);
            page.Text(kYmInRight, y, FormatNumber(DesignYmIn(r), "#,##0.00"), HAlign::Right);
            page.Text(kYmCmRight, y, FormatNumber(DesignYmCm(r), "#,##0.00"), HAlign::Right);
        } else {
            page.Text((kEmFtRight + kYmCmRight) / 2 - 300, y, "no result", HAlign::Center);
        }
        page.Text(kAnalysisLeft, y, r.Own ? "this project" : "counterpart");
        y += h;
        page.SetFont(10, false, false);
        page.Text(kX1, y, std::string("Final envelope : ") + EnvelopeName(r.Envelope));
        y += h;
        if (r.Status != DesignStatus::Ok) y = PrintWrapped(page, kX1, y, r.Note, h);
        y += h / 2;
        page.Line(kX0, y, kRight, y, kFramePen);
        y += 90;
    }

    y += h;
    y = PrintWrapped(page, kX0, y, DesignCounterpartText(p), h);
    y += h / 2;
    std::string units =
        "em is the edge moisture variation distance of the case; ym the movement at the slab edge, given as its size.";
    if (p.BHorLength > 0) {
        const bool english = p.Units == English;
        const double bFeet = english ? p.BHorLength : p.BHorLength / kCmPerFoot;
        const double bCm = english ? p.BHorLength * kCmPerFoot : p.BHorLength;
        units += " Both em are less the " + FormatNumber(bFeet, "#0.00") + " ft ( " + FormatNumber(bCm, "#0.00") +
                 " cm ) horizontal barrier, as the shrink / swell section prints Em.";
    }
    PrintWrapped(page, kX0, y, units, h);

    EndPage(page, job, m);
}

}  // namespace morvik
