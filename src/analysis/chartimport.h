// From a digitised PTI figure to a chart table: reads the curves an Engauge
// Digitizer export holds, checks them for the mistakes digitising makes, and
// builds the text of the chart table the chart-lookup library reads.
//
// Engauge exports (File > Export, any of its delimiters: comma, semicolon,
// tab, space; a Simple or a Gnuplot header naming the curves):
//   functions, all curves on each line:  x,center_top,center_mid,...
//   relations, all curves on each line:  x,0.10,x,0.15,...  (a pair of columns per curve)
//   either, one curve on each line:      blocks "x,NAME" + rows, one per curve
//
// Em tables: one curve per column of the table, named as the column
// (center_top ... edge_bottom; em_center, em_edge); the table holds every x
// of every curve, each curve linear between its points and held at its ends.
// gamma_0 tables: each curve a contour named by its gamma_0 value ("0.10");
// the grid's node values are interpolated between the two neighbouring
// contours along the grid row or column on which they lie closer together;
// a node that lies between contours on neither is left empty.
#pragma once

#include <string>
#include <vector>

namespace morvik {

struct TracedPoint {
    double X = 0, Y = 0;
    int Line = 0;  // line of the export file
};

struct TracedCurve {
    std::string Name;
    std::vector<TracedPoint> Points;  // in the order of the file
};

// The axis ranges a figure can hold; a point outside them is a digitising
// mistake (axes not calibrated, a point clicked off the plot).
struct AxisRange {
    const char* Name;
    double Min, Max;
};
AxisRange XRange(int table);  // tmi, alpha_prime, LL/%fc
AxisRange YRange(int table);  // Em (ft), PI/%fc
AxisRange ValueRange();       // gamma_0 of a contour

struct ChartImport {
    int Table = -1;         // charttable::TableIndex
    std::string Source;     // --source text (may hold line feeds)
    std::string InputName;  // the export file's name, for the source lines
    std::string Checksum;   // SHA-256 of the export file, hexadecimal
    std::string Date;       // "2026-12-15"
    double LLStep = 0, PIStep = 0;  // grid spacing; 0: the default
};

// Curves of an Engauge export; "" or the reason ("line N: ...").
std::string ReadEngaugeExport(const std::string& bytes, std::vector<TracedCurve>& curves);

// The table text for curves, or the reason it is refused (the curve and the
// point named). Nothing is written here.
std::string BuildChartTable(const ChartImport& job, const std::vector<TracedCurve>& curves, std::string& text);

// SHA-256 of bytes in hexadecimal.
std::string Sha256Hex(const std::string& bytes);

// The default grid step for values spanning `extent`: 1, 2 or 5 times a
// power of ten giving at least 50 intervals.
double DefaultGridStep(double extent);

}  // namespace morvik
