/*
 * Tests a project's soil, suction and Em inputs against numbered rules and describes the first one
 * that fails as an InputFailure: rule number, control, page and message lines. ValidateInputs
 * walks the layers, then the initial and final suction envelopes and the barriers, then the Em
 * inputs; ValidateEmInputs runs a shorter walk with limits of its own. Both return at the first
 * failure, so the order of the tests decides which input is reported, and later tests lean on
 * earlier ones, as when the chart point divides by percentages already found positive. The
 * predicates at the end answer with flags or a bool and build no message. ValidateInputs works on
 * the caller's project and stores chart gammas in it, while the other entry points take the
 * project as const.
 */
#include "analysis/validation.h"

#include <algorithm>
#include <memory>

#include "analysis/soilparams.h"
#include "profiles/depthgrid.h"

namespace morvik {

namespace {

// Failures on the layer and Em pages are joined with kLF, those on the suction page with kCR. The
// choice is made where the failure is built, and Message() simply uses the stored separator.
const char* const kLF = "\n";
const char* const kCR = "\r";

// The point and cell members keep their defaults of -1 and None, which tell the reader of the
// failure that no measured point is involved. The field text is copied into a std::string, so the
// pointer need not outlive the call.
InputFailure LayerFailure(int rule, int layer, const char* field, std::vector<std::string> lines) {
    InputFailure f;
    f.rule = rule;
    f.layer = layer;
    f.field = field;
    f.page = PageLayers;
    f.lines = std::move(lines);
    f.separator = kLF;
    return f;
}

InputFailure PageFailure(int rule, const char* field, int page, std::vector<std::string> lines,
                         const char* sep) {
    InputFailure f;
    f.rule = rule;
    f.field = field;
    f.page = page;
    f.lines = std::move(lines);
    f.separator = sep;
    return f;
}

// Extends PageFailure with the grid position, so the layer stays -1 and the page is always the
// suction page.
InputFailure PointFailure(int rule, const char* field, int point, PointCell cell,
                          std::vector<std::string> lines) {
    InputFailure f = PageFailure(rule, field, PageSuction, std::move(lines), kCR);
    f.point = point;
    f.cell = cell;
    return f;
}

// The clamp keeps layer indices below kMaxLayers whatever LayerCount holds. A zero or negative
// count gives 0, so the loops over layers run no pass and raise no layer failure.
int LayersInUse(const Project& p) { return std::clamp<int>(p.LayerCount, 0, kMaxLayers); }

// Both ends are included, so 1.5 and 6.5 pass a 1.5 to 6.5 test. A NaN fails both comparisons and
// gives false, so callers that write !Between(...) reject it.
bool Between(double v, double lo, double hi) { return v >= lo && v <= hi; }

// Percent fine clay and the two chart coordinates of a layer, from its inputs.
struct ChartPoint {
    double PIfc;
    double LLfc;
};
// With LL 60, PL 20, Per2mic 40 and Per200 80, fc is 40 * 100 / 80 = 50 and PI is 40, which gives
// PIfc 0.8 and LLfc 1.2. Per200 and Per2mic must be above 0 for a finite result; rules 4 and 5
// establish that before rule 8 gets here.
ChartPoint ChartPointOf(const SoilLayer& L) {
    const double fc = L.Per2mic * 100 / L.Per200;
    // The cast drops a fraction toward zero, so a difference of 40.7 counts as 40. A difference
    // below 1 becomes 0, which then passes only in zones 2 and 7.
    const int16_t PI = static_cast<int16_t>(L.LL - L.PL);
    return {PI / fc, L.LL / fc};
}

// Whether a chart point lies inside the chart of its zone (zones 1..7).
bool InsideZoneChart(int16_t zone, ChartPoint c) {
    // Open at zero and closed at the upper limit: a coordinate of exactly 0 is outside the chart,
    // one equal to hi is inside.
    auto open = [](double v, double hi) { return v > 0 && v <= hi; };
    switch (zone) {
        case 1: return open(c.PIfc, 2.6) && open(c.LLfc, 3.8);
        // Unlike its neighbours this zone accepts a coordinate of 0, hence Between rather than
        // open.
        case 2: return Between(c.PIfc, 0, 2) && Between(c.LLfc, 0, 2.4);
        case 3: return open(c.PIfc, 2.9) && open(c.LLfc, 3.8);
        case 4: return open(c.PIfc, 1.7) && open(c.LLfc, 4.8);
        case 5: return open(c.PIfc, 2.5) && open(c.LLfc, 7.8);
        case 6: return open(c.PIfc, 2.5) && open(c.LLfc, 6.4);
        // No limits apply here, so the coordinates are not looked at.
        case 7: return true;
        // Zone 0, negative zones and zones above 7 end here and count as outside.
        default: return false;
    }
}

// The chart gamma of layer i can be had (CalcChartGamma answered and not 0).
bool ChartGammaAvailable(Project& p, int i, const LookupLibrary& lib) {
    // The call stores its result in the layer, which is why p is not const. Gamma100 is read only
    // after the call has succeeded; otherwise a value left from earlier input could pass for a
    // chart result.
    return CalcChartGamma(p, i, lib) && p.Layers[i].Gamma100 != 0;
}

// The envelope-dependent inputs of one state (initial or final), so that one
// walk serves both.
struct EnvelopeInputs {
    int16_t type;
    // The functions below fill this struct by position. The members are all doubles, so a change
    // of order here must be repeated in both initializers; the compiler would not notice two
    // swapped values.
    double DD, DW, TreeSuction, TreeDepth, FBSuction, FBDepth;
    // A reference into the Project, not a copy, so an EnvelopeInputs must not outlive the project
    // it was taken from.
    const MeasuredPoints& points;
};
EnvelopeInputs InitialInputs(const Project& p) {
    return {p.ISuctionType, p.IDDSuction, p.IDWSuction, p.ITreeSuction, p.ITreeDepth,
            p.IFBSuction, p.IFBDepth, p.IMPoints};
}
EnvelopeInputs FinalInputs(const Project& p) {
    return {p.FSuctionType, p.FDDSuction, p.FDWSuction, p.FTreeSuction, p.FTreeDepth,
            p.FFBSuction, p.FFBDepth, p.FMPoints};
}

// Computes all six flags whatever the envelope type; ValidateEnvelope then reads just those that
// belong to the chosen type. Suctions are compared strictly with EqSuction: at 4.0 a dry suction
// of 4.0 fails and 4.5 passes, while a wet suction must lie from 1.5 to just under 4.0.
EnvelopeFlags EnvelopeFlagsOf(const Project& p, const EnvelopeInputs& e) {
    const double T = CalcTotalDepth(p);
    EnvelopeFlags f;
    f.dry = Between(e.DD, 1.5, 6.5) && e.DD > p.EqSuction;
    f.wet = Between(e.DW, 1.5, 6.5) && e.DW < p.EqSuction;
    f.treeSuction = e.TreeSuction > p.EqSuction && e.TreeSuction <= 6.5;
    // The depth may equal either limit, so the smaller of DepthEqSuction and the total depth is
    // the deepest value accepted. The flower bed depth follows the same rule.
    f.treeDepth = e.TreeDepth >= 0 && e.TreeDepth <= p.DepthEqSuction && e.TreeDepth <= T;
    f.fbSuction = e.FBSuction >= 1.5 && e.FBSuction < p.EqSuction;
    f.fbDepth = e.FBDepth >= 0 && e.FBDepth <= p.DepthEqSuction && e.FBDepth <= T;
    return f;
}

MeasuredFlags MeasuredFlagsOf(const Project& p, const MeasuredPoints& m) {
    const double T = CalcTotalDepth(p);
    // Limits the loops to the size of the point arrays. The count flag below still uses the raw
    // m.Count.
    const int count = std::clamp<int>(m.Count, 0, kMaxMPoints);
    MeasuredFlags f;
    f.count = m.Count >= 2;
    // The loop ends as soon as badSuction is set, so it holds the first bad index. With no points
    // neither loop runs, and suction and depth come out true; callers need the count flag to tell
    // that case apart.
    for (int k = 0; k < count && f.badSuction < 0; ++k)
        if (!Between(m.Suction[k], 1.5, 6.5)) f.badSuction = k;
    f.suction = f.badSuction < 0;
    // Every point lies above the bottom of the soil; each after the first lies
    // below the one before.
    for (int k = 0; k < count && f.badDepth < 0; ++k)
        if (!(m.Depth[k] < T) || (k > 0 && !(m.Depth[k] > m.Depth[k - 1]))) f.badDepth = k;
    f.depth = f.badDepth < 0;
    return f;
}

std::vector<std::string> Lines(std::initializer_list<const char*> l) {
    return std::vector<std::string>(l.begin(), l.end());
}

// ---- the messages ----

const std::vector<std::string> kKoMessage =
    Lines({"Ko must be greater than or equal to 0 and", "less than or equal to 1."});

std::vector<std::string> Per10Message(const char* third) {
    return Lines({"Percent passing #10 sieve must be : ", "   1.  Greater than or equal to 0",
                  "   2.  Greater than or equal to % passing #200 sieve", third});
}

// Commas alone separate the message lines. The first two literals are joined by the compiler into
// one line, so this message has two lines.
const std::vector<std::string> kRule8Message =
    Lines({"The input soil values do not plot in valid a Mineral Classification Zone so automatic "
           "calculation",
           "of Gamma100 is not possible.  Please input gamma100."});

const std::vector<std::string> kGsMessage = Lines({"(Gs)coarse must be : ", "   1. Be greater than 0"});

const std::vector<std::string> kWUWMessage =
    Lines({"Wet Total Unit Weight must be : ", "   1.  Greater than 0",
           "   2.  Greater than the dry unit weight"});

// Rules 10 to 12 of a layer with the coarse-grained correction; the two
// checks word the third line of the #10 message differently.
std::optional<InputFailure> CoarseFailure(const SoilLayer& L, int i, const char* per10Third) {
    // Without the correction Per10, Gs and WUW are not used as criteria, so whatever they hold is
    // accepted.
    if (L.CoarseSoil != 1) return std::nullopt;
    // Per10 must stay strictly below 100 but may equal Per200: with Per200 at 60, values from 60
    // to just under 100 pass.
    if (!(L.Per10 < 100 && L.Per10 >= L.Per200))
        return LayerFailure(10, i, "txtPer10", Per10Message(per10Third));
    if (!(L.Gs > 0)) return LayerFailure(11, i, "txtGs", kGsMessage);
    if (!(L.WUW >= 0 && L.WUW > L.DUW)) return LayerFailure(12, i, "txtWUW", kWUWMessage);
    return std::nullopt;
}

const std::vector<std::string> kDepthEqMessage =
    Lines({"Depth to constant suction must be : ", "   1. Greater than 0",
           "   2. Less than the total depth of soil"});

const std::vector<std::string> kThornthwaiteMessage =
    Lines({"Thornthwaite Moisture Index must be less than or equal to 100 ",
           "and greater than or equal to -100"});

const std::vector<std::string> kMSuctionMessage =
    Lines({"Measured suction values must be within", "valid suction range of 1.5 pF to 6.5 pF"});

// Both limits are excluded: in a profile 12 deep, a depth of 12 fails and 11.9 passes.
bool DepthEqSuctionValid(const Project& p) {
    return p.DepthEqSuction > 0 && p.DepthEqSuction < CalcTotalDepth(p);
}

bool EqSuctionValid(const Project& p) { return Between(p.EqSuction, 3.0, 5.5); }

// Step 1 of the analysis check for one layer.
std::optional<InputFailure> ValidateLayer(Project& p, int i, const LookupLibrary& lib) {
    const SoilLayer& L = p.Layers[i];
    if (!(L.Thickness > 0))
        return LayerFailure(1, i, "txtDepth", Lines({"Depth of soil layer must be greater than zero"}));
    // The comparison with the Plastic Limit is made here first, so LL 40 with PL 45 is reported as
    // rule 2 on txtLL. Rule 3 is left to catch a PL that is out of its own range.
    if (!(L.LL > 0 && L.LL <= 200 && L.PL < L.LL))
        return LayerFailure(2, i, "txtLL",
                            Lines({"Liquid Limit must be : ", "   1. Be greater than 0",
                                   "   2. Be greater than the Plastic Limit"}));
    if (!(L.PL > 0 && L.PL < 100 && L.PL < L.LL))
        return LayerFailure(3, i, "txtPL",
                            Lines({"Plastic Limit must be : ", "   1. Between 0 and 100",
                                   "   2. Be less than the Liquid Limit"}));
    // Comparing with Per2mic here means that 50 passing the sieve and 60 finer than 2 micron fails
    // rule 4, not rule 5. A positive Per200 is also what ChartPointOf divides by.
    if (!(L.Per200 > 0 && L.Per200 <= 100 && L.Per200 >= L.Per2mic))
        return LayerFailure(4, i, "txtPer200",
                            Lines({"Percent passing 200 sieve must be : ", "   1. Between 0 and 100",
                                   "   2. Be greater than the percent finer than 2 micron"}));
    if (!(L.Per2mic > 0 && L.Per2mic <= 100 && L.Per2mic <= L.Per200))
        return LayerFailure(5, i, "txtPer2mic",
                            Lines({"Percent finer than 2 micron must be : ", "   1. Between 0 and 100",
                                   "   2. Be less than or equal to the % passing 200 sieve"}));
    if (!(L.DUW > 0 && L.DUW < 175))
        return LayerFailure(6, i, "txtDUW", Lines({"Dry Density of soil must be greater than 0"}));
    if (L.Gamma100Option == 0) {
        if (!(L.Gamma100 > 0))
            return LayerFailure(7, i, "txtGamma100",
                                Lines({"User Input Gamma 100 value must be greater than 0"}));
    } else {
        // The chart position is tested before a gamma is asked for, so a point outside the zone
        // gets rule 8 and CalcChartGamma is not called for it.
        if (!(L.ZoneChart <= 7 && InsideZoneChart(L.ZoneChart, ChartPointOf(L))))
            return LayerFailure(8, i, "txtGamma100", kRule8Message);
        if (!ChartGammaAvailable(p, i, lib))
            return LayerFailure(
                9, i, "txtGamma100",
                Lines({"The input soil values plot in a valid Mineral Classification Zone but the soil "
                       "values prohibit",
                       "automatic calculation of Gamma100.  Please input gamma100."}));
    }
    if (auto f = CoarseFailure(L, i, "   3.  Less than 100 %")) return f;
    if (!Between(L.KoDrying, 0, 1)) return LayerFailure(13, i, "txtKoDrying", kKoMessage);
    if (!Between(L.KoWetting, 0, 1)) return LayerFailure(14, i, "txtKoWetting", kKoMessage);
    // The fabric factor is tested only when Em is calculated; with a user-entered Em it may hold
    // other values.
    if (p.EmOption != EmUserInput && !Between(L.Ff, 1.0, 1.4))
        return LayerFailure(15, i, "txtFf",
                            Lines({"Fabric Factor must be : ", "   1.  Greater than or equal to 1.0",
                                   "   2.  Less than or equal to 1.4"}));
    return std::nullopt;
}

// Rules of one envelope (initial: base 0; final: base 11 added to the rule
// numbers of the initial one).
std::optional<InputFailure> ValidateEnvelope(const Project& p, bool initial) {
    // The references inside e point into p, which outlives this call.
    const EnvelopeInputs e = initial ? InitialInputs(p) : FinalInputs(p);
    const EnvelopeFlags f = EnvelopeFlagsOf(p, e);
    // Initial rules 18 to 28 become 29 to 39 for the final envelope. A bad final root zone depth
    // is rule 21 + 11 = 32 on control txtFTreeDepth.
    const int base = initial ? 0 : 11;
    const std::string word = initial ? "Initial" : "Final";
    const char* pfx = initial ? "txtI" : "txtF";
    auto fail = [&](int rule, const char* name, std::vector<std::string> lines) {
        // The joined name is a temporary, but it lives until the full expression ends, and
        // PageFailure has copied it into the failure by then.
        return PageFailure(rule + base, (std::string(pfx) + name).c_str(), PageSuction, std::move(lines),
                           kCR);
    };
    auto first = [&](const char* rest) { return word + rest; };
    switch (e.type) {
        case DryEnvelope:
            if (!f.dry)
                return fail(18, "DDSuction",
                            {first(" Dry Suction value must be : "),
                             "   1. Within valid suction range of 1.5 pF to 6.5 pF",
                             "   2. Greater than Constant Suction value"});
            break;
        case WetEnvelope:
            if (!f.wet)
                return fail(19, "DWSuction",
                            {first(" Wet Suction value must be :"),
                             "   1. Within valid suction range of 1.5 pF to 6.5 pF",
                             "   2. Less than Constant Suction value"});
            break;
        case TreeEnvelope:
            if (!f.treeSuction)
                return fail(20, "TreeSuction",
                            {first(" Tree Suction value must be :"), "   1. Less than or equal to 6.5 pF",
                             "   2. Greater than Constant Suction value"});
            if (!f.treeDepth)
                return fail(21, "TreeDepth",
                            {first(" Tree Root zone depth must be :"), "   1. Greater than or equal to 0",
                             "   2. Less than the depth to constant suction"});
            break;
        case FlowerBedEnvelope:
            if (!f.fbSuction)
                return fail(22, "FBSuction",
                            {first(" Flower Bed Suction value must be :"),
                             "   1. Greater than or equal to 1.5 pF", "   2. Less than Constant Suction value"});
            if (!f.fbDepth)
                return fail(23, "FBDepth",
                            {first(" Flower Bed Wetting zone depth must be :"),
                             "   1. Greater than or equal to 0",
                             "   2. Less than the depth to constant suction"});
            break;
        case MeasuredEnvelope: {
            // ValidateInputs skips rules 16 and 17 for a measured initial profile, so a vertical
            // barrier brings the same two conditions back here. Rules 24 and 25 are passed without
            // base because the final envelope never reaches them.
            if (initial) {
                if (p.BVerDepth > 0) {
                    if (!EqSuctionValid(p))
                        return PageFailure(24, "txtBVerDepth", PageSuction,
                                           Lines({"Vertical Barrier requires valid Constant Suction value."}),
                                           kCR);
                    if (!DepthEqSuctionValid(p))
                        return PageFailure(
                            25, "txtBVerDepth", PageSuction,
                            Lines({"Vertical Barrier requires valid Depth to Constant Suction value."}), kCR);
                }
                // Without a barrier a measured profile leaves the constant
                // suction and its depth unchecked; a depth the grid cannot be
                // built to stops the analysis itself.
            }
            const MeasuredFlags m = MeasuredFlagsOf(p, e.points);
            // The count is tested first because an empty profile has no bad point and would pass
            // the two tests that follow.
            if (!m.count)
                return fail(26, "MSuction",
                            {word + " measured profile must have at least 2 points."});
            const char* grid = initial ? "flgIMSuction" : "flgFMSuction";
            // Suctions are judged before depths across the whole profile, so a bad suction at
            // point 5 is reported ahead of a bad depth at point 2. The index goes along so that
            // the cell can be brought into view.
            if (!m.suction)
                return PointFailure(27 + base, grid, m.badSuction, PointCell::Suction, kMSuctionMessage);
            if (!m.depth)
                return PointFailure(28 + base, grid, m.badDepth, PointCell::Depth,
                                    Lines({"Measured suction depths must be :",
                                           "    1.  Greater than previous depth",
                                           initial ? "    2.  Less than total soil depth"
                                                   : "    2.  Less than total soil depthF"}));
            break;
        }
        // A type not listed above has no rules here and yields no failure.
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::string JoinLines(const std::vector<std::string>& lines, const std::string& sep) {
    std::string out;
    // The separator goes in front of each line but the first, so there is none at the end. An
    // empty list gives an empty string, a single line comes back unchanged.
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) out += sep;
        out += lines[k];
    }
    return out;
}

// Public so that the analysis can report the same rule, control and text as the negative-length
// test in ValidateInputs.
InputFailure HorizontalBarrierFailure() {
    return PageFailure(kRuleHorizontalBarrier, "txtBHorLength", PageSuction,
                       Lines({"Horizontal Barrier length must be :", "   1. Greater than or equal to 0",
                              "   2. Less than Em"}),
                       kCR);
}

std::string InputFailure::Message() const { return JoinLines(lines, separator); }

std::optional<InputFailure> ValidateInputs(Project& p, const LookupLibrary& lib) {
    // Step 1: layers, top down.
    for (int i = 0; i < LayersInUse(p); ++i)
        if (auto f = ValidateLayer(p, i, lib)) return f;

    // Step 2: suction at the edge of the slab.
    if (p.ISuctionType != MeasuredEnvelope) {
        if (!EqSuctionValid(p))
            return PageFailure(16, "txtEqSuction", PageSuction,
                               Lines({"Constant Suction value must be between 3.0 pF and 5.0 pF"}), kCR);
        if (!DepthEqSuctionValid(p))
            return PageFailure(17, "txtDepthEqSuction", PageSuction, kDepthEqMessage, kCR);
    }
    // The initial envelope goes first, so if both are wrong the initial one is reported, in
    // keeping with the rule numbers.
    if (auto f = ValidateEnvelope(p, true)) return f;
    if (auto f = ValidateEnvelope(p, false)) return f;
    if (!CheckBarrierInputs(p))
        return PageFailure(40, "txtBVerDepth", PageSuction,
                           Lines({"Verical barrier depth must be :", "   1. Greater than or equal to 0",
                                  "   2. Less than the depth to constant suction"}),
                           kCR);
    // A negative length would be taken for no barrier; whether it is shorter
    // than Em the analysis checks once Em is known.
    if (!(p.BHorLength >= 0)) return HorizontalBarrierFailure();

    // Step 3: Em.
    if (p.EmOption != EmUserInput) {
        if (!CheckThornthwaite(p))
            return PageFailure(41, "txtThornthwaite", PageEm, kThornthwaiteMessage, kLF);
    } else {
        if (!(p.UserEmCenter > 0))
            return PageFailure(42, "txtUserEmCenter", PageEm,
                               Lines({" User Em distance must be greater than 0"}), kLF);
        if (!(p.UserEmEdge > 0))
            return PageFailure(43, "txtUserEmEdge", PageEm,
                               Lines({" User Em distance must be greater than 0"}), kLF);
    }
    return std::nullopt;
}

// Shares rule numbers, controls and pages with ValidateInputs but not all limits: LL must be 1 to
// 200 and PL 1 to 99 here. Ko, the envelopes, the barriers and the constant suction value itself
// are not examined.
std::optional<InputFailure> ValidateEmInputs(const Project& p, const LookupLibrary& lib) {
    std::unique_ptr<Project> scratch;  // made once a chart gamma has to be computed
    for (int i = 0; i < LayersInUse(p); ++i) {
        const SoilLayer& L = p.Layers[i];
        if (!(L.Thickness > 0))
            return LayerFailure(1, i, "txtDepth", Lines({"Depth of soil layer must be greater than zero"}));
        if (!(L.LL >= 1 && L.LL <= 200))
            return LayerFailure(2, i, "txtLL",
                                Lines({"Liquid Limit must be : ", "   1. Between 0 and 100",
                                       "   2. Be greater than the Plastic Limit"}));
        if (!(L.PL >= 1 && L.PL <= 99))
            return LayerFailure(3, i, "txtPL",
                                Lines({"Plastic Limit must be : ", "   1. Between 0 and 100",
                                       "   2. Be less than the Liquid Limit"}));
        if (!(L.Per200 > 0 && L.Per200 <= 100))
            return LayerFailure(4, i, "txtPer200",
                                Lines({"Percent passing 200 sieve must be : ", "   1. Between 0 and 100",
                                       "   2. Be greater than the percent finer than 2 micron"}));
        if (!(L.Per2mic > 0 && L.Per2mic <= 100))
            return LayerFailure(5, i, "txtPer2mic",
                                Lines({"Percent finer than 2 micron must be : ", "   1. Between 0 and 100",
                                       "   2. Be less than the percent passing 200 sieve"}));
        if (L.Gamma100Option == 0) {
            if (!(L.Gamma100 > 0))
                return LayerFailure(7, i, "txtGamma100",
                                    Lines({"User Input Gamma 100 value must be greater than 0"}));
        } else {
            if (!(L.ZoneChart <= 7 && InsideZoneChart(L.ZoneChart, ChartPointOf(L))))
                return LayerFailure(8, i, "txtGamma100", kRule8Message);
            // One copy serves all chart layers, and a project with user gammas alone makes none. L
            // still refers to the caller's project, so the tests below read the original input.
            if (!scratch) scratch = std::make_unique<Project>(p);
            if (!ChartGammaAvailable(*scratch, i, lib))
                return LayerFailure(
                    9, i, "txtGamma100",
                    Lines({"The input soil values plot in valid a Mineral Classification Zone but the soil "
                           "values prohibit",
                           "automatic calculation of Gamma100.  Please input gamma100."}));
        }
        if (auto f = CoarseFailure(L, i, "   3.  Less than 100%")) return f;
        // Tested whatever EmOption says, unlike rule 15 in ValidateLayer, since this check
        // precedes a calculation of Em.
        if (!Between(L.Ff, 1.0, 1.4))
            return LayerFailure(15, i, "txtFf",
                                Lines({"Fabric factor must be greater than or equal to 1.0",
                                       "and less than or equal to 1.4."}));
    }
    if (!DepthEqSuctionValid(p))
        return PageFailure(17, "txtDepthEqSuction", PageSuction, kDepthEqMessage, kCR);
    // Also independent of EmOption here, whereas ValidateInputs skips it for a user-entered Em.
    if (!CheckThornthwaite(p))
        return PageFailure(41, "txtThornthwaite", PageEm, kThornthwaiteMessage, kLF);
    return std::nullopt;
}

// ---- silent predicates ----

bool CheckSoilProp(const Project& p) {
    for (int i = 0; i < LayersInUse(p); ++i) {
        const SoilLayer& L = p.Layers[i];
        if (!(L.LL >= 1 && L.LL <= 199 && L.PL >= 1 && L.PL <= 99)) return false;
        if (!(L.Per200 > 0 && L.Per200 <= 100 && L.Per2mic > 0 && L.Per2mic <= 100)) return false;
        if (!(L.DUW > 0)) return false;
        // The whole conditional is the failure test. Option 1 needs a zone from 1 to 7 and ignores
        // Gamma100; other options need a Gamma100 different from 0 and ignore the zone.
        if (L.Gamma100Option == 1 ? !(L.ZoneChart >= 1 && L.ZoneChart <= 7) : L.Gamma100 == 0) return false;
        if (L.CoarseSoil == 1 &&
            !(L.Per10 <= 100 && L.Per10 >= L.Per200 && L.Gs > 0 && L.WUW > 0 && L.WUW > L.DUW))
            return false;
    }
    return true;
}

bool CheckWithinLookUpChart(const Project& p) {
    for (int i = 0; i < LayersInUse(p); ++i) {
        const SoilLayer& L = p.Layers[i];
        // Layers with a user gamma or a zone above 7 are passed over rather than failed. A zone of
        // 0 or less is still tested and gives false through the default case of InsideZoneChart.
        if (L.Gamma100Option != 1 || L.ZoneChart > 7) continue;
        if (!InsideZoneChart(L.ZoneChart, ChartPointOf(L))) return false;
    }
    return true;
}

// Applies rule 15 to all layers in use, with the same exemption for a user-entered Em.
bool ValidateFf(const Project& p) {
    if (p.EmOption == EmUserInput) return true;
    for (int i = 0; i < LayersInUse(p); ++i)
        if (!Between(p.Layers[i].Ff, 1.0, 1.4)) return false;
    return true;
}

// Covers the index limits, the percentages and the coarse correction only; thickness, gamma and a
// DUW without the correction are not considered. LL must stay below 100 here, so 120 gives false
// although rule 2 allows it.
bool CheckSoilRanges(const Project& p) {
    for (int i = 0; i < LayersInUse(p); ++i) {
        const SoilLayer& L = p.Layers[i];
        if (!(L.LL > 0 && L.LL < 100 && L.PL > 0 && L.PL < 100)) return false;
        if (!(L.Per200 > 0 && L.Per200 <= 100 && L.Per2mic > 0 && L.Per2mic <= 100)) return false;
        if (L.CoarseSoil == 1 && !(L.Per10 > 0 && L.Per10 >= L.Per200 && L.Per10 < 100 && L.Gs > 0 &&
                                   L.WUW > 0 && L.WUW > L.DUW))
            return false;
    }
    return true;
}

// The two flags are independent, so a caller can tell which of the inputs is bad, whereas
// ValidateInputs stops at the first.
EqSuctionFlags CheckEqSuctionInputs(const Project& p) { return {EqSuctionValid(p), DepthEqSuctionValid(p)}; }

EnvelopeFlags CheckIEnvelopeInputs(const Project& p) { return EnvelopeFlagsOf(p, InitialInputs(p)); }
EnvelopeFlags CheckFEnvelopeInputs(const Project& p) { return EnvelopeFlagsOf(p, FinalInputs(p)); }

MeasuredFlags CheckIMeasuredPoints(const Project& p) { return MeasuredFlagsOf(p, p.IMPoints); }
MeasuredFlags CheckFMeasuredPoints(const Project& p) { return MeasuredFlagsOf(p, p.FMPoints); }

// A depth of 0 passes as long as the soil has some depth. The limit itself is excluded, so a
// barrier as deep as the whole profile fails.
bool CheckBarrierInputs(const Project& p) { return p.BVerDepth >= 0 && p.BVerDepth < CalcTotalDepth(p); }

bool CheckThornthwaite(const Project& p) { return Between(p.Thornthwaite, -100, 100); }

// Same conditions as rules 42 and 43, but it does not look at EmOption; the caller decides when
// the answer matters.
bool CheckUserEm(const Project& p) { return p.UserEmCenter > 0 && p.UserEmEdge > 0; }

}  // namespace morvik
