/*
 * Converts stored lengths and unit weights between metric and English, for one layer or a whole
 * project. SwitchUnits drives the rest: it converts the layers in use, then the depths, then the
 * distances. Depths are rounded to the grid of the new system, while distances and unit weights
 * are only scaled.
 */
#include "model/units.h"

#include <algorithm>
#include <cmath>

#include "model/numtext.h"

namespace morvik {

const double kUnitWeightFactor =
    std::pow(100.0, 3) * ((4.44822162 / 1000) / std::pow(12.0, 3)) / std::pow(2.54, 3);

double Round5CM(double cm)
{
    double whole = std::floor(cm);
    if (std::fabs(cm - whole) <= 1e-14) return whole;
    double q = cm / 5;
    double fl = std::floor(q);
    // The fraction of a step rounds to 0 or 1, halves to the even 0.
    double r = (q - fl) > 0.5 ? 1 : 0;
    // 45.72 cm gives q = 9.144, so fl is 9, r is 0 and the result is 45.
    return 5 * (fl + r);
}

double DepthToMetric(double ft) { return Round5CM(ft * kCmPerFoot); }

// Rounding makes a switch there and back inexact: 0.1 ft becomes 3.048 cm, then 5 cm, and returns
// as 0.2 ft.
double DepthToEnglish(double cm) { return RoundHalfEven(cm / kCmPerFoot, 1); }

namespace {

double ConvertDepth(double v, bool toMetric) { return toMetric ? DepthToMetric(v) : DepthToEnglish(v); }
double ConvertDistance(double v, bool toMetric) { return toMetric ? v * kCmPerFoot : v / kCmPerFoot; }
double ConvertUnitWeight(double v, bool toMetric)
{
    return toMetric ? v * kUnitWeightFactor : v / kUnitWeightFactor;
}

}  // namespace

void ConvertLayerUnits(SoilLayer& layer, int16_t from, int16_t to, bool withWUW)
{
    if (from == to) return;
    bool toMetric = to == Metric;
    // Each thickness is rounded by itself, so layers may not add up to a converted depth: two of
    // 1.2 ft give 35 + 35 = 70 cm, but a depth of 2.4 ft gives 75 cm.
    layer.Thickness = ConvertDepth(layer.Thickness, toMetric);
    layer.DUW = ConvertUnitWeight(layer.DUW, toMetric);
    if (withWUW) layer.WUW = ConvertUnitWeight(layer.WUW, toMetric);
}

void ConvertLayerWUW(SoilLayer& layer, int16_t from, int16_t to)
{
    if (from == to) return;
    layer.WUW = ConvertUnitWeight(layer.WUW, to == Metric);
}

bool SwitchUnits(Project& p, int16_t newUnits)
{
    if (newUnits == p.Units) return false;
    // Taken before Units is overwritten, since the layer conversion needs both systems.
    int16_t from = p.Units;
    p.Units = newUnits;
    bool toMetric = newUnits == Metric;

    // The clamp keeps the loop inside the Layers array whatever count the project holds.
    int layers = std::clamp<int>(p.LayerCount, 0, kMaxLayers);
    for (int i = 0; i < layers; ++i) ConvertLayerUnits(p.Layers[i], from, newUnits, true);

    for (double* depth : {&p.DepthEqSuction, &p.ITreeDepth, &p.FTreeDepth, &p.IFBDepth,
                          &p.FFBDepth, &p.BVerDepth})
        *depth = ConvertDepth(*depth, toMetric);
    for (MeasuredPoints* m : {&p.IMPoints, &p.FMPoints}) {
        int points = std::clamp<int>(m->Count, 0, kMaxMPoints);
        for (int i = 0; i < points; ++i) m->Depth[i] = ConvertDepth(m->Depth[i], toMetric);
    }
    for (double* dist : {&p.ITreeDist, &p.FTreeDist, &p.IFBDist, &p.FFBDist, &p.BHorLength,
                         &p.UserEmCenter, &p.UserEmEdge})
        *dist = ConvertDistance(*dist, toMetric);
    return true;
}

}  // namespace morvik
