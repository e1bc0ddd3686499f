// A small JSON writer for the command line's --json output: objects with one
// member per line, arrays of plain values on one line, reals with 17
// significant digits (%.17g) so they read back as the same double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/messages.h"
#include "model/project.h"

namespace morvik {

// The derived values of a layer under their field names, in the order the
// soil and analyze commands list them.
struct LayerValue {
    const char* name;
    double SoilLayer::*field;
};
extern const LayerValue kLayerValues[13];

// Message text for a terminal: indent, then every "\r" or "\n" starts a new
// line with the same indent.
std::string Indented(const std::string& text, const char* indent);

// Text as a JSON string literal, quotes included.
std::string JsonString(std::string_view text);

// A real as JSON: %.17g; NaN and infinities (which JSON cannot hold) as null.
std::string JsonNumber(double v);

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    // multiline: one element per line (arrays of objects); otherwise inline.
    void BeginArray(bool multiline = false);
    void EndArray();
    // The name of the next member of the current object.
    void Key(std::string_view name);

    void String(std::string_view text);
    void Number(double v);
    void Integer(long long v);
    void Bool(bool v);
    void Null();

    // Key and value in one call.
    void Member(std::string_view name, double v) { Key(name); Number(v); }
    void Member(std::string_view name, int v) { Key(name); Integer(v); }
    void Member(std::string_view name, int16_t v) { Key(name); Integer(v); }
    void Member(std::string_view name, std::string_view text) { Key(name); String(text); }
    void Member(std::string_view name, const char* text) { Key(name); String(text); }

    // "name": [v0, v1, ..., v(count-1)] as reals.
    void NumberArray(std::string_view name, const double* values, int count);

private:
    struct Level {
        bool multiline;
        bool empty;
    };
    void BeforeValue();
    void NewLine();

    std::string& out_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
};

// The messages of a sink as an array of {"title", "text", "icon"} objects
// ("text" keeps its "\r" / "\n" line breaks; icon "information",
// "exclamation", "critical" or "question").
void WriteMessages(JsonWriter& json, std::string_view name, const MessageSink& sink);

}  // namespace morvik
