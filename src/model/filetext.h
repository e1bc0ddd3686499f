// The text of a project file around its layout: the encoding of a text line,
// the header that names a newer version, and text from a file made safe to
// show in a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvik {

// "Invalid file format": a file that is not a project file, or one that a
// newer version of MORVIK wrote.
constexpr int kErrInvalidFileFormat = 321;

// A file of the version 1.0 layout (no header) that fails within this many
// lines is not taken for a damaged project but for some other file.
constexpr int kFirstLinesOfProject = 12;

bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);

// Whether a text line of a file is taken as UTF-8: it is valid UTF-8 and
// holds a byte above 0x7F (other lines are Windows-1252).
bool IsUtf8Text(std::string_view line);

// The version a header line names when it is a header of another version
// than 1.5 that is newer ("MORVIK 2.0" gives "2.0"); nullopt otherwise
// (also for any line that is not just "MORVIK" and a version number).
std::optional<std::string> NewerVersionOfHeader(const std::string& firstLine);

// Text to show in a message or on a terminal: control characters (C0, DEL,
// and the C1 controls U+0080..U+009F) are written as \xNN or \u00NN, and
// bytes that are not UTF-8 as \xNN. With keepLineFeeds a line feed stays.
std::string VisibleText(std::string_view text, bool keepLineFeeds = false);

}  // namespace morvik
