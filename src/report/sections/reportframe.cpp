/*
 * Prints the chosen report sections and supplies the frame and text fitting they share.
 * PrintReport first fixes the page total, laying the input summary out on a page that draws
 * nothing, and then runs each selected section's printer. The shown printers take line heights
 * from StartSection, draw the header and title, and finish each page with EndPage. The fitting
 * helpers measure in whatever font the page has at that moment, so the font must be set before
 * they are called.
 */
#include "report/sections/reportframe.h"

#include <algorithm>
#include <functional>

#include "analysis/resulttables.h"
#include "model/numtext.h"
#include "model/units.h"

namespace morvik {

namespace {


// A page that measures on another page and draws nothing: the input summary
// runs on it to learn how many pages it fills.
class CountingPage : public ReportPage {
public:
    explicit CountingPage(ReportPage& measure) : measure_(measure) {}
    // The font goes to the measuring page, so widths follow the section's own font choices; a
    // counting run therefore leaves that page's font changed.
    void SetFont(double pt, bool bold, bool underline) override { measure_.SetFont(pt, bold, underline); }
    double TextWidth(const std::string& t) override { return measure_.TextWidth(t); }
    double TextHeight(const std::string& t) override { return measure_.TextHeight(t); }
    void Text(double, double, const std::string&, HAlign, VAlign) override {}
    void Line(double, double, double, double, ReportPen) override {}
    void Polyline(const std::vector<TwipPoint>&, ReportPen) override {}
    bool ColorMode() override { return measure_.ColorMode(); }
    double PageWidth() override { return measure_.PageWidth(); }
    int PageNumber() override { return pages_ + 1; }
    // PrintInput ends its last page through EndPage as well, so the number of calls here equals
    // the number of pages filled.
    void NewPage() override { ++pages_; }
    int Pages() const { return pages_; }

private:
    ReportPage& measure_;
    int pages_ = 0;
};

using SectionPrinter = void (*)(ReportPage&, const Project&, const ReportJob&);
// Indexed by ReportSection, so an entry must stand at its section's enum value; the order of
// printing comes from kPrintOrder instead.
constexpr SectionPrinter kPrinters[kSectionCount] = {
    PrintShrinkSwell, PrintProfiles, PrintGeoProp, PrintInput,
    PrintSuction,     PrintInitialProfiles, PrintFinalProfiles, PrintDesignParameters};

}  // namespace

double Twip(double v) { return static_cast<double>(RoundToInteger(v)); }

namespace {

// Byte length of the UTF-8 character that starts with byte c.
size_t CharLength(unsigned char c)
{
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    // A stray continuation byte also counts as one, so a scan over malformed text still moves
    // forward.
    return 1;
}

// Byte offsets at which the characters of text start, and its size last.
std::vector<size_t> CharStarts(const std::string& text)
{
    // A text of n characters gives n + 1 offsets: "aé" gives 0, 1, 3. Cutting at these offsets
    // never splits a well-formed multi-byte character, and the closing size lets at[n] mean the
    // whole text.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i += CharLength(static_cast<unsigned char>(text[i]))) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

const char* const kEllipsis = "\u2026";

// The most characters n (0..max) for which fits(n) holds; fits is true for
// small n and false from some n on.
size_t MostThatFit(size_t max, const std::function<bool(size_t)>& fits)
{
    // Binary search. The midpoint rounds up because lo = mid must make progress: with lo 2 and hi
    // 3, rounding down would give 2 again and never end. fits(0) is not asked, so a result of 0
    // can also mean that nothing fits.
    size_t lo = 0, hi = max;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

std::string TrimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Text that fits comes back unchanged. Otherwise blanks before the cut are dropped, so the
// ellipsis follows a character directly. When not even one character fits, the ellipsis is
// returned alone, whatever its width.
std::string ElideEnd(ReportPage& page, const std::string& text, double width)
{
    if (page.TextWidth(text) <= width) return text;
    const std::vector<size_t> at = CharStarts(text);
    const size_t n = MostThatFit(at.size() - 1, [&](size_t k) {
        return page.TextWidth(TrimRight(text.substr(0, at[k])) + kEllipsis) <= width;
    });
    return TrimRight(text.substr(0, at[n])) + kEllipsis;
}

std::string ElideMiddle(ReportPage& page, const std::string& text, double width)
{
    if (page.TextWidth(text) <= width) return text;
    const std::vector<size_t> at = CharStarts(text);
    const size_t chars = at.size() - 1;
    auto kept = [&](size_t k) {
        // An odd character goes to the tail: k = 5 keeps two characters in front and three at the
        // end.
        const size_t head = k / 2, tail = k - head;
        return text.substr(0, at[head]) + kEllipsis + text.substr(at[chars - tail]);
    };
    return kept(MostThatFit(chars, [&](size_t k) { return page.TextWidth(kept(k)) <= width; }));
}

// The result has at least one line, since empty text gives one empty line; PrintHeader relies on
// this when it reads the first line. An empty paragraph, or a break at the very end of the text,
// likewise gives an empty line.
std::vector<std::string> WrapText(ReportPage& page, const std::string& text, double width)
{
    std::vector<std::string> lines;
    std::string current;
    auto flush = [&] {
        lines.push_back(TrimRight(current));
        current.clear();
    };
    // Words of each paragraph ("\r" and "\n" break lines), placed greedily.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        // A paragraph that fits stays as written, its blanks and all.
        size_t w = page.TextWidth(paragraph) <= width ? paragraph.size() : 0;
        if (w > 0) current = paragraph;
        while (w < paragraph.size()) {
            const size_t blank = paragraph.find(' ', w);
            std::string word = paragraph.substr(w, blank == std::string::npos ? std::string::npos : blank - w);
            w = blank == std::string::npos ? paragraph.size() : blank + 1;
            // Two blanks in a row produce an empty word here, so a paragraph that has to wrap
            // loses its repeated blanks.
            if (word.empty()) continue;
            const std::string joined = current.empty() ? word : current + " " + word;
            if (page.TextWidth(joined) <= width) {
                current = joined;
                continue;
            }
            if (!current.empty()) flush();
            // A word wider than the line is cut where the line ends.
            while (page.TextWidth(word) > width) {
                const std::vector<size_t> at = CharStarts(word);
                size_t n = MostThatFit(at.size() - 1,
                                       [&](size_t k) { return page.TextWidth(word.substr(0, at[k])) <= width; });
                // Take one character even if it is too wide; otherwise the word would never get
                // shorter and the loop would not end.
                if (n == 0) n = 1;
                lines.push_back(word.substr(0, at[n]));
                word = word.substr(at[n]);
            }
            // What is left of a cut word opens the next line, and following words may still join
            // it.
            current = word;
        }
        flush();
        if (end >= text.size()) break;
        // "\r\n" is one break.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Shrinks the font by half points until the text fits or the size reaches 5 pt, where it is
// printed even if still too wide. With widths proportional to size, a head 1000 twips wide at 10
// pt and a width of 820 ends at 8 pt. The page is left at pt without underline, not at the font it
// had before.
void FittedHead(ReportPage& page, double x, double y, const std::string& text, double width, double pt, bool bold)
{
    double size = pt;
    page.SetFont(size, bold, false);
    while (size > 5 && page.TextWidth(text) > width) {
        size -= 0.5;
        page.SetFont(size, bold, false);
    }
    page.Text(x, y, text, HAlign::Center);
    page.SetFont(pt, bold, false);
}

// Adds decimals to all heads together until neighbouring stations at different distances read
// differently. Stations at 10.2 and 10.4 cm would both read "10 cm", so one decimal is used. Equal
// distances do not force more decimals, and two decimals is the limit even if some heads still
// match.
std::vector<std::string> StationHeads(const Project& p, bool cm)
{
    std::vector<std::string> texts(kStations);
    for (int decimals = cm ? 0 : 1; decimals <= 2; ++decimals) {
        const std::string pattern = decimals == 0 ? "#,##0" : "#,##0." + std::string(decimals, '0');
        bool distinct = true;
        for (int i = 0; i < kStations; ++i) {
            const double v = cm ? StationCm(p, i) : StationFeet(p, i);
            texts[i] = FormatNumber(v, pattern) + (cm ? " cm" : " ft");
            if (i > 0 && texts[i] == texts[i - 1] && v != (cm ? StationCm(p, i - 1) : StationFeet(p, i - 1)))
                distinct = false;
        }
        if (distinct) break;
    }
    return texts;
}


std::string ReportStamp(int year, int month, int day, int hour, int minute, int second)
{
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    // Hour 0 becomes 12 AM, hour 12 stays 12 PM and hour 13 becomes 1 PM.
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return FormatDate(year, month, day) + "  " + std::to_string(h12) + ":" + two(minute) + ":" + two(second) +
           (hour < 12 ? " AM" : " PM");
}

SectionFlags SelectedSections(ReportRange range, const std::array<int16_t, kSectionCount>& defaultReport,
                              const SectionFlags& checks)
{
    SectionFlags s{};
    for (int i = 0; i < kSectionCount; ++i) {
        switch (range) {
            // Only the value 1 selects a section; other nonzero values do not.
            case ReportRange::Default: s[i] = defaultReport[i] == 1; break;
            case ReportRange::Entire: s[i] = true; break;
            case ReportRange::Customized: s[i] = checks[i]; break;
        }
    }
    return s;
}

// Division rounded up: one row more than a full page gives two pages. Zero rows still take one
// page.
int TablePages(int rows) { return std::max(1, (rows + kTableRowsPerPage - 1) / kTableRowsPerPage); }

int CountReportPages(const SectionFlags& sections, int lastPoint, int inputSummaryPages)
{
    // lastPoint is an index, so the table has one row more than its value; the clamp keeps it
    // within the grid.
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
    // An empty job is enough, because the input summary's page breaks depend on the project and
    // the font metrics, not on the job's texts.
    ReportJob job;
    PrintInput(counter, p, job);
    return counter.Pages();
}

void PrintReport(ReportPage& page, const Project& p, ReportJob& job, const SectionFlags& sections)
{
    // The 3 has no effect on the total when the input summary is not selected, since
    // CountReportPages then skips it.
    const int inputPages = sections[SectionInputSummary] ? CountInputSummaryPages(page, p) : 3;
    // Must be set before the first section prints, because each footer shows it.
    job.PageTotal = CountReportPages(sections, p.LastPoint, inputPages);
    for (const ReportSection i : kPrintOrder)
        if (sections[i]) kPrinters[i](page, p, job);
}

// Measures the line heights in bold underlined type, rounded to whole twips, and leaves the page
// in 10 pt regular.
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
    // On a page 12240 wide, a text of 2400 starts at 4920 - 360 = 4560. The width is that of the
    // current font, so callers set the font first.
    page.Text((page.PageWidth() - page.TextWidth(text)) / 2 - 360, y, text);
}

void PrintTitle(ReportPage& page, const SectionMetrics& m, const std::string& title)
{
    page.SetFont(12, true, true);
    CenterOnPage(page, TitleY(m), title);
    // The font stays 12 pt bold; callers that go on with body text set their own.
    page.SetFont(12, true, false);
}

void PrintHeader(ReportPage& page, const Project& p, const ReportJob& job, const SectionMetrics& m)
{
    page.Line(kX0, 720, kRight, 720, kFramePen);
    page.SetFont(6, false, false);
    page.Text(kRight, 765, "Build 100712", HAlign::Right);

    page.SetFont(16, true, false);
    CenterOnPage(page, 1080, job.TitleBase);
    const double titleHeight = page.TextHeight(job.TitleBase);
    // Repeats CenterOnPage's formula to find where the title starts; the two must change together,
    // or the firm's name may run into the title.
    const double titleLeft = (page.PageWidth() - page.TextWidth(job.TitleBase)) / 2 - 360;
    const double w = 1080 + titleHeight;

    page.SetFont(10, false, false);
    const double line = page.TextHeight("Bg");
    if (!job.Firm.empty()) {
        // The firm beside the title, left of it: up to two lines, the second
        // shortened when the name is longer still.
        page.SetFont(10, true, false);
        const double room = titleLeft - 200 - kX0;
        std::vector<std::string> lines = WrapText(page, job.Firm, room);
        if (lines.size() > 2) {
            // Everything from the second line on is joined again, so that ElideEnd can fill that
            // line before it cuts.
            std::string rest = lines[1];
            for (size_t k = 2; k < lines.size(); ++k) rest += " " + lines[k];
            lines.resize(2);
            lines[1] = ElideEnd(page, rest, room);
        }
        // A single line is centred on the title's height; two lines start level with the title's
        // top.
        const double top = lines.size() == 1 ? 1080 + (titleHeight - line) / 2 : 1080;
        for (size_t k = 0; k < lines.size(); ++k) page.Text(kX0, top + line * static_cast<double>(k), lines[k]);
        page.SetFont(10, false, false);
    }
    const double rule = w + m.h10 + 200;
    page.Line(kX0, rule, kRight, rule, kFramePen);
    const double R = rule + line;
    const double y4 = R + 3 * m.h10;

    // Each value keeps to its column: the left column ends 200 twips before
    // the right one at 7200; the right one and the full-width title may run
    // on past the content's edge to half an inch inside the printable area,
    // as a date always did. The engineer and the geotechnical report may
    // take the empty row under them; anything longer is shortened.
    constexpr double kRightColumn = 7200, kGap = 200;
    // For a page 12240 wide this is 10800, which leaves 3600 twips for label and value together in
    // the right column.
    const double right = page.PageWidth() - 720 - 720;
    auto field = [&](double x, double y, const std::string& label, const std::string& value, double end,
                     bool twoLines) {
        // Fields are measured in the 10 pt regular font restored above; leaving the firm's bold
        // font on would change both widths.
        const double labelWidth = page.TextWidth(label);
        const double room = end - x - labelWidth;
        if (page.TextWidth(value) <= room) {
            page.Text(x, y, label + value);
            return;
        }
        std::vector<std::string> lines = WrapText(page, value, room);
        if (!twoLines || lines.size() == 1) {
            page.Text(x, y, label + ElideEnd(page, value, room));
            return;
        }
        std::string rest = lines[1];
        for (size_t k = 2; k < lines.size(); ++k) rest += " " + lines[k];
        page.Text(x, y, label + lines[0]);
        // The second row is indented by the label's width, so it stands under the value. It takes
        // all the remaining text, shortened if needed, so a third row is never used.
        page.Text(x + labelWidth, y + line, ElideEnd(page, rest, room));
    };
    field(kX0, R, "Project Title :    ", p.ProjName, right, false);
    field(kX0, R + line, "Project Engineer :  ", p.ProjEng, kRightColumn - kGap, true);
    field(kRightColumn, R + line, "Project Number :    ", p.ProjNum, right, false);
    field(kRightColumn, R + 2 * line, "Project Date :    ", p.ProjDate, right, false);
    field(kX0, y4, "Geotechnical Report :  ", p.ProjGeoRep, kRightColumn - kGap, true);
    field(kRightColumn, y4, "Report Date :  ", p.ProjGeoDate, right, false);
    field(kRightColumn, y4 + line, "Report Number : ", p.ProjGeoNum, right, false);
}

void PrintFooter(ReportPage& page, const ReportJob& job, const SectionMetrics& m)
{
    page.SetFont(10, false, false);
    // With h10 at 230 the page number starts at 13915 and ends at 14145, just above the rule at
    // 14160.
    CenterOnPage(page, 14260 - 1.5 * m.h10,
                 "Page " + std::to_string(page.PageNumber()) + " of " + std::to_string(job.PageTotal));
    page.Line(kX0, 14160, kRight, 14160, kFramePen);
    // Set before the room for the path is computed, as both the time and the path are measured and
    // printed at 6 pt.
    page.SetFont(6, false, false);
    // The path gives way to the date and time: shortened in its middle.
    const double room = kRight - page.TextWidth(job.ReportTime) - 200 - kX0;
    page.Text(kX0, 14200, ElideMiddle(page, job.CurrentFile, room));
    page.Text(kRight, 14200, job.ReportTime, HAlign::Right);
}

void EndPage(ReportPage& page, const ReportJob& job, const SectionMetrics& m)
{
    // The footer comes first because it prints the current page number, which NewPage moves on.
    PrintFooter(page, job, m);
    page.NewPage();
}

double StationFeet(const Project& p, int i)
{
    const double d = StationDistance(p, i);
    // StationDistance is taken to be in the project's own length unit, so only one of the two unit
    // systems needs converting.
    return p.Units == English ? d : d / kCmPerFoot;
}

double StationCm(const Project& p, int i)
{
    const double d = StationDistance(p, i);
    return p.Units == English ? d * kCmPerFoot : d;
}

// Tells PrintProfiles which extra curve to draw and doubles as the index of its legend text; 0
// means no curve.
int PlaceKind(const Project& p, bool final)
{
    const int16_t type = final ? p.FSuctionType : p.ISuctionType;
    const double treeDist = final ? p.FTreeDist : p.ITreeDist;
    const double fbDist = final ? p.FFBDist : p.IFBDist;
    // The barrier counts only with these three envelopes: a tree envelope with a barrier length
    // but a root distance of 0 gives 0, not 1.
    if (p.BHorLength > 0 && (type == DryEnvelope || type == WetEnvelope || type == MeasuredEnvelope)) return 1;
    if (treeDist > 0 && type == TreeEnvelope) return 2;
    if (fbDist > 0 && type == FlowerBedEnvelope) return 3;
    return 0;
}

}  // namespace morvik
