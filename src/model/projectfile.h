// The project file and its partial files: one line-oriented text layout for
// the whole project (.mvk, section 10), the general information (.mv0,
// section 0) and the soil layers (.mv1, section 1); sections 2 (suction at
// the edge of the slab) and 3 (Em) can be written and read on their own too.
//
// Lines end in CR LF; texts are Windows-1252 in the file and UTF-8 in memory.
// The reader skips a UTF-8 byte-order mark and reads a text line that is
// valid UTF-8 (and not plain ASCII) as UTF-8. The writer writes
// Windows-1252, or UTF-8 after a byte-order mark when a Windows-1252 line
// would read back as other UTF-8 text.
// The first line is "MORVIK 1.5"; a file without it has the version 1.0
// layout (no header, no Gamma100PTI line, no coarse-grain block).
#pragma once

#include <string>

#include "model/messages.h"
#include "model/project.h"

namespace morvik {

// Error numbers, as the original platform numbered them.
constexpr int kErrInvalidCall = 5;       // "Invalid procedure call or argument": unknown section
constexpr int kErrOverflow = 6;          // a number too large for its field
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

// Reads the parts of the file that section names into p, in the layout
// order. All or nothing: on any failure p is left exactly as it was (unless
// the caller chose OnFailure::DiscardProject). Fields the section does not
// name, derived values and results are not touched.
//
// Numbers: leading and trailing blanks ignored, text after the number
// ignored ("12a" reads 12); an empty line or one that does not start with a
// number is error 13 naming the line; an integer field takes the nearest
// integer (halves to even) and one outside -32768..32767, or a real beyond
// the range of a double, is error 6. Rejected as error 380: LayerCount or a
// measured-point count outside 1..10, Units outside 0..1, an envelope type
// outside 0..5, Gamma100Option outside 0..1, EmFSuctionType, EmOption or
// PTIBand outside 0..2, a flag (Gamma100PTI, IVerBarrier, FVerBarrier,
// CoarseSoil) other than 0 or 1. A file that ends early is error 62, except inside
// the coarse-grain block: a file ending there (as files from before the block
// did) reads with the correction off in all ten layers (CoarseSoil 0, Per10 0,
// Gs 2.65, WUW 0). Lines may end in CR LF, LF or CR.
//
// A soil-layer file (section 1) whose unit line differs from p.Units is
// converted into p.Units as the unit switch converts (Thickness onto the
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
                           MessageSink& sink, OnFailure onFailure = OnFailure::KeepProject);

// The same reading from the bytes of a file already in memory. Errors are
// those of the layout (6, 13, 62, 380).
ReadResult ReadProjectText(const std::string& bytes, FileSection section, Project& p,
                           MessageSink& sink, OnFailure onFailure = OnFailure::KeepProject);

// Writes the header and the parts that section names, from the current
// contents of p. A symbolic link at path is followed; the file it leads to
// is replaced. A read-only file there is refused (75) and stays as it was.
// The bytes go to a new file in the same folder (unnamed until complete
// where the file system allows), which takes the old file's permissions and,
// where the process may set them, owner and group, is synced to disk and
// then put in the old file's place in one step; the folder is synced too.
// A failed write leaves the earlier file as it was and no other file behind;
// a write past the file-size limit fails (SIGXFSZ is ignored from the first
// write on). CR and LF inside a text are written as blanks; characters
// outside Windows-1252 as '?'. A real within a 15th digit of the largest
// double is written as 1.79769313486231E+308 (with its sign), which reads
// back. Returns an error (number 0 when none): 5 for a section other than
// 0, 1, 2, 3, 10; 380 or 6 when p holds a count, kind, flag or number that
// the reader would refuse (nothing is written); 76, 75 or 61 when the file
// cannot be made or replaced.
FileError WriteProjectFile(const std::string& path, FileSection section, const Project& p);

// The writer under WriteProjectFile, for any other text the program writes:
// replaces the file at path with bytes so that it holds its old or its whole
// new content (a read-only or non-regular target is refused). Whether an
// existing file may be replaced is the caller's to decide.
FileError ReplaceFile(const std::string& path, const std::string& bytes);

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
