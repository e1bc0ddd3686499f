/*
 * Turns a project's analysis results into pixel positions and paints them as a graph of movement
 * against distance. ComputeMovementGraph settles both scales and the station points without
 * painting; DrawUnderMovement paints from that result and reads nothing more from the project.
 * isSwell must agree with the sign of Ym, or the movement line leaves the plot.
 */
#include "ui/output/movementgraph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "analysis/resulttables.h"
#include "model/numtext.h"
#include "model/units.h"
#include "ui/qtext.h"

namespace morvik {

namespace {

// The titles and labels below use literals tied to these edges: 340 and 130 are the plot's middle,
// 45 and 30 lie just outside it.
constexpr int kLeft = 50, kRight = 630, kTop = 50, kBottom = 210;
constexpr double kPlotWidth = kRight - kLeft;    // 580 px
constexpr double kPlotHeight = kBottom - kTop;  // 160 px

int RoundPx(double v) { return static_cast<int>(RoundToInteger(v)); }

}  // namespace

MovementGraph ComputeMovementGraph(const Project& p, int isSwell)
{
    MovementGraph m;
    // An Em of 8 with a barrier of 2 gives 580 / 6, about 96.7 px per unit. An EmUsed of 0 must
    // not reach the division.
    m.d = p.EmUsed >= 1 ? kPlotWidth / (p.EmUsed - std::max(p.BHorLength, 0.0)) : kPlotWidth;

    // A movement of a whole number of inches keeps that many inches: the
    // quotient may come out a hair above it (7.62 / 2.54).
    double inches = std::fabs(p.Ym[0]) / kCmPerInch;
    // The lower bound of 1 keeps a tiny movement, whose ceiling is 0, from dividing by zero in the
    // next line.
    m.g = p.Ym[0] == 0 ? 1 : std::max(1, static_cast<int>(std::ceil(inches - 1e-9)));
    m.l = kPlotHeight / m.g;

    double base = isSwell ? kBottom : kTop;
    for (int i = 0; i < kStations; ++i) {
        double dist = StationDistance(p, i);
        m.x[i] = RoundPx(kLeft + m.d * dist);
        // Ym keeps its sign, so shrink runs down from the top: -7.716 cm is -3.04 inches, g is 4,
        // l is 40, and y is 172.
        m.y[i] = RoundPx(base - m.l * p.Ym[i] / kCmPerInch);
        m.feet[i] = p.Units == English ? dist : dist / kCmPerFoot;
    }
    return m;
}

void DrawUnderMovement(QPainter& painter, const Project& p, int isSwell, const QFont& ordinaryFont)
{
    const MovementGraph m = ComputeMovementGraph(p, isSwell);
    painter.save();
    painter.fillRect(0, 0, kGraphWidth, kGraphHeight, Qt::white);

    // Titles: the movement axis reads upward, centred on the plot's middle.
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPixelSize(20);
    painter.setFont(title);
    painter.setPen(Qt::black);
    QFontMetrics tm(title);
    const QString ymTitle = QStringLiteral("Ym (inch)");
    int w = tm.horizontalAdvance(ymTitle);
    painter.save();
    // After the turn, text x runs up the screen and text y runs right, so starting half the width
    // below 130 centres the title.
    painter.translate(5, 130 + w / 2);
    painter.rotate(-90);
    painter.drawText(0, tm.ascent(), ymTitle);
    painter.restore();
    const QString distTitle = QStringLiteral("Distance (ft)");
    painter.drawText(340 - tm.horizontalAdvance(distTitle) / 2, 5 + tm.ascent(), distTitle);

    painter.setFont(ordinaryFont);
    QFontMetrics fm(ordinaryFont);
    const QPen grid(QColor(128, 128, 128), 1);

    // Station grid and distance labels.
    for (int i = 0; i < kStations; ++i) {
        painter.setPen(grid);
        painter.drawLine(m.x[i], kTop, m.x[i], kBottom);
        painter.setPen(Qt::black);
        QString t = Q(FormatNumber(m.feet[i], "0.0"));
        painter.drawText(m.x[i] - fm.horizontalAdvance(t) / 2, 30 + fm.ascent(), t);
    }

    // Movement scale: swell counts up from the bottom, shrink down from the top.
    for (int k = 0; k <= m.g; ++k) {
        QString t = Q(FormatNumber(isSwell ? k : -k, "0.0"));
        double yk = isSwell ? kBottom - m.l * k : kTop + m.l * k;
        painter.drawText(45 - fm.horizontalAdvance(t), RoundPx(yk - fm.height() / 2.0) + fm.ascent(), t);
    }
    painter.setPen(grid);
    for (int j = 0; j <= 2 * m.g; ++j) {
        int yj = RoundPx(kTop + (m.l / 2) * j);
        painter.drawLine(kLeft, yj, kRight, yj);
    }

    // The movement line.
    QPolygon line;
    for (int i = 0; i < kStations; ++i) line << QPoint(m.x[i], m.y[i]);
    painter.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    painter.restore();
}

}  // namespace morvik
