// The project file's layout as its reader and its writer share it: the
// header line, the sections, the words that name a field in a message, the
// code page of the texts, and the line reader of the reading side (reading,
// writing and the version 1.0 path each have a file of their own). Internal
// to src/model/projectfile*.cpp.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "model/filetext.h"
#include "model/numtext.h"
#include "model/projectfile.h"

namespace morvik::filelayout {

const char* const kHeader = "MORVIK 1.5";

// A project file is a few kilobytes; a layout that needs this much of a file
// is not one.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// No line of a project file comes near this; a longer one refuses the file
// before it is loaded whole.
constexpr size_t kMaxLineBytes = 64 * 1024;

// The largest magnitude whose 15-digit form reads back.
constexpr double kLargestFileReal = 1.79769313486231E+308;

inline bool HasGeneral(FileSection s) { return s == SectionGeneral || s == SectionWhole; }
inline bool HasLayers(FileSection s) { return s == SectionLayers || s == SectionWhole; }
inline bool HasSuction(FileSection s) { return s == SectionSuction || s == SectionWhole; }
inline bool HasEm(FileSection s) { return s == SectionEm || s == SectionWhole; }
inline bool IsKnownSection(FileSection s)
{
    return s == SectionGeneral || s == SectionLayers || s == SectionSuction || s == SectionEm ||
           s == SectionWhole;
}

// What a line holds ("the thickness" " of layer " 2), put into words only
// when a message needs them: reading and writing build no text otherwise.
struct What {
    const char* field;
    const char* of = "";
    int number = 0;
    What(const char* f) : field(f) {}
    What(const char* f, const char* o, int n) : field(f), of(o), number(n) {}
    std::string Words() const
    {
        std::string s = field;
        if (*of) s += of + std::to_string(number);
        return s;
    }
};


// The words of a field of layer i, or of measured point i of a profile.
inline auto OfLayer(int i)
{
    return [i](const char* field) { return What(field, " of layer ", i + 1); };
}


// A measured-point profile's words: "initial" or "final".
struct PointWords {
    const char* count;  // "the number of initial measured points"
    const char* of;     // " of initial measured point "
};
inline const PointWords kInitialPoints{"the number of initial measured points", " of initial measured point "};
inline const PointWords kFinalPoints{"the number of final measured points", " of final measured point "};

inline void ClearCoarse(SoilLayer& l)
{
    l.Per10 = 0;
    l.Gs = 2.65;
    l.WUW = 0;
}

// The code page (projectfile.cpp).

// Windows-1252 characters of the bytes 0x80..0x9F.
extern const char32_t kCp1252High[32];
// Appends the UTF-8 form of c (below U+10000).
void AppendUtf8(std::string& out, char32_t c);
// The character at text[i] and the length of its UTF-8 form; 0 when the
// bytes there are not a character.
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& c);
// The Windows-1252 byte of a character, if the code page has one.
std::optional<char> Cp1252Of(char32_t c);

// ------------------------------------------------------------------ reading

struct ReadFailure {
    int number;
    std::string description;
    int line;
};

FileError SystemError(int err, const std::string& path, bool reading);

// A text line of the file in memory (UTF-8) and a line as a message quotes
// it (projectfile_read.cpp).
std::string TextOfLine(std::string_view raw);
std::string Quote(std::string_view raw);

// The bytes of an open file, loaded a block at a time as the reader asks for
// them. What is loaded stays loaded (the second reading starts over), but
// nothing past the last line the layout takes is ever loaded.
struct FileBytes {
    int fd = -1;
    std::string path;
    std::string bytes;
    bool atEnd = false;

    // Appends the next block; false at the end of the file.
    bool Load()
    {
        if (atEnd) return false;
        if (bytes.size() >= static_cast<size_t>(kMaxFileBytes))
            throw ReadFailure{kErrOutOfMemory,
                              "Out of memory: " + path + " is far too large for a project file", 0};
        char block[65536];
        for (;;) {
            ssize_t n = ::read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                FileError e = SystemError(errno, path, true);
                throw ReadFailure{e.number, e.description, 0};
            }
            if (n == 0) {
                atEnd = true;
                return false;
            }
            bytes.append(block, static_cast<size_t>(n));
            return true;
        }
    }
};

// The file's lines, taken one at a time. A line ends at CR LF, LF or a lone
// CR; a last line without an end counts as a line. Only the lines the layout
// takes are looked at, so whatever follows the layout costs nothing.
struct LineReader {
    std::string_view text;       // the bytes at hand
    FileBytes* file = nullptr;   // where more bytes come from; null when all are at hand
    size_t pos = 0;              // start of the next line
    size_t scanned = 0;          // no line end lies in [pos, scanned)
    int taken = 0;               // lines taken: the number of the line just taken

    bool More()
    {
        if (file == nullptr || !file->Load()) return false;
        text = file->bytes;
        return true;
    }

    // The next line, or nothing at the end of the input. The view holds
    // until the next call.
    std::optional<std::string_view> Next()
    {
        for (;;) {
            size_t end = text.find_first_of("\r\n", std::max(pos, scanned));
            if ((end == std::string_view::npos ? text.size() : end) - pos > kMaxLineBytes)
                throw ReadFailure{kErrInvalidFileFormat,
                                  "Invalid file format: line " + std::to_string(taken + 1) +
                                      " is longer than " + std::to_string(kMaxLineBytes) +
                                      " bytes, far too long for a line of a project file.",
                                  taken + 1};
            if (end == std::string_view::npos) {
                scanned = text.size();
                if (More()) continue;
                if (pos >= text.size()) return std::nullopt;
                end = text.size();
            } else if (text[end] == '\r' && end + 1 == text.size() && More()) {
                scanned = end;
                continue;  // an LF may start the next block
            }
            std::string_view line = text.substr(pos, end - pos);
            size_t next = end;
            if (next < text.size())
                next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
            pos = scanned = next;
            ++taken;
            return line;
        }
    }

    int LineNumber() const { return taken; }  // of the line just taken

    std::string_view Take(const What& what)
    {
        std::optional<std::string_view> line = Next();
        if (!line) {
            int number = taken + 1;
            throw ReadFailure{kErrInputPastEnd,
                              "Input past end of file: line " + std::to_string(number) +
                                  " should hold " + what.Words() + ".",
                              number};
        }
        return *line;
    }

    std::string Text(const What& what) { return TextOfLine(Take(what)); }

    double NumberOf(std::string_view raw, const What& what)
    {
        std::optional<double> v = ReadWholeNumber(raw);
        if (!v)
            throw ReadFailure{kErrTypeMismatch,
                              "Type mismatch in line " + std::to_string(LineNumber()) + ": " + what.Words() +
                                  " must be a number with nothing after it, the line holds " + Quote(raw) +
                                  ".",
                              LineNumber()};
        if (!std::isfinite(*v))
            throw ReadFailure{kErrOverflow,
                              "Overflow in line " + std::to_string(LineNumber()) + ": " + what.Words() +
                                  " is too large (" + Quote(raw) + ").",
                              LineNumber()};
        return *v;
    }

    double Real(const What& what) { return NumberOf(Take(what), what); }

    int16_t IntegerOf(std::string_view raw, const What& what, int lo, int hi)
    {
        double v = NumberOf(raw, what);
        long long n = RoundToInteger(v);
        if (n < -32768 || n > 32767)
            throw ReadFailure{kErrOverflow,
                              "Overflow in line " + std::to_string(LineNumber()) + ": " + what.Words() +
                                  " is too large for a whole number field (" + Quote(raw) + ").",
                              LineNumber()};
        if (n < lo || n > hi)
            throw ReadFailure{kErrInvalidValue,
                              "Invalid value in line " + std::to_string(LineNumber()) + ": " + what.Words() +
                                  " is " + std::to_string(n) + ", outside " + std::to_string(lo) +
                                  ".." + std::to_string(hi) + ".",
                              LineNumber()};
        return static_cast<int16_t>(n);
    }

    int16_t Integer(const What& what, int lo = -32768, int hi = 32767)
    {
        return IntegerOf(Take(what), what, lo, hi);
    }

    // A 0/1 field: a check box on the screen.
    int16_t Flag(const What& what) { return Integer(what, 0, 1); }

    std::optional<int16_t> OptionalInteger(const What& what, int lo, int hi)
    {
        std::string_view raw = Take(what);
        if (raw.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
        return IntegerOf(raw, what, lo, hi);
    }

    // A value converted into the project's units must still be a number.
    static void CheckConverted(double v, int line, const What& what)
    {
        if (!std::isfinite(v))
            throw ReadFailure{kErrOverflow,
                              "Overflow in line " + std::to_string(line) + ": " + what.Words() +
                                  " is too large to convert into the units of the project.",
                              line};
    }
};

// The sections after the header (if any), in the layout order; oldVersion
// reads the layout of version 1.0 (projectfile_read.cpp).
void ReadSections(LineReader& in, FileSection section, Project& p, bool oldVersion, LayerUnits layerUnits);

// The layout of a file without the header line, read again from restart as
// version 1.0; a layout that fails within the first lines is no project
// file (projectfile_v10.cpp).
void ReadVersion10Layout(LineReader& in, FileSection section, Project& p, LayerUnits layerUnits, size_t restart);

// The note shown when a version 1.0 file is opened (projectfile_v10.cpp).
void ReportVersion10(MessageSink& sink);

}  // namespace morvik::filelayout
