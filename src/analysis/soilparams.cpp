#include "analysis/soilparams.h"

#include <cmath>

namespace morvik {

namespace {

// Boundary lines of the PTI 3rd edition mineral classification chart:
// PI = a x LL - b.
struct ZoneLine {
    double a;
    double b;
    double PI(double LL) const { return a * LL - b; }
};
constexpr ZoneLine kL1{0.896006274987432, 6.88018823};
constexpr ZoneLine kL2{0.842752253881448, 8.7434733};
constexpr ZoneLine kL3{0.817265542145005, 11.42873661};
constexpr ZoneLine kL4{0.7272727275, 14.54545455};
constexpr ZoneLine kL5{0.6827472508, 17.06868127};

constexpr int16_t kNoZone = 10;
constexpr double kZone7Gamma = 0.01;              // chart gamma_0 of zone 7
constexpr double kGammaWEnglish = 62.4;           // lb/ft^3
constexpr double kGammaWMetric = 9802.2577536 / 1000;  // kN/m^3
constexpr double kE = 2.71828182846;              // base of the swell/shrink modification
constexpr double kGammaWaterP = 9.806;            // kN/m^3, unit weight of water in P
constexpr double kKoHoFactor = 0.4343;

int LayersInUse(const Project& p) {
    return p.LayerCount < 0 ? 0 : (p.LayerCount > kMaxLayers ? kMaxLayers : p.LayerCount);
}

// PI = LL - PL in the integer arithmetic of the stored limits.
int PlasticityIndex(const SoilLayer& l) { return l.LL - l.PL; }

// Dry unit weight in kN/m^3: English lb/ft^3 converted in the order
// DUW x 4.44822162 / 1000 / 12^3 / 2.54^3 x 100^3.
double DryUnitWeightKN(const SoilLayer& l, int16_t units) {
    if (units != English) return l.DUW;
    return l.DUW * 4.44822162 / 1000 / std::pow(12.0, 3) / std::pow(2.54, 3) * std::pow(100.0, 3);
}

std::string LayerName(int i) { return "Layer " + std::to_string(i + 1); }

}  // namespace

int16_t FindZone(double PI, double LL) {
    const double l1 = kL1.PI(LL), l2 = kL2.PI(LL), l3 = kL3.PI(LL), l4 = kL4.PI(LL),
                 l5 = kL5.PI(LL);
    if (PI >= 7 && PI <= l1 && PI >= l2) return 1;
    if (PI >= 7 && PI < l2 && PI >= l3) return 2;
    if (PI >= 7 && PI < l3 && PI >= l4) return 3;
    if (PI < l4 && PI >= l5) return 4;
    if (LL < 50 && PI < l5) return 5;
    if (LL >= 50 && PI < l5) return 6;
    if (PI < 7 && PI <= l1 && PI >= l4) return 7;
    return kNoZone;
}

void CalcZones(Project& p) {
    for (int i = 0; i < LayersInUse(p); ++i) {
        SoilLayer& l = p.Layers[i];
        if (l.Gamma100Option == 1) l.ZoneChart = FindZone(PlasticityIndex(l), l.LL);
    }
}

bool CalcChartGamma(Project& p, int i, const LookupLibrary& lib) {
    if (i < 0 || i >= kMaxLayers) return false;
    SoilLayer& l = p.Layers[i];
    const double fc = l.Per2mic * 100 / l.Per200;  // percent fine clay
    l.PIfc = PlasticityIndex(l) / fc;
    l.LLfc = l.LL / fc;
    if (l.ZoneChart >= 1 && l.ZoneChart <= 6) {
        if (lib.CalcGamma100 == nullptr) return false;
        // An answer that is negative or not a number is no chart value: it
        // counts as the 0 of a chart without one.
        const double gamma = lib.CalcGamma100(l.ZoneChart, l.LLfc, l.PIfc);
        l.Gamma100 = std::isfinite(gamma) && gamma > 0 ? gamma : 0;
    } else if (l.ZoneChart == 7) {
        l.Gamma100 = kZone7Gamma;
    }
    return true;
}

SoilParamsStatus CalcSoilParams(Project& p, const LookupLibrary& lib) {
    SoilParamsStatus status;
    auto fail = [&status](int i, std::string text) {
        if (!status.Ok) return;
        status.Ok = false;
        status.Layer = i;
        status.Error = LayerName(i) + ": " + std::move(text);
    };
    const bool english = p.Units == English;
    for (int i = 0; i < LayersInUse(p); ++i) {
        SoilLayer& l = p.Layers[i];
        if (l.Gamma100Option == 1 && !CalcChartGamma(p, i, lib))
            fail(i, "the chart-lookup library is not loaded, so gamma_0 cannot be read "
                    "from the PTI zone chart.");

        l.GammaHMean = l.Per2mic * l.Gamma100 / l.Per200;

        if (l.CoarseSoil == 1) {
            const double gammaW = english ? kGammaWEnglish : kGammaWMetric;
            const double w = 100 / ((l.WUW / gammaW / l.Gs) * ((100 - l.Per10) / l.Per10) + 1);
            l.CoarseFactor = 100 / ((l.WUW / l.DUW) * w + (100 - w));
            l.GammaHMean = l.CoarseFactor * l.GammaHMean;
        }

        const bool ptiModified =
            l.Gamma100Option == 1 || (l.Gamma100Option == 0 && l.Gamma100PTI == 1);
        if (ptiModified) {
            l.GammaHSwell = std::pow(kE, l.GammaHMean) * l.GammaHMean;
            l.GammaHShrink = std::pow(kE, -l.GammaHMean) * l.GammaHMean;
        } else {
            l.GammaHSwell = l.GammaHMean;
            l.GammaHShrink = l.GammaHMean;
        }

        const int PI = PlasticityIndex(l);
        l.S = l.LL * 0.1555 - 20.29 - PI * 0.117 + l.Per200 * 0.0684;

        l.AlphaMean = 0.0029 - l.S * 0.000162 - l.GammaHMean * 0.0122;
        l.AlphaSwell = 0.0029 - l.S * 0.000162 - l.GammaHSwell * 0.0122;
        l.AlphaShrink = 0.0029 - l.S * 0.000162 - l.GammaHShrink * 0.0122;

        if (l.S == 0) {
            // P = dry unit weight x alpha / gamma_w / |S| has no value.
            l.P = 0;
            l.KoHo = 0;
            fail(i, "the slope S = LL x 0.1555 - 20.29 - PI x 0.117 + %#200 x 0.0684 is 0, so P "
                    "cannot be computed. Review LL, PL and the percent passing #200.");
            continue;
        }
        l.P = DryUnitWeightKN(l, p.Units) * l.AlphaMean / kGammaWaterP / std::fabs(l.S);
        l.KoHo = l.P * kKoHoFactor;
    }
    return status;
}

}  // namespace morvik
