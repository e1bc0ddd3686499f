// One picture drawn on the report's page interface, written to a file as
// SVG, PNG or PDF, with the report's fonts and pens.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "model/projectfile.h"
#include "report/sections/reportpage.h"

namespace morvik {

// The picture file kinds, by the file's extension (any case).
enum class PictureKind { None, Svg, Png, Pdf };
PictureKind PictureKindOf(const QString& path);

// Paints what draw draws on a page of width x height twips as a picture of
// kind into bytes: an SVG file at 96 units per inch, a PNG image at 150 dots
// per inch on white, or a PDF page of exactly that size. Returns an empty
// text, or the error.
QString PaintPicture(PictureKind kind, double width, double height, const QString& fontFamily,
                     const std::function<void(ReportPage&)>& draw, QByteArray& bytes);

// The picture of the kind path's extension names, saved at path by the one
// writer of files (SaveFile, under rules), so a failure leaves nothing under
// path. Returns the error (number 0 when none).
FileError WritePicture(const QString& path, double width, double height, const QString& fontFamily,
                       const std::function<void(ReportPage&)>& draw, const SaveRules& rules = {});

}  // namespace morvik
