#include "model/projectfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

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

// A project file is a few kilobytes; anything this large is not one.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

bool HasGeneral(FileSection s) { return s == SectionGeneral || s == SectionWhole; }
bool HasLayers(FileSection s) { return s == SectionLayers || s == SectionWhole; }
bool HasSuction(FileSection s) { return s == SectionSuction || s == SectionWhole; }
bool HasEm(FileSection s) { return s == SectionEm || s == SectionWhole; }
bool IsKnownSection(FileSection s)
{
    return s == SectionGeneral || s == SectionLayers || s == SectionSuction || s == SectionEm ||
           s == SectionWhole;
}

std::string LayerName(int i) { return " of layer " + std::to_string(i + 1); }
std::string PointName(const char* profile, int i)
{
    return std::string(" of ") + profile + " measured point " + std::to_string(i + 1);
}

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

// ------------------------------------------------------------------ reading

struct ReadFailure {
    int number;
    std::string description;
    int line;
};

// A line's text as it may be quoted in a message: UTF-8, at most 40 characters.
std::string Quote(const std::string& raw)
{
    std::string shown = raw.size() > 40 ? raw.substr(0, 40) + "..." : raw;
    return "\"" + Cp1252ToUtf8(shown) + "\"";
}

// The file's lines and the reading position. A line ends at CR LF, LF or a
// lone CR; a last line without an end counts as a line.
struct LineReader {
    std::vector<std::string> lines;
    size_t next = 0;

    explicit LineReader(const std::string& bytes)
    {
        size_t start = 0;
        const size_t n = bytes.size();
        for (size_t i = 0; i < n; ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                lines.push_back(bytes.substr(start, i - start));
                if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
        if (start < n) lines.push_back(bytes.substr(start));
    }

    int LineNumber() const { return static_cast<int>(next); }  // of the line just taken

    const std::string& Take(const std::string& what)
    {
        if (next >= lines.size()) {
            int line = static_cast<int>(next) + 1;
            throw ReadFailure{kErrInputPastEnd,
                              "Input past end of file: line " + std::to_string(line) +
                                  " should hold " + what + ".",
                              line};
        }
        return lines[next++];
    }

    std::string Text(const std::string& what) { return Cp1252ToUtf8(Take(what)); }

    double NumberOf(const std::string& raw, const std::string& what)
    {
        std::optional<double> v = ReadLeadingNumber(raw);
        if (!v)
            throw ReadFailure{kErrTypeMismatch,
                              "Type mismatch in line " + std::to_string(LineNumber()) + ": " + what +
                                  " must be a number, the line holds " + Quote(raw) + ".",
                              LineNumber()};
        if (!std::isfinite(*v))
            throw ReadFailure{kErrOverflow,
                              "Overflow in line " + std::to_string(LineNumber()) + ": " + what +
                                  " is too large (" + Quote(raw) + ").",
                              LineNumber()};
        return *v;
    }

    double Real(const std::string& what) { return NumberOf(Take(what), what); }

    int16_t IntegerOf(const std::string& raw, const std::string& what, int lo, int hi)
    {
        double v = NumberOf(raw, what);
        long long n = RoundToInteger(v);
        if (n < -32768 || n > 32767)
            throw ReadFailure{kErrOverflow,
                              "Overflow in line " + std::to_string(LineNumber()) + ": " + what +
                                  " is too large for a whole number field (" + Quote(raw) + ").",
                              LineNumber()};
        if (n < lo || n > hi)
            throw ReadFailure{kErrInvalidValue,
                              "Invalid value in line " + std::to_string(LineNumber()) + ": " + what +
                                  " is " + std::to_string(n) + ", outside " + std::to_string(lo) +
                                  ".." + std::to_string(hi) + ".",
                              LineNumber()};
        return static_cast<int16_t>(n);
    }

    int16_t Integer(const std::string& what, int lo = -32768, int hi = 32767)
    {
        return IntegerOf(Take(what), what, lo, hi);
    }

    std::optional<int16_t> OptionalInteger(const std::string& what, int lo, int hi)
    {
        const std::string& raw = Take(what);
        if (raw.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
        return IntegerOf(raw, what, lo, hi);
    }
};

void ReadLayer(LineReader& in, SoilLayer& l, int i, bool oldVersion)
{
    std::string of = LayerName(i);
    l.LayerDesc = in.Text("the description" + of);
    l.Thickness = in.Real("the thickness" + of);
    l.LL = in.Integer("the liquid limit" + of);
    l.PL = in.Integer("the plastic limit" + of);
    l.Per200 = in.Real("the percent passing #200" + of);
    l.Per2mic = in.Real("the percent finer than 2 micron" + of);
    l.DUW = in.Real("the dry unit weight" + of);
    l.Gamma100Option = in.Integer("the gamma option" + of, 0, 1);
    if (l.Gamma100Option == 0) {
        l.Gamma100 = in.Real("the user gamma" + of);
        if (!oldVersion) l.Gamma100PTI = in.Integer("the PTI modification flag" + of);
    }
    l.KoDrying = in.Real("Ko for drying" + of);
    l.KoWetting = in.Real("Ko for wetting" + of);
    l.Ff = in.Real("the fabric factor" + of);
}

void ReadPoints(LineReader& in, MeasuredPoints& m, const char* profile)
{
    m.Count = in.Integer(std::string("the number of ") + profile + " measured points", 1, kMaxMPoints);
    for (int i = 0; i < m.Count; ++i) {
        m.Depth[i] = in.Real("the depth" + PointName(profile, i));
        m.Suction[i] = in.Real("the suction" + PointName(profile, i));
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
    ReadPoints(in, p.IMPoints, "initial");
    p.FSuctionType = in.Integer("the final envelope type", 0, 5);
    p.FDDSuction = in.Real("the final dry-envelope suction");
    p.FDWSuction = in.Real("the final wet-envelope suction");
    p.FTreeSuction = in.Real("the final tree suction");
    p.FTreeDepth = in.Real("the final root depth");
    p.FTreeDist = in.Real("the final tree distance");
    p.FFBSuction = in.Real("the final flower-bed suction");
    p.FFBDepth = in.Real("the final flower-bed wetting depth");
    p.FFBDist = in.Real("the final flower-bed distance");
    ReadPoints(in, p.FMPoints, "final");
    p.BVerDepth = in.Real("the vertical barrier depth");
    p.IVerBarrier = in.Integer("the initial vertical barrier flag");
    p.FVerBarrier = in.Integer("the final vertical barrier flag");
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

// Returns normally also when the file ends inside the block (files written
// before the block existed); the correction is then off in every layer.
void ReadCoarseBlock(LineReader& in, Project& p)
{
    try {
        for (int i = 0; i < p.LayerCount; ++i) {
            SoilLayer& l = p.Layers[i];
            std::string of = LayerName(i);
            l.CoarseSoil = in.Integer("the coarse-grain correction flag" + of);
            if (l.CoarseSoil == 1) {
                l.Per10 = in.Real("the percent passing #10" + of);
                l.Gs = in.Real("the coarse-fraction specific gravity" + of);
                l.WUW = in.Real("the wet total unit weight" + of);
            } else {
                ClearCoarse(l);
            }
        }
    } catch (const ReadFailure& f) {
        if (f.number != kErrInputPastEnd) throw;
        for (SoilLayer& l : p.Layers) {
            l.CoarseSoil = 0;
            ClearCoarse(l);
        }
    }
}

// Reads the layout into p (a working copy). Returns true for a version 1.0 file.
bool ReadLayout(LineReader& in, FileSection section, Project& p)
{
    bool oldVersion = in.lines.empty() || in.lines[0] != kHeader;
    // A version 1.0 file has no header: its first line already belongs to
    // the first section present. An empty file fails on that line.
    if (!oldVersion) in.Take("the header");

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
        if (section == SectionLayers) fileUnits = in.Integer("the unit system of the layers", 0, 1);
        p.LayerCount = in.Integer("the number of layers", 1, kMaxLayers);
        for (int i = 0; i < p.LayerCount; ++i) {
            ReadLayer(in, p.Layers[i], i, oldVersion);
            ConvertLayerUnits(p.Layers[i], fileUnits, p.Units, false);
        }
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
            ReadCoarseBlock(in, p);
            for (int i = 0; i < p.LayerCount; ++i)
                if (p.Layers[i].CoarseSoil == 1) ConvertLayerWUW(p.Layers[i], fileUnits, p.Units);
        }
    }
    return oldVersion;
}

// ------------------------------------------------------------------ writing

struct LineWriter {
    std::string out;
    FileError error;

    void Refuse(int number, const std::string& description)
    {
        if (!error) error = {number, description, 0};
    }
    void Text(const std::string& s)
    {
        std::string line = Utf8ToCp1252(s);
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        out += line;
        out += "\r\n";
    }
    void Real(double v, const std::string& what)
    {
        if (!std::isfinite(v)) Refuse(kErrOverflow, "Overflow: " + what + " is not a finite number.");
        out += FileReal(v);
        out += "\r\n";
    }
    void Integer(long long v) { out += FileInteger(v) + "\r\n"; }
    void Integer(long long v, const std::string& what, int lo, int hi)
    {
        if (v < lo || v > hi)
            Refuse(kErrInvalidValue, "Invalid value: " + what + " is " + std::to_string(v) +
                                         ", outside " + std::to_string(lo) + ".." +
                                         std::to_string(hi) + ".");
        Integer(v);
    }
};

void WriteLayer(LineWriter& w, const SoilLayer& l, int i)
{
    std::string of = LayerName(i);
    w.Text(l.LayerDesc);
    w.Real(l.Thickness, "the thickness" + of);
    w.Integer(l.LL);
    w.Integer(l.PL);
    w.Real(l.Per200, "the percent passing #200" + of);
    w.Real(l.Per2mic, "the percent finer than 2 micron" + of);
    w.Real(l.DUW, "the dry unit weight" + of);
    w.Integer(l.Gamma100Option, "the gamma option" + of, 0, 1);
    if (l.Gamma100Option == 0) {
        w.Real(l.Gamma100, "the user gamma" + of);
        w.Integer(l.Gamma100PTI);
    }
    w.Real(l.KoDrying, "Ko for drying" + of);
    w.Real(l.KoWetting, "Ko for wetting" + of);
    w.Real(l.Ff, "the fabric factor" + of);
}

void WritePoints(LineWriter& w, const MeasuredPoints& m, const char* profile)
{
    w.Integer(m.Count, std::string("the number of ") + profile + " measured points", 1, kMaxMPoints);
    int n = m.Count >= 1 && m.Count <= kMaxMPoints ? m.Count : 0;
    for (int i = 0; i < n; ++i) {
        w.Real(m.Depth[i], "the depth" + PointName(profile, i));
        w.Real(m.Suction[i], "the suction" + PointName(profile, i));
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
        WritePoints(w, p.IMPoints, "initial");
        w.Integer(p.FSuctionType, "the final envelope type", 0, 5);
        w.Real(p.FDDSuction, "the final dry-envelope suction");
        w.Real(p.FDWSuction, "the final wet-envelope suction");
        w.Real(p.FTreeSuction, "the final tree suction");
        w.Real(p.FTreeDepth, "the final root depth");
        w.Real(p.FTreeDist, "the final tree distance");
        w.Real(p.FFBSuction, "the final flower-bed suction");
        w.Real(p.FFBDepth, "the final flower-bed wetting depth");
        w.Real(p.FFBDist, "the final flower-bed distance");
        WritePoints(w, p.FMPoints, "final");
        w.Real(p.BVerDepth, "the vertical barrier depth");
        w.Integer(p.IVerBarrier);
        w.Integer(p.FVerBarrier);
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
            std::string of = LayerName(i);
            w.Integer(l.CoarseSoil);
            if (l.CoarseSoil == 1) {
                w.Real(l.Per10, "the percent passing #10" + of);
                w.Real(l.Gs, "the coarse-fraction specific gravity" + of);
                w.Real(l.WUW, "the wet total unit weight" + of);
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
        return {kErrDiskFull, "Disk full: " + path, 0};
    default:
        return {kErrPathFileAccess, "Path/File access error: " + path + " (" + why + ")", 0};
    }
}

// Reads the whole file; only regular files are read.
FileError ReadWholeFile(const std::string& path, std::string& bytes)
{
    if (path.empty()) return {kErrPathFileAccess, "Path/File access error: no file name given", 0};
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SystemError(errno, path, true);
    struct stat st {};
    FileError result;
    if (::fstat(fd, &st) != 0) {
        result = SystemError(errno, path, true);
    } else if (S_ISDIR(st.st_mode)) {
        result = {kErrPathFileAccess, "Path/File access error: " + path + " is a folder, not a file", 0};
    } else if (!S_ISREG(st.st_mode)) {
        result = {kErrPathFileAccess, "Path/File access error: " + path + " is not a regular file", 0};
    } else if (st.st_size > kMaxFileBytes) {
        result = {kErrOutOfMemory, "Out of memory: " + path + " is far too large for a project file", 0};
    } else {
        bytes.clear();
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = SystemError(errno, path, true);
                break;
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<size_t>(n));
            if (bytes.size() > static_cast<size_t>(kMaxFileBytes)) {
                result = {kErrOutOfMemory, "Out of memory: " + path + " is far too large for a project file", 0};
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes bytes to a temporary file beside path, flushes it and renames it
// over path, so that path holds either its old or its new content.
FileError ReplaceFile(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    if (path.empty()) return {kErrPathFileAccess, "Path/File access error: no file name given", 0};
    fs::path target(path);
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return {kErrPathFileAccess, "Path/File access error: " + path + " is a folder, not a file", 0};
    if (exists && !S_ISREG(st.st_mode))
        return {kErrPathFileAccess, "Path/File access error: " + path + " is not a regular file", 0};

    static std::atomic<unsigned> counter{0};
    fs::path dir = target.parent_path();
    std::string tmpName = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                          "-" + std::to_string(counter++);
    std::string tmp = (dir.empty() ? fs::path(tmpName) : dir / tmpName).string();

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        return SystemError(err == ENOENT ? ENOTDIR : err, path, false);
    }
    // An existing file keeps its permissions.
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return SystemError(err, path, false);
    }
    // Make the rename itself durable; a failure here loses nothing.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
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
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c;
        size_t len;
        if (b < 0x80) {
            c = b;
            len = 1;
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
            out += '?';
            ++i;
            continue;
        }
        bool valid = i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            unsigned char cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (valid && ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                      (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        i += len;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == c) mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

ReadResult ReadProjectText(const std::string& bytes, FileSection section, Project& p,
                           MessageSink& sink)
{
    ReadResult result;
    if (!IsKnownSection(section)) {
        result.error = {kErrInvalidCall, "Invalid procedure call or argument: unknown file section " +
                                             std::to_string(section), 0};
        return result;
    }
    LineReader in(bytes);
    // Read into a copy and keep it only when the whole file has been read.
    auto work = std::make_unique<Project>(p);
    try {
        bool oldVersion = ReadLayout(in, section, *work);
        p = *work;
        if (oldVersion) {
            result.version10 = 1;
            sink.Report(kOldVersionTitle, kOldVersionText, MessageIcon::Information);
        }
    } catch (const ReadFailure& f) {
        result.error = {f.number, f.description, f.line};
    }
    return result;
}

ReadResult ReadProjectFile(const std::string& path, FileSection section, Project& p,
                           MessageSink& sink)
{
    std::string bytes;
    ReadResult result;
    result.error = ReadWholeFile(path, bytes);
    if (result.error) return result;
    return ReadProjectText(bytes, section, p, sink);
}

FileText ProjectFileText(const Project& p, FileSection section)
{
    if (!IsKnownSection(section))
        return {{}, {kErrInvalidCall, "Invalid procedure call or argument: unknown file section " +
                                          std::to_string(section), 0}};
    LineWriter w;
    WriteLayout(w, p, section);
    if (w.error) return {{}, w.error};
    return {std::move(w.out), {}};
}

FileError WriteProjectFile(const std::string& path, FileSection section, const Project& p)
{
    FileText text = ProjectFileText(p, section);
    if (text.error) return text.error;
    return ReplaceFile(path, text.bytes);
}

}  // namespace morvik
