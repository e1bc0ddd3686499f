// The one JSON vocabulary of morvik-cli's --json outputs: the head of every
// document ("command", "file", "project", "units"), the one "failure"
// object, the units of every quantity, messages, and the text of a document.
// docs/json.md describes it and docs/morvik-cli.schema.json checks it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analysis/runanalysis.h"
#include "analysis/validation.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/projectfile.h"

namespace morvik {

// nlohmann's ordered_json: members keep the order they are written in.
using Json = nlohmann::ordered_json;

// The head of the document of one file: "command", "file" (the path as
// given; a path that is not UTF-8 is written with U+FFFD for its bad bytes
// and its exact bytes follow in "fileBytes", two hex digits each),
// "project" (null until SetProject) and an empty "units" (AddUnits fills
// it once the body is written).
Json DocumentHead(const char* command, const std::string& path);

// "project": {"name", "number"} from the project information.
void SetProject(Json& doc, const Project& p);

// Fills doc["units"] with the unit of every quantity that appears in the
// document, under the member name it appears under (lengths the user sees in
// ft or cm as the project's units say; the depth grid and movements in cm;
// suctions in pF; "1" for a pure number). Flags, counts, indices and
// enumerations have no unit.
void AddUnits(Json& doc, int16_t units);

// The unit of a member by its name ("LL@2" as "LL"); empty for a name that
// is not a quantity.
std::string UnitOf(std::string_view name, int16_t units);

// The failure object: {"kind", "code", "line", "message", ...}.
//  file:        code the error number, line the file's line or null;
//  input:       code and "rule" the rule number, with "layer", "point",
//               "cell", "field" and "page" of the input;
//  computation: code the failure code of an "Analysis Error ( k - code )"
//               title: the stop's own, else the last such message the run
//               caught before it stopped; null when there is none. "title"
//               is the stop's title.
Json FileFailureJson(const FileError& e);
Json InputFailureJson(const InputFailure& f);
Json StopFailureJson(const Message& stop, const MessageSink& caught = {});
// The failure of a run that did not complete (an analysis, a design
// counterpart, a sweep row): input or computation.
Json RunFailureJson(RunStatus status, const std::optional<InputFailure>& failure, const Message& stop,
                    const MessageSink& caught);

// Text for a JSON string: every line break ("\r", "\r\n", "\n") as "\n".
std::string JsonLines(const std::string& text);

// The messages of a sink as an array of {"title", "text", "icon"} objects
// ("text" with "\n" between its lines; icon "information", "exclamation",
// "critical", "question" or "none").
Json MessagesJson(const MessageSink& sink);

// The derived values of layers 0..LayerCount-1: "ZoneChart" and kLayerValues.
Json LayersJson(const Project& p);

// The document as one line of text and a line end (RFC 8259: control
// characters escaped, no raw line break). Text that is not UTF-8 is written
// with U+FFFD in place of the bad bytes; NaN and infinities, which JSON
// cannot hold, as null.
std::string JsonText(const Json& doc);

}  // namespace morvik
