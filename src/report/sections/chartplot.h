// The picture of a chart table, drawn as the PTI figure draws it, to lay
// over the scanned figure: the Em curves against the Thornthwaite index or
// alpha' (a marker at every row of the table), or the gamma_0 contours of a
// zone chart on its LL/%fc - PI/%fc grid (the grid's nodes marked, the
// contours labelled by value). Drawn on the report's page interface, so the
// SVG, PNG and PDF files and the tests share one drawing.
#pragma once

#include <string>
#include <vector>

#include "lookup/charttable.h"
#include "report/sections/reportpage.h"

namespace morvik {

// The figure is 10 by 7.5 inches, in twips from its top-left corner.
inline constexpr double kChartPlotWidth = 14400;
inline constexpr double kChartPlotHeight = 10800;

struct ChartPlot {
    std::string Title;  // "em_pti2.csv - Em vs Thornthwaite index ..."
    std::vector<std::string> Sources;  // the table's '#' lines
    charttable::Table Table;           // as read
};

// Draws the whole figure on page (one page, nothing else drawn on it).
void DrawChartPlot(ReportPage& page, const ChartPlot& plot);

// The contour levels drawn for a grid: round values between its least and
// largest value (about ten).
std::vector<double> ContourLevels(const charttable::Grid& grid);

}  // namespace morvik
