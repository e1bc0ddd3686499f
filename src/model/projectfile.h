// The project file and its partial files: one line-oriented text layout for
// the whole project (.mvk, section 10), the general information (.mv0,
// section 0) and the soil layers (.mv1, section 1); sections 2 (suction at
// the edge of the slab) and 3 (Em) can be written and read on their own too.
//
// Lines end in CR LF; texts are Windows-1252 in the file and UTF-8 in memory.
// The reader skips a UTF-8 byte-order mark and reads a text line that is
// valid UTF-8 (and not plain ASCII) as UTF-8. The writer writes
// Windows-1252, or UTF-8 after a byte-order mark when a text holds a
// character Windows-1252 has none for or a Windows-1252 line would read back
// as other UTF-8 text.
// The first line is "MORVIK 1.5"; a file without it has the version 1.0
// layout (no header, no Gamma100PTI line, no coarse-grain block).
#pragma once

#include <string>

#include "model/messages.h"
#include "model/project.h"
#include "model/savefile.h"

namespace morvik {

// Error numbers, as the original platform numbered them.
constexpr int kErrInvalidCall = 5;       // "Invalid procedure call or argument": unknown section
constexpr int kErrOverflow = 6;          // a file number its field cannot hold (too large, not finite)
constexpr int kErrOutOfMemory = 7;       // a file far too large to be a project file
constexpr int kErrTypeMismatch = 13;     // a number line that does not start with a number
constexpr int kErrFileNotFound = 53;     // reading: no such file
constexpr int kErrDiskFull = 61;         // writing: no space left
constexpr int kErrInputPastEnd = 62;     // reading: the file ends before the layout does
constexpr int kErrPathFileAccess = 75;   // a folder, a device, no permission, a failed read/write
constexpr int kErrPathNotFound = 76;     // the folder of the file does not exist
constexpr int kErrInvalidValue = 380;    // a count or kind outside its range

struct FileError {
    int number = 0;           // 0 when there was no error
    std::string description;  // one sentence, naming the line when there is one
    int line = 0;             // 1-based line of the file; 0 when no line is concerned
    // A save that succeeded short of one step (the folder was not synced):
    // number stays 0, and this says what did not happen.
    std::string warning = {};
    explicit operator bool() const { return number != 0; }
};

struct ReadResult {
    int version10 = 0;  // 1 when the file had the version 1.0 layout; the caller marks the project changed
    FileError error;    // error.number != 0: the read failed (see OnFailure for what p holds then)
};

// What a failed reading may leave in p.
enum class OnFailure {
    KeepProject,     // p stays exactly as it was: a project on screen
    DiscardProject,  // the caller throws p away (a record made for this one
                     // file): the reading goes straight into p, which then
                     // holds what was read before the fault
};

// The units the values of a soil-layer file (section 1) are read in.
enum class LayerUnits {
    Project,  // converted into p.Units, which stays (opening layers into a project)
    File,     // as the file holds them: p.Units becomes the file's unit line
};

// Reads the parts of the file that section names into p, in the layout
// order. All or nothing: on any failure p is left exactly as it was (unless
// the caller chose OnFailure::DiscardProject). Fields the section does not
// name, derived values and results are not touched.
//
// Numbers: leading and trailing blanks ignored; an empty line, one that does
// not start with a number or one with anything but blanks after the number
// ("12a", "2,5", "0x10", "2.5.3") is error 13 naming the line; a line longer
// than 64 KiB is error 321 naming the line. An integer field takes the nearest
// integer (halves to even) and one outside -32768..32767, or a real beyond
// the range of a double, is error 6. Rejected as error 380: LayerCount or a
// measured-point count outside 1..10, Units outside 0..1, an envelope type
// outside 0..5, Gamma100Option outside 0..1, EmFSuctionType, EmOption or
// PTIBand outside 0..2, a flag (Gamma100PTI, IVerBarrier, FVerBarrier,
// CoarseSoil) other than 0 or 1. A file that ends early is error 62, except
// where the coarse-grain block would start: a file ending there (as files
// from before the block did) reads with the correction off in all ten layers
// (CoarseSoil 0, Per10 0, Gs 2.65, WUW 0); one that ends inside the block is
// error 62. Lines may end in CR LF, LF or CR; a UTF-8 byte-order mark
// before the first line is skipped.
//
// A file read as a whole project (section 10) that is a sound soil-layer or
// general-information file is error 321 "the file is a soil-layer file, not
// a project" (or "a project-information file").
//
// With LayerUnits::File a soil-layer file is read as it stands and sets
// p.Units to its unit line. Otherwise a soil-layer file (section 1) whose
// unit line differs from p.Units is converted into p.Units as the unit switch converts (Thickness onto the
// grid, DUW and WUW by the unit-weight factor); p.Units is not changed. A
// value the conversion takes beyond the range of a double is error 6 naming
// its line.
//
// Only the lines of the layout are read: whatever follows it is not, and
// only a layout that needs more than 64 MiB is refused (error 7). The file is
// read twice (first checked against a scratch record, then into p), so that
// no copy of the project is made; with OnFailure::DiscardProject it is read
// once, straight into p.
// A general-information file (sections 0 and 10) sets p.Units and converts
// nothing.
//
// A version 1.0 file reads with its own layout (its first line is the first
// field of the first section present), the coarse-grain correction is set off
// in all ten layers when the section holds the layers, the notice "Opening
// MORVIK Win 1.0 file" goes to sink and the result's version10 is 1.
//
// Error 321 (invalid file format): a first line "MORVIK x.y" of a newer
// version, or a file without the header that fails within its first 12
// lines (not a project file). Text of the file quoted in a description has
// its control characters escaped.
ReadResult ReadProjectFile(const std::string& path, FileSection section, Project& p,
                           MessageSink& sink, OnFailure onFailure = OnFailure::KeepProject,
                           LayerUnits layerUnits = LayerUnits::Project);

// The same reading from a descriptor already open for reading (standard
// input, a pipe), named name in the messages. The bytes are taken into memory
// a block at a time as the layout asks for them, under the limits of a file
// (64 KiB a line, 64 MiB a layout); nothing past the layout is read. fd is
// left open.
ReadResult ReadProjectDescriptor(int fd, const std::string& name, FileSection section, Project& p,
                                 MessageSink& sink, OnFailure onFailure = OnFailure::KeepProject,
                                 LayerUnits layerUnits = LayerUnits::Project);

// The same reading from the bytes of a file already in memory. Errors are
// those of the layout (6, 13, 62, 380).
ReadResult ReadProjectText(const std::string& bytes, FileSection section, Project& p,
                           MessageSink& sink, OnFailure onFailure = OnFailure::KeepProject,
                           LayerUnits layerUnits = LayerUnits::Project);

// Writes the header and the parts that section names, from the current
// contents of p, through SaveFile (model/savefile.h) under rules: by default
// an existing file is replaced (Save, a confirmed Save As); the command line
// passes its --force and its input. CR and LF inside a text are written as
// blanks; a text that Windows-1252 cannot hold makes the whole file UTF-8
// after a byte-order mark, and only bytes that are not UTF-8 become '?'. A
// real within a 15th digit of the largest double is written as
// 1.79769313486231E+308 (with its sign), which reads back. Returns an error
// (number 0 when none): 5 for a section other than 0, 1, 2, 3, 10; 380 or 6
// when p holds a count, kind, flag or number that the reader would refuse
// (nothing is written); else those of SaveFile.
FileError WriteProjectFile(const std::string& path, FileSection section, const Project& p,
                           const SaveRules& rules = {});

// The bytes WriteProjectFile would write, or the refusal of WriteProjectFile
// that concerns p (5, 6, 380) with empty bytes.
struct FileText {
    std::string bytes;
    FileError error;
};
FileText ProjectFileText(const Project& p, FileSection section);

// Text conversions between the file's code page and memory. Bytes 0x80..0x9F
// without a character in Windows-1252 map to the same-numbered control
// character, and back. Invalid UTF-8 and characters outside the code page
// become '?'.
std::string Cp1252ToUtf8(const std::string& bytes);
std::string Utf8ToCp1252(const std::string& text);

}  // namespace morvik
