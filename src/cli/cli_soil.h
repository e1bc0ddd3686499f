// morvik-cli soil FILE [--json]: the mineral zones, every derived layer value
// and the depth grid of the analysis (after the English rebuild) of a project.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// Text, or with asJson one JSON object (with "units"). Exit code: 0
// computed, 1 an input rule or a computation failed (the messages say
// which), 2 a file that cannot be read.
int RunSoilCommand(const std::string& path, bool asJson);

}  // namespace morvik
