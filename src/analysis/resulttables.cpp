/*
 * Formats values already held in a Project into captions and fixed-width rows; the Project is only
 * read, so the analysis must have filled it first. Each table number goes through a pattern found
 * by its text and is padded to a width. The small tables join strings, while the per-depth tables
 * append to the caller's buffer and have wrappers that return a string. Ym, PointDepth and DeltaZ
 * are taken as centimetres under both unit systems, but barrier, Em and station distances are in
 * the project's unit, so the conversions differ.
 */
#include "analysis/resulttables.h"

#include <algorithm>
#include <cstring>

#include "model/filetext.h"
#include "model/numtext.h"
#include "model/units.h"

namespace morvik {

namespace {


// The patterns of the tables, read once.
const NumberPattern& Pattern(const char* text) {
    struct Known {
        const char* text;
        NumberPattern pattern;
    };
    // Parsed on the first call and shared by later ones; the language makes this initialization
    // safe across threads.
    static const Known known[] = {
        {"###0", ReadNumberPattern("###0")},       {"##0.0", ReadNumberPattern("##0.0")},
        {"##0.00", ReadNumberPattern("##0.00")},   {"##0.000", ReadNumberPattern("##0.000")},
        {"##0.0000", ReadNumberPattern("##0.0000")}, {"##0.00000", ReadNumberPattern("##0.00000")},
        {"#0.000", ReadNumberPattern("#0.000")},
    };
    // Equal pointers settle the match without reading the text; strcmp finds the same text stored
    // at another address.
    for (const Known& k : known)
        if (k.text == text || std::strcmp(k.text, text) == 0) return k.pattern;
    // An unlisted pattern is parsed again on each call into one slot per thread. The next unlisted
    // pattern on that thread overwrites it, so a caller holding several references at once needs
    // their texts in the list above.
    thread_local NumberPattern other;
    other = ReadNumberPattern(text);
    return other;
}

// v with the pattern, right-aligned in a field of width characters.
std::string Field(double v, const char* pattern, int width) {
    std::string out;
    AppendNumberField(out, v, Pattern(pattern), width);
    return out;
}

// n must not be negative: converted to a size it would be huge and the string constructor would
// throw.
std::string Spaces(int n) { return std::string(n, ' '); }

// Appends v as Field gives it, then the given number of spaces.
void AppendField(std::string& out, double v, const NumberPattern& pattern, int width, int then) {
    AppendNumberField(out, v, pattern, width, then);
}


int LayersInUse(const Project& p) { return std::clamp<int>(p.LayerCount, 0, kMaxLayers); }
// LastPoint is an inclusive index, so loops run with <=. A negative value becomes 0, which still
// gives one row.
int LastRow(const Project& p) { return std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1); }

bool IsEnglish(const Project& p) { return p.Units == English; }

// Any IsSwell value other than 1 reads as shrink.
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
    // The empty label also tells AppendSuctionProfilesTable that this state has no extra column to
    // fill.
    return "";
}

// profiles is indexed by depth point first, then by station.
void AppendStationTable(std::string& out, const Project& p, const double (*profiles)[kStations]) {
    // These references can be held side by side because all their texts are in the list of
    // Pattern.
    const NumberPattern& depthCm = IsEnglish(p) ? Pattern("##0.0") : Pattern("###0");
    const int depthCmWidth = IsEnglish(p) ? 5 : 4;
    const NumberPattern& depthFt = Pattern("##0.0");
    const NumberPattern& suction = Pattern("#0.000");
    // A row needs up to 14 characters for the two depths, 8 per station and a line feed, so one
    // reservation covers the table when values fit their fields.
    out.reserve(out.size() + (LastRow(p) + 1) * (15 + 8 * kStations + 1));
    for (int k = 0; k <= LastRow(p); ++k) {
        const double cm = p.PointDepth[k];
        AppendField(out, cm, depthCm, depthCmWidth, 2);
        AppendField(out, cm / kCmPerFoot, depthFt, 5, 2);
        for (int i = 0; i < kStations; ++i) AppendField(out, profiles[k][i], suction, 6, 2);
        out += '\n';
    }
}

}  // namespace

std::string ChartsUsedText(const Project& p) {
    std::string out;
    for (const ChartTableUse& c : p.ChartsUsed) {
        // The line feed goes before each entry but the first, so the text does not end with one.
        if (!out.empty()) out += '\n';
        out += c.Use + ": " + VisibleText(c.Folder + "/" + c.File);
        if (!c.Source.empty()) out += " (" + VisibleText(c.Source) + ")";
    }
    return out;
}

double BarrierUsed(const Project& p) { return p.BHorLength > 0 ? p.BHorLength : 0.0; }

double EmBeyondBarrier(const Project& p) { return p.EmUsed - BarrierUsed(p); }

// StationX counts down from the far end: with EmUsed 9, a barrier of 3 and StationX[i] of 2, the
// distance is 6 - 2 = 4.
double StationDistance(const Project& p, int i) { return EmBeyondBarrier(p) - p.StationX[i]; }

std::string StationHeadFt(const Project& p, int i) {
    const double d = StationDistance(p, i);
    // The distance is already in feet for English units and in centimetres otherwise, so only the
    // metric case is divided.
    return FormatNumber(IsEnglish(p) ? d : d / kCmPerFoot, "0.0") + " ft";
}

std::string StationHeadCm(const Project& p, int i) {
    const double d = StationDistance(p, i);
    return FormatNumber(IsEnglish(p) ? d * kCmPerFoot : d, "0.0") + " cm";
}

std::string VolChangeText(const Project& p) { return Movement(p); }

std::string VolChangeCMText(const Project& p) { return FormatNumber(p.Ym[0], "#0.00") + " cm"; }

std::string VolChangeINText(const Project& p) { return FormatNumber(p.Ym[0] / kCmPerInch, "#0.00") + " in"; }

std::string MovementCaption(const Project& p, int k) {
    const std::string m = Movement(p);
    switch (k) {
        case 0: return m + " at Slab Edge";
        // "Swell" is one letter shorter than "Shrink" and gets one dash more: 1 + 44 + 2 + 5 and 1
        // + 43 + 2 + 6 both make 52, so the rest of the caption starts at the same column.
        case 1:
            // The dashes balance the caption under the eleven station columns.
            return "|" + std::string(p.IsSwell == 1 ? 44 : 43, '-') + "  " + m +
                   " at Distance X from edge of slab  " + std::string(44, '-') + "|";
        case 2: return m + " at Em";
        default: return "";
    }
}

std::string MovementTable(const Project& p) {
    // Both lines are built in one pass with 8 characters per station, which puts each inch value
    // directly above its centimetre value.
    std::string inches, cm;
    for (int i = 0; i < kStations; ++i) {
        inches += Field(p.Ym[i] / kCmPerInch, "#0.000", 6) + Spaces(2);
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
        // Same formula as in CalcChartGamma, so the ratios below correspond to those used to enter
        // the chart. With 30 % below 2 microns and 60 % passing #200, fc is 50.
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
            // This filler is 21 + 20 + 24 = 65 characters, the same as the chart columns it
            // replaces, so the coarse factor stays aligned. A change to a width or gap in the
            // other branch must be matched here.
            out += Spaces(21) + "USER INPUT GAMMA 100" + Spaces(24);
        }
        out += Field(L.CoarseFactor, "##0.0000", 8);
    }
    return out;
}

// The unit must agree with the depth column of AppendSuctionProfilesTable, which converts to feet
// for English units.
std::string SuctionDepthHead(const Project& p) { return IsEnglish(p) ? "\nDepth\n(ft)" : "\nDepth\n(cm)"; }

std::string IAddLabel(const Project& p) {
    return AddLabel("Initial", p.ISuctionType, p.BHorLength, p.ITreeDist, p.IFBDist);
}

std::string FAddLabel(const Project& p) {
    return AddLabel("Final", p.FSuctionType, p.BHorLength, p.FTreeDist, p.FFBDist);
}

void AppendSuctionProfilesTable(std::string& out, const Project& p) {
    const bool iAdd = !IAddLabel(p).empty();
    const bool fAdd = !FAddLabel(p).empty();
    // A constant envelope shows the equilibrium profile in place of the edge profile, so its
    // column equals the middle one.
    const double* initial = p.ISuctionType == ConstantEnvelope ? p.EqProfile : p.IEdgeProfile;
    const double* final = p.FSuctionType == ConstantEnvelope ? p.EqProfile : p.FEdgeProfile;
    const NumberPattern& depth = IsEnglish(p) ? Pattern("##0.0") : Pattern("###0");
    const int depthWidth = IsEnglish(p) ? 5 : 4;
    const NumberPattern& pF = Pattern("##0.000");
    const NumberPattern& dz = Pattern("##0.0000");
    // A full row is at most 10 + 3 x 12 + 13 + 12 + 7 characters and a line feed, 79 in all when
    // values fit, so 90 leaves room.
    out.reserve(out.size() + (LastRow(p) + 1) * 90);
    for (int k = 0; k <= LastRow(p); ++k) {
        AppendField(out, IsEnglish(p) ? p.PointDepth[k] / kCmPerFoot : p.PointDepth[k], depth,
                    depthWidth, 5);
        AppendField(out, initial[k], pF, 7, 5);
        AppendField(out, p.EqProfile[k], pF, 7, 5);
        AppendField(out, final[k], pF, 7, 5);
        AppendField(out, IsEnglish(p) ? p.DeltaZ[k] / kCmPerInch : p.DeltaZ[k], dz, 8, 5);
        // The 12 blanks equal the 7-character field and its 5 spaces, keeping the final state's
        // extra column in place when only that one is shown.
        if (iAdd) AppendField(out, p.IAddProfile[k], pF, 7, 5);
        else out.append(12, ' ');
        // As the last column it needs neither trailing spaces nor a filler when absent.
        if (fAdd) AppendNumberField(out, p.FAddProfile[k], pF, 7);
        out += '\n';
    }
}

std::string SuctionProfilesTable(const Project& p) {
    std::string out;
    AppendSuctionProfilesTable(out, p);
    return out;
}

// The initial and final station tables share one layout; only the profile array passed on differs.
void AppendIStationTable(std::string& out, const Project& p) { AppendStationTable(out, p, p.IStationProfiles); }

void AppendFStationTable(std::string& out, const Project& p) { AppendStationTable(out, p, p.FStationProfiles); }

std::string IStationTable(const Project& p) {
    std::string out;
    AppendIStationTable(out, p);
    return out;
}

std::string FStationTable(const Project& p) {
    std::string out;
    AppendFStationTable(out, p);
    return out;
}

}  // namespace morvik
