/*
 * Builds the JSON documents of the command-line program. A document starts as a head with
 * "project" and "units" left open, the command fills in the body, and AddUnits then walks the
 * finished tree and looks each member name up in one table, so units follow from names alone.
 * Failures of files, inputs and computations are brought to objects that share their first four
 * members, and JsonText turns the whole into one line of text.
 */
#include "cli_json.h"

#include <cstdlib>
#include <cstring>

#include "cli_common.h"
#include "model/filetext.h"

namespace morvik {

namespace {

// What a quantity is measured in; the unit follows from it and the
// project's unit system.
enum class Measure {
    Length,       // ft or cm, as the project's units say
    Centimetre,   // the depth grid and the movements, in both systems
    Inch,
    Foot,
    Suction,      // pF
    Percent,
    UnitWeight,   // lb/ft^3 or kN/m^3
    Number,       // a pure number: "1"
    Diffusion,    // cm^2/s: the alpha values, P and KoHo
    Decay,        // IVx, FVx: KoHo per lateral length, the length scaled by 30.48
};

struct Quantity {
    const char* name;
    Measure measure;
};

// UnitOf searches from the top for an exact, case-sensitive match: "LL" is a percentage while
// "LLfc" is a pure number, and "Ym_cm" and "ym_cm" need a row each. A name without a row gets no
// unit, so a new numeric member with a unit needs a row here, and one name cannot stand for two
// measures.
const Quantity kQuantities[] = {
    // lengths in the project's unit
    {"Thickness", Measure::Length},
    {"DepthEqSuction", Measure::Length},
    {"ITreeDepth", Measure::Length},
    {"ITreeDist", Measure::Length},
    {"IFBDepth", Measure::Length},
    {"IFBDist", Measure::Length},
    {"FTreeDepth", Measure::Length},
    {"FTreeDist", Measure::Length},
    {"FFBDepth", Measure::Length},
    {"FFBDist", Measure::Length},
    {"BVerDepth", Measure::Length},
    {"BHorLength", Measure::Length},
    {"UserEmCenter", Measure::Length},
    {"UserEmEdge", Measure::Length},
    {"EmUsed", Measure::Length},
    {"EmCenter", Measure::Length},
    {"EmEdge", Measure::Length},
    {"StationX", Measure::Length},
    {"StationDistance", Measure::Length},
    {"Depth", Measure::Length},  // of a measured suction point
    // always in cm, in, ft
    {"PointDepth", Measure::Centimetre},
    {"Ym", Measure::Centimetre},
    {"DeltaZ", Measure::Centimetre},
    {"Ym_cm", Measure::Centimetre},
    {"em_cm", Measure::Centimetre},
    {"ym_cm", Measure::Centimetre},
    {"limit_cm", Measure::Centimetre},
    {"mean_cm", Measure::Centimetre},
    {"sd_cm", Measure::Centimetre},
    {"min_cm", Measure::Centimetre},
    {"p5_cm", Measure::Centimetre},
    {"p10_cm", Measure::Centimetre},
    {"p50_cm", Measure::Centimetre},
    {"p90_cm", Measure::Centimetre},
    {"p95_cm", Measure::Centimetre},
    {"max_cm", Measure::Centimetre},
    {"Ym_in", Measure::Inch},
    {"ym_in", Measure::Inch},
    {"em_ft", Measure::Foot},
    // suctions
    {"EqSuction", Measure::Suction},
    {"IDDSuction", Measure::Suction},
    {"IDWSuction", Measure::Suction},
    {"ITreeSuction", Measure::Suction},
    {"IFBSuction", Measure::Suction},
    {"FDDSuction", Measure::Suction},
    {"FDWSuction", Measure::Suction},
    {"FTreeSuction", Measure::Suction},
    {"FFBSuction", Measure::Suction},
    {"Suction", Measure::Suction},  // of a measured suction point
    {"EqProfile", Measure::Suction},
    {"IEdgeProfile", Measure::Suction},
    {"FEdgeProfile", Measure::Suction},
    {"IAddProfile", Measure::Suction},
    {"FAddProfile", Measure::Suction},
    {"EmProfile", Measure::Suction},
    {"IStationProfiles", Measure::Suction},
    {"FStationProfiles", Measure::Suction},
    // soil index properties
    {"LL", Measure::Percent},
    {"PL", Measure::Percent},
    {"Per200", Measure::Percent},
    {"Per2mic", Measure::Percent},
    {"Per10", Measure::Percent},
    {"DUW", Measure::UnitWeight},
    {"WUW", Measure::UnitWeight},
    // pure numbers
    {"Gamma100", Measure::Number},
    {"KoDrying", Measure::Number},
    {"KoWetting", Measure::Number},
    {"Ff", Measure::Number},
    {"Gs", Measure::Number},
    {"Thornthwaite", Measure::Number},
    {"PIfc", Measure::Number},
    {"LLfc", Measure::Number},
    {"CoarseFactor", Measure::Number},
    {"GammaHMean", Measure::Number},
    {"GammaHSwell", Measure::Number},
    {"GammaHShrink", Measure::Number},
    {"S", Measure::Number},
    {"probabilityExceeding", Measure::Number},
    // diffusion and decay
    {"AlphaMean", Measure::Diffusion},
    {"AlphaSwell", Measure::Diffusion},
    {"AlphaShrink", Measure::Diffusion},
    {"P", Measure::Diffusion},
    {"KoHo", Measure::Diffusion},
    {"IVx", Measure::Decay},
    {"FVx", Measure::Decay},
};

// Only Length, UnitWeight and Decay depend on the unit system; the other measures give the same
// text in both.
const char* UnitText(Measure m, bool english) {
    switch (m) {
        case Measure::Length: return english ? "ft" : "cm";
        case Measure::Centimetre: return "cm";
        case Measure::Inch: return "in";
        case Measure::Foot: return "ft";
        case Measure::Suction: return "pF";
        case Measure::Percent: return "%";
        case Measure::UnitWeight: return english ? "lb/ft^3" : "kN/m^3";
        case Measure::Number: return "1";
        case Measure::Diffusion: return "cm^2/s";
        // The lateral length enters as L x 30.48: cm for a length in ft,
        // 30.48 cm for each cm of a metric project.
        case Measure::Decay: return english ? "cm^2/s/cm" : "cm^2/s/(30.48 cm)";
    }
    return "";
}

// Members that hold failures, notices or chart records, not quantities.
bool HoldsNoQuantities(const std::string& key) {
    // The whole subtree under such a key is skipped, so a name inside it that happens to match a
    // quantity adds nothing to the units.
    return key == "units" || key == "failure" || key == "messages" || key == "charts";
}

// Walks the tree depth first. Array items have no name of their own, so they are only descended
// into; object members are looked up by key. A name met again, such as "LL" in a second layer,
// writes the same text over its first entry, since the unit depends only on the name and the unit
// system.
void CollectUnits(const Json& value, bool english, Json& units) {
    if (value.is_array()) {
        for (const Json& item : value) CollectUnits(item, english, units);
        return;
    }
    if (!value.is_object()) return;
    for (const auto& [key, item] : value.items()) {
        if (HoldsNoQuantities(key)) continue;
        // A profile counts as a quantity when its first element is not an object. An empty array
        // or a null member gives no unit, because no value of the quantity appears.
        if (item.is_number() || (item.is_array() && !item.empty() && !item.front().is_object())) {
            const std::string unit = UnitOf(key, english ? English : Metric);
            // The key is kept as written, so "LL@2" gets an entry of its own with the unit found
            // for "LL".
            if (!unit.empty()) units[key] = unit;
        }
        // Runs for arrays of numbers too, where each element returns at once; it is needed for
        // containers such as "IMPoints", whose objects hold "Depth" and "Suction".
        if (item.is_structured()) CollectUnits(item, english, units);
    }
}

// Zero is a valid index and stays 0, so the first layer or point remains distinct from none.
Json NullIfNegative(int v) { return v >= 0 ? Json(v) : Json(nullptr); }

// The code of an "Analysis Error ( k - code )" title ("( 2 -  4 )" gives
// 4, "( 1 - -5 )" -5); null for any other title.
Json FailureCode(const std::string& t) {
    // With position 0, rfind tests only the start of the title.
    if (t.rfind("Analysis Error ( ", 0) != 0) return nullptr;
    // The first " - " is the separator, so a minus sign of the code itself stays with the number;
    // strtol skips the extra blank of a padded code.
    const size_t dash = t.find(" - ");
    if (dash == std::string::npos) return nullptr;
    const char* start = t.c_str() + dash + 3;
    char* end = nullptr;
    const long v = std::strtol(start, &end, 10);
    // No digits, or anything but " )" after them, means the title has another form.
    if (end == start || std::strcmp(end, " )") != 0) return nullptr;
    return v;
}

}  // namespace

Json DocumentHead(const char* command, const std::string& path) {
    Json doc;
    // Members keep the order of their first writing. "project" and "units" are therefore set here
    // already, and filling them later leaves them at the head.
    doc["command"] = command;
    doc["file"] = path;
    if (!IsValidUtf8(path)) {
        static const char kHex[] = "0123456789abcdef";
        std::string hex;
        // The unsigned type keeps bytes above 127 from giving a negative index; byte 0xE9 becomes
        // "e9".
        for (unsigned char c : path) hex += {kHex[c >> 4], kHex[c & 15]};
        doc["fileBytes"] = hex;
    }
    doc["project"] = nullptr;
    doc["units"] = Json::object();
    return doc;
}

void SetProject(Json& doc, const Project& p) {
    doc["project"] = {{"name", p.ProjName}, {"number", p.ProjNum}};
}

std::string UnitOf(std::string_view name, int16_t units) {
    const size_t at = name.find('@');
    if (at != std::string_view::npos) name = name.substr(0, at);
    // A value of units other than English counts as metric.
    for (const Quantity& q : kQuantities)
        if (name == q.name) return UnitText(q.measure, units == English);
    return {};
}

void AddUnits(Json& doc, int16_t units) {
    // Collected apart from doc, because adding members to an object while it is being walked would
    // invalidate the iteration. Units cover only what the document holds at the time of this call.
    Json found = Json::object();
    CollectUnits(doc, units == English, found);
    doc["units"] = std::move(found);
}

Json FileFailureJson(const FileError& e) {
    return {{"kind", "file"},
            {"code", e.number},
            {"line", e.line > 0 ? Json(e.line) : Json(nullptr)},
            {"message", JsonLines(e.description)}};
}

Json InputFailureJson(const InputFailure& f) {
    Json j = {{"kind", "input"}, {"code", f.rule}, {"line", nullptr}, {"message", JsonLines(f.Message())}};
    // The members from here on belong to input failures alone; the four above stand in the same
    // order in every kind of failure.
    j["rule"] = f.rule;
    j["layer"] = NullIfNegative(f.layer);
    j["point"] = NullIfNegative(f.point);
    j["cell"] = f.cell == PointCell::Depth     ? Json("depth")
                : f.cell == PointCell::Suction ? Json("suction")
                                               : Json(nullptr);
    j["field"] = f.field;
    j["page"] = f.page;
    return j;
}

Json StopFailureJson(const Message& stop, const MessageSink& caught) {
    Json code = FailureCode(stop.title);
    // Runs only while no code is known, from the newest message back. If the stop has no code and
    // the run caught "Analysis Error ( 2 - 4 )" and then a plain notice, the notice is passed over
    // and the code is 4.
    for (auto m = caught.messages.rbegin(); code.is_null() && m != caught.messages.rend(); ++m)
        code = FailureCode(m->title);
    return {{"kind", "computation"},
            {"code", code},
            {"line", nullptr},
            {"message", JsonLines(stop.text)},
            {"title", JsonLines(stop.title)}};
}

Json RunFailureJson(RunStatus status, const std::optional<InputFailure>& failure, const Message& stop,
                    const MessageSink& caught) {
    // Both conditions are needed: without a failure record there is nothing to describe, and such
    // a run is reported as a computation failure from its stop message.
    if (status == RunStatus::InputFailed && failure) return InputFailureJson(*failure);
    return StopFailureJson(stop, caught);
}

std::string JsonLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the second half of a "\r\n" pair, which would otherwise count as two breaks:
            // "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Json MessagesJson(const MessageSink& sink) {
    Json list = Json::array();
    for (const Message& m : sink.messages) {
        const char* icon = m.icon == MessageIcon::Information   ? "information"
                           : m.icon == MessageIcon::Exclamation ? "exclamation"
                           : m.icon == MessageIcon::Critical    ? "critical"
                           : m.icon == MessageIcon::Question    ? "question"
                                                                : "none";
        list.push_back({{"title", JsonLines(m.title)}, {"text", JsonLines(m.text)}, {"icon", icon}});
    }
    return list;
}

Json LayersJson(const Project& p) {
    Json layers = Json::array();
    // The second bound keeps the index inside the layer array if the count is larger than the
    // array.
    for (int i = 0; i < p.LayerCount && i < kMaxLayers; ++i) {
        const SoilLayer& l = p.Layers[i];
        Json layer = {{"ZoneChart", l.ZoneChart}};
        // Each table entry pairs a member name with a pointer to a SoilLayer field, so a value
        // added to kLayerValues appears here without further change.
        for (const LayerValue& v : kLayerValues) layer[v.name] = l.*v.field;
        layers.push_back(std::move(layer));
    }
    return layers;
}

std::string JsonText(const Json& doc) {
    // An indent of -1 gives the single line. The replace handler matters because by default dump
    // throws on text that is not UTF-8.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace morvik
