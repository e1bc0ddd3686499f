// morvik-cli report FILE... [--out OUT.pdf] [--default | --entire |
// --sections LIST] [--font NAME]: analyses each project as analyze does and
// writes its printed report as a PDF file, without a display or a printer.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// args: the options, "--", then the files. Each FILE's report goes to OUT
// (only with one FILE), into DIR (--out-dir DIR) under the project file's
// name with ".pdf", or to that name beside the project. Sections:
// --default (the default-report flags of the settings; the default),
// --entire, or --sections LIST in the section numbering 1..7 ("1,2,5").
// Exit code: 0 every report written; 1 an input rule failed or an analysis
// stopped in some file (no PDF for it); 2 usage error, or a file that cannot
// be read or written.
int RunReportCommand(const std::vector<std::string>& args);

// With --out-dir: two project files whose PDFs would take the same name
// there, as a usage reason; empty when every name is its own.
std::string ReportNameClash(const std::vector<std::string>& files);

// The --out-dir folder: it must exist and be a folder. Prints the file
// error and returns false when it is not.
bool CheckReportFolder(const std::string& dir);

}  // namespace morvik
