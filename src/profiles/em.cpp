/*
 * Sets the center-lift and edge-lift Em of a project, from typed values or from chart functions
 * reached through a LookupLibrary. CalcEm picks the path by EmOption; the 3rd-edition path first
 * has CalcEmWeights average the layers' Ff x alpha over depth, then feeds each average to the
 * chart. Chart answers pass through ChartEm and are scaled to cm for metric projects. Both chart
 * paths end in ChartEmMissing, which decides whether the caller gets a message.
 */
#include "profiles/em.h"

#include <cmath>

#include "model/numtext.h"
#include "model/units.h"

namespace morvik {

namespace {

constexpr double kThirdTol = 1e-7;        // N / 3 taken as whole below this fraction
constexpr double kEmBoundaryTol = 1e-10;  // a depth on a boundary belongs to the lower layer
constexpr int kMaxEmPoints = 1000;        // points 1..1000 of the weighting

int32_t RoundedTmi(const Project& p) {
    return static_cast<int32_t>(RoundToInteger(p.Thornthwaite));
}

// An Em the chart library answers that is negative or not a number is no
// chart value: it counts as the 0 of a chart without one.
double ChartEm(double feet) {
    return std::isfinite(feet) && feet > 0 ? feet : 0;
}

Message EmError(std::string text) {
    return {"Em Calculation Error", std::move(text), MessageIcon::Critical};
}

Message LibraryMissing(const LookupLibrary& lib) {
    std::string text = "The chart-lookup library is not loaded, so Em cannot be determined from the PTI charts.";
    if (!lib.Error.empty()) text += "\r" + lib.Error;
    text += "\rChoose \"User Input\" for Em and enter Em for center lift and edge lift, or reinstall the program.";
    return EmError(text);
}

}  // namespace

EmWeights CalcEmWeights(const Project& p) {
    EmWeights r;
    const bool english = p.Units == English;
    const double s = english ? 0.1 : 5;
    const long long N = RoundToInteger(p.DepthEqSuction / s);
    if (N < 1 || N > kMaxEmPoints) {
        r.Ok = false;
        // Count goes into the error text, so it is capped before narrowing to int: 6000 cm in 5 cm
        // steps gives N = 1200, reported as 1001.
        r.Count = static_cast<int>(N < 0 ? 0 : (N > kMaxEmPoints + 1 ? kMaxEmPoints + 1 : N));
        return r;
    }
    r.Count = static_cast<int>(N);

    // Thirds of the points: the top third takes the odd point, the bottom
    // third the second odd point.
    const double l = static_cast<double>(N) / 3;
    long long t = 0;
    long long m = 0;
    // N = 9 splits 3/3/3. N = 10 has l = 3.33, so t = 4, m = 3 and 3 points are left for weight 1;
    // N = 11 splits 4/3/4.
    if (l - std::floor(l) >= kThirdTol) {
        t = static_cast<long long>(std::floor(l)) + 1;
        m = t - 1;
    } else {
        t = m = static_cast<long long>(l);
    }

    // Points below the last layer's bottom keep using that layer. With a LayerCount of 0, last is
    // -1 and the walk stays on Layers[0].
    const int last = (p.LayerCount > kMaxLayers ? kMaxLayers : p.LayerCount) - 1;
    int L = 0;
    double bottom = p.Layers[0].Thickness;
    double sumShrink = 0;
    double sumSwell = 0;
    double sumWeight = 0;
    for (long long j = 1; j <= N; ++j) {
        // Point 1 is the surface, and point N lies one step above N x s.
        const double depth = static_cast<double>(j - 1) * s;
        // A loop, because one step may cross several thin layers. With a 30 cm top layer, j = 7
        // has depth 30 and already reads the second layer.
        while (depth > bottom - kEmBoundaryTol && L < last) {
            ++L;
            bottom = bottom + p.Layers[L].Thickness;
        }
        const double weight = j <= t ? 3 : (j <= t + m ? 2 : 1);
        const SoilLayer& layer = p.Layers[L];
        sumShrink = sumShrink + weight * layer.Ff * layer.AlphaShrink;
        sumSwell = sumSwell + weight * layer.Ff * layer.AlphaSwell;
        sumWeight = sumWeight + weight;
    }
    // N is at least 1 here and point 1 weighs 3, so the divisor is never 0.
    r.Shrink = sumShrink / sumWeight;
    r.Swell = sumSwell / sumWeight;
    return r;
}

std::optional<Message> CalcEm(Project& p, const LookupLibrary& lib) {
    const bool metric = p.Units != English;
    switch (p.EmOption) {
    case EmPTI2nd: {
        // This return comes before any assignment, so the project keeps its earlier Em values.
        if (!lib.CalcEmPTI) return LibraryMissing(lib);
        double center = 0;
        double edge = 0;
        lib.CalcEmPTI(RoundedTmi(p), &center, &edge, p.PTIBand.value_or(0));
        center = ChartEm(center);
        edge = ChartEm(edge);
        p.EmCenter = metric ? center * kCmPerFoot : center;
        p.EmEdge = metric ? edge * kCmPerFoot : edge;
        break;
    }
    case EmPTI3rd: {
        if (!lib.CalcEmModified) return LibraryMissing(lib);
        const EmWeights w = CalcEmWeights(p);
        if (!w.Ok)
            return EmError("The depth to constant suction gives " + std::to_string(w.Count) +
                           (metric ? " points of 5 cm" : " points of 0.1 ft") +
                           "; the PTI 3rd Edition Em method needs 1 to 1000 points.\r"
                           "Review the depth to constant suction.");
        const int32_t tmi = RoundedTmi(p);
        double centerTMI = 0, edgeTMI = 0, centerUD = 0, edgeUD = 0;
        // The chart is asked twice with the same index: the shrink average supplies the
        // center-lift pair, the swell average the edge-lift pair. The other pair of each call is
        // dropped.
        lib.CalcEmModified(tmi, &centerTMI, &edgeTMI, w.Shrink, &centerUD, &edgeUD);
        p.EmCenterTMI = ChartEm(centerTMI);
        p.EmCenterUD = ChartEm(centerUD);
        // Cleared so that nothing from the first call can pass for an answer of the second.
        centerTMI = edgeTMI = centerUD = edgeUD = 0;
        lib.CalcEmModified(tmi, &centerTMI, &edgeTMI, w.Swell, &centerUD, &edgeUD);
        p.EmEdgeTMI = ChartEm(edgeTMI);
        p.EmEdgeUD = ChartEm(edgeUD);
        if (metric) {
            p.EmCenterTMI *= kCmPerFoot;
            p.EmEdgeTMI *= kCmPerFoot;
            p.EmCenterUD *= kCmPerFoot;
            p.EmEdgeUD *= kCmPerFoot;
        }
        // The larger of the two chart values governs each lift, so one missing value (0) is
        // covered by the other, and Em is missing only when both are 0.
        p.EmCenter = p.EmCenterUD > p.EmCenterTMI ? p.EmCenterUD : p.EmCenterTMI;
        p.EmEdge = p.EmEdgeUD > p.EmEdgeTMI ? p.EmEdgeUD : p.EmEdgeTMI;
        break;
    }
    // Typed values are already in the project's unit, so they are copied unscaled, and they skip
    // the check for a missing Em below.
    default:
        p.EmCenter = p.UserEmCenter;
        p.EmEdge = p.UserEmEdge;
        return std::nullopt;
    }
    if (ChartEmMissing(p)) return ChartEmMissingMessage(p);
    return std::nullopt;
}

bool ChartEmMissing(const Project& p) {
    if (p.EmOption != EmPTI2nd && p.EmOption != EmPTI3rd) return false;
    // Written as a negated "greater than 0" so that NaN, which fails every comparison, also counts
    // as missing.
    return !(p.EmCenter > 0 && std::isfinite(p.EmCenter)) || !(p.EmEdge > 0 && std::isfinite(p.EmEdge));
}

Message ChartEmMissingMessage(const Project& p) {
    const bool center = !(p.EmCenter > 0 && std::isfinite(p.EmCenter));
    const bool edge = !(p.EmEdge > 0 && std::isfinite(p.EmEdge));
    // Expects at least one lift to be missing, as CalcEm ensures by testing ChartEmMissing first;
    // with neither missing the text would still name edge lift.
    const std::string lifts = center && edge ? "center lift and edge lift"
                              : center       ? "center lift"
                                             : "edge lift";
    const std::string chart =
        p.EmOption == EmPTI2nd
            ? "The PTI 2nd Edition Em chart (Em vs. Thornthwaite Moisture Index)"
            : "The PTI 3rd Edition Em charts (Em vs. Thornthwaite Moisture Index and Em vs. "
              "weighted diffusion coefficient)";
    // Shows the rounded index, the same whole number the chart was asked for.
    std::string text = chart + " gave no Em for " + lifts + " at a Thornthwaite Moisture Index of " +
                       GeneralForm(static_cast<double>(RoundedTmi(p))) + ".\r";
    text += "The chart data are not installed, or the index lies outside the digitized chart.\r";
    text += "Install the chart tables, or choose \"User Input\" on the Suction at Em page and "
            "enter Em for center lift and edge lift.";
    return {"Em Not Available", text, MessageIcon::Exclamation};
}

}  // namespace morvik
