// morvik-cli charts [--folder DIR]: which PTI chart tables the chart-lookup
// library has installed, where from, and their source lines.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// args: the arguments after "charts". Exit code: 0 listed, 1 a table is
// malformed (it is not used), 2 usage error or the library cannot be loaded.
int RunChartsCommand(const std::vector<std::string>& args);

}  // namespace morvik
