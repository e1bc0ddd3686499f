// Feeds arbitrary bytes to the project-file reader. The first byte picks the
// section (whole project, general information, soil layers, suction, Em) and
// the unit system of the project read into; the rest is the file. Besides
// crashes and sanitizer reports it checks that
//  - a refused file changes nothing and shows no message;
//  - whatever the reader accepts, the writer writes without refusal, and the
//    written file reads back to the same values (the whole project written
//    again gives the same bytes) and again writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/projectfile.h"

using namespace morvik;

namespace {

// The project every input is read into: a new project of the given units
// with fixed values also in the fields ResetProject leaves alone, so that a
// run does not depend on the inputs before it.
void Reset(Project& p, int16_t units)
{
    ResetProject(p, "May 8, 2002", {});
    p.Units = units;
    p.ITreeSuction = p.FTreeSuction = 4.5;
    p.ITreeDepth = p.FTreeDepth = 150;
    p.ITreeDist = p.FTreeDist = 300;
    p.IFBSuction = p.FFBSuction = 2.5;
    p.IFBDepth = p.FFBDepth = 60;
    p.IFBDist = p.FFBDist = 50;
    p.PTIBand.reset();
}

std::string NewProjectText(int16_t units)
{
    auto p = std::make_unique<Project>();
    Reset(*p, units);
    return ProjectFileText(*p, SectionWhole).bytes;
}

[[noreturn]] void Fault() { std::abort(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const FileSection kSections[] = {SectionWhole, SectionGeneral, SectionLayers,
                                            SectionSuction, SectionEm};
    const FileSection section = kSections[data[0] % 5];
    const int16_t units = (data[0] / 5) % 2 == 0 ? Metric : English;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // Allocated once: a project record is large, and a run copies none.
    static Project* const p = new Project;
    static Project* const q = new Project;
    Reset(*p, units);
    // The project before reading, as a file; the same for every input of these units.
    static const std::string kBefore[2] = {NewProjectText(Metric), NewProjectText(English)};
    const std::string& before = kBefore[units];

    MessageSink sink;
    ReadResult r = ReadProjectText(bytes, section, *p, sink);
    if (r.error) {
        if (r.error.description.empty()) Fault();
        if (ProjectFileText(*p, SectionWhole).bytes != before) Fault();  // not all-or-nothing
        if (!sink.messages.empty()) Fault();
        return 0;
    }
    if (r.version10 != static_cast<int>(sink.messages.size())) Fault();

    FileText first = ProjectFileText(*p, section);
    if (first.error) Fault();  // accepted but not writable
    FileText whole = ProjectFileText(*p, SectionWhole);
    if (whole.error) Fault();

    Reset(*q, units);
    MessageSink again;
    ReadResult back = ReadProjectText(first.bytes, section, *q, again);
    if (back.error || back.version10 != 0 || !again.messages.empty()) Fault();
    if (ProjectFileText(*q, SectionWhole).bytes != whole.bytes) Fault();  // values changed
    if (ProjectFileText(*q, section).bytes != first.bytes) Fault();
    return 0;
}
