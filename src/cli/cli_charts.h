// morvik-cli charts [--folder DIR]: which PTI chart tables the chart-lookup
// library has installed, where from, and their source lines.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// folder: the --folder value, null without one. Exit code: 0 listed, 1 a
// table is malformed (it is not used), 2 the folder does not exist or the
// library cannot be loaded.
int RunChartsCommand(const std::string* folder);

}  // namespace morvik
