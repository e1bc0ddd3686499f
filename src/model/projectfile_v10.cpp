// The version 1.0 path of the reader: a file without the "MORVIK 1.5" line
// is read again as version 1.0, whose layer lines lack the PTI flag and whose
// layout ends without the coarse-grain block (see ReadSections), and opening
// one says that saving updates it.
#include "model/projectfile.h"

#include "model/projectfile_p.h"

namespace morvik::filelayout {

namespace {

const char* const kOldVersionTitle = "Opening MORVIK Win 1.0 file";
const char* const kOldVersionText =
    "The file being opened was created in MORVIK Win 1.0.\r"
    "When saved it will be updated to version 1.5 format and\r"
    "cannot be openend in version 1.0.";

}  // namespace

void ReadVersion10Layout(LineReader& in, FileSection section, Project& p, LayerUnits layerUnits, size_t restart)
{
    in.pos = in.scanned = restart;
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
}

void ReportVersion10(MessageSink& sink)
{
    sink.Report(kOldVersionTitle, kOldVersionText, MessageIcon::Information);
}

}  // namespace morvik::filelayout
