// The movement graph of the output screen's first tab: the vertical movement
// at the eleven stations from the slab edge (left) to the Em point (right).
// Drawn in pixel coordinates on a canvas of 661 x 241 pixels; the plot area
// spans x 50..630 and y 50..210.
#pragma once

#include <QFont>

#include "model/project.h"

class QPainter;

namespace morvik {

constexpr int kGraphWidth = 661;   // 9915 twips
constexpr int kGraphHeight = 241;  // 3615 twips

// Scales and points of the graph, all in canvas pixels.
struct MovementGraph {
    double d = 580;          // pixels per length unit along the distance axis
    int g = 1;               // inches covered by the movement axis
    double l = 160;          // pixels per inch of movement
    int x[kStations] = {};   // station positions
    int y[kStations] = {};   // movement line
    double feet[kStations] = {};  // station distance labels, in feet
};

// The scales: d = 580 / (EmUsed - BHorLength) when EmUsed >= 1, else 580;
// g = the smallest whole number of inches not less than |Ym[0]| / 2.54 (1 for
// Ym[0] = 0); l = 160 / g. isSwell picks the baseline: bottom (swell) or top.
MovementGraph ComputeMovementGraph(const Project& p, int isSwell);

// Clears the canvas and draws the titles, the station grid with its distance
// labels, the movement scale with its half-inch grid, and the movement line
// (red, 2 px). ordinaryFont is the font of the axis labels.
void DrawUnderMovement(QPainter& painter, const Project& p, int isSwell,
                       const QFont& ordinaryFont = QFont());

}  // namespace morvik
