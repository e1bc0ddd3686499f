#include "cli_charts.h"

#include <cstdio>
#include <filesystem>

#include "analysis/lookuplib.h"
#include "cli_common.h"
#include "model/projectfile.h"

namespace morvik {

namespace {

void PrintLines(std::FILE* to, std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    std::fprintf(to, "%s\n", text.c_str());
}

}  // namespace

int RunChartsCommand(const std::string* folder) {
    if (folder != nullptr) {
        std::error_code ec;
        if (folder->empty()) {
            PrintFileRefusal(*folder, "--folder needs a folder name");
            return 2;
        }
        if (!std::filesystem::is_directory(*folder, ec)) {
            const bool exists = std::filesystem::exists(*folder, ec);
            PrintFileError(*folder, {exists ? kErrPathFileAccess : kErrPathNotFound,
                                     exists ? "Path/File access error: not a folder" : "Path not found: no such folder",
                                     0});
            return 2;
        }
    }

    LookupLibrary lib = LoadChartLibrary(LookupFolder());
    if (LookupCheckMessage m = CheckChartLibrary(lib); m.Failed) {
        PrintLines(stderr, m.Title + "\n" + m.Text + "\n" + lib.Error);
        return 2;
    }
    if (lib.DescribeCharts == nullptr || lib.SetChartFolder == nullptr) {
        std::fprintf(stderr, "%s cannot list its chart tables.\n", lib.Path.c_str());
        return 2;
    }
    if (folder != nullptr) lib.SetChartFolder(folder->c_str());
    const std::string text = lib.DescribeCharts();
    std::printf("Chart-lookup library: %s\n%s", lib.Path.c_str(), VisibleText(text, true).c_str());
    return text.find("\n  ERROR") != std::string::npos ? 1 : 0;
}

}  // namespace morvik
