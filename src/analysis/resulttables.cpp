#include "analysis/resulttables.h"

#include <algorithm>

#include "model/filetext.h"
#include "model/numtext.h"

namespace morvik {

namespace {

constexpr double kCmPerFt = 30.48;
constexpr double kCmPerIn = 2.54;

// v with the pattern, right-aligned in a field of width characters.
std::string Field(double v, const char* pattern, int width) {
    return FormatText(FormatNumber(v, pattern), std::string(width, '@'));
}

std::string Spaces(int n) { return std::string(n, ' '); }

// Appends v as Field gives it, then the given number of spaces.
void AppendField(std::string& out, double v, const char* pattern, int width, int then) {
    out += Field(v, pattern, width);
    out.append(then, ' ');
}

int LayersInUse(const Project& p) { return std::clamp<int>(p.LayerCount, 0, kMaxLayers); }
int LastRow(const Project& p) { return std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1); }

bool IsEnglish(const Project& p) { return p.Units == English; }

const char* Movement(const Project& p) { return p.IsSwell == 1 ? "Swell" : "Shrink"; }

// Label of the profile at a distance of one state, by its envelope kind: the
// barrier for dry, wet and measured envelopes; tree or flower bed at a positive
// distance.
std::string AddLabel(const char* state, int16_t type, double bhor, double treeDist, double fbDist) {
    const std::string head = std::string(state) + " Suction Profile @ ";
    if (bhor > 0 && (type == DryEnvelope || type == WetEnvelope || type == MeasuredEnvelope))
        return head + "Barrier";
    if (treeDist > 0 && type == TreeEnvelope) return head + "Tree";
    if (fbDist > 0 && type == FlowerBedEnvelope) return head + "FlowerBed";
    return "";
}

std::string StationTable(const Project& p, const double (*profiles)[kStations]) {
    std::string out;
    out.reserve((LastRow(p) + 1) * (14 + 8 * kStations + 1));
    for (int k = 0; k <= LastRow(p); ++k) {
        const double cm = p.PointDepth[k];
        if (IsEnglish(p)) AppendField(out, cm, "##0.0", 5, 2);
        else AppendField(out, cm, "###0", 4, 2);
        AppendField(out, cm / kCmPerFt, "##0.0", 5, 2);
        for (int i = 0; i < kStations; ++i) AppendField(out, profiles[k][i], "#0.000", 6, 2);
        out += '\n';
    }
    return out;
}

}  // namespace

std::string ChartsUsedText(const Project& p) {
    std::string out;
    for (const ChartTableUse& c : p.ChartsUsed) {
        if (!out.empty()) out += '\n';
        out += c.Use + ": " + VisibleText(c.Folder + "/" + c.File);
        if (!c.Source.empty()) out += " (" + VisibleText(c.Source) + ")";
    }
    return out;
}

double StationDistance(const Project& p, int i) {
    return p.EmUsed - std::max(p.BHorLength, 0.0) - p.StationX[i];
}

std::string StationHeadFt(const Project& p, int i) {
    const double d = StationDistance(p, i);
    return FormatNumber(IsEnglish(p) ? d : d / kCmPerFt, "0.0") + " ft";
}

std::string StationHeadCm(const Project& p, int i) {
    const double d = StationDistance(p, i);
    return FormatNumber(IsEnglish(p) ? d * kCmPerFt : d, "0.0") + " cm";
}

std::string VolChangeText(const Project& p) { return Movement(p); }

std::string VolChangeCMText(const Project& p) { return FormatNumber(p.Ym[0], "#0.00") + " cm"; }

std::string VolChangeINText(const Project& p) { return FormatNumber(p.Ym[0] / kCmPerIn, "#0.00") + " in"; }

std::string MovementCaption(const Project& p, int k) {
    const std::string m = Movement(p);
    switch (k) {
        case 0: return m + " at Slab Edge";
        case 1:
            // The dashes balance the caption under the eleven station columns.
            return "|" + std::string(p.IsSwell == 1 ? 44 : 43, '-') + "  " + m +
                   " at Distance X from edge of slab  " + std::string(44, '-') + "|";
        case 2: return m + " at Em";
        default: return "";
    }
}

std::string MovementTable(const Project& p) {
    std::string inches, cm;
    for (int i = 0; i < kStations; ++i) {
        inches += Field(p.Ym[i] / kCmPerIn, "#0.000", 6) + Spaces(2);
        cm += Field(p.Ym[i], "#0.000", 6) + Spaces(2);
    }
    return inches + "\n" + cm;
}

std::string SoilParamsTable(const Project& p) {
    std::string out;
    for (int i = 0; i < LayersInUse(p); ++i) {
        const SoilLayer& L = p.Layers[i];
        if (i > 0) out += '\n';
        out += Field(i + 1, "###0", 4) + Spaces(3);
        out += Field(L.Gamma100, "##0.0000", 8) + Spaces(1);
        out += Field(L.GammaHMean, "##0.0000", 8) + Spaces(1);
        out += Field(L.GammaHShrink, "##0.0000", 8) + Spaces(1);
        out += Field(L.GammaHSwell, "##0.0000", 8) + Spaces(3);
        out += Field(L.AlphaMean, "##0.0000", 8) + Spaces(1);
        out += Field(L.AlphaShrink, "##0.0000", 8) + Spaces(1);
        out += Field(L.AlphaSwell, "##0.0000", 8) + Spaces(3);
        out += Field(L.P, "##0.00000", 9) + Spaces(1);
        out += Field(L.KoHo, "##0.00000", 9) + Spaces(2);
        out += Field(L.S, "##0.0000", 8);
    }
    return out;
}

std::string GammaDeterminationTable(const Project& p) {
    std::string out;
    for (int i = 0; i < LayersInUse(p); ++i) {
        const SoilLayer& L = p.Layers[i];
        const double fc = L.Per2mic * 100 / L.Per200;
        const int16_t PI = static_cast<int16_t>(L.LL - L.PL);
        if (i > 0) out += '\n';
        out += Field(i + 1, "###0", 4) + Spaces(5);
        out += Field(fc, "##0.00", 6) + Spaces(9);
        out += Field(PI, "###0", 4);
        if (L.Gamma100Option == 1) {
            out += Spaces(5);
            out += Field(PI / fc, "##0.00", 6) + Spaces(11);
            out += Field(L.LL, "###0", 4) + Spaces(3);
            out += Field(L.LL / fc, "##0.00", 6) + Spaces(8);
            out += Field(L.ZoneChart, "###0", 4) + Spaces(3);
            out += Field(L.Gamma100, "##0.0000", 8) + Spaces(7);
        } else {
            out += Spaces(21) + "USER INPUT GAMMA 100" + Spaces(24);
        }
        out += Field(L.CoarseFactor, "##0.0000", 8);
    }
    return out;
}

std::string SuctionDepthHead(const Project& p) { return IsEnglish(p) ? "\nDepth\n(ft)" : "\nDepth\n(cm)"; }

std::string IAddLabel(const Project& p) {
    return AddLabel("Initial", p.ISuctionType, p.BHorLength, p.ITreeDist, p.IFBDist);
}

std::string FAddLabel(const Project& p) {
    return AddLabel("Final", p.FSuctionType, p.BHorLength, p.FTreeDist, p.FFBDist);
}

std::string SuctionProfilesTable(const Project& p) {
    const bool iAdd = !IAddLabel(p).empty();
    const bool fAdd = !FAddLabel(p).empty();
    const double* initial = p.ISuctionType == ConstantEnvelope ? p.EqProfile : p.IEdgeProfile;
    const double* final = p.FSuctionType == ConstantEnvelope ? p.EqProfile : p.FEdgeProfile;
    std::string out;
    out.reserve((LastRow(p) + 1) * 80);
    for (int k = 0; k <= LastRow(p); ++k) {
        if (IsEnglish(p)) AppendField(out, p.PointDepth[k] / kCmPerFt, "##0.0", 5, 5);
        else AppendField(out, p.PointDepth[k], "###0", 4, 5);
        AppendField(out, initial[k], "##0.000", 7, 5);
        AppendField(out, p.EqProfile[k], "##0.000", 7, 5);
        AppendField(out, final[k], "##0.000", 7, 5);
        AppendField(out, IsEnglish(p) ? p.DeltaZ[k] / kCmPerIn : p.DeltaZ[k], "##0.0000", 8, 5);
        if (iAdd) AppendField(out, p.IAddProfile[k], "##0.000", 7, 5);
        else out.append(12, ' ');
        if (fAdd) out += Field(p.FAddProfile[k], "##0.000", 7);
        out += '\n';
    }
    return out;
}

std::string IStationTable(const Project& p) { return StationTable(p, p.IStationProfiles); }

std::string FStationTable(const Project& p) { return StationTable(p, p.FStationProfiles); }

}  // namespace morvik
