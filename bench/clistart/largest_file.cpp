// Writes the largest project the input rules allow (the benchmarks' own) to
// the file its argument names, for timing morvik-cli on it.
#include <cstdio>

#include "../bench_projects.h"
#include "model/projectfile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvik_largest_file OUT.mvk\n");
        return 2;
    }
    const morvik::FileError e = morvik::WriteProjectFile(argv[1], morvik::SectionWhole, *morvik::LargestProject());
    if (e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.description.c_str());
        return 1;
    }
    return 0;
}
