// The report page over QPainter, for any paged device: the system's
// printers (QPrinter), PDF files (QPdfWriter) and the print preview. Twips
// become device pixels at the device's resolution; the origin is the top-left
// corner of the device's printable area.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "model/project.h"
#include "model/projectfile.h"
#include "report/sections/reportframe.h"
#include "report/sections/reportpage.h"

class QIODevice;
class QPainter;
class QPdfWriter;
class QPaintDevice;
class QPagedPaintDevice;

namespace morvik {

inline constexpr double kTwipsPerInch = 1440;

class PainterPage : public ReportPage {
public:
    // painter is active on device. fontFamily is the report font (a family
    // the platform lacks falls back to its match); colour is the printer's
    // colour mode.
    PainterPage(QPainter& painter, QPagedPaintDevice& device, const QString& fontFamily, bool colour);
    // One picture on a device without pages (an image, an SVG file):
    // pageWidth in twips; NewPage only counts.
    PainterPage(QPainter& painter, QPaintDevice& device, double pageWidth, const QString& fontFamily, bool colour);

    void SetFont(double pt, bool bold, bool underline) override;
    double TextWidth(const std::string& text) override;
    double TextHeight(const std::string& text) override;
    void Text(double x, double y, const std::string& text, HAlign h, VAlign v) override;
    void Line(double x1, double y1, double x2, double y2, ReportPen pen) override;
    void Polyline(const std::vector<TwipPoint>& points, ReportPen pen) override;
    bool ColorMode() override { return colour_; }
    double PageWidth() override { return pageWidth_; }
    int PageNumber() override { return page_; }
    void NewPage() override;

private:
    void BeginDrawing();
    // Advance of text in the current font, device pixels; the tables repeat
    // the same few value texts thousands of times, so widths are kept.
    double Advance(const std::string& text, const QString& q);
    void UsePen(ReportPen pen);

    QPainter& painter_;
    QPaintDevice& device_;
    QPagedPaintDevice* paged_ = nullptr;  // null for a single picture
    QFont font_;
    std::unique_ptr<QFontMetricsF> metrics_;
    std::unordered_map<std::string, std::unordered_map<std::string, double>> widths_;  // by font, by text
    std::unordered_map<std::string, double>* fontWidths_ = nullptr;
    bool colour_;
    double scale_;      // device pixels per twip
    double pageWidth_;  // twips
    int page_ = 1;
    bool pendingPage_ = false;
    bool textPen_ = false;  // the painter's pen is the black pen of text
};

// Paints the report's selected sections of p on device, which the caller
// has set up (page size, margins). Counts the page total first (job.PageTotal
// is set). Returns an empty text, or what went wrong.
QString PaintReport(QPagedPaintDevice& device, const Project& p, ReportJob& job, const SectionFlags& sections,
                    const QString& fontFamily, bool colour);

// "" when the report font family is installed, otherwise what the report
// is set in instead: "Arial is not installed; using Liberation Sans".
QString FontSubstituteNote(const QString& family);

// Letter paper, a printable area 0.25 inch inside each edge: the frame's
// centring rule assumes it.
void SetReportPageLayout(QPagedPaintDevice& device);

// Lets write fill the file's bytes and saves them at path by the one writer
// of files (SaveFile, under rules) only when write returns an empty text, so
// a failure leaves nothing under path (and an older file there as it was).
// Returns write's error (as error 75), or the writer's.
FileError WriteFileInPlace(const QString& path, const std::function<QString(QIODevice&)>& write,
                           const SaveRules& rules = {});

// A PDF writer's settings for MORVIK's files: 600 dots per inch, the program
// as the creator.
void SetPdfDefaults(QPdfWriter& writer);

// Writes the report as a PDF file at path through WriteFileInPlace, so that
// a failure leaves nothing under path; in grey when colour is false. Returns
// the error (number 0 when none).
FileError WriteReportPdf(const QString& path, const Project& p, ReportJob& job, const SectionFlags& sections,
                         const QString& fontFamily, const SaveRules& rules = {}, bool colour = true);

}  // namespace morvik
