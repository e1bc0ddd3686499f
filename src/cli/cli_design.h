// morvik-cli design FILE... [--csv | --json]: both PTI design cases of each
// project, centre lift and edge lift, with their em and ym.
#pragma once

#include <string>
#include <vector>

namespace morvik {

enum class DesignForm {
    Text,  // a small table of the two cases per file
    Csv,   // a header line, then one line per file
    Json,  // one JSON document (docs/json.md): a file's own, {"files": [...]} for several
};

// Exit code: 0 every project analysed (a counterpart that fails a rule or
// stops is a row of its own and counts as done), 1 the project's own
// analysis failed an input rule or stopped in some file, 2 a file that
// cannot be read.
int RunDesignCommand(const std::vector<std::string>& files, DesignForm form);

}  // namespace morvik
