// The output screen: labels and tables after a swell and a shrink run, and
// the scales and line of the movement graph.
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <memory>

#include "analysis/resulttables.h"
#include "ui/output/frmoutput.h"
#include "ui/output/movementgraph.h"

using namespace morvik;

namespace {

// Results as an analysis leaves them: eleven evenly spaced stations over
// EmUsed - BHorLength, the movement falling off from the slab edge.
std::unique_ptr<Project> Results(bool swell, int16_t units, double ym0)
{
    auto p = std::make_unique<Project>();
    p->Units = units;
    p->IsSwell = swell ? 1 : 0;
    // In the unit of the run: 5 ft or 150 cm.
    p->EmUsed = units == English ? 5.0 : 150.0;
    p->BHorLength = 0;
    const double span = p->EmUsed - p->BHorLength;
    for (int i = 0; i < kStations; ++i) {
        // For 5 ft, station 0 gets 5, station 5 gets 2.5 and station 10 gets 0. The movement falls
        // in step: with ym0 = 3.3 it is 3.3, 1.65 and 0.
        p->StationX[i] = span - span * i / 10.0;
        p->Ym[i] = ym0 * (10 - i) / 10.0;
    }
    p->LayerCount = 2;
    // The layers differ in liquid limit (55 and 60) and in Gamma100Option (0 and 1), so the gamma
    // table has to print both cases of the option.
    for (int l = 0; l < 2; ++l) {
        SoilLayer& L = p->Layers[l];
        L.LL = int16_t(55 + 5 * l);
        L.PL = 22;
        L.Per200 = 90;
        L.Per2mic = 45;
        L.Gamma100Option = int16_t(l);
        L.Gamma100 = 0.1234 + l * 0.01;
        L.GammaHMean = 0.08;
        L.CoarseFactor = 1;
        L.ZoneChart = 2;
        L.S = -20.5;
    }
    // The index of the last point, not a count: points 0 to 4 make five depths, from 0 to 20.
    p->LastPoint = 4;
    for (int k = 0; k <= 4; ++k) {
        p->PointDepth[k] = 5.0 * k;
        p->EqProfile[k] = 3.8;
        p->IEdgeProfile[k] = 4.5 - 0.1 * k;
        p->FEdgeProfile[k] = 3.0 + 0.1 * k;
        p->DeltaZ[k] = 0.01 * k;
        for (int i = 0; i < kStations; ++i) {
            p->IStationProfiles[k][i] = 4.0 + 0.01 * i;
            p->FStationProfiles[k][i] = 3.5 - 0.01 * i;
        }
    }
    return p;
}

// A label that isn't found gives a text with its name, so the comparison fails and says which one
// is missing, without following a null pointer.
QString LabelText(QWidget& w, const QString& name)
{
    auto* l = w.findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
}

// Finds the table by its object name, such as "rtbOutput(3)". A missing table reads as empty.
QString TableText(QWidget& w, int k)
{
    auto* t = w.findChild<QPlainTextEdit*>(QStringLiteral("rtbOutput(%1)").arg(k));
    return t ? t->toPlainText() : QString();
}

// Limits instead of pure red, so that pixels softened by smoothing at the edge of the line still
// count.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; }

}  // namespace

// Each test makes its own project and calls the screen or the graph functions directly, without
// running an analysis. The project is created before the screen that refers to it and so is
// destroyed after it; the screen reads it again at each FillOutputScreen.
class TestOutput : public QObject {
    Q_OBJECT
private slots:
    void labelsAndTablesFollowTheRun_data()
    {
        QTest::addColumn<bool>("swell");
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("ym0");
        QTest::addColumn<QString>("movement");
        QTest::addColumn<QString>("cm");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("dist5ft");
        QTest::addColumn<QString>("dist5cm");
        QTest::addColumn<QString>("depthHead");
        // 3.3 cm / 2.54 is 1.299, shown as 1.30 in. Station 5 lies halfway along 5 ft, at 2.5 ft
        // or 76.2 cm.
        QTest::newRow("swell, English") << true << int(English) << 3.3 << "Swell" << "3.30 cm" << "1.30 in"
                                        << "2.5 ft" << "76.2 cm" << "\nDepth\n(ft)";
        // -2 / 2.54 is -0.787, shown as -0.79 in with its sign. Halfway along 150 cm is 75.0 cm,
        // or 2.46 ft, which rounds to the same 2.5 ft as in the English row.
        QTest::newRow("shrink, metric") << false << int(Metric) << -2.0 << "Shrink" << "-2.00 cm"
                                        << "-0.79 in" << "2.5 ft" << "75.0 cm" << "\nDepth\n(cm)";
    }
    void labelsAndTablesFollowTheRun()
    {
        QFETCH(bool, swell);
        QFETCH(int, units);
        QFETCH(double, ym0);
        auto p = Results(swell, int16_t(units), ym0);
        FrmOutput out(*p);
        // The caption before any run is shown. SetVolumeChangeHeadings must then replace it with
        // the word for the movement.
        QCOMPARE(LabelText(out, QStringLiteral("lblVolChange")), QStringLiteral("Volume Change :"));

        out.SetVolumeChangeHeadings();
        out.DrawUnderMovement(p->IsSwell);
        out.FillOutputScreen(p->LastPoint);

        // QTEST compares with the named column of the current row.
        QTEST(LabelText(out, QStringLiteral("lblVolChange")), "movement");
        QTEST(LabelText(out, QStringLiteral("lblVolChangeCM")), "cm");
        QTEST(LabelText(out, QStringLiteral("lblVolChangeIN")), "in");
        QFETCH(QString, movement);
        QCOMPARE(LabelText(out, QStringLiteral("lblVCChart(0)")), movement + QStringLiteral(" at Slab Edge"));
        QCOMPARE(LabelText(out, QStringLiteral("lblVCChart(2)")), movement + QStringLiteral(" at Em"));
        QVERIFY(LabelText(out, QStringLiteral("lblVCChart(1)")).contains(movement + " at Distance X from edge of slab"));
        QCOMPARE(LabelText(out, QStringLiteral("lblDist0(0)")), QStringLiteral("0.0 ft"));
        QTEST(LabelText(out, QStringLiteral("lblDist0(5)")), "dist5ft");
        QTEST(LabelText(out, QStringLiteral("lblDist0_cm(5)")), "dist5cm");
        QTEST(LabelText(out, QStringLiteral("lblIDist_cm(5)")), "dist5cm");
        QTEST(LabelText(out, QStringLiteral("lblFDist(5)")), "dist5ft");
        QTEST(LabelText(out, QStringLiteral("lblSP1")), "depthHead");

        // The tables are the core's text, whole.
        QCOMPARE(TableText(out, 0), QString::fromStdString(MovementTable(*p)));
        QCOMPARE(TableText(out, 2), QString::fromStdString(SoilParamsTable(*p)));
        QCOMPARE(TableText(out, 1), QString::fromStdString(GammaDeterminationTable(*p)));
        QCOMPARE(TableText(out, 3), QString::fromStdString(SuctionProfilesTable(*p)));
        QCOMPARE(TableText(out, 4), QString::fromStdString(IStationTable(*p)));
        QCOMPARE(TableText(out, 5), QString::fromStdString(FStationTable(*p)));
        QVERIFY(TableText(out, 1).contains(QStringLiteral("USER INPUT GAMMA 100")));
        // One line break for each of the five points, which ties the length of the table to
        // LastPoint.
        QCOMPARE(TableText(out, 3).count(QLatin1Char('\n')), p->LastPoint + 1);

        // Every table is in Courier New 9 pt.
        for (int k = 0; k < 6; ++k) {
            auto* t = out.findChild<QPlainTextEdit*>(QStringLiteral("rtbOutput(%1)").arg(k));
            QVERIFY(t);
            QCOMPARE(t->font().family(), QStringLiteral("Courier New"));
            QCOMPARE(t->font().pointSize(), 9);
            QVERIFY(t->isReadOnly());
        }
    }

    void chartTablesShownOnlyWhenUsed()
    {
        auto p = Results(true, English, 1);
        FrmOutput out(*p);
        out.resize(900, 600);
        out.show();
        // isVisible() is true only when the parents are shown too, so the window must be open and
        // this tab in front for the later check on the label.
        out.ShowFrame(1);
        auto* charts = out.findChild<QLabel*>(QStringLiteral("lblCharts"));
        auto* lower = out.findChild<QPlainTextEdit*>(QStringLiteral("rtbOutput(1)"));
        QVERIFY(charts && lower);
        out.FillOutputScreen(p->LastPoint);
        QVERIFY(charts->isHidden());
        // The height without chart lines, kept to compare with both later states.
        const int fullHeight = lower->height();

        // One chart with a source note and one without: the note appears in brackets for the
        // first, and the second must show no empty brackets.
        p->ChartsUsed = {{"gamma0_zone2.csv", "/opt/charts", "PTI Fig. 2, digitised", "gamma_0 of layer 2", {}},
                         {"em_pti2.csv", "/opt/charts", "", "Em (PTI 2nd edition)", {}}};
        out.FillOutputScreen(p->LastPoint);
        QVERIFY(charts->isVisible());
        QCOMPARE(charts->text(), QStringLiteral("Chart tables used: gamma_0 of layer 2: /opt/charts/gamma0_zone2.csv "
                                                "(PTI Fig. 2, digitised)\nEm (PTI 2nd edition): /opt/charts/em_pti2.csv"));
        // The lower table gives up room for the two lines and they sit under it, inside the tab.
        QVERIFY(lower->height() < fullHeight);
        QVERIFY(charts->y() >= lower->y() + lower->height());
        QVERIFY(charts->y() + charts->height() <= charts->parentWidget()->height());
        QVERIFY(charts->height() >= 2 * charts->fontMetrics().height());

        p->ChartsUsed.clear();
        out.FillOutputScreen(p->LastPoint);
        QVERIFY(charts->isHidden());
        // Back to exactly the first height, so the table is laid out afresh at each fill and
        // doesn't shrink a little more every time.
        QCOMPARE(lower->height(), fullHeight);
    }

    void tabsInOrder()
    {
        auto p = Results(true, English, 1);
        FrmOutput out(*p);
        const QStringList names = {"Shrink / Swell", "Soil Information", "Suction Profiles",
                                   "Initial Suction Profiles", "Final Suction Profiles", "Design Parameters"};
        QCOMPARE(out.tabs()->count(), 6);
        for (int k = 0; k < 6; ++k) QCOMPARE(out.tabs()->tabText(k), names[k]);
        // ShowFrame counts the tabs from 0, as QTabWidget does.
        out.ShowFrame(3);
        QCOMPARE(out.tabs()->currentIndex(), 3);
        out.ShowFrame(5);
        QCOMPARE(out.tabs()->currentIndex(), 5);
        QCOMPARE(out.windowTitle(), QStringLiteral("Output"));
    }

    void designParametersTab()
    {
        auto p = Results(false, Metric, -2.0);  // own centre lift
        DesignRow& centre = p->Design.Rows[CentreLift];
        // 274.32 cm / 30.48 is 9.00 ft, and -1.6764 cm / 2.54 is -0.66 in. The table shows the
        // movement without its sign, as 0.66 and 1.68.
        centre.Own = true, centre.Envelope = DryEnvelope, centre.Em = 274.32, centre.YmCm = -1.6764;
        DesignRow& edge = p->Design.Rows[EdgeLift];
        // The counterpart row: Own is left unset and the status says its input broke a rule, so it
        // has a note in place of values.
        edge.Envelope = WetEnvelope, edge.Status = DesignStatus::InputFailed;
        edge.Note = "Final wet surface suction must be : 1. less than the constant suction";
        FrmOutput out(*p);
        out.FillOutputScreen(p->LastPoint);
        QTableWidget* t = out.designTable();
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("Centre lift"));
        QCOMPARE(t->item(0, 1)->text(), QString());
        // The row already holds values, but while Computed is false the table must not show them.
        QCOMPARE(t->item(0, 7)->text(), QStringLiteral("not computed"));

        p->Design.Computed = true;
        out.FillOutputScreen(p->LastPoint);
        const QStringList centreCells = {"Centre lift", "9.00", "274.3", "0.66", "1.68", "Default Dry Design Envelope",
                                         "this project", "ok"};
        for (int col = 0; col < 8; ++col) QCOMPARE(t->item(0, col)->text(), centreCells[col]);
        QVERIFY(t->item(0, 1)->font().bold());
        QCOMPARE(t->item(1, 0)->text(), QStringLiteral("Edge lift"));
        QCOMPARE(t->item(1, 1)->text(), QString());  // no values: the counterpart failed a rule
        QCOMPARE(t->item(1, 5)->text(), QStringLiteral("Default Wet Design Envelope"));
        QCOMPARE(t->item(1, 6)->text(), QStringLiteral("counterpart"));
        QCOMPARE(t->item(1, 7)->text(), QStringLiteral("input error"));
        QVERIFY(!t->item(1, 0)->font().bold());
        // Under the table: why the counterpart has no values, then how it was formed.
        const QStringList lines = LabelText(out, QStringLiteral("lblDesign")).split(QLatin1Char('\n'));
        // A note line for the failed row and one on how the rows were formed; the centre row is
        // fine and adds none.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Edge lift: ") + QString::fromStdString(edge.Note));
        QVERIFY(lines[1].startsWith(QStringLiteral("Centre lift: this project's own analysis. Edge lift:")));
    }

    void graphScales_data()
    {
        QTest::addColumn<bool>("swell");
        QTest::addColumn<double>("ym0");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("y0");
        // The scale is never less than 1 inch, so a zero movement leads to no division by zero;
        // the point lies on the baseline at 210.
        QTest::newRow("no movement: 0 to 1 inch") << true << 0.0 << 1 << 210;
        QTest::newRow("2.54 cm: 0 to 1 inch") << true << 2.54 << 1 << 50;
        // Exactly 3 inches must stay on a 3-inch scale and reach the top at 50, not be pushed to 4
        // by rounding.
        QTest::newRow("3 inches exactly") << true << 7.62 << 3 << 50;
        // 2.6 cm is 1.024 in, so the scale goes up to 2 inches at 80 pixels each: 210 - 80 * 1.024
        // is 128.
        QTest::newRow("just over 1 inch") << true << 2.6 << 2 << 128;
        // Shrink: 1.5 in from the top over a 2-inch scale: 50 + 80 * 1.5.
        QTest::newRow("shrink 3.81 cm") << false << -3.81 << 2 << 170;
    }
    void graphScales()
    {
        QFETCH(bool, swell);
        QFETCH(double, ym0);
        auto p = Results(swell, English, ym0);
        const MovementGraph m = ComputeMovementGraph(*p, p->IsSwell);
        QTEST(m.g, "g");
        // The plot is 160 pixels high, from 50 to 210, so l is the number of pixels to an inch.
        QCOMPARE(m.l, 160.0 / m.g);
        QTEST(m.y[0], "y0");
        // Station 10 (Em) has no movement: on the baseline.
        QCOMPARE(m.y[10], swell ? 210 : 50);
        QCOMPARE(m.x[0], 50);
        QCOMPARE(m.x[10], 630);
        // The axis is 580 pixels wide, 58 to a station: 50 + 5 * 58 = 340.
        QCOMPARE(m.x[5], 340);
    }

    void barrierNarrowsTheDistanceAxis()
    {
        auto p = Results(true, English, 2.54);
        p->EmUsed = 6;
        p->BHorLength = 2;  // stations spread over 4 ft
        // The stations are set again because Results() spread them over 5 ft; they must match the
        // 6 - 2 = 4 ft given here.
        for (int i = 0; i < kStations; ++i) p->StationX[i] = 4 - 0.4 * i;
        const MovementGraph m = ComputeMovementGraph(*p, 1);
        // 580 pixels over 4 ft make 145 to a foot. The ends of the axis stay at 50 and 630
        // whatever the distance.
        QCOMPARE(m.d, 145.0);
        QCOMPARE(m.x[0], 50);
        QCOMPARE(m.x[10], 630);
        QCOMPARE(m.feet[10], 4.0);
        // Metric distances are labelled in feet.
        auto q = Results(true, Metric, 2.54);
        // 150 cm is about 4.92 ft.
        QCOMPARE(ComputeMovementGraph(*q, 1).feet[10], 150 / 30.48);
    }

    void drawnGraphShowsTheRedLineAndTheGrid()
    {
        for (bool swell : {true, false}) {
            auto p = Results(swell, English, swell ? 2.54 : -2.54);
            QImage img(kGraphWidth, kGraphHeight, QImage::Format_RGB32);
            // Starts from black, so a white pixel later proves that the drawing clears the canvas
            // itself.
            img.fill(Qt::black);
            QPainter painter(&img);
            DrawUnderMovement(painter, *p, p->IsSwell);
            // Drawing must be finished before the pixels are read.
            painter.end();
            const MovementGraph m = ComputeMovementGraph(*p, p->IsSwell);
            // The line starts at the slab edge 1 inch from the baseline and ends on it.
            QVERIFY2(IsRed(img.pixel((m.x[0] + m.x[1]) / 2, (m.y[0] + m.y[1]) / 2)),
                     swell ? "swell start" : "shrink start");
            // One inch fills a 1-inch scale, so the line starts at the side opposite the baseline:
            // 50 for swell, 210 for shrink.
            QCOMPARE(m.y[0], swell ? 50 : 210);
            QVERIFY(IsRed(img.pixel(m.x[5], m.y[5])));
            // Cleared canvas, and the three half-inch grid lines of a 1-inch scale.
            QCOMPARE(img.pixel(640, 235), QColor(Qt::white).rgb());
            // Half an inch is 80 pixels here, hence 50, 130 and 210. The white pixel at 90,
            // between two of them, shows that there are no finer lines.
            for (int y : {50, 130, 210}) QVERIFY(img.pixel(600, y) != QColor(Qt::white).rgb());
            QCOMPARE(img.pixel(600, 90), QColor(Qt::white).rgb());
        }
    }

    void screenGraphKeepsItsDrawing()
    {
        auto p = Results(true, English, 2.54);
        FrmOutput out(*p);
        // The window is never shown, so the graph must be kept in the canvas's own image and not
        // depend on a paint event.
        out.DrawUnderMovement(1);
        const QImage& img = out.canvas()->image();
        const MovementGraph m = ComputeMovementGraph(*p, 1);
        QVERIFY(IsRed(img.pixel(m.x[5], m.y[5])));
    }
};

// The screen and its fonts need the QApplication that this main() creates.
QTEST_MAIN(TestOutput)
#include "test_output.moc"
