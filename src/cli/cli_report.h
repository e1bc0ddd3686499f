// morvik-cli report FILE... [--out OUT.pdf] [--default | --entire |
// --sections LIST] [--font NAME]: analyses each project as analyze does and
// writes its printed report as a PDF file, without a display or a printer.
#pragma once

#include <string>
#include <vector>

namespace morvik {

// args: the arguments after "report". Each FILE's report goes to OUT (only
// with one FILE) or to the project's name with ".pdf" beside it. Sections:
// --default (the default-report flags of the settings; the default),
// --entire, or --sections LIST in the section numbering 1..7 ("1,2,5").
// Exit code: 0 every report written; 1 an input rule failed or an analysis
// stopped in some file (no PDF for it); 2 usage error, or a file that cannot
// be read or written.
int RunReportCommand(const std::vector<std::string>& args);

}  // namespace morvik
