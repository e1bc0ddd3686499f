#include "model/projectfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "model/filetext.h"
#include "model/numtext.h"
#include "model/units.h"

namespace morvik {

namespace {

const char* const kHeader = "MORVIK 1.5";
const char* const kOldVersionTitle = "Opening MORVIK Win 1.0 file";
const char* const kOldVersionText =
    "The file being opened was created in MORVIK Win 1.0.\r"
    "When saved it will be updated to version 1.5 format and\r"
    "cannot be openend in version 1.0.";

// A project file is a few kilobytes; a layout that needs this much of a file
// is not one.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// No line of a project file comes near this; a longer one refuses the file
// before it is loaded whole.
constexpr size_t kMaxLineBytes = 64 * 1024;

// The largest magnitude whose 15-digit form reads back.
constexpr double kLargestFileReal = 1.79769313486231E+308;

bool HasGeneral(FileSection s) { return s == SectionGeneral || s == SectionWhole; }
bool HasLayers(FileSection s) { return s == SectionLayers || s == SectionWhole; }
bool HasSuction(FileSection s) { return s == SectionSuction || s == SectionWhole; }
bool HasEm(FileSection s) { return s == SectionEm || s == SectionWhole; }
bool IsKnownSection(FileSection s)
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
auto OfLayer(int i)
{
    return [i](const char* field) { return What(field, " of layer ", i + 1); };
}

// A measured-point profile's words: "initial" or "final".
struct PointWords {
    const char* count;  // "the number of initial measured points"
    const char* of;     // " of initial measured point "
};
const PointWords kInitialPoints{"the number of initial measured points", " of initial measured point "};
const PointWords kFinalPoints{"the number of final measured points", " of final measured point "};

void ClearCoarse(SoilLayer& l)
{
    l.Per10 = 0;
    l.Gs = 2.65;
    l.WUW = 0;
}

// ---------------------------------------------------------------- code page

// Windows-1252 characters of the bytes 0x80..0x9F; the five bytes without a
// character map to the same-numbered C1 control.
const char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character at text[i] and the length of its UTF-8 form; 0 when the
// bytes there are not a character (a stray byte, an overlong form, a
// surrogate, a value past U+10FFFF).
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& c)
{
    const size_t n = text.size();
    const unsigned char b = static_cast<unsigned char>(text[i]);
    size_t len;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        c = b & 0x1F;
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        c = b & 0x0F;
        len = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
        c = b & 0x07;
        len = 4;
    } else {
        return 0;
    }
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cb = static_cast<unsigned char>(text[i + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// The Windows-1252 byte of a character, if the code page has one.
std::optional<char> Cp1252Of(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == c) return static_cast<char>(0x80 + k);
    return std::nullopt;
}

// ------------------------------------------------------------------ reading

struct ReadFailure {
    int number;
    std::string description;
    int line;
};

FileError SystemError(int err, const std::string& path, bool reading);

// A text line of the file in memory (UTF-8): a line that is UTF-8 (and not
// plain ASCII) as it is, any other as Windows-1252.
std::string TextOfLine(std::string_view raw)
{
    return IsUtf8Text(raw) ? std::string(raw) : Cp1252ToUtf8(std::string(raw));
}

// A line's text as it may be quoted in a message: at most 40 bytes of the
// file, in UTF-8, control characters escaped.
std::string Quote(std::string_view raw)
{
    const std::string_view cut = raw.substr(0, 40);
    std::string shown = IsUtf8Text(raw) ? std::string(cut) : Cp1252ToUtf8(std::string(cut));
    return "\"" + VisibleText(shown) + (raw.size() > 40 ? "...\"" : "\"");
}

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

// One layer group, converted from the file's units into the project's.
void ReadLayer(LineReader& in, SoilLayer& l, int i, bool oldVersion, int16_t fileUnits,
               int16_t units)
{
    const auto of = OfLayer(i);
    l.LayerDesc = in.Text(of("the description"));
    l.Thickness = in.Real(of("the thickness"));
    const int thicknessLine = in.LineNumber();
    l.LL = in.Integer(of("the liquid limit"));
    l.PL = in.Integer(of("the plastic limit"));
    l.Per200 = in.Real(of("the percent passing #200"));
    l.Per2mic = in.Real(of("the percent finer than 2 micron"));
    l.DUW = in.Real(of("the dry unit weight"));
    const int duwLine = in.LineNumber();
    l.Gamma100Option = in.Integer(of("the gamma option"), 0, 1);
    if (l.Gamma100Option == 0) {
        l.Gamma100 = in.Real(of("the user gamma"));
        if (!oldVersion) l.Gamma100PTI = in.Flag(of("the PTI modification flag"));
    }
    l.KoDrying = in.Real(of("Ko for drying"));
    l.KoWetting = in.Real(of("Ko for wetting"));
    l.Ff = in.Real(of("the fabric factor"));
    ConvertLayerUnits(l, fileUnits, units, false);
    LineReader::CheckConverted(l.Thickness, thicknessLine, of("the thickness"));
    LineReader::CheckConverted(l.DUW, duwLine, of("the dry unit weight"));
}

void ReadPoints(LineReader& in, MeasuredPoints& m, const PointWords& words)
{
    m.Count = in.Integer(words.count, 1, kMaxMPoints);
    for (int i = 0; i < m.Count; ++i) {
        m.Depth[i] = in.Real({"the depth", words.of, i + 1});
        m.Suction[i] = in.Real({"the suction", words.of, i + 1});
    }
}

void ReadSuction(LineReader& in, Project& p)
{
    p.EqSuction = in.Real("the constant suction");
    p.DepthEqSuction = in.Real("the depth to constant suction");
    p.ISuctionType = in.Integer("the initial envelope type", 0, 5);
    p.IDDSuction = in.Real("the initial dry-envelope suction");
    p.IDWSuction = in.Real("the initial wet-envelope suction");
    p.ITreeSuction = in.Real("the initial tree suction");
    p.ITreeDepth = in.Real("the initial root depth");
    p.ITreeDist = in.Real("the initial tree distance");
    p.IFBSuction = in.Real("the initial flower-bed suction");
    p.IFBDepth = in.Real("the initial flower-bed wetting depth");
    p.IFBDist = in.Real("the initial flower-bed distance");
    ReadPoints(in, p.IMPoints, kInitialPoints);
    p.FSuctionType = in.Integer("the final envelope type", 0, 5);
    p.FDDSuction = in.Real("the final dry-envelope suction");
    p.FDWSuction = in.Real("the final wet-envelope suction");
    p.FTreeSuction = in.Real("the final tree suction");
    p.FTreeDepth = in.Real("the final root depth");
    p.FTreeDist = in.Real("the final tree distance");
    p.FFBSuction = in.Real("the final flower-bed suction");
    p.FFBDepth = in.Real("the final flower-bed wetting depth");
    p.FFBDist = in.Real("the final flower-bed distance");
    ReadPoints(in, p.FMPoints, kFinalPoints);
    p.BVerDepth = in.Real("the vertical barrier depth");
    p.IVerBarrier = in.Flag("the initial vertical barrier flag");
    p.FVerBarrier = in.Flag("the final vertical barrier flag");
    p.BHorLength = in.Real("the horizontal barrier length");
}

void ReadEm(LineReader& in, Project& p)
{
    p.EmFSuctionType = in.Integer("the suction profile at Em", 0, 2);
    p.EmOption = in.Integer("the Em method", 0, 2);
    p.UserEmCenter = in.Real("the user Em for centre lift");
    p.UserEmEdge = in.Real("the user Em for edge lift");
    p.PTIBand = in.OptionalInteger("the Em band location", 0, 2);
    p.Thornthwaite = in.Real("the Thornthwaite moisture index");
}

// Returns normally also when the file ends where the block would start
// (files written before the block existed); the correction is then off in
// every layer. A file that ends inside the block is damaged: error 62.
void ReadCoarseBlock(LineReader& in, Project& p, int16_t fileUnits)
{
    const int firstLine = in.LineNumber() + 1;
    try {
        for (int i = 0; i < p.LayerCount; ++i) {
            SoilLayer& l = p.Layers[i];
            const auto of = OfLayer(i);
            l.CoarseSoil = in.Flag(of("the coarse-grain correction flag"));
            if (l.CoarseSoil == 1) {
                l.Per10 = in.Real(of("the percent passing #10"));
                l.Gs = in.Real(of("the coarse-fraction specific gravity"));
                l.WUW = in.Real(of("the wet total unit weight"));
                ConvertLayerWUW(l, fileUnits, p.Units);
                LineReader::CheckConverted(l.WUW, in.LineNumber(), of("the wet total unit weight"));
            } else {
                ClearCoarse(l);
            }
        }
    } catch (const ReadFailure& f) {
        if (f.number != kErrInputPastEnd || f.line != firstLine) throw;
        for (SoilLayer& l : p.Layers) {
            l.CoarseSoil = 0;
            ClearCoarse(l);
        }
    }
}

void ReadSections(LineReader& in, FileSection section, Project& p, bool oldVersion, LayerUnits layerUnits);

// Reads the layout into p. Returns true for a version 1.0 file. Of p it uses
// only Units before setting it (the units a soil-layer file is converted
// into); every other field it reads it has set itself.
bool ReadLayout(LineReader& in, FileSection section, Project& p, LayerUnits layerUnits)
{
    // A version 1.0 file has no header: its first line already belongs to
    // the first section present. An empty file fails on that line. A UTF-8
    // byte-order mark before the first line is not part of it.
    const size_t start = in.pos;
    std::optional<std::string_view> first = in.Next();
    const size_t bom = first && first->substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    if (first) first = first->substr(bom);
    bool oldVersion = !first || *first != kHeader;
    if (!oldVersion) {
        ReadSections(in, section, p, false, layerUnits);
        return false;
    }
    if (first) {
        if (std::optional<std::string> newer = NewerVersionOfHeader(std::string(*first)))
            throw ReadFailure{kErrInvalidFileFormat,
                              "Invalid file format: written by a newer version of MORVIK (MORVIK " +
                                  VisibleText(*newer) + "); this is MORVIK 1.5.",
                              1};
    }
    in.pos = in.scanned = start + bom;
    in.taken = 0;
    try {
        ReadSections(in, section, p, true, layerUnits);
    } catch (const ReadFailure& f) {
        // Without the header, a file whose layout fails at once is some other
        // file, not a damaged version 1.0 project.
        const bool layoutFault = f.number == kErrTypeMismatch || f.number == kErrInputPastEnd ||
                                 f.number == kErrInvalidValue || f.number == kErrOverflow;
        if (!layoutFault || f.line < 1 || f.line > kFirstLinesOfProject) throw;
        std::string why = f.description;
        if (!why.empty() && why.back() == '.') why.pop_back();
        throw ReadFailure{kErrInvalidFileFormat,
                          "Invalid file format: not a MORVIK project file (it has no \"" + std::string(kHeader) +
                              "\" first line, and read as a MORVIK Win 1.0 file: " + why + ").",
                          f.line};
    }
    return true;
}

// The sections after the header (if any), in the layout order.
void ReadSections(LineReader& in, FileSection section, Project& p, bool oldVersion, LayerUnits layerUnits)
{
    if (HasGeneral(section)) {
        p.ProjName = in.Text("the project name");
        p.ProjDate = in.Text("the project date");
        p.ProjNum = in.Text("the project number");
        p.ProjEng = in.Text("the project engineer");
        p.ProjGeoRep = in.Text("the geotechnical report author");
        p.ProjGeoNum = in.Text("the geotechnical report number");
        p.ProjGeoDate = in.Text("the geotechnical report date");
        p.Units = in.Integer("the unit system", 0, 1);
    }
    int16_t fileUnits = p.Units;
    if (HasLayers(section)) {
        if (section == SectionLayers) {
            fileUnits = in.Integer("the unit system of the layers", 0, 1);
            if (layerUnits == LayerUnits::File) p.Units = fileUnits;
        }
        p.LayerCount = in.Integer("the number of layers", 1, kMaxLayers);
        for (int i = 0; i < p.LayerCount; ++i)
            ReadLayer(in, p.Layers[i], i, oldVersion, fileUnits, p.Units);
    }
    if (HasSuction(section)) ReadSuction(in, p);
    if (HasEm(section)) ReadEm(in, p);
    if (HasLayers(section)) {
        if (oldVersion) {
            for (SoilLayer& l : p.Layers) {
                l.CoarseSoil = 0;
                ClearCoarse(l);
            }
        } else {
            ReadCoarseBlock(in, p, fileUnits);
        }
    }
}

// A record to read into that nobody keeps, made once per thread (the
// project record is large, and ReadLayout needs only its Units).
Project& ScratchProject()
{
    static thread_local std::unique_ptr<Project> scratch;
    if (!scratch) scratch = std::make_unique<Project>();
    return *scratch;
}

// When a file that fails as a whole project is a partial file, whole and
// sound, says which: the general-information or soil-layer file given where
// a project is wanted. Nothing otherwise.
std::optional<std::string> PartialFileKind(const LineReader& in, const ReadFailure& f)
{
    const bool layoutFault = f.number == kErrTypeMismatch || f.number == kErrInputPastEnd ||
                             f.number == kErrInvalidValue || f.number == kErrOverflow ||
                             f.number == kErrInvalidFileFormat;
    if (!layoutFault) return std::nullopt;
    for (FileSection kind : {SectionLayers, SectionGeneral}) {
        LineReader other;
        other.text = in.file ? std::string_view(in.file->bytes) : in.text;
        other.file = in.file;
        try {
            ScratchProject().Units = English;
            ReadLayout(other, kind, ScratchProject(), LayerUnits::File);
        } catch (const ReadFailure&) {
            continue;
        }
        // The partial layout must take the whole file but blank lines.
        bool whole = true;
        for (std::optional<std::string_view> rest = other.Next(); whole && rest; rest = other.Next())
            whole = rest->find_first_not_of(" \t") == std::string_view::npos;
        if (whole) return kind == SectionLayers ? "soil-layer file" : "project-information file";
    }
    return std::nullopt;
}

// Reads the layout twice: first into a scratch record, which finds any fault
// of the file before p is touched, then into p, which then cannot fail. The
// scratch record is kept from call to call, so a read copies no project. A
// record the caller discards on failure is read once, with no scratch
// record at all.
ReadResult ReadLayoutInto(LineReader& in, FileSection section, Project& p, MessageSink& sink,
                          OnFailure onFailure, LayerUnits layerUnits)
{
    ReadResult result;
    if (!IsKnownSection(section)) {
        result.error = {kErrInvalidCall, "Invalid procedure call or argument: unknown file section " +
                                             std::to_string(section), 0};
        return result;
    }
    try {
        bool oldVersion = false;
        if (onFailure == OnFailure::DiscardProject) {
            oldVersion = ReadLayout(in, section, p, layerUnits);
        } else {
            ScratchProject().Units = p.Units;
            ReadLayout(in, section, ScratchProject(), layerUnits);
            // The first reading loaded every byte the second one looks at.
            LineReader again;
            again.text = in.text;
            oldVersion = ReadLayout(again, section, p, layerUnits);
        }
        if (oldVersion) {
            result.version10 = 1;
            sink.Report(kOldVersionTitle, kOldVersionText, MessageIcon::Information);
        }
    } catch (const ReadFailure& f) {
        result.error = {f.number, f.description, f.line};
        if (section == SectionWhole) {
            try {
                if (std::optional<std::string> kind = PartialFileKind(in, f))
                    result.error = {kErrInvalidFileFormat,
                                    "Invalid file format: the file is a " + *kind + ", not a project.", 0};
            } catch (const ReadFailure&) {
                // Loading more of the file failed: the first error stands.
            }
        }
    }
    return result;
}

// ------------------------------------------------------------------ writing

struct LineWriter {
    std::string out;
    FileError error;
    bool utf8 = false;       // texts in UTF-8
    bool needsUtf8 = false;  // a text that Windows-1252 cannot hold, or whose
                             // Windows-1252 line would read back as UTF-8

    void Refuse(int number, const std::string& description)
    {
        if (!error) error = {number, description, 0};
    }
    void Text(const std::string& s)
    {
        std::string line;
        line.reserve(s.size());
        for (size_t i = 0; i < s.size();) {
            char32_t c = 0;
            const size_t len = DecodeUtf8(s, i, c);
            if (len == 0) {
                line += '?';  // not a character: nothing to keep
                ++i;
                continue;
            }
            if (utf8) {
                line.append(s, i, len);
            } else {
                const std::optional<char> b = Cp1252Of(c);
                needsUtf8 = needsUtf8 || !b;
                line += b.value_or('?');
            }
            i += len;
        }
        if (!utf8) needsUtf8 = needsUtf8 || IsUtf8Text(line);
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        out += line;
        out += "\r\n";
    }
    void Real(double v, const What& what)
    {
        if (!std::isfinite(v)) Refuse(kErrOverflow, "Overflow: " + what.Words() + " is not a finite number.");
        // Rounded to 15 digits, a value this close to the largest double
        // (1.7976931348623157E+308) would read back as an overflow; it is
        // written one step of the 15th digit nearer zero.
        if (std::isfinite(v) && std::fabs(v) > kLargestFileReal)
            out += v < 0 ? "-1.79769313486231E+308 " : " 1.79769313486231E+308 ";
        else
            out += FileReal(v);
        out += "\r\n";
    }
    void Integer(long long v) { out += FileInteger(v) + "\r\n"; }
    void Integer(long long v, const What& what, int lo, int hi)
    {
        if (v < lo || v > hi)
            Refuse(kErrInvalidValue, "Invalid value: " + what.Words() + " is " + std::to_string(v) +
                                         ", outside " + std::to_string(lo) + ".." +
                                         std::to_string(hi) + ".");
        Integer(v);
    }
};

void WriteLayer(LineWriter& w, const SoilLayer& l, int i)
{
    const auto of = OfLayer(i);
    w.Text(l.LayerDesc);
    w.Real(l.Thickness, of("the thickness"));
    w.Integer(l.LL);
    w.Integer(l.PL);
    w.Real(l.Per200, of("the percent passing #200"));
    w.Real(l.Per2mic, of("the percent finer than 2 micron"));
    w.Real(l.DUW, of("the dry unit weight"));
    w.Integer(l.Gamma100Option, of("the gamma option"), 0, 1);
    if (l.Gamma100Option == 0) {
        w.Real(l.Gamma100, of("the user gamma"));
        w.Integer(l.Gamma100PTI, of("the PTI modification flag"), 0, 1);
    }
    w.Real(l.KoDrying, of("Ko for drying"));
    w.Real(l.KoWetting, of("Ko for wetting"));
    w.Real(l.Ff, of("the fabric factor"));
}

void WritePoints(LineWriter& w, const MeasuredPoints& m, const PointWords& words)
{
    w.Integer(m.Count, words.count, 1, kMaxMPoints);
    int n = m.Count >= 1 && m.Count <= kMaxMPoints ? m.Count : 0;
    for (int i = 0; i < n; ++i) {
        w.Real(m.Depth[i], {"the depth", words.of, i + 1});
        w.Real(m.Suction[i], {"the suction", words.of, i + 1});
    }
}

void WriteLayout(LineWriter& w, const Project& p, FileSection section)
{
    w.Text(kHeader);
    if (HasGeneral(section)) {
        for (const std::string* s : {&p.ProjName, &p.ProjDate, &p.ProjNum, &p.ProjEng,
                                     &p.ProjGeoRep, &p.ProjGeoNum, &p.ProjGeoDate})
            w.Text(*s);
        w.Integer(p.Units, "the unit system", 0, 1);
    }
    int layers = p.LayerCount >= 1 && p.LayerCount <= kMaxLayers ? p.LayerCount : 0;
    if (HasLayers(section)) {
        if (section == SectionLayers) w.Integer(p.Units, "the unit system", 0, 1);
        w.Integer(p.LayerCount, "the number of layers", 1, kMaxLayers);
        for (int i = 0; i < layers; ++i) WriteLayer(w, p.Layers[i], i);
    }
    if (HasSuction(section)) {
        w.Real(p.EqSuction, "the constant suction");
        w.Real(p.DepthEqSuction, "the depth to constant suction");
        w.Integer(p.ISuctionType, "the initial envelope type", 0, 5);
        w.Real(p.IDDSuction, "the initial dry-envelope suction");
        w.Real(p.IDWSuction, "the initial wet-envelope suction");
        w.Real(p.ITreeSuction, "the initial tree suction");
        w.Real(p.ITreeDepth, "the initial root depth");
        w.Real(p.ITreeDist, "the initial tree distance");
        w.Real(p.IFBSuction, "the initial flower-bed suction");
        w.Real(p.IFBDepth, "the initial flower-bed wetting depth");
        w.Real(p.IFBDist, "the initial flower-bed distance");
        WritePoints(w, p.IMPoints, kInitialPoints);
        w.Integer(p.FSuctionType, "the final envelope type", 0, 5);
        w.Real(p.FDDSuction, "the final dry-envelope suction");
        w.Real(p.FDWSuction, "the final wet-envelope suction");
        w.Real(p.FTreeSuction, "the final tree suction");
        w.Real(p.FTreeDepth, "the final root depth");
        w.Real(p.FTreeDist, "the final tree distance");
        w.Real(p.FFBSuction, "the final flower-bed suction");
        w.Real(p.FFBDepth, "the final flower-bed wetting depth");
        w.Real(p.FFBDist, "the final flower-bed distance");
        WritePoints(w, p.FMPoints, kFinalPoints);
        w.Real(p.BVerDepth, "the vertical barrier depth");
        w.Integer(p.IVerBarrier, "the initial vertical barrier flag", 0, 1);
        w.Integer(p.FVerBarrier, "the final vertical barrier flag", 0, 1);
        w.Real(p.BHorLength, "the horizontal barrier length");
    }
    if (HasEm(section)) {
        w.Integer(p.EmFSuctionType, "the suction profile at Em", 0, 2);
        w.Integer(p.EmOption, "the Em method", 0, 2);
        w.Real(p.UserEmCenter, "the user Em for centre lift");
        w.Real(p.UserEmEdge, "the user Em for edge lift");
        if (p.PTIBand)
            w.Integer(*p.PTIBand, "the Em band location", 0, 2);
        else
            w.out += "\r\n";
        w.Real(p.Thornthwaite, "the Thornthwaite moisture index");
    }
    if (HasLayers(section)) {
        for (int i = 0; i < layers; ++i) {
            const SoilLayer& l = p.Layers[i];
            const auto of = OfLayer(i);
            w.Integer(l.CoarseSoil, of("the coarse-grain correction flag"), 0, 1);
            if (l.CoarseSoil == 1) {
                w.Real(l.Per10, of("the percent passing #10"));
                w.Real(l.Gs, of("the coarse-fraction specific gravity"));
                w.Real(l.WUW, of("the wet total unit weight"));
            }
        }
    }
}

// ------------------------------------------------------------- file access

FileError SystemError(int err, const std::string& path, bool reading)
{
    std::string why = std::strerror(err);
    switch (err) {
    case ENOENT:
        if (reading) {
            std::filesystem::path parent = std::filesystem::path(path).parent_path();
            std::error_code ec;
            if (parent.empty() || std::filesystem::is_directory(parent, ec))
                return {kErrFileNotFound, "File not found: " + path, 0};
        }
        return {kErrPathNotFound, "Path not found: " + path, 0};
    case ENOTDIR:
        return {kErrPathNotFound, "Path not found: " + path, 0};
    case ENOSPC:
    case EDQUOT:
        return {kErrDiskFull, "Disk full: " + path, 0};
    default:
        return {kErrPathFileAccess, "Path/File access error: " + path + " (" + why + ")", 0};
    }
}

// Opens a regular file for reading; fd is -1 on failure.
FileError OpenForReading(const std::string& path, int& fd)
{
    fd = -1;
    if (path.empty()) return {kErrPathFileAccess, "Path/File access error: no file name given", 0};
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
    int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (f < 0) return SystemError(errno, path, true);
    struct stat st {};
    FileError result;
    if (::fstat(f, &st) != 0)
        result = SystemError(errno, path, true);
    else if (S_ISDIR(st.st_mode))
        result = {kErrPathFileAccess, "Path/File access error: " + path + " is a folder, not a file", 0};
    else if (!S_ISREG(st.st_mode))
        result = {kErrPathFileAccess, "Path/File access error: " + path + " is not a regular file", 0};
    if (result) {
        ::close(f);
        return result;
    }
    fd = f;
    return {};
}

}  // namespace

// ------------------------------------------------------------------ public

std::string Cp1252ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t len = DecodeUtf8(text, i, c);
        i += len == 0 ? 1 : len;
        out += len == 0 ? '?' : Cp1252Of(c).value_or('?');
    }
    return out;
}

ReadResult ReadProjectText(const std::string& bytes, FileSection section, Project& p,
                           MessageSink& sink, OnFailure onFailure, LayerUnits layerUnits)
{
    LineReader in;
    in.text = bytes;
    return ReadLayoutInto(in, section, p, sink, onFailure, layerUnits);
}

ReadResult ReadProjectFile(const std::string& path, FileSection section, Project& p,
                           MessageSink& sink, OnFailure onFailure, LayerUnits layerUnits)
{
    FileBytes file;
    file.path = path;
    ReadResult result;
    result.error = OpenForReading(path, file.fd);
    if (result.error) return result;
    LineReader in;
    in.file = &file;
    result = ReadLayoutInto(in, section, p, sink, onFailure, layerUnits);
    ::close(file.fd);
    return result;
}

ReadResult ReadProjectDescriptor(int fd, const std::string& name, FileSection section, Project& p,
                                 MessageSink& sink, OnFailure onFailure, LayerUnits layerUnits)
{
    FileBytes input;
    input.fd = fd;
    input.path = name;
    LineReader in;
    in.file = &input;
    return ReadLayoutInto(in, section, p, sink, onFailure, layerUnits);
}

FileText ProjectFileText(const Project& p, FileSection section)
{
    if (!IsKnownSection(section))
        return {{}, {kErrInvalidCall, "Invalid procedure call or argument: unknown file section " +
                                          std::to_string(section), 0}};
    LineWriter w;
    WriteLayout(w, p, section);
    if (w.error) return {{}, w.error};
    // A character Windows-1252 has none for ("Ω", "日"), or Windows-1252
    // text that happens to be valid UTF-8 ("Ã©", which would read back as
    // "é"): such a file is written in UTF-8, marked by a byte-order mark,
    // so that every text reads back as written.
    if (w.needsUtf8) {
        LineWriter u;
        u.utf8 = true;
        WriteLayout(u, p, section);
        return {"\xEF\xBB\xBF" + u.out, {}};
    }
    return {std::move(w.out), {}};
}

FileError WriteProjectFile(const std::string& path, FileSection section, const Project& p, const SaveRules& rules)
{
    FileText text = ProjectFileText(p, section);
    if (text.error) return text.error;
    return SaveFile(path, text.bytes, rules);
}

}  // namespace morvik
