// Feeds arbitrary bytes to the project-file reader. The first byte picks the
// section; the rest is the file. Besides crashes and sanitizer reports it
// checks that whatever the reader accepts, the writer writes and the reader
// reads back to the same bytes, and that a refused file changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/projectfile.h"

using namespace morvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const FileSection kSections[] = {SectionWhole, SectionGeneral, SectionLayers,
                                            SectionSuction, SectionEm};
    FileSection section = kSections[data[0] % 5];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    auto start = std::make_unique<Project>();
    ResetProject(*start, "May 8, 2002", {});
    std::string before = ProjectFileText(*start, SectionWhole).bytes;

    auto p = std::make_unique<Project>(*start);
    MessageSink sink;
    ReadResult r = ReadProjectText(bytes, section, *p, sink);
    if (r.error) {
        if (ProjectFileText(*p, SectionWhole).bytes != before) std::abort();  // not all-or-nothing
        if (!sink.messages.empty()) std::abort();
        return 0;
    }
    if (r.version10 != static_cast<int>(sink.messages.size())) std::abort();

    FileText first = ProjectFileText(*p, section);
    if (first.error) std::abort();  // accepted but not writable
    auto q = std::make_unique<Project>(*p);
    ReadResult again = ReadProjectText(first.bytes, section, *q, sink);
    if (again.error || again.version10 != 0) std::abort();
    if (ProjectFileText(*q, section).bytes != first.bytes) std::abort();
    return 0;
}
