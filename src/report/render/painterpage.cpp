/*
 * Draws the report with QPainter on printers, previews and PDF files, and saves the PDF.
 * PaintReport opens a painter on the device, wraps it in a PainterPage and lets PrintReport draw
 * through that; WriteReportPdf runs the same path on a PDF writer in memory, whose bytes
 * WriteFileInPlace then saves. Positions arrive in twips and are multiplied by scale_ to give
 * device units. Between calls the page remembers the current font with its metrics, whether the
 * text pen is set and whether a page break is still due.
 */
#include "report/render/painterpage.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QBuffer>
#include <QFile>

namespace morvik {

namespace {

// Pen widths are given in pixels of a 600 dpi printer; on other devices they
// keep the same thickness on paper.
constexpr double kTwipsPerPenPixel = kTwipsPerInch / 600;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Takes the page width from the device in points, 20 twips each: a Letter page of 612 points is
// 12240 twips wide.
PainterPage::PainterPage(QPainter& painter, QPagedPaintDevice& device, const QString& fontFamily, bool colour)
    : PainterPage(painter, static_cast<QPaintDevice&>(device), device.pageLayout().fullRectPoints().width() * 20,
                  fontFamily, colour)
{
    paged_ = &device;
}

PainterPage::PainterPage(QPainter& painter, QPaintDevice& device, double pageWidth, const QString& fontFamily,
                         bool colour)
    : painter_(painter), device_(device), font_(fontFamily), colour_(colour), pageWidth_(pageWidth)
{
    // At 600 dpi, 720 twips (half an inch) become 300 device units.
    scale_ = device.logicalDpiY() / kTwipsPerInch;
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    // Creates metrics_ and fontWidths_, which the text methods use without a test.
    SetFont(10, false, false);
}

// Does nothing when the font is already set. Otherwise the metrics are made for this device, and
// fontWidths_ moves to the width table of that size and style.
void PainterPage::SetFont(double pt, bool bold, bool underline)
{
    if (metrics_ && font_.pointSizeF() == pt && font_.bold() == bold && font_.underline() == underline) return;
    font_.setPointSizeF(pt);
    font_.setBold(bold);
    font_.setUnderline(underline);
    painter_.setFont(font_);
    metrics_ = std::make_unique<QFontMetricsF>(font_, &device_);
    fontWidths_ = &widths_[std::to_string(pt) + (bold ? "b" : "") + (underline ? "u" : "")];
}

// Measures a text once per font and returns device units; q must be the same text converted.
double PainterPage::Advance(const std::string& text, const QString& q)
{
    auto [it, added] = fontWidths_->try_emplace(text, 0.0);
    if (added) it->second = metrics_->horizontalAdvance(q);
    return it->second;
}

double PainterPage::TextWidth(const std::string& text) { return Advance(text, Q(text)) / scale_; }

// The line height of the current font, whatever the text.
double PainterPage::TextHeight(const std::string&) { return metrics_->height() / scale_; }

// Carries out a page break left by NewPage. Each drawing method must call it before it draws.
void PainterPage::BeginDrawing()
{
    if (!pendingPage_) return;
    if (paged_ != nullptr) paged_->newPage();
    pendingPage_ = false;
}

void PainterPage::Text(double x, double y, const std::string& text, HAlign h, VAlign v)
{
    // Returns before BeginDrawing, so an empty text does not start a page.
    if (text.empty()) return;
    BeginDrawing();
    const QString t = Q(text);
    double left = x * scale_;
    // With a width of 200 at 1000 device units, right-aligned text starts at 800 and centred text
    // at 900.
    if (h != HAlign::Left) {
        const double w = Advance(text, t);
        left -= h == HAlign::Right ? w : w / 2;
    }
    double top = y * scale_;
    if (v != VAlign::Top) top -= v == VAlign::Bottom ? metrics_->height() : metrics_->height() / 2;
    // Text is black whatever pen a line used last; UsePen clears the flag so that the pen is set
    // again here.
    if (!textPen_) {
        painter_.setPen(QPen(Qt::black));
        textPen_ = true;
    }
    // drawText expects the baseline, so the ascent is added to the top of the line.
    painter_.drawText(QPointF(left, top + metrics_->ascent()), t);
}

void PainterPage::UsePen(ReportPen pen)
{
    QPen p(QColor::fromRgb(pen.rgb));
    // A width of 2 gives 2 units at 600 dpi and 4 at 1200 dpi.
    p.setWidthF(pen.width * kTwipsPerPenPixel * scale_);
    p.setCapStyle(Qt::FlatCap);
    switch (pen.style) {
        case PenStyle::Solid: break;
        case PenStyle::Dash: p.setStyle(Qt::DashLine); break;
        case PenStyle::Dot: p.setStyle(Qt::DotLine); break;
        case PenStyle::DashDot: p.setStyle(Qt::DashDotLine); break;
        case PenStyle::DashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    }
    p.setJoinStyle(Qt::RoundJoin);
    painter_.setPen(p);
    textPen_ = false;
}

void PainterPage::Line(double x1, double y1, double x2, double y2, ReportPen pen)
{
    BeginDrawing();
    UsePen(pen);
    painter_.drawLine(QPointF(x1 * scale_, y1 * scale_), QPointF(x2 * scale_, y2 * scale_));
}

void PainterPage::Polyline(const std::vector<TwipPoint>& points, ReportPen pen)
{
    BeginDrawing();
    UsePen(pen);
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const TwipPoint& pt : points) poly << QPointF(pt.x * scale_, pt.y * scale_);
    painter_.drawPolyline(poly);
}

void PainterPage::NewPage()
{
    // The device starts its next page only when something is drawn on it,
    // so the job's last section leaves no empty page behind.
    pendingPage_ = true;
    ++page_;
}

QString PaintReport(QPagedPaintDevice& device, const Project& p, ReportJob& job, const SectionFlags& sections,
                    const QString& fontFamily, bool colour)
{
    QPainter painter;
    if (!painter.begin(&device)) return QStringLiteral("The report could not be started on the printer.");
    PainterPage page(painter, device, fontFamily, colour);
    PrintReport(page, p, job, sections);
    // Ended explicitly, because a failure to finish would go unnoticed in the painter's
    // destructor.
    if (!painter.end()) return QStringLiteral("The report could not be finished on the printer.");
    return {};
}

QString FontSubstituteNote(const QString& family)
{
    if (family.isEmpty() || QFontDatabase::hasFamily(family)) return {};
    // QFontInfo names the family that font matching really picked.
    const QString used = QFontInfo(QFont(family)).family();
    return family + QStringLiteral(" is not installed; using ") + used;
}

void SetReportPageLayout(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
}

// Collects the output in memory first, so a failing write function returns its error before
// SaveFile is called.
FileError WriteFileInPlace(const QString& path, const std::function<QString(QIODevice&)>& write,
                           const SaveRules& rules)
{
    // Refused before anything is painted.
    const std::string target = QFile::encodeName(path).toStdString();
    if (FileError e = CheckSaveTarget(target, rules)) return e;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString error = write(buffer);
    buffer.close();
    if (!error.isEmpty()) return {kErrPathFileAccess, error.toStdString(), 0};
    return SaveFile(target, std::string(bytes.constData(), static_cast<size_t>(bytes.size())), rules);
}

void SetPdfDefaults(QPdfWriter& writer)
{
    // At this resolution one pen pixel is exactly one device unit.
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("MORVIK 1.5"));
}

FileError WriteReportPdf(const QString& path, const Project& p, ReportJob& job, const SectionFlags& sections,
                         const QString& fontFamily, const SaveRules& rules, bool colour)
{
    return WriteFileInPlace(path, [&](QIODevice& file) {
        // The writer lives only inside this function, so it has finished with the buffer before
        // the bytes are saved.
        QPdfWriter writer(&file);
        SetPdfDefaults(writer);
        writer.setTitle(Q(p.ProjName));
        SetReportPageLayout(writer);
        return PaintReport(writer, p, job, sections, fontFamily, colour);
    }, rules);
}

}  // namespace morvik
