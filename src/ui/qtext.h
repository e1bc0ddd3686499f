// The core's text (std::string, UTF-8) as Qt text, for the screens and the
// program's shell.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace morvik {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// A file name's bytes as text, byte for byte: the parts that are UTF-8 read
// as UTF-8, and each byte that is not stands for itself as the lone
// surrogate U+DC00 + byte, which no UTF-8 text decodes to. A plain UTF-8
// name gives the same text as QFile::decodeName.
QString PathText(const QByteArray& bytes);

// The bytes PathText read: the inverse of PathText, and UTF-8 for any other
// text. This is the path the core opens and writes.
QByteArray PathBytes(const QString& path);
inline std::string PathBytesStd(const QString& path) { return PathBytes(path).toStdString(); }

// Whether path holds bytes that are not UTF-8 (stands-in of PathText).
bool PathHasRawBytes(const QString& path);

// The path for showing: each byte that is not UTF-8 shown as U+FFFD.
QString PathShown(const QString& path);

}  // namespace morvik
