/*
 * Hands the report command over to the painting module and holds two checks for --out-dir, one on
 * the folder and one on the PDF names that would meet in it.
 */
#include "cli_report.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "cli_common.h"

#include "cli_qtmodule.h"

namespace morvik {

int RunReportCommand(const std::vector<std::string>& args)
{
    // The report is painted by the painting module, loaded only now.
    const CliQtModule& module = LoadCliQtModule();
    if (!module.Ok()) {
        std::fprintf(stderr, "morvik-cli report: the painting module is missing (%s)\n", module.Error.c_str());
        return 2;
    }
    return module.Report(args);
}

std::string ReportNameClash(const std::vector<std::string>& files)
{
    std::map<std::string, std::string> taken;  // PDF name -> the file that gives it
    for (const std::string& f : files) {
        // Only the stem counts: a/x.one and b/x.two both give x.pdf and clash, and so does one
        // file listed twice.
        const std::string name = std::filesystem::path(f).stem().string() + ".pdf";
        const auto [at, fresh] = taken.emplace(name, f);
        if (!fresh)
            return "\"" + at->second + "\" and \"" + f + "\" would both write " + name + " into --out-dir";
    }
    return {};
}

bool CheckReportFolder(const std::string& dir)
{
    // With ec both queries answer false on an error instead of throwing, so a path that cannot be
    // examined ends as not found.
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    const bool exists = std::filesystem::exists(dir, ec);
    PrintFileError(dir, {exists ? kErrPathFileAccess : kErrPathNotFound,
                         exists ? "Path/File access error: not a folder" : "Path not found: no such folder", 0});
    return false;
}

}  // namespace morvik
