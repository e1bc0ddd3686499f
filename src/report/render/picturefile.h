// One picture drawn on the report's page interface, written to a file as
// SVG, PNG or PDF, with the report's fonts and pens.
#pragma once

#include <QString>

#include <functional>

#include "report/sections/reportpage.h"

namespace morvik {

// The picture file kinds, by the file's extension (any case).
enum class PictureKind { None, Svg, Png, Pdf };
PictureKind PictureKindOf(const QString& path);

// Writes what draw draws on a page of width x height twips to path: an SVG
// file at 96 units per inch, a PNG image at 150 dots per inch on white, or a
// PDF page of exactly that size. The file is written under a temporary name
// and renamed into place, so a failure leaves nothing under path. Returns an
// empty text, or the error.
QString WritePicture(const QString& path, double width, double height, const QString& fontFamily,
                     const std::function<void(ReportPage&)>& draw);

}  // namespace morvik
