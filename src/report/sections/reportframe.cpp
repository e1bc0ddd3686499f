#include "report/sections/reportframe.h"

#include <algorithm>

#include "analysis/resulttables.h"
#include "model/numtext.h"

namespace morvik {

namespace {

constexpr double kCmPerFt = 30.48;

// A page that measures on another page and draws nothing: the input summary
// runs on it to learn how many pages it fills.
class CountingPage : public ReportPage {
public:
    explicit CountingPage(ReportPage& measure) : measure_(measure) {}
    void SetFont(double pt, bool bold, bool underline) override { measure_.SetFont(pt, bold, underline); }
    double TextWidth(const std::string& t) override { return measure_.TextWidth(t); }
    double TextHeight(const std::string& t) override { return measure_.TextHeight(t); }
    void Text(double, double, const std::string&, HAlign, VAlign) override {}
    void Line(double, double, double, double, ReportPen) override {}
    void Polyline(const std::vector<TwipPoint>&, ReportPen) override {}
    bool ColorMode() override { return measure_.ColorMode(); }
    double PageWidth() override { return measure_.PageWidth(); }
    int PageNumber() override { return pages_ + 1; }
    void NewPage() override { ++pages_; }
    int Pages() const { return pages_; }

private:
    ReportPage& measure_;
    int pages_ = 0;
};

using SectionPrinter = void (*)(ReportPage&, const Project&, const ReportJob&);
constexpr SectionPrinter kPrinters[kSectionCount] = {
    PrintShrinkSwell, PrintProfiles, PrintGeoProp, PrintInput,
    PrintSuction,     PrintInitialProfiles, PrintFinalProfiles, PrintDesignParameters};

}  // namespace

double Twip(double v) { return static_cast<double>(RoundToInteger(v)); }

SectionFlags SelectedSections(ReportRange range, const std::array<int16_t, kSectionCount>& defaultReport,
                              const SectionFlags& checks)
{
    SectionFlags s{};
    for (int i = 0; i < kSectionCount; ++i) {
        switch (range) {
            case ReportRange::Default: s[i] = defaultReport[i] == 1; break;
            case ReportRange::Entire: s[i] = true; break;
            case ReportRange::Customized: s[i] = checks[i]; break;
        }
    }
    return s;
}

int TablePages(int rows) { return std::max(1, (rows + kTableRowsPerPage - 1) / kTableRowsPerPage); }

int CountReportPages(const SectionFlags& sections, int lastPoint, int inputSummaryPages)
{
    const int T = TablePages(std::clamp(lastPoint, 0, kMaxPoints - 1) + 1);
    int pages = 0;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!sections[i]) continue;
        if (i == SectionInputSummary) pages += inputSummaryPages;
        else if (i >= SectionSuctionSummary && i <= SectionFinalProfiles) pages += T;
        else pages += 1;
    }
    return pages;
}

int CountInputSummaryPages(ReportPage& page, const Project& p)
{
    CountingPage counter(page);
    ReportJob job;
    PrintInput(counter, p, job);
    return counter.Pages();
}

void PrintReport(ReportPage& page, const Project& p, ReportJob& job, const SectionFlags& sections)
{
    const int inputPages = sections[SectionInputSummary] ? CountInputSummaryPages(page, p) : 3;
    job.PageTotal = CountReportPages(sections, p.LastPoint, inputPages);
    for (const ReportSection i : kPrintOrder)
        if (sections[i]) kPrinters[i](page, p, job);
}

SectionMetrics StartSection(ReportPage& page)
{
    SectionMetrics m;
    page.SetFont(10, true, true);
    m.h10 = Twip(page.TextHeight("Bg"));
    page.SetFont(12, true, true);
    m.h12 = Twip(page.TextHeight("Bg"));
    page.SetFont(10, false, false);
    return m;
}

void CenterOnPage(ReportPage& page, double y, const std::string& text)
{
    page.Text((page.PageWidth() - page.TextWidth(text)) / 2 - 360, y, text);
}

void PrintTitle(ReportPage& page, const SectionMetrics& m, const std::string& title)
{
    page.SetFont(12, true, true);
    CenterOnPage(page, TitleY(m), title);
    page.SetFont(12, true, false);
}

void PrintHeader(ReportPage& page, const Project& p, const ReportJob& job, const SectionMetrics& m)
{
    page.Line(kX0, 720, kRight, 720, kFramePen);
    page.SetFont(6, false, false);
    page.Text(kRight, 765, "Build 100712", HAlign::Right);

    page.SetFont(16, true, false);
    CenterOnPage(page, 1080, job.TitleBase);
    const double w = 1080 + page.TextHeight(job.TitleBase);

    page.SetFont(10, false, false);
    const double rule = w + m.h10 + 200;
    page.Line(kX0, rule, kRight, rule, kFramePen);
    const double line = page.TextHeight("Bg");
    const double R = rule + line;
    page.Text(kX0, R, "Project Title :    " + p.ProjName);
    page.Text(kX0, R + line, "Project Engineer :  " + p.ProjEng);
    page.Text(7200, R + line, "Project Number :    " + p.ProjNum);
    page.Text(7200, R + 2 * line, "Project Date :    " + p.ProjDate);
    const double y4 = R + 3 * m.h10;
    page.Text(kX0, y4, "Geotechnical Report :  " + p.ProjGeoRep);
    page.Text(7200, y4, "Report Date :  " + p.ProjGeoDate);
    page.Text(7200, y4 + line, "Report Number : " + p.ProjGeoNum);
}

void PrintFooter(ReportPage& page, const ReportJob& job, const SectionMetrics& m)
{
    page.SetFont(10, false, false);
    CenterOnPage(page, 14260 - 1.5 * m.h10,
                 "Page " + std::to_string(page.PageNumber()) + " of " + std::to_string(job.PageTotal));
    page.Line(kX0, 14160, kRight, 14160, kFramePen);
    page.SetFont(6, false, false);
    page.Text(kX0, 14200, job.CurrentFile);
    page.Text(kRight, 14200, job.ReportTime, HAlign::Right);
}

void EndPage(ReportPage& page, const ReportJob& job, const SectionMetrics& m)
{
    PrintFooter(page, job, m);
    page.NewPage();
}

double StationFeet(const Project& p, int i)
{
    const double d = StationDistance(p, i);
    return p.Units == English ? d : d / kCmPerFt;
}

double StationCm(const Project& p, int i)
{
    const double d = StationDistance(p, i);
    return p.Units == English ? d * kCmPerFt : d;
}

int PlaceKind(const Project& p, bool final)
{
    const int16_t type = final ? p.FSuctionType : p.ISuctionType;
    const double treeDist = final ? p.FTreeDist : p.ITreeDist;
    const double fbDist = final ? p.FFBDist : p.IFBDist;
    if (p.BHorLength > 0 && (type == DryEnvelope || type == WetEnvelope || type == MeasuredEnvelope)) return 1;
    if (treeDist > 0 && type == TreeEnvelope) return 2;
    if (fbDist > 0 && type == FlowerBedEnvelope) return 3;
    return 0;
}

}  // namespace morvik
