// morvik-cli analyze FILE... [--json | --csv]: runs the analysis of each
// project file and prints its results.
#pragma once

#include <string>
#include <vector>

namespace morvik {

enum class AnalyzeForm {
    Text,     // the movement summary and the output screen's tables of each file
    Summary,  // the movement summary line of each file
    Json,     // one JSON document (docs/json.md): a file's own, {"files": [...]} for several
    Csv,      // a header line, then one summary line per file
};

// The JSON document of a file holds the head of cli_json.h ("command",
// "file", "project", "units"), the results under their field names with
// "StationDistance", "charts" when a chart table gave a value, and
// "messages"; or "failure" in place of the results. Exit code: 0 every file analysed, 1 an input
// rule failed or an analysis stopped in some file, 2 a file that cannot be
// read.
int RunAnalyzeCommand(const std::vector<std::string>& files, AnalyzeForm form);

}  // namespace morvik
