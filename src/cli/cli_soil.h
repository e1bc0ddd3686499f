// morvik-cli soil FILE [--json]: the mineral zones, every derived layer value
// and the depth grid of the analysis (after the English rebuild) of a project.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// args: the arguments after "soil". Exit code: 0 computed, 1 an input rule or
// a computation failed (the messages say which), 2 usage or file error.
int RunSoilCommand(const std::vector<std::string>& args);

}  // namespace morvik
