// morvik-cli analyze FILE... [--json | --csv]: runs the analysis of each
// project file and prints its results.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// args: the arguments after "analyze". Default output: the movement summary
// and the output screen's tables of each file under short headings. --json:
// one JSON object per file (results under their field names, or "failure" /
// "stopped" / "fileError"). --csv: a header line, then one summary line per
// file. Exit code: 0 every file analysed, 1 an input rule failed or an
// analysis stopped in some file, 2 usage error or a file that cannot be read.
int RunAnalyzeCommand(const std::vector<std::string>& args);

}  // namespace morvik
