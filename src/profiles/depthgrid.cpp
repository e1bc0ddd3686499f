#include "profiles/depthgrid.h"

#include <cmath>
#include <string>

#include "model/numtext.h"
#include "model/units.h"

namespace morvik {

namespace {

constexpr double kStepMetric = 5;       // cm
constexpr double kStepEnglish = 3.048;  // cm (0.1 ft)
constexpr int kWorkLayers = 11;         // thickness work list: layers, then zeros
constexpr double kDiagramTopRow = 35;   // pixel row of depth 0 in the input diagrams

int LayersInUse(const Project& p) {
    return p.LayerCount < 0 ? 0 : (p.LayerCount > kMaxLayers ? kMaxLayers : p.LayerCount);
}

void ReportProfileFailure(MessageSink& sink, int code) {
    sink.Report("Analysis Error ( 2 - " + SignedForm(code) + " )",
                "A critical error (" + std::to_string(code) + " ) occured.\rReview all inputs and reanalyze",
                MessageIcon::Critical);
}

struct WalkFailure {
    int code;
};

}  // namespace

int16_t CalcEqProfile(const Project& p, ProfileSpan Hm, ProfileSpan Z, double DEqS, double EqS,
                      MessageSink& sink) {
    try {
        if (!(DEqS > 0) || !std::isfinite(DEqS)) throw WalkFailure{kFailDepth};

        const bool english = p.Units == English;
        double t[kWorkLayers] = {};
        for (int k = 0; k < LayersInUse(p); ++k)
            t[k] = english ? p.Layers[k].Thickness * kCmPerFoot : p.Layers[k].Thickness;
        const double s = english ? kStepEnglish : kStepMetric;

        int i = 0;
        int j = 0;
        double B = t[0];
        Z[0] = 0;
        auto step = [&] {
            if (++i >= kMaxPoints) throw WalkFailure{kFailPointIndex};
            Z[i] = Z[i - 1] + s;
        };
        auto nextBoundary = [&] {
            if (++j >= kWorkLayers) throw WalkFailure{kFailBoundaryIndex};
            B = B + t[j];
        };

        for (;;) {
            step();
            // A boundary between steps above the depth to constant suction
            // becomes a point and the stepping restarts from it. The point
            // after it is held against the next boundary too, so a layer
            // thinner than one step also gets its bottom.
            while (Z[i] > B && B < DEqS) {
                Z[i] = B;
                nextBoundary();
                step();
            }
            if (Z[i] == B) nextBoundary();
            if (Z[i] > DEqS) Z[i] = DEqS;
            if (!(Z[i] < DEqS)) break;
        }

        const double head = std::pow(10.0, EqS);
        for (int k = 0; k <= i; ++k) {
            const double h = head - Z[k];
            if (!(h > 0)) throw WalkFailure{kFailSuctionHead};
            Hm[k] = std::log10(h);
        }
        return static_cast<int16_t>(i);
    } catch (const WalkFailure& f) {
        ReportProfileFailure(sink, f.code);
        return 0;
    }
}

void CalcEqProfile2(ProfileSpan H, ConstProfileSpan Z, int num, double EqS) {
    const double head = std::pow(10.0, EqS);  // surface suction head, cm of water
    for (int k = 0; k <= num; ++k) H[k] = std::log10(head - Z[k]);
}

void CalcZ(ProfileSpan Z, int num, double IncZ) {
    for (int i = 0; i <= num; ++i) Z[i] = IncZ * i;
}

bool BuildEnglishGrid(Project& p, int n) {
    CalcZ(p.PointDepth, n, kStepEnglish);
    CalcEqProfile2(p.EqProfile, p.PointDepth, n, p.EqSuction);
    for (int k = 0; k <= n; ++k)
        if (!std::isfinite(p.EqProfile[k])) return false;
    return true;
}

int16_t CalcAnalysisGrid(Project& p, MessageSink& sink) {
    const bool english = p.Units == English;
    const double DEqS = english ? p.DepthEqSuction * kCmPerFoot : p.DepthEqSuction;
    const int16_t n = CalcEqProfile(p, p.EqProfile, p.PointDepth, DEqS, p.EqSuction, sink);
    if (n == 0) return 0;
    if (english && !BuildEnglishGrid(p, n)) {
        // The uniform grid ends up to one step below the walk's last point,
        // where the constant suction may no longer be defined.
        ReportProfileFailure(sink, kFailSuctionHead);
        return 0;
    }
    return n;
}

double CalcTotalDepth(const Project& p) {
    double total = 0;
    for (int k = 0; k < LayersInUse(p); ++k) total += p.Layers[k].Thickness;
    return total;
}

LayerRows CalcLayerRange(const Project& p, double ScaleDepth) {
    auto row = [ScaleDepth](double depth) {
        long long r = RoundToInteger(ScaleDepth * depth + kDiagramTopRow);
        if (r > INT16_MAX) r = INT16_MAX;
        if (r < INT16_MIN) r = INT16_MIN;
        return static_cast<int16_t>(r);
    };
    LayerRows rows{};
    double depth = 0;
    for (int k = 0; k < LayersInUse(p); ++k) {
        rows[k][0] = k == 0 ? static_cast<int16_t>(kDiagramTopRow) : rows[k - 1][1];
        depth += p.Layers[k].Thickness;
        rows[k][1] = row(depth);
    }
    return rows;
}

}  // namespace morvik
