// What the commands of morvik-cli share: the one form of a file error on
// stderr, message text for a terminal, and running a command over its files
// (the JSON vocabulary is cli_json.h's).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli_json.h"
#include "analysis/validation.h"
#include "model/filetext.h"
#include "model/messages.h"
#include "model/project.h"
#include "model/projectfile.h"

namespace morvik {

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

// The status of a run on one line, as the status column of a CSV row says
// it: "ok" (with the failures the computation caught and went on after, in
// brackets: "ok (title: text; ...)"), "Input Error! rule N: message" or
// "Stopped: title: text".
std::string RunStatusText(RunStatus status, const std::optional<InputFailure>& failure, const Message& stop,
                          const MessageSink& caught);

// The status of a file that cannot be read: "File Error: description (error N)".
std::string FileStatusText(const FileError& e);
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

// Runs one per-file command over files, one file at a time: a blank line
// between the texts of files (text), one JSON document at the end (json: the
// document of one file; for several {"command", "files": [their documents]}).
// one(path, doc) handles a file and returns its exit code; the largest is
// returned.
int ForEachFile(const std::vector<std::string>& files, bool text, bool json,
                const std::function<int(const std::string&, Json&)>& one);

}  // namespace morvik
