// Paints a diagram description (analysis/inputdiagrams.h) with QPainter:
// the one drawing path of the input diagrams, for the screen, images and
// any other paint device.
#pragma once

#include "analysis/inputdiagrams.h"

class QPainter;

namespace morvik {

// Draws d in the painter's current coordinates, one unit per diagram pixel
// (the painter's transform scales it for high-dpi screens or printers).
// Leaves the painter's state as it found it.
void PaintDiagram(QPainter& painter, const DiagramDescription& d);

}  // namespace morvik
