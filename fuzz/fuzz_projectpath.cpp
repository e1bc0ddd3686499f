// Feeds arbitrary bytes to the project-file reader through a file on disk:
// the reading a user's file takes (open and checks, the file loaded a block
// at a time, a byte-order mark, the unit line of a soil-layer file read as
// the file holds it, a partial file given for a project). The first byte
// picks the section (byte modulo 5, as fuzz_projectfile), the unit system
// of the project read into ((byte / 5) % 2) and whether the second line is
// padded so that its line end falls at the end of the first block the
// reader loads, one byte before it or after it ((byte / 10) % 4: none, or
// at byte 65534, 65535, 65536). Besides crashes and sanitizer reports it
// checks that
//  - the file reads exactly as the same bytes in memory do (the same error
//    and line, or the same project), whether the project is kept on
//    failure or read once;
//  - a soil-layer file read in its own units sets the project's units to
//    its unit line and, written again, reads back the same in those units.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/projectfile.h"

using namespace morvik;

namespace {

// A new project of the given units with fixed values also in the fields
// ResetProject leaves alone, so that the three records read into are alike
// and a run does not depend on the inputs before it.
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

[[noreturn]] void Fault() { std::abort(); }

// A file of the target's own, named with the extension of its kind.
std::string PathFor(FileSection section)
{
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string d = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvik-fuzz-path-" + std::to_string(::getpid());
        ::mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir + (section == SectionGeneral ? "/in.mv0" : section == SectionLayers ? "/in.mv1" : "/in.mvk");
}

void PutFile(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) Fault();
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) Fault();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

// The bytes with the second line padded so that its end lies at byte at.
std::string Padded(std::string bytes, size_t at)
{
    size_t first = bytes.find_first_of("\r\n");
    if (first == std::string::npos) return bytes;
    first += bytes.compare(first, 2, "\r\n") == 0 ? 2 : 1;
    size_t second = bytes.find_first_of("\r\n", first);
    if (second == std::string::npos) second = bytes.size();
    if (second < at) bytes.insert(second, at - second, 'n');
    return bytes;
}

bool SameError(const FileError& a, const FileError& b)
{
    return a.number == b.number && a.line == b.line && a.description == b.description;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const FileSection kSections[] = {SectionWhole, SectionGeneral, SectionLayers,
                                            SectionSuction, SectionEm};
    const FileSection section = kSections[data[0] % 5];
    const int16_t units = (data[0] / 5) % 2 == 0 ? Metric : English;
    const int pad = (data[0] / 10) % 4;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (pad != 0) bytes = Padded(std::move(bytes), 65533 + static_cast<size_t>(pad));
    const std::string path = PathFor(section);
    PutFile(path, bytes);

    static Project* const inMemory = new Project;
    static Project* const fromFile = new Project;
    static Project* const once = new Project;
    Reset(*inMemory, units);
    Reset(*fromFile, units);
    Reset(*once, units);
    MessageSink s1, s2, s3;
    const ReadResult m = ReadProjectText(bytes, section, *inMemory, s1);
    const ReadResult f = ReadProjectFile(path, section, *fromFile, s2);
    const ReadResult o = ReadProjectFile(path, section, *once, s3, OnFailure::DiscardProject);
    if (!SameError(m.error, f.error) || !SameError(m.error, o.error)) Fault();
    if (m.version10 != f.version10 || s1.messages.size() != s2.messages.size()) Fault();
    const std::string memoryText = ProjectFileText(*inMemory, SectionWhole).bytes;
    if (ProjectFileText(*fromFile, SectionWhole).bytes != memoryText) Fault();
    if (!m.error && ProjectFileText(*once, SectionWhole).bytes != memoryText) Fault();

    if (section == SectionLayers) {
        // Read as the file holds it: the project takes the file's units.
        Reset(*once, units == Metric ? English : Metric);
        MessageSink s4;
        const ReadResult asStored =
            ReadProjectFile(path, SectionLayers, *once, s4, OnFailure::DiscardProject, LayerUnits::File);
        if (asStored.error.number != 0 && asStored.error.number != m.error.number) Fault();
        if (!asStored.error) {
            FileText written = ProjectFileText(*once, SectionLayers);
            if (written.error) Fault();
            Reset(*fromFile, units);
            MessageSink s5;
            const ReadResult back = ReadProjectText(written.bytes, SectionLayers, *fromFile, s5,
                                                    OnFailure::DiscardProject, LayerUnits::File);
            if (back.error || fromFile->Units != once->Units) Fault();
            if (ProjectFileText(*fromFile, SectionLayers).bytes != written.bytes) Fault();
        }
    }
    return 0;
}
