/*
 * Turns a drawing callback into the bytes of an SVG, PNG or PDF picture and saves them.
 * WritePicture takes the kind from the path and gives WriteFileInPlace a callback that runs
 * PaintPicture into memory. PaintPicture builds the device for the kind over a buffer, and Paint
 * does what the three share: start the painter, fill white, run the callback, end. Errors travel
 * back as texts, and an empty text means success.
 */
#include "report/render/picturefile.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

#include "report/render/painterpage.h"

namespace morvik {

namespace {

constexpr int kSvgDpi = 96;
constexpr int kPngDpi = 150;

// Paints draw on device with a white background; empty text or the error.
QString Paint(QPaintDevice& device, QPainter& painter, double width, double height, const QString& fontFamily,
              const std::function<void(ReportPage&)>& draw)
{
    if (!painter.begin(&device)) return QStringLiteral("the picture could not be started");
    // The background is filled in device pixels: at 96 dots per inch, 14400 twips become 14400 *
    // 96 / 1440 = 960.
    const double scale = device.logicalDpiX() / kTwipsPerInch;
    painter.fillRect(QRectF(0, 0, width * scale, height * scale), Qt::white);
    // The device is passed as a plain QPaintDevice, so even a PDF gets the single-picture
    // constructor and NewPage only counts.
    PainterPage page(painter, device, width, fontFamily, true);
    draw(page);
    if (!painter.end()) return QStringLiteral("the picture could not be finished");
    return {};
}

}  // namespace

PictureKind PictureKindOf(const QString& path)
{
    // Only the end of the name counts, so "a.svg.png" is a PNG.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return PictureKind::Svg;
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return PictureKind::Png;
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return PictureKind::Pdf;
    return PictureKind::None;
}

QString PaintPicture(PictureKind kind, double width, double height, const QString& fontFamily,
                     const std::function<void(ReportPage&)>& draw, QByteArray& bytes)
{
    if (kind == PictureKind::None) return QStringLiteral("the file name ends in none of .svg, .png and .pdf");
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    QPainter painter;
    if (kind == PictureKind::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setResolution(kSvgDpi);
        const QSize size(static_cast<int>(std::lround(width / kTwipsPerInch * kSvgDpi)),
                         static_cast<int>(std::lround(height / kTwipsPerInch * kSvgDpi)));
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("MORVIK"));
        return Paint(svg, painter, width, height, fontFamily, draw);
    }
    if (kind == PictureKind::Png) {
        QImage image(static_cast<int>(std::lround(width / kTwipsPerInch * kPngDpi)),
                     static_cast<int>(std::lround(height / kTwipsPerInch * kPngDpi)), QImage::Format_RGB32);
        // QImage keeps its resolution per metre: 150 / 0.0254 rounds to 5906. It must be set
        // before Paint, which takes its scale from the device's resolution.
        const int dotsPerMeter = static_cast<int>(std::lround(kPngDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        QString error = Paint(image, painter, width, height, fontFamily, draw);
        // The SVG and PDF devices write to the buffer themselves, but an image holds only pixels,
        // so it is encoded here, once the painter has ended.
        if (error.isEmpty() && !image.save(&file, "PNG")) error = QStringLiteral("the image could not be saved");
        return error;
    }
    QPdfWriter pdf(&file);
    SetPdfDefaults(pdf);
    // Zero margins put the drawing's origin at the corner of the page itself.
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(width / kTwipsPerInch, height / kTwipsPerInch), QPageSize::Inch),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
    return Paint(pdf, painter, width, height, fontFamily, draw);
}

FileError WritePicture(const QString& path, double width, double height, const QString& fontFamily,
                       const std::function<void(ReportPage&)>& draw, const SaveRules& rules)
{
    const PictureKind kind = PictureKindOf(path);
    return WriteFileInPlace(
        path,
        [&](QIODevice& file) {
            // The picture is complete in memory before the file gets a byte. A path with an
            // unknown ending also fails here, through PaintPicture's error.
            QByteArray bytes;
            const QString error = PaintPicture(kind, width, height, fontFamily, draw, bytes);
            if (error.isEmpty()) file.write(bytes);
            return error;
        },
        rules);
}

}  // namespace morvik
