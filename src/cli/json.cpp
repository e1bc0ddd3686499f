/*
 * Builds JSON by appending to a string that the caller owns and must keep alive as long as the
 * writer. Commas, line breaks and indentation are decided in BeforeValue, which runs before each
 * key and value and consults a stack of the open objects and arrays. Begin and End calls must pair
 * up, and inside an object each value must follow a Key. Stand-alone helpers format strings,
 * numbers and message text.
 */
#include "json.h"

#include <cmath>
#include <cstdio>

namespace morvik {

// Member pointers let one loop read the fields of a layer as layer.*field. The size is repeated in
// the header, so a new entry changes both places.
const LayerValue kLayerValues[13] = {
    {"PIfc", &SoilLayer::PIfc},
    {"LLfc", &SoilLayer::LLfc},
    {"Gamma100", &SoilLayer::Gamma100},
    {"CoarseFactor", &SoilLayer::CoarseFactor},
    {"GammaHMean", &SoilLayer::GammaHMean},
    {"GammaHSwell", &SoilLayer::GammaHSwell},
    {"GammaHShrink", &SoilLayer::GammaHShrink},
    {"S", &SoilLayer::S},
    {"AlphaMean", &SoilLayer::AlphaMean},
    {"AlphaSwell", &SoilLayer::AlphaSwell},
    {"AlphaShrink", &SoilLayer::AlphaShrink},
    {"P", &SoilLayer::P},
    {"KoHo", &SoilLayer::KoHo},
};

std::string Indented(const std::string& text, const char* indent) {
    std::string out = indent;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            out += '\n';
            out += indent;
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonString(std::string_view text) {
    std::string s = "\"";
    for (char ch : text) {
        // Bytes of UTF-8 text above 0x7F may be negative as plain char and would pass the test for
        // control characters; as unsigned they are copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"': s += "\\\""; break;
            case '\\': s += "\\\\"; break;
            case '\n': s += "\\n"; break;
            case '\r': s += "\\r"; break;
            case '\t': s += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    s += buf;
                } else {
                    s += ch;
                }
        }
    }
    s += '"';
    return s;
}

std::string JsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Two spaces for each open level. The End methods pop their level first, so a closing bracket
// lines up with the line that opened it.
void JsonWriter::NewLine() {
    out_ += '\n';
    out_.append(2 * stack_.size(), ' ');
}

void JsonWriter::BeforeValue() {
    // Key has already written the comma and the indentation, so its value follows on the same
    // line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (stack_.empty()) return;
    Level& level = stack_.back();
    // NewLine supplies the break after a multiline comma; inline elements get a space instead. The
    // first element gets no comma.
    if (!level.empty) out_ += level.multiline ? "," : ", ";
    if (level.multiline) NewLine();
    level.empty = false;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    stack_.push_back({true, true});
}

void JsonWriter::EndObject() {
    const bool empty = stack_.back().empty;
    stack_.pop_back();
    // An object without members stays "{}" on one line.
    if (!empty) NewLine();
    out_ += '}';
    // Closing the outermost object ends the document with a line break.
    if (stack_.empty()) out_ += '\n';
}

void JsonWriter::BeginArray(bool multiline) {
    BeforeValue();
    out_ += '[';
    stack_.push_back({multiline, true});
}

void JsonWriter::EndArray() {
    const Level level = stack_.back();
    stack_.pop_back();
    if (level.multiline && !level.empty) NewLine();
    out_ += ']';
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    out_ += JsonString(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    out_ += JsonString(text);
}

void JsonWriter::Number(double v) {
    BeforeValue();
    out_ += JsonNumber(v);
}

void JsonWriter::Integer(long long v) {
    BeforeValue();
    out_ += std::to_string(v);
}

void JsonWriter::Bool(bool v) {
    BeforeValue();
    out_ += v ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}

void JsonWriter::NumberArray(std::string_view name, const double* values, int count) {
    Key(name);
    BeginArray();
    for (int i = 0; i < count; ++i) Number(values[i]);
    EndArray();
}

void WriteMessages(JsonWriter& json, std::string_view name, const MessageSink& sink) {
    json.Key(name);
    json.BeginArray(true);
    for (const Message& m : sink.messages) {
        json.BeginObject();
        json.Member("title", m.title);
        json.Member("text", m.text);
        const char* icon = m.icon == MessageIcon::Information   ? "information"
                           : m.icon == MessageIcon::Exclamation ? "exclamation"
                           : m.icon == MessageIcon::Critical    ? "critical"
                           : m.icon == MessageIcon::Question    ? "question"
                                                                : "none";
        json.Member("icon", icon);
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace morvik
