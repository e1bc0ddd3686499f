// Unit systems: the conversion factors, the 5 cm rounding of converted
// depths, and the switch of a whole project from one system to the other.
#pragma once

#include <cstdint>

#include "model/project.h"

namespace morvik {

constexpr double kCmPerFoot = 30.48;
constexpr double kCmPerInch = 2.54;

// kN/m^3 per lb/ft^3: 100^3 x ((4.44822162 / 1000) / 12^3) / 2.54^3, computed
// in that order in double precision (0.15708746401362). 4.44822162 N is one
// pound-force; the powers are taken with pow() as the original did.
extern const double kUnitWeightFactor;

// A length in cm brought onto the 5 cm step. A value within 1e-14 of an
// integer comes back as that integer unchanged, even off the step (762 stays
// 762); any other value goes to the nearest multiple of 5, a remainder of
// exactly 2.5 cm going down (12.5 -> 10, 17.6 -> 20, 30.48 -> 30).
// The result is always integral.
double Round5CM(double cm);

// A depth in ft as metric: Round5CM(ft x 30.48).
double DepthToMetric(double ft);
// A depth in cm as English: cm / 30.48 rounded to 0.1 ft, halves to even.
double DepthToEnglish(double cm);

// The unit-bearing values of one layer (Thickness as a depth, DUW, and WUW
// when withWUW) converted from one system to the other. Nothing happens when
// from == to. Used by the unit switch and by the reader of soil-layer files.
void ConvertLayerUnits(SoilLayer& layer, int16_t from, int16_t to, bool withWUW);
// Only WUW of a layer, as the reader needs once the coarse-grain block is in.
void ConvertLayerWUW(SoilLayer& layer, int16_t from, int16_t to);

// Switches the project to newUnits (0 metric, 1 English) and converts every
// stored length and unit weight of its inputs: layer thicknesses and depths
// onto the grid of the new system (DepthToMetric / DepthToEnglish), unit
// weights by kUnitWeightFactor, distances, the horizontal barrier length and
// the user Em values by 30.48 without rounding. Only the LayerCount layers
// and the measured points in use are converted; suctions, percentages and
// indices, derived values and results are left alone. Returns false, and
// changes nothing, when the project already uses newUnits.
bool SwitchUnits(Project& p, int16_t newUnits);

}  // namespace morvik
