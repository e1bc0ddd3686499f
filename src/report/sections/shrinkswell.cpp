// Section 1: the governing movement at the slab edge, Em, and the graph and
// table of the movement at the eleven stations.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/resulttables.h"
#include "model/numtext.h"
#include "report/sections/reportframe.h"

namespace morvik {

namespace {

constexpr double kCmPerIn = 2.54;
constexpr double kCmPerFt = 30.48;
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
    const double inches = std::fabs(ym0) / kCmPerIn;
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
void StationHeads(ReportPage& page, const Project& p, double yFeet, double yCm)
{
    for (int i = 0; i < kStations; ++i) {
        page.Text(StationXTwips(i), yFeet, Fmt(StationFeet(p, i), "#,##0.0") + " ft", HAlign::Center);
        page.Text(StationXTwips(i), yCm, Fmt(StationCm(p, i), "#,##0") + " cm", HAlign::Center);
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
    ResultLine(page, H, swell ? "Ym Edge (Swell) = " : "Ym Center (Shrink) = ", p.Ym[0] / kCmPerIn, " inches",
               p.Ym[0]);
    const double M = H + Twip(1.25 * m.h12);
    const double E = EmBeyondBarrier(p);
    const bool english = p.Units == English;
    const double eFeet = english ? E : E / kCmPerFt, eCm = english ? E * kCmPerFt : E;
    ResultLine(page, M, swell ? "Em Edge = " : "Em Center = ", eFeet, " feet", eCm);

    if (const double b = BarrierUsed(p); b > 0) {
        const double bFeet = english ? b : b / kCmPerFt;
        const double bCm = english ? b * kCmPerFt : b;
        page.SetFont(10, false, false);
        CenterOnPage(page, M + 1.25 * m.h12,
                     "Em modified for " + Fmt(bFeet, "#0.00") + " ft ( " + Fmt(bCm, "#0.00") +
                         " cm ) horizontal barrier");
    }

    // Graph frame and distance heads.
    for (int i = 0; i < kStations; ++i)
        page.Line(StationXTwips(i), kGraphTop, StationXTwips(i), kGraphBottom, kFramePen);
    page.SetFont(10, true, false);
    page.Text(6500, kGraphTop - 3.5 * m.h10, "DISTANCE", HAlign::Center);
    page.SetFont(10, false, false);
    StationHeads(page, p, kGraphTop - 2.5 * m.h10, kGraphTop - 1.5 * m.h10);

    // Vertical scale: d whole inches over the 5000 twips of the graph.
    const int d = ScaleInches(p.Ym[0]);
    const double s = Twip(5000.0 / d);
    for (int k = 0; k < d; ++k) {
        page.Line(kGraphLeft, kGraphTop + s * (k + 0.5), kGraphRight, kGraphTop + s * (k + 0.5), kFramePen);
        page.Line(kGraphLeft, kGraphTop + s * k, kGraphRight, kGraphTop + s * k, kFramePen);
    }
    page.Line(kGraphLeft, kGraphBottom, kGraphRight, kGraphBottom, kFramePen);

    page.SetFont(10, true, false);
    page.Text(1500, 8250, "Ym", HAlign::Left, VAlign::Middle);
    page.SetFont(10, false, false);
    for (int k = 0; k <= d; ++k) {
        const double y = swell ? kGraphBottom - s * k : kGraphTop + s * k;
        page.Text(2650, y, Fmt(k, "0.0") + " in", HAlign::Right, VAlign::Middle);
    }

    // Movement curve: swell rises from the bottom, shrink falls from the top.
    std::vector<TwipPoint> curve;
    for (int i = 0; i < kStations; ++i) {
        const double inches = p.Ym[i] / kCmPerIn;
        const double y = swell ? kGraphBottom - s * inches : kGraphTop + s * std::fabs(inches);
        curve.push_back({StationXTwips(i), y});
    }
    page.Polyline(curve, ReportPen{15, page.ColorMode() ? 0xFF0000u : 0x000000u});

    // Station table.
    const double R0 = kGraphTop + 25 * m.h10;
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
    StationHeads(page, p, R2, R3);
    page.Line(kX0, R4, 10440, R4, kFramePen);
    const double R5 = R4 + 30, R6 = R5 + m.h10;
    page.Text(kX0, R5, "inches");
    page.Text(kX0, R6, "cm");
    for (int i = 0; i < kStations; ++i) {
        page.Text(StationXTwips(i), R5, Fmt(p.Ym[i] / kCmPerIn, "##0.00"), HAlign::Center);
        page.Text(StationXTwips(i), R6, Fmt(p.Ym[i], "##0.00"), HAlign::Center);
    }

    EndPage(page, job, m);
}

}  // namespace morvik
