#include "ui/input/diagrampainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>

namespace morvik {

namespace {

constexpr int kBoxFontPixels = 11;        // Arial 8.25 point at 96 dpi
constexpr double kHatchSpacing = 8;       // pixels between hatch lines
const QColor kBandShade(214, 214, 214);   // under the white hatch, so that it shows on white

QColor ColorOf(int16_t code) {
    const DiagramRgb c = DiagramColorRgb(code);
    return QColor(c.r, c.g, c.b);
}

// Whole-pixel coordinates name pixels: a line of odd width is centred on
// the pixel's middle so that it covers exactly that row or column.
QPointF At(const DiagramPoint& p, int width) {
    const double half = width % 2 ? 0.5 : 0.0;
    return QPointF(p.x + half, p.y + half);
}

QFont FontOf(int height) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(height > 0 ? height : kBoxFontPixels);
    return f;
}

// The hatch is geometry in diagram pixels, not a brush pattern: pattern
// brushes are laid out in device pixels, so they would shrink on a high-dpi
// screen and all but vanish on a printer.
void PaintHatch(QPainter& painter, const DiagramBand& b) {
    const QRectF band(b.left, b.top, b.right - b.left, b.bottom - b.top);
    if (band.width() <= 0 || band.height() <= 0) return;
    painter.save();
    painter.fillRect(band, kBandShade);
    painter.setClipRect(band, Qt::IntersectClip);
    painter.setPen(QPen(Qt::white, 1));
    const double h = band.height();
    for (double x = band.left() - h; x <= band.right(); x += kHatchSpacing) {
        painter.drawLine(QPointF(x, band.top()), QPointF(x + h, band.bottom()));
        painter.drawLine(QPointF(x + h, band.top()), QPointF(x, band.bottom()));
    }
    painter.restore();
}

void PaintText(QPainter& painter, const DiagramText& t) {
    painter.setFont(FontOf(t.height));
    const QFontMetricsF fm(painter.font());
    QString text = QString::fromStdString(t.text);
    if (t.maxWidth > 0 && fm.horizontalAdvance(text) > t.maxWidth)
        text = fm.elidedText(text, Qt::ElideRight, t.maxWidth);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    if (t.upwards) {
        painter.save();
        painter.translate(t.x, t.y);
        painter.rotate(-90);
        // Turned, the text's top faces left: x is its left edge, y its centre.
        painter.drawText(QRectF(-w / 2, 0, w, h), Qt::AlignCenter | Qt::TextDontClip, text);
        painter.restore();
        return;
    }
    double left = t.x;
    if (t.align == DiagramAlign::Center) left -= w / 2;
    if (t.align == DiagramAlign::Right) left -= w;
    const double top = t.middle ? t.y - h / 2 : t.y;
    painter.drawText(QRectF(left, top, w, h), Qt::AlignCenter | Qt::TextDontClip, text);
}

}  // namespace

void PaintDiagram(QPainter& painter, const DiagramDescription& d) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (d.hatch) PaintHatch(painter, *d.hatch);
    painter.setBrush(Qt::NoBrush);
    for (const DiagramPolyline& line : d.lines) {
        QPen pen(ColorOf(line.color), line.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        if (line.item == DiagramItem::Curve) {
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        }
        painter.setPen(pen);
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(line.points.size()));
        for (const DiagramPoint& p : line.points) poly.append(At(p, line.width));
        if (line.item == DiagramItem::Curve) {
            // A suction beyond the axis (a preview of inputs that break a
            // rule can reach one) stops at the axis' ends, clear of the depth
            // labels; the line's own width still shows at pF 1.5 and 6.5.
            painter.save();
            painter.setClipRect(QRectF(kDiagramLeft - line.width, -1e4,
                                       kDiagramRight - kDiagramLeft + 2.0 * line.width, 2e4),
                                Qt::IntersectClip);
            painter.drawPolyline(poly);
            painter.restore();
            continue;
        }
        painter.drawPolyline(poly);
    }
    painter.setPen(Qt::black);
    for (const DiagramText& t : d.texts) PaintText(painter, t);
    painter.restore();
}

}  // namespace morvik
