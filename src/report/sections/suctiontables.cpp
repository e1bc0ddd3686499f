// Sections 5 to 7: one row per depth point, 40 rows to a page, the page head
// repeated on every page: the suction profile summary at the slab edge, and
// the initial and final profiles at the eleven stations.
#include <algorithm>
#include <string>

#include "model/numtext.h"
#include "model/units.h"
#include "report/sections/reportframe.h"

namespace morvik {

namespace {


const char* const kAddHeads[] = {"", "@ Barrier", "@ Tree", "@ FlowerBed"};

// Column places of the suction summary in the wide and narrow layouts.
struct SummaryLayout {
    bool wide;
    double depth, initialAdd, initial, constant, final, finalAdd, deltaZ;
    double ruleLeft, ruleRight;
};

SummaryLayout Layout(int initialKind, int finalKind)
{
    if (initialKind || finalKind) return {true, 2000, 3250, 4500, 5750, 7000, 8250, 9500, 1600, 9900};
    return {false, 3250, 0, 4500, 5750, 7000, 0, 8250, 2850, 8650};
}

// The columns stand 1250 twips apart; a head takes that less a gap.
constexpr double kHeadRoom = 1250 - 80;

void Head(ReportPage& page, double x, double y, double h10, const char* line1, const char* line2)
{
    FittedHead(page, x, y, line1, kHeadRoom);
    FittedHead(page, x, y + h10, line2, kHeadRoom);
}

// Page header, title and heads of the suction summary; returns the first
// row's y.
double PrintSuctionHeader(ReportPage& page, const Project& p, const ReportJob& job, const SectionMetrics& m,
                          int initialKind, int finalKind)
{
    PrintHeader(page, p, job, m);
    PrintTitle(page, m, "Suction Profiles");
    page.SetFont(10, false, false);
    const SummaryLayout c = Layout(initialKind, finalKind);
    const bool english = p.Units == English;
    const double y1 = TitleY(m) + m.h10 + m.h12;
    Head(page, c.depth, y1, m.h10, "Depth", english ? "(ft)" : "(cm)");
    if (initialKind) Head(page, c.initialAdd, y1, m.h10, "Initial Suction", kAddHeads[initialKind]);
    Head(page, c.initial, y1, m.h10, "Initial Suction", "@ Edge");
    Head(page, c.constant, y1, m.h10, "Constant", "Suction");
    Head(page, c.final, y1, m.h10, "Final Suction", "@ Edge");
    if (finalKind) Head(page, c.finalAdd, y1, m.h10, "Final Suction", kAddHeads[finalKind]);
    Head(page, c.deltaZ, y1, m.h10, p.IsSwell == 1 ? "Swell" : "Shrink", english ? "(in)" : "(cm)");
    const double rule = y1 + 2 * m.h10;
    page.Line(c.ruleLeft, rule, c.ruleRight, rule, kFramePen);
    return rule + 30;
}

// Page header, title and station heads of a station table; returns the
// first row's y.
double PrintProfileHeader(ReportPage& page, const Project& p, const ReportJob& job, const SectionMetrics& m,
                          const std::string& title)
{
    PrintHeader(page, p, job, m);
    PrintTitle(page, m, title);
    page.SetFont(10, false, false);
    const double y1 = TitleY(m) + m.h10 + m.h12;
    // Columns 750 twips apart: each head fits in that less a gap.
    constexpr double kRoom = 750 - 60;
    FittedHead(page, 1250, y1, "Depth", kRoom);
    FittedHead(page, 2000, y1, "Depth", kRoom);
    FittedHead(page, 1250, y1 + m.h10, "(cm)", kRoom);
    FittedHead(page, 2000, y1 + m.h10, "(ft)", kRoom);
    const std::vector<std::string> feet = StationHeads(p, false), cm = StationHeads(p, true);
    for (int i = 0; i < kStations; ++i) {
        const double x = 2750 + 750.0 * i;
        FittedHead(page, x, y1, feet[i], kRoom);
        FittedHead(page, x, y1 + m.h10, cm[i], kRoom);
    }
    const double rule = y1 + 2 * m.h10;
    page.Line(kX0, rule, 10440, rule, kFramePen);
    return rule + 30;
}

// Runs the rows of a table section: head, 40 rows to a page, footer and
// new page between pages and at the end.
template <typename PrintHead, typename PrintRow>
void PrintTable(ReportPage& page, const Project& p, const ReportJob& job, PrintHead head, PrintRow row)
{
    const SectionMetrics m = StartSection(page);
    const int rows = std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1) + 1;
    double y = head(m, true);
    int onPage = 0;
    for (int k = 0; k < rows; ++k) {
        if (onPage == kTableRowsPerPage) {
            EndPage(page, job, m);
            y = head(m, false);
            onPage = 0;
        }
        row(k, y);
        y += m.h10;
        ++onPage;
    }
    EndPage(page, job, m);
}

void PrintStationProfiles(ReportPage& page, const Project& p, const ReportJob& job, const char* title,
                          const double (*profiles)[kStations])
{
    PrintTable(
        page, p, job,
        [&](const SectionMetrics& m, bool first) {
            return PrintProfileHeader(page, p, job, m, first ? std::string(title) : std::string(title) + " (cont.)");
        },
        [&](int k, double y) {
            page.Text(1250, y, FormatNumber(p.PointDepth[k], "0"), HAlign::Center);
            page.Text(2000, y, FormatNumber(p.PointDepth[k] / kCmPerFoot, "0.0"), HAlign::Center);
            for (int i = 0; i < kStations; ++i)
                page.Text(2750 + 750.0 * i, y, FormatNumber(profiles[k][i], "##0.00"), HAlign::Center);
        });
}

}  // namespace

void PrintSuction(ReportPage& page, const Project& p, const ReportJob& job)
{
    const int initialKind = PlaceKind(p, false), finalKind = PlaceKind(p, true);
    const SummaryLayout c = Layout(initialKind, finalKind);
    const bool english = p.Units == English;
    const double* initial = p.ISuctionType == ConstantEnvelope ? p.EqProfile : p.IEdgeProfile;
    const double* final = p.FSuctionType == ConstantEnvelope ? p.EqProfile : p.FEdgeProfile;
    auto cell = [&](double x, double y, double v, const char* pattern) {
        page.Text(x, y, FormatNumber(v, pattern), HAlign::Center);
    };
    PrintTable(
        page, p, job,
        [&](const SectionMetrics& m, bool) { return PrintSuctionHeader(page, p, job, m, initialKind, finalKind); },
        [&](int k, double y) {
            cell(c.depth, y, english ? p.PointDepth[k] / kCmPerFoot : p.PointDepth[k], english ? "0.0" : "0");
            if (initialKind) cell(c.initialAdd, y, p.IAddProfile[k], "##0.00");
            cell(c.initial, y, initial[k], "##0.00");
            cell(c.constant, y, p.EqProfile[k], "##0.00");
            cell(c.final, y, final[k], "##0.00");
            if (finalKind) cell(c.finalAdd, y, p.FAddProfile[k], "##0.00");
            cell(c.deltaZ, y, english ? p.DeltaZ[k] / kCmPerInch : p.DeltaZ[k], "##0.00");
        });
}

void PrintInitialProfiles(ReportPage& page, const Project& p, const ReportJob& job)
{
    PrintStationProfiles(page, p, job, "INITIAL SUCTION PROFILES", p.IStationProfiles);
}

void PrintFinalProfiles(ReportPage& page, const Project& p, const ReportJob& job)
{
    PrintStationProfiles(page, p, job, "FINAL SUCTION PROFILES", p.FStationProfiles);
}

}  // namespace morvik
