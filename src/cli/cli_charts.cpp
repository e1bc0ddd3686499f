#include "cli_charts.h"

#include <cstdio>

#include "analysis/lookuplib.h"

namespace morvik {

namespace {

void PrintLines(std::FILE* to, std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    std::fprintf(to, "%s\n", text.c_str());
}

}  // namespace

int RunChartsCommand(const std::vector<std::string>& args) {
    std::string folder;
    bool folderGiven = false;
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k] == "--folder" && k + 1 < args.size()) {
            folder = args[++k];
            folderGiven = true;
        } else {
            std::fprintf(stderr, "usage: morvik-cli charts [--folder DIR]\n");
            return 2;
        }
    }
    if (folderGiven && folder.empty()) {
        std::fprintf(stderr, "morvik-cli charts: --folder needs a folder name\n");
        return 2;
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
    if (folderGiven) lib.SetChartFolder(folder.c_str());
    const std::string text = lib.DescribeCharts();
    std::printf("Chart-lookup library: %s\n%s", lib.Path.c_str(), text.c_str());
    return text.find("\n  ERROR") != std::string::npos ? 1 : 0;
}

}  // namespace morvik
