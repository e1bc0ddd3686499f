// The core's text (std::string, UTF-8) as Qt text, for the screens and the
// program's shell.
#pragma once

#include <QString>
#include <string>

namespace morvik {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace morvik
