// The frame every report section shares: the job state, the page header and
// footer, the section start and end, the page count and the fixed order in
// which the eight sections print.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/project.h"
#include "report/sections/reportpage.h"

namespace morvik {

constexpr int kSectionCount = 8;
constexpr int kTableRowsPerPage = 40;

// Report sections in the order of the default-report flags and of the print
// dialog's check boxes; they print in kPrintOrder (the design parameters,
// added last, print after the shrink/swell section).
enum ReportSection : int {
    SectionShrinkSwell = 0,
    SectionProfileGraph = 1,
    SectionGeoProp = 2,
    SectionInputSummary = 3,
    SectionSuctionSummary = 4,
    SectionInitialProfiles = 5,
    SectionFinalProfiles = 6,
    SectionDesignParams = 7,
};

// The order in which the sections print.
inline constexpr ReportSection kPrintOrder[kSectionCount] = {
    SectionShrinkSwell,    SectionDesignParams,    SectionProfileGraph,  SectionGeoProp,
    SectionInputSummary,   SectionSuctionSummary,  SectionInitialProfiles, SectionFinalProfiles};

// Captions of the print dialog's check boxes, in section order.
inline constexpr const char* kSectionCaptions[kSectionCount] = {
    "Shrink / Swell",           "Suction Profile Graph",    "Summary of Geotechnical Properties",
    "Summary of Input Data",    "Suction Profile Summary",  "Initial Suction Profiles",
    "Final Suction Profiles",   "PTI Design Parameters"};

using SectionFlags = std::array<bool, kSectionCount>;

enum class ReportRange { Default, Entire, Customized };

// The sections a range selects: the default-report flags, all seven, or the
// dialog's check boxes.
SectionFlags SelectedSections(ReportRange range, const std::array<int16_t, kSectionCount>& defaultReport,
                              const SectionFlags& checks);

// The date and time a report starts, as its footers print them:
// "December 15, 2026  6:30:52 PM" (month 1..12, hour 0..23).
std::string ReportStamp(int year, int month, int day, int hour, int minute, int second);

// State of one print job, passed to every section.
struct ReportJob {
    int PageTotal = 0;
    std::string ReportTime;   // date and time the job started, as text (ReportStamp)
    std::string CurrentFile;  // full path of the open project; "" when untitled
    std::string TitleBase = "MORVIK 1.5";
    // Sign-off: the firm (Options), printed beside the title in every page
    // header; who prepared and checked the report and its revision (print
    // dialog), printed in the sign-off block of page 1.
    std::string Firm;
    std::string PreparedBy;
    std::string CheckedBy;
    std::string Revision;
};

// The left positions passed to every section: margin and two indents.
constexpr double kX0 = 1440, kX1 = 2160, kX2 = 2880;
constexpr double kRight = 10080;  // right edge of the content

// Line heights a section measures at its start: "Bg" at 10 and 12 pt, bold
// and underlined, each rounded to a whole twip.
struct SectionMetrics {
    double h10 = 0;
    double h12 = 0;
};

// Pages a table of rows fills, kTableRowsPerPage to a page (at least 1).
int TablePages(int rows);

// The page total: one page each for sections 1 to 3 and the design
// parameters, inputSummaryPages for the input summary (3 when its content
// fits) and one page per 40 depth points for each table section.
int CountReportPages(const SectionFlags& sections, int lastPoint, int inputSummaryPages = 3);

// Pages the input summary of p fills when measured on page (3 unless page 1
// or 2 runs past the footer). Nothing is drawn on page.
int CountInputSummaryPages(ReportPage& page, const Project& p);

// Counts the page total with the input summary measured on page, then prints
// the selected sections in their fixed order. job.PageTotal is set here.
void PrintReport(ReportPage& page, const Project& p, ReportJob& job, const SectionFlags& sections);

// ---- the frame, used by the sections ----

// Step 1 of every section: measures h10 and h12, then leaves bold and
// underline off.
SectionMetrics StartSection(ReportPage& page);
// The page header; returns nothing, the sections place their content at
// fixed offsets.
void PrintHeader(ReportPage& page, const Project& p, const ReportJob& job, const SectionMetrics& m);
// Underline off, 10 pt regular, the footer, then a new page.
void EndPage(ReportPage& page, const ReportJob& job, const SectionMetrics& m);
// The footer alone (10 pt regular at the page end).
void PrintFooter(ReportPage& page, const ReportJob& job, const SectionMetrics& m);

// A text centred on the page: x = (page width - text width) / 2 - 360.
void CenterOnPage(ReportPage& page, double y, const std::string& text);
// The y of a section title, T = 3 x h10 + 2805.
inline double TitleY(const SectionMetrics& m) { return 3 * m.h10 + 2805; }
// A section title: 12 pt bold underlined, centred on the page at T; then
// underline off (12 pt bold stays).
void PrintTitle(ReportPage& page, const SectionMetrics& m, const std::string& title);

// Nearest whole twip, halves to even.
double Twip(double v);

// ---- text that keeps to its room ----

// text shortened at its end with an ellipsis so that it is at most width
// wide in the current font (whole when it fits).
std::string ElideEnd(ReportPage& page, const std::string& text, double width);
// text shortened in its middle (a path: its start and its file name stay).
std::string ElideMiddle(ReportPage& page, const std::string& text, double width);
// text broken into lines at most width wide in the current font, at blanks
// where it can be, inside a word where a word alone is wider; at least one
// line.
std::vector<std::string> WrapText(ReportPage& page, const std::string& text, double width);
// A table head at pt points (bold as given) centred at x within width: the
// font is made smaller, down to 5 pt, until the text fits. The font is pt
// again afterwards.
void FittedHead(ReportPage& page, double x, double y, const std::string& text, double width, double pt = 10,
                bool bold = false);

// The texts of the eleven station heads, in feet ("0.5 ft") or in cm
// ("15 cm"): one decimal in feet and none in cm, or as many more, up to two,
// as neighbouring heads need to differ.
std::vector<std::string> StationHeads(const Project& p, bool cm);

// Rules of the page frame and tables are 4 device pixels wide.
inline constexpr ReportPen kFramePen{4, 0x000000};

// ---- the sections ----
void PrintShrinkSwell(ReportPage& page, const Project& p, const ReportJob& job);
void PrintProfiles(ReportPage& page, const Project& p, const ReportJob& job);
void PrintGeoProp(ReportPage& page, const Project& p, const ReportJob& job);
void PrintInput(ReportPage& page, const Project& p, const ReportJob& job);
void PrintSuction(ReportPage& page, const Project& p, const ReportJob& job);
void PrintInitialProfiles(ReportPage& page, const Project& p, const ReportJob& job);
void PrintFinalProfiles(ReportPage& page, const Project& p, const ReportJob& job);
// Both design cases (p.Design), one page.
void PrintDesignParameters(ReportPage& page, const Project& p, const ReportJob& job);

// ---- shared by the sections ----

// Station distance D(i) in feet and in cm (StationDistance converted).
double StationFeet(const Project& p, int i);
double StationCm(const Project& p, int i);

// Kind of the profile at a distance of one side: 0 none, 1 barrier, 2 tree
// roots, 3 flower bed; the first rule that holds names it.
int PlaceKind(const Project& p, bool final);

}  // namespace morvik
