// The layer walk shared by every procedure that follows the layers down the
// depth grid, and the caught-failure box of the profile procedures.
#pragma once

#include <cmath>
#include <numbers>
#include <string>

#include "model/messages.h"
#include "model/numtext.h"
#include "model/project.h"
#include "model/units.h"

namespace morvik {

// Layer thickness in cm (the English thickness x kCmPerFoot).
inline double ThicknessCm(const Project& p, int layer) {
    const double t = p.Layers[layer].Thickness;
    return p.Units == English ? t * kCmPerFoot : t;
}

inline int LastLayerInUse(const Project& p) {
    if (p.LayerCount < 1) return 0;
    return (p.LayerCount > kMaxLayers ? kMaxLayers : p.LayerCount) - 1;
}

// e of the suction model exactly as the method writes it (a decimal value,
// not the full-precision constant), and the logarithms that let the formulas
// work on pF values: e'^x = exp(x ln e'), log10(e'^x) = x log10 e',
// ln(10^a / 10^b) = (a - b) ln 10, log10(10^a / 10^b) = a - b.
constexpr double kSuctionE = 2.71828182845904;
inline const double kLnSuctionE = std::log(kSuctionE);
inline const double kLog10SuctionE = std::log10(kSuctionE);
constexpr double kLn10 = std::numbers::ln10;

// Current layer L and the running depth of its bottom (cm), summed as the
// grid sums it (bottom = bottom + thickness) so exact comparisons with
// boundary points hold. The walk never goes past the last layer in use: a
// grid that reaches below the soil keeps the last layer's values.
struct LayerWalk {
    explicit LayerWalk(const Project& project)
        : p(project), last(LastLayerInUse(project)), bottom(ThicknessCm(project, 0)) {}

    // Next layer; false (nothing changes) at the last layer in use.
    bool Advance() {
        if (L >= last) return false;
        ++L;
        bottom = bottom + ThicknessCm(p, L);
        return true;
    }

    // A layer boundary that lies between two grid points (English grid) is
    // passed without a point on it: when z lies below the current bottom by
    // more than tol, move down to the layer that holds z. True when moved.
    bool MoveTo(double z, double tol) {
        bool moved = false;
        while (z - bottom > tol && Advance()) moved = true;
        return moved;
    }

    const Project& p;
    int last;
    int L = 0;
    double bottom;
};

// The walk of the lateral coefficients and the station profiles, run by run:
// calls run(L, first, last) for each stretch of consecutive points first..last
// (of 0..num) that lie in layer L. A point deeper than the bottom by more than
// tol moves the walk down to the layer that holds it; after a point exactly on
// the bottom (not the last point) the walk moves to the next layer.
template <class Run>
void ForEachLayerRun(const Project& p, const double* Z, int num, double tol, Run run) {
    LayerWalk w(p);
    int i = 0;
    while (i <= num) {
        w.MoveTo(Z[i], tol);
        const int first = i;
        const int L = w.L;
        for (;;) {
            if (i != num && Z[i] == w.bottom) {
                w.Advance();
                ++i;
                break;
            }
            if (++i > num || (Z[i] - w.bottom > tol && w.L < w.last)) break;
        }
        run(L, first, i - 1);
    }
}

// "Analysis Error ( k - code )" box of the profile procedures, error icon.
inline void ReportAnalysisError(MessageSink& sink, int procedure, int code) {
    sink.Report("Analysis Error ( " + std::to_string(procedure) + " - " + SignedForm(code) + " )",
                "A critical error (" + std::to_string(code) +
                    " ) occured.\rReview all inputs and reanalyze",
                MessageIcon::Critical);
}

// The walk of the lateral coefficients and the station profiles (the two
// must agree so that KoHo cancels): a point deeper than the bottom by no more
// than this, cm, is on the boundary and stays in the upper layer. The English
// grid 3.048 x i and the thicknesses x 30.48 differ in the last bits.
constexpr double kLateralWalkTol = 1e-10;

// Failure codes shown in those boxes.
constexpr int kErrDivisionByZero = 11;  // a lateral length of 0
constexpr int kErrNotFinite = 6;        // a result that is not a finite number ("Overflow")

}  // namespace morvik
