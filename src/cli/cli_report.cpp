#include "cli_report.h"

#include <cstdio>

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

}  // namespace morvik
