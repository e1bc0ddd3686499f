// Reading a project file: the lines, the sections and their fields, the
// partial file given where a project is wanted, and the file on disk.
#include "model/projectfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "model/projectfile_p.h"
#include "model/units.h"

namespace morvik {

namespace filelayout {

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

namespace {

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

}  // namespace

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

}  // namespace filelayout

using namespace filelayout;

namespace {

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
    ReadVersion10Layout(in, section, p, layerUnits, start + bom);
    return true;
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
            ReportVersion10(sink);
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

}  // namespace morvik
