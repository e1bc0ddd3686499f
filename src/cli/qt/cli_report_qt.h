#pragma once

#include <string>
#include <vector>

namespace morvik {

// morvik-cli report, painted here; args and exit codes as RunReportCommand.
int RunReportCommandQt(const std::vector<std::string>& args);

}  // namespace morvik
