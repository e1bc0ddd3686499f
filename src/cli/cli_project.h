// morvik-cli show / new / resave: reading, listing and writing project files.
#pragma once

#include <string>
#include <vector>

#include "model/project.h"

namespace morvik {

// show FILE...: every input of each project (.mvk), general-information
// (.mv0) or soil-layer (.mv1) file, section by section with units; asJson:
// one JSON document (docs/json.md) with the inputs under their field names,
// each number in the shortest form that reads back as the same double.
// Exit code: 0 all listed, 2 a file that cannot be read.
int RunShowCommand(const std::vector<std::string>& files, bool asJson);

// new [--force] OUT: a new project dated today with empty general
// information. OUT must name a whole project (not .mv0/.mv1); an existing
// OUT is replaced only with force. Exit code: 0 written, 2 refused or a file
// error.
int RunNewCommand(const std::string& out, bool force);

// resave [--force] IN OUT: reads IN and writes it again to OUT in the
// current layout. OUT must be the same kind of file as IN (by extension); an
// existing OUT is replaced only with force. Exit code: 0 written, 2 refused
// or a file error.
int RunResaveCommand(const std::string& in, const std::string& out, bool force);

// The section a file holds, by its extension: .mv0 general information,
// .mv1 soil layers, anything else a whole project.
FileSection SectionOfPath(const std::string& path);

}  // namespace morvik
