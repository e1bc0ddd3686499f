// Section 1: the governing movement at the slab edge, Em, and the graph and
// table of the movement at the eleven stations.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/resulttables.h"
#include "model/numtext.h"
#include "model/units.h"
#include "report/sections/reportframe.h"

namespace morvik {

namespace {

constexpr double kGraphTop = 6000, kGraphBottom = 11000;
constexpr double kGraphLeft = 2750, kGraphRight = 10250;

// x of station i: the stations stand 750 twips apart whatever their distances.
double StationXTwips(int i) { return 2750 + 750.0 * i; }

std::string Fmt(double v, const char* pattern) { return FormatNumber(v, pattern); }

// Inches on the vertical scale: the smallest whole number not less than
// |Ym0| in inches, 1 for no movement. The quotient is rounded to nine places
// first so that 5.08 cm reads as 2 inches, not a hair over.
int ScaleInches(double ym0)
{
    const double inches = std::fabs(ym0) / kCmPerInch;
    const int d = static_cast<int>(std::ceil(RoundHalfEven(inches, 9)));
    return d < 1 ? 1 : d;
}

// A result line: label at x 2160, then the two values right-aligned to end
// at 5500 and 8500, each followed by its unit text.
void ResultLine(ReportPage& page, double y, const std::string& label, double first,
                const std::string& firstUnit, double second)
{
    page.Text(kX1, y, label);
    page.Text(5500, y, Fmt(first, "#0.00"), HAlign::Right);
    page.Text(5500, y, firstUnit);
    page.Text(8500, y, "( " + Fmt(second, "#0.00"), HAlign::Right);
    page.Text(8500, y, " centimeters )");
}

// A row of the eleven station distances, centred on the stations.
void PrintStationHeads(ReportPage& page, const Project& p, double yFeet, double yCm)
{
    const std::vector<std::string> feet = StationHeads(p, false), cm = StationHeads(p, true);
    for (int i = 0; i < kStations; ++i) {
        FittedHead(page, StationXTwips(i), yFeet, feet[i], 750 - 60);
        FittedHead(page, StationXTwips(i), yCm, cm[i], 750 - 60);
    }
}

// The lines of the messages block: each message's title (bold), then its
// text wrapped at the indent x2.
struct MessageLine {
    std::string text;
    bool title;
};

std::vector<MessageLine> MessageLines(ReportPage& page, const Project& p)
{
    std::vector<MessageLine> lines;
    for (const Message& msg : p.RunMessages) {
        if (!msg.title.empty()) {
            page.SetFont(10, true, false);
            for (const std::string& l : WrapText(page, msg.title, kRight - kX1)) lines.push_back({l, true});
        }
        page.SetFont(10, false, false);
        for (const std::string& l : WrapText(page, msg.text, kRight - kX2))
            if (!l.empty()) lines.push_back({l, false});
    }
    page.SetFont(10, false, false);
    return lines;
}

// The sign-off block at the foot of page 1: who prepared and checked the
// report, its revision, and room to sign and for the engineer's seal.
void PrintSignOff(ReportPage& page, const ReportJob& job, const SectionMetrics& m, double top, double bottom)
{
    constexpr double kPrepared = kX0, kChecked = 4200, kRevision = 6960, kSeal = 8280;
    page.Line(kX0, top, kRight, top, kFramePen);
    page.Line(kX0, bottom, kRight, bottom, kFramePen);
    for (double x : {kX0, kChecked, kRevision, kSeal, kRight}) page.Line(x, top, x, bottom, kFramePen);
    struct Cell {
        double left, right;
        const char* label;
        const std::string* value;
        bool signature;
    } cells[] = {{kPrepared, kChecked, "Prepared by", &job.PreparedBy, true},
                 {kChecked, kRevision, "Checked by", &job.CheckedBy, true},
                 {kRevision, kSeal, "Revision", &job.Revision, false},
                 {kSeal, kRight, "Seal", nullptr, false}};
    for (const Cell& c : cells) {
        const double room = c.right - c.left - 160;
        page.SetFont(10, true, false);
        page.Text(c.left + 80, top + 40, ElideEnd(page, c.label, room));
        page.SetFont(10, false, false);
        if (c.value != nullptr && !c.value->empty())
            page.Text(c.left + 80, top + 40 + m.h10, ElideEnd(page, *c.value, room));
        if (c.signature) {
            // A line to sign on, named under it.
            const double y = bottom - 60 - page.TextHeight("Bg") * 0.6;
            page.Line(c.left + 80, y - 40, c.right - 80, y - 40, ReportPen{2, 0x000000});
            page.SetFont(6, false, false);
            page.Text(c.left + 80, y, "Signature and date");
            page.SetFont(10, false, false);
        }
    }
}

}  // namespace

void PrintShrinkSwell(ReportPage& page, const Project& p, const ReportJob& job)
{
    const SectionMetrics m = StartSection(page);
    PrintHeader(page, p, job, m);
    const bool swell = p.IsSwell == 1;
    const std::string word = swell ? "Swell" : "Shrink";

    PrintTitle(page, m, swell ? "SWELL CALCULATION" : "SHRINK CALCULATION");
    const double T = TitleY(m);

    // Result lines, 12 pt bold.
    const double H = T + m.h10 + m.h12;
    ResultLine(page, H, swell ? "Ym Edge (Swell) = " : "Ym Center (Shrink) = ", p.Ym[0] / kCmPerInch, " inches",
               p.Ym[0]);
    const double M = H + Twip(1.25 * m.h12);
    const double E = EmBeyondBarrier(p);
    const bool english = p.Units == English;
    const double eFeet = english ? E : E / kCmPerFoot, eCm = english ? E * kCmPerFoot : E;
    ResultLine(page, M, swell ? "Em Edge = " : "Em Center = ", eFeet, " feet", eCm);

    double resultsEnd = M + m.h12;
    if (const double b = BarrierUsed(p); b > 0) {
        const double bFeet = english ? b : b / kCmPerFoot;
        const double bCm = english ? b * kCmPerFoot : b;
        page.SetFont(10, false, false);
        CenterOnPage(page, M + 1.25 * m.h12,
                     "Em modified for " + Fmt(bFeet, "#0.00") + " ft ( " + Fmt(bCm, "#0.00") +
                         " cm ) horizontal barrier");
        resultsEnd = M + 1.25 * m.h12 + m.h10;
    }

    // The foot of the page holds the sign-off block; the graph and its table
    // end above it.
    const double signBottom = 14260 - 1.5 * m.h10 - 120;
    const double signTop = signBottom - 5 * m.h10 - 100;
    const double graphBottom = std::min(kGraphBottom, signTop - 130 - 31 * m.h10 + 5000);

    // The messages the analysis showed, under the results; the graph moves
    // down below them (at least kMinGraph tall; lines beyond are cut).
    constexpr double kMinGraph = 2000;
    double graphTop = kGraphTop;
    std::vector<MessageLine> lines = MessageLines(page, p);
    if (!lines.empty()) {
        const double y0 = resultsEnd + 0.5 * m.h10;
        const double room = graphBottom - kMinGraph - 4 * m.h10 - (y0 + m.h10);
        const size_t fit = room > 0 ? static_cast<size_t>(room / m.h10) : 0;
        if (lines.size() > fit) {
            lines.resize(fit > 0 ? fit - 1 : 0);
            lines.push_back({"\u2026 more messages than this page holds", false});
        }
        page.SetFont(10, true, true);
        page.Text(kX0, y0, "Messages");
        double y = y0 + m.h10;
        for (const MessageLine& l : lines) {
            page.SetFont(10, l.title, false);
            page.Text(l.title ? kX1 : kX2, y, l.text);
            y += m.h10;
        }
        page.SetFont(10, false, false);
        graphTop = std::max(kGraphTop, y + 0.5 * m.h10 + 3.5 * m.h10);
    }

    // Graph frame and distance heads.
    for (int i = 0; i < kStations; ++i)
        page.Line(StationXTwips(i), graphTop, StationXTwips(i), graphBottom, kFramePen);
    page.SetFont(10, true, false);
    page.Text(6500, graphTop - 3.5 * m.h10, "DISTANCE", HAlign::Center);
    page.SetFont(10, false, false);
    PrintStationHeads(page, p, graphTop - 2.5 * m.h10, graphTop - 1.5 * m.h10);

    // Vertical scale: d whole inches over the height of the graph.
    const int d = ScaleInches(p.Ym[0]);
    const double s = Twip((graphBottom - graphTop) / d);
    for (int k = 0; k < d; ++k) {
        page.Line(kGraphLeft, graphTop + s * (k + 0.5), kGraphRight, graphTop + s * (k + 0.5), kFramePen);
        page.Line(kGraphLeft, graphTop + s * k, kGraphRight, graphTop + s * k, kFramePen);
    }
    page.Line(kGraphLeft, graphBottom, kGraphRight, graphBottom, kFramePen);

    page.SetFont(10, true, false);
    page.Text(1500, (graphTop + graphBottom) / 2, "Ym", HAlign::Left, VAlign::Middle);
    page.SetFont(10, false, false);
    for (int k = 0; k <= d; ++k) {
        const double y = swell ? graphBottom - s * k : graphTop + s * k;
        page.Text(2650, y, Fmt(k, "0.0") + " in", HAlign::Right, VAlign::Middle);
    }

    // Movement curve: swell rises from the bottom, shrink falls from the top.
    std::vector<TwipPoint> curve;
    for (int i = 0; i < kStations; ++i) {
        const double inches = p.Ym[i] / kCmPerInch;
        const double y = swell ? graphBottom - s * inches : graphTop + s * std::fabs(inches);
        curve.push_back({StationXTwips(i), y});
    }
    page.Polyline(curve, ReportPen{15, page.ColorMode() ? 0xFF0000u : 0x000000u});

    // Station table, 25 h10 below the top of a full-height graph.
    const double R0 = graphBottom - (kGraphBottom - kGraphTop) + 25 * m.h10;
    page.Text(2750, R0, word + " at Slab", HAlign::Center);
    page.Text(6500, R0, word + " at distance X from edge of slab", HAlign::Center);
    page.Text(10250, R0, word + " at", HAlign::Center);
    const double R1 = R0 + m.h10;
    const ReportPen bracket{11, 0x000000};
    page.Line(3500, R1 + 30, 9500, R1 + 30, bracket);
    page.Line(3500, R1 - 70, 3500, R1 + 130, bracket);
    page.Line(9500, R1 - 70, 9500, R1 + 130, bracket);
    page.Text(2750, R1, "Edge", HAlign::Center);
    page.Text(10250, R1, "Em", HAlign::Center);
    const double R2 = R1 + m.h10, R3 = R2 + m.h10, R4 = R3 + m.h10;
    PrintStationHeads(page, p, R2, R3);
    page.Line(kX0, R4, 10440, R4, kFramePen);
    const double R5 = R4 + 30, R6 = R5 + m.h10;
    page.Text(kX0, R5, "inches");
    page.Text(kX0, R6, "cm");
    for (int i = 0; i < kStations; ++i) {
        page.Text(StationXTwips(i), R5, Fmt(p.Ym[i] / kCmPerInch, "##0.00"), HAlign::Center);
        page.Text(StationXTwips(i), R6, Fmt(p.Ym[i], "##0.00"), HAlign::Center);
    }

    PrintSignOff(page, job, m, signTop, signBottom);
    EndPage(page, job, m);
}

}  // namespace morvik
