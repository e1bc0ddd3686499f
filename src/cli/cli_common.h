// What the commands of morvik-cli share: the one form of a file error on
// stderr, message text for a terminal, and the JSON pieces (nlohmann's
// ordered_json, so members keep the order they are written in).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/validation.h"
#include "model/filetext.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/projectfile.h"

namespace morvik {

using Json = nlohmann::ordered_json;

// The derived values of a layer under their field names, in the order the
// soil and analyze commands list them.
struct LayerValue {
    const char* name;
    double SoilLayer::*field;
};
extern const LayerValue kLayerValues[13];

// Message text for a terminal: indent, then every "\r" or "\n" starts a new
// line with the same indent. Control characters are shown escaped.
std::string Indented(const std::string& text, const char* indent);

// A real with 17 significant digits, so that it reads back as the same double.
std::string Real17(double v);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// A message on one line: each line break with the blanks around it becomes
// one blank.
std::string OneLine(const std::string& text);

// The file argument that stands for standard input: a project (.mvk
// content) read from it. A file named "-" is given as "./-".
inline constexpr const char* kStandardInput = "-";

// Reads the project file path, or standard input for "-", into p as
// ReadProjectFile does (the same limits and errors).
ReadResult ReadProjectArgument(const std::string& path, FileSection section, Project& p, MessageSink& sink,
                               OnFailure onFailure = OnFailure::KeepProject,
                               LayerUnits layerUnits = LayerUnits::Project);

// A usage error on stderr: "morvik-cli COMMAND: reason" and the hint
// "Try 'morvik-cli COMMAND --help'." (command "" for the program itself).
// Returns 2, the exit code of a usage error.
int UsageError(const std::string& command, const std::string& reason);

// A report's section list, "1,2,5" in the section numbering 1..8; nothing
// when the text is not one.
std::optional<std::array<bool, 8>> ReadSectionList(const std::string& list);

// Why a project did not analyse, on one line: "Input Error! rule 17: ..." or
// "Stopped: title: text" (failure null when the run stopped).
std::string RunFailureLine(const InputFailure* failure, const Message& stop);

// "morvik-cli: FILE: message (error N)" on stderr; the message names the
// line of the file when there is one. doing ("cannot write") comes first
// in the message when given.
void PrintFileError(const std::string& path, const FileError& e, const char* doing = nullptr);

// "morvik-cli: FILE: message" on stderr, for a file the command refuses.
void PrintFileRefusal(const std::string& path, const std::string& message);

// What a save (or its check beforehand) came to, on stderr: an existing
// name without --force as the refusal "already exists; use --force to replace
// it", another failure as PrintFileError with "cannot write", a save whose
// folder was not synced as "morvik-cli: warning: ...". Returns whether the
// file is (or may be) written.
bool PrintSaveOutcome(const std::string& path, const FileError& e);

// Notices of reading a file (a version 1.0 file) as
// "morvik-cli: FILE: title: text" lines on stderr.
void PrintFileNotices(const std::string& path, const MessageSink& sink);

// The messages of a sink as an array of {"title", "text", "icon"} objects
// ("text" keeps its "\r" / "\n" line breaks; icon "information",
// "exclamation", "critical", "question" or "none").
Json MessagesJson(const MessageSink& sink);

// The derived values of layers 0..LayerCount-1: "ZoneChart" and kLayerValues.
Json LayersJson(const Project& p);

// The document as one line of text and a line end. Text that is not UTF-8
// (a file name) is written with U+FFFD in place of the bad bytes; NaN and
// infinities, which JSON cannot hold, as null.
std::string JsonText(const Json& doc);

// Runs one per-file command over files, one file at a time: a blank line
// between the texts of files (text), one JSON document at the end (json: the
// object of one file, an array of them for several). one(path, doc) handles
// a file and returns its exit code; the largest is returned.
int ForEachFile(const std::vector<std::string>& files, bool text, bool json,
                const std::function<int(const std::string&, Json&)>& one);

}  // namespace morvik
