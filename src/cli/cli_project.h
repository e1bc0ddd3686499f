// morvik-cli show / new / resave: reading, listing and writing project files.
#pragma once

#include <string>
#include <vector>

#include "model/project.h"

namespace morvik {

// show FILE...: every input of each project (.mvk), general-information
// (.mv0) or soil-layer (.mv1) file, section by section with units.
// Exit code: 0 all listed, 2 usage error or a file that cannot be read.
int RunShowCommand(const std::vector<std::string>& args);

// new [--force] OUT: a new project dated today with empty general
// information. An existing OUT is replaced only with --force.
// Exit code: 0 written, 2 usage or file error.
int RunNewCommand(const std::vector<std::string>& args);

// resave IN OUT: reads IN and writes it again to OUT in the current layout
// (the kind of file follows IN's extension). Exit code: 0 written, 2 usage or
// file error.
int RunResaveCommand(const std::vector<std::string>& args);

// The section a file holds, by its extension: .mv0 general information,
// .mv1 soil layers, anything else a whole project.
FileSection SectionOfPath(const std::string& path);

}  // namespace morvik
