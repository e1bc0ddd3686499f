// Measured suction points driven as a user drives them: the edit box over
// the current cell, the editing cycle, the pop-up commands and their limits.
#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "inputscreen_fixture.h"

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::RecordedHooks;

namespace {

const char* const kX[2] = {"I", "F"};

QByteArray Name(const char* a, int side, const char* b) { return QByteArray(a) + kX[side] + b; }

// A shown screen on "Suction at Edge of Slab" with both envelopes measured
// and the given points on both sides (depth, suction pairs).
struct PointScreen {
    InputScreen s;
    RecordedHooks hooks;

    explicit PointScreen(std::vector<std::pair<double, double>> points)
        : s(2, English, [points](Project& p) {
              p.ISuctionType = MeasuredEnvelope;
              p.FSuctionType = MeasuredEnvelope;
              for (MeasuredPoints* m : {&p.IMPoints, &p.FMPoints}) {
                  m->Count = static_cast<int16_t>(points.size());
                  for (size_t i = 0; i < points.size(); ++i) {
                      m->Depth[i] = points[i].first;
                      m->Suction[i] = points[i].second;
                  }
              }
          }) {
        hooks.Install(*s.screen);
    }

    QTableWidget* Grid(int side) const { return s.Get<QTableWidget>(Name("flg", side, "MSuction")); }
    QLineEdit* Editor(int side) const { return s.Box(Name("txt", side, "MSuction")); }
    QAction* Action(int side, const char* what) const {
        auto* a = s.screen->findChild<QAction*>(QString::fromLatin1(Name("mnu", side, what)));
        if (!a) qFatal("no action %s", what);
        return a;
    }
    const MeasuredPoints& Points(int side) const { return side == 0 ? s.project->IMPoints : s.project->FMPoints; }

    QPoint CellCentre(int side, int row, int col) const {
        QTableWidget* t = Grid(side);
        return t->visualRect(t->model()->index(row - 1, col)).center();
    }
    // A click on grid row row (1 = point 0), column col.
    void Click(int side, int row, int col, Qt::MouseButton b = Qt::LeftButton) const {
        QTest::mouseClick(Grid(side)->viewport(), b, {}, CellCentre(side, row, col));
    }
    // The current cell as the user sees it: {grid row, column}.
    QPair<int, int> Current(int side) const {
        return {Grid(side)->currentRow() + 1, Grid(side)->currentColumn()};
    }
    // Opens the grid's pop-up menu with the right button on the edit box
    // (the selected point) and clicks an entry.
    void Command(int side, const char* what) const {
        QLineEdit* editor = Editor(side);
        QTest::mouseClick(editor, Qt::RightButton, {}, editor->rect().center());
        auto* menu = s.Get<QMenu>(Name("mnu", side, "MSuction"));
        QVERIFY(menu->isVisible());
        QAction* a = Action(side, what);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        menu->hide();
    }
    QString CellText(int side, int row, int col) const {
        QTableWidgetItem* cell = Grid(side)->item(row - 1, col);
        return cell ? cell->text() : QString();
    }
    // The editor lies exactly over the current cell, shown and focused with
    // its whole text selected.
    void VerifyEditorOn(int side, int row, int col) const {
        QCOMPARE(Current(side), qMakePair(row, col));
        QLineEdit* box = Editor(side);
        QTableWidget* t = Grid(side);
        const QRect cell = t->visualRect(t->model()->index(row - 1, col));
        QCOMPARE(box->geometry(), cell.translated(t->viewport()->mapTo(box->parentWidget(), QPoint(0, 0))));
        QVERIFY(box->isVisible());
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), box->text());
    }
};

}  // namespace

class TestPoints : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void editBoxLooksAndSitsOverItsCell_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("initial, light green") << 0 << QColor(0xC0, 0xFF, 0xC0);
        QTest::newRow("final, light red") << 1 << QColor(0xFF, 0xC0, 0xC0);
    }
    void editBoxLooksAndSitsOverItsCell() {
        QFETCH(int, side);
        QFETCH(QColor, colour);
        PointScreen w({{0, 4.0}, {3, 3.5}});
        QLineEdit* box = w.Editor(side);
        QCOMPARE(box->palette().color(QPalette::Base), colour);
        QVERIFY(!box->hasFrame());
        QCOMPARE(box->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QTableWidget* t = w.Grid(side);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("Point"));
        QCOMPARE(t->horizontalHeaderItem(2)->text(), QStringLiteral("Suction"));
        QCOMPARE(t->columnWidth(0), 33);  // 500 twips
        QCOMPARE(t->columnWidth(1), 67);  // 1000 twips
        QCOMPARE(w.CellText(side, 2, 0), QStringLiteral("2"));
        QCOMPARE(w.CellText(side, 2, 1), QStringLiteral("3"));
        QCOMPARE(w.CellText(side, 2, 2), QStringLiteral("3.5"));
        // A fresh fill puts the editor on the surface point's suction.
        QCOMPARE(w.Current(side), qMakePair(1, 2));
        QCOMPARE(box->text(), QStringLiteral("4"));
        w.Click(side, 2, 1);
        w.VerifyEditorOn(side, 2, 1);
        QCOMPARE(box->text(), QStringLiteral("3"));
        QCOMPARE(w.s.screen->SelectedPoint(side), 1);
        // The point numbers are not edited: the editor stays.
        w.Click(side, 2, 0);
        w.VerifyEditorOn(side, 2, 1);
    }

    void surfaceDepthCellMovesTheEditorToItsSuction() {
        for (int side : {0, 1}) {
            PointScreen w({{0, 4.2}, {3, 3.5}});
            w.Click(side, 2, 2);
            w.Click(side, 1, 1);
            w.VerifyEditorOn(side, 1, 2);
            QCOMPARE(w.Editor(side)->text(), QStringLiteral("4.2"));
            QCOMPARE(w.s.screen->SelectedPoint(side), 0);
            QVERIFY(w.Action(side, "AddPoint")->isEnabled());
            QVERIFY(!w.Action(side, "DelPoint")->isEnabled());
            QVERIFY(!w.Action(side, "AddPointBefore")->isEnabled());
        }
    }

    void typedValuesAreStoredAtOnce_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<double>("stored");
        QTest::newRow("second decimal point: the number before it") << 0 << 2 << "2.5.1" << "2.5.1" << "2.5" << 2.5;
        QTest::newRow("letters are not taken") << 1 << 1 << "4a.5" << "4.5" << "4.5" << 4.5;
        QTest::newRow("no sign in a depth") << 0 << 1 << "-6" << "6" << "6" << 6.0;
        QTest::newRow("emptied box stores 0") << 1 << 2 << "" << "" << "0" << 0.0;
    }
    void typedValuesAreStoredAtOnce() {
        QFETCH(int, side);
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, boxText);
        QFETCH(QString, cellText);
        QFETCH(double, stored);
        PointScreen w({{0, 4.0}, {3, 3.5}, {5, 3.2}});
        w.Click(side, 2, col);
        const int marks = w.s.marks;
        QLineEdit* box = w.Editor(side);
        QTest::keyClick(box, Qt::Key_Backspace);  // the whole text is selected
        QTest::keyClicks(box, keys);
        QCOMPARE(box->text(), boxText);
        const MeasuredPoints& m = w.Points(side);
        QCOMPARE(col == 1 ? m.Depth[1] : m.Suction[1], stored);
        QCOMPARE(w.CellText(side, 2, col), cellText);
        QVERIFY(w.s.marks > marks);
        // Leaving the cell keeps the value; the cell shows the number stored.
        w.Click(side, 3, 2);
        QCOMPARE(col == 1 ? m.Depth[1] : m.Suction[1], stored);
        QCOMPARE(w.CellText(side, 2, col), cellText);
        QCOMPARE(m.Count, int16_t(3));
    }

    // An edit only switches the redraw timer on: its interval stays and a
    // running count is not restarted. A click on a grid redraws at once.
    void editSwitchesTheRedrawTimerOn() {
        PointScreen w({{0, 4.0}, {3, 3.5}});
        auto* timer = w.s.screen->findChild<QTimer*>("tmrSuction");
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 2500);
        w.Click(0, 2, 2);
        QTest::keyClicks(w.Editor(0), "3.6");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2500);
        w.Click(0, 2, 1);  // a click on the grid draws and stops the timer
        QVERIFY(!timer->isActive());

        w.s.Type("txtBHorLength", "2");  // the page's other boxes: 1250 ms
        QCOMPARE(timer->interval(), 1250);
        QTest::qWait(400);
        QTest::mouseClick(w.Editor(1), Qt::LeftButton);  // the box, not the grid
        w.Editor(1)->selectAll();
        QTest::keyClicks(w.Editor(1), "3.7");
        QCOMPARE(w.s.project->FMPoints.Suction[0], 3.7);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1250);
        QVERIFY(timer->remainingTime() <= 1250 - 300);
    }

    void addingToTwoPoints() {
        for (int side : {0, 1}) {
            PointScreen w({{0, 4.0}, {3, 3.5}});
            w.Click(side, 2, 2);
            const int marks = w.s.marks;
            w.Command(side, "AddPoint");
            const MeasuredPoints& m = w.Points(side);
            QCOMPARE(m.Count, int16_t(3));
            QCOMPARE(m.Depth[2], 3.0);
            QCOMPARE(m.Suction[2], 3.5);
            QCOMPARE(w.Grid(side)->rowCount(), 3);
            QCOMPARE(w.CellText(side, 3, 0), QStringLiteral("3"));
            QCOMPARE(w.CellText(side, 3, 1), QStringLiteral("3"));
            QCOMPARE(w.CellText(side, 3, 2), QStringLiteral("3.5"));
            w.VerifyEditorOn(side, 3, 1);
            QCOMPARE(w.Editor(side)->text(), QStringLiteral("3"));
            QCOMPARE(w.s.screen->SelectedPoint(side), 2);
            QVERIFY(w.s.marks > marks);
            QVERIFY(w.Action(side, "DelPoint")->isEnabled());
            QVERIFY(w.Action(side, "AddPointBefore")->isEnabled());
            // The new depth is typed over the repeated one.
            QTest::keyClicks(w.Editor(side), "6");
            QCOMPARE(m.Depth[2], 6.0);
            QCOMPARE(w.Points(1 - side).Count, int16_t(2));  // the other profile is untouched
        }
    }

    void deletingTheLastOfThree() {
        for (int side : {0, 1}) {
            PointScreen w({{0, 4.0}, {3, 3.5}, {5, 3.2}});
            w.Click(side, 3, 2);
            const int marks = w.s.marks;
            w.Command(side, "DelPoint");
            const MeasuredPoints& m = w.Points(side);
            QCOMPARE(m.Count, int16_t(2));
            QCOMPARE(w.Grid(side)->rowCount(), 2);
            QCOMPARE(w.s.screen->SelectedPoint(side), 1);
            w.VerifyEditorOn(side, 2, 1);
            QCOMPARE(w.Editor(side)->text(), QStringLiteral("3"));
            QVERIFY(w.s.marks > marks);
            QCOMPARE(m.Depth[2], 5.0);  // the freed slot keeps its values, unused
            // Two points are the least: Delete stays unavailable on every cell.
            QVERIFY(!w.Action(side, "DelPoint")->isEnabled());
            w.Click(side, 2, 2);
            QVERIFY(!w.Action(side, "DelPoint")->isEnabled());
            QVERIFY(w.Action(side, "AddPoint")->isEnabled());
        }
    }

    void deletingAMiddlePointMovesTheRestUp() {
        PointScreen w({{0, 4.0}, {3, 3.5}, {5, 3.2}, {8, 3.0}});
        w.Click(0, 2, 1);
        w.Command(0, "DelPoint");
        const MeasuredPoints& m = w.s.project->IMPoints;
        QCOMPARE(m.Count, int16_t(3));
        QCOMPARE(m.Depth[1], 5.0);
        QCOMPARE(m.Depth[2], 8.0);
        // The point above, the surface point, is edited on its suction.
        w.VerifyEditorOn(0, 1, 2);
        QCOMPARE(w.Editor(0)->text(), QStringLiteral("4"));
        QVERIFY(!w.Action(0, "AddPointBefore")->isEnabled());
    }

    void addingBeforeTheSelectedPoint() {
        PointScreen w({{0, 4.0}, {3, 3.5}, {5, 3.2}});
        w.Click(1, 3, 2);
        w.Command(1, "AddPointBefore");
        const MeasuredPoints& m = w.s.project->FMPoints;
        QCOMPARE(m.Count, int16_t(4));
        const double depths[4] = {0, 3, 5, 5};
        const double suctions[4] = {4.0, 3.5, 3.2, 3.2};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(m.Depth[i], depths[i]);
            QCOMPARE(m.Suction[i], suctions[i]);
            QCOMPARE(w.CellText(1, i + 1, 0), QString::number(i + 1));
            QCOMPARE(w.CellText(1, i + 1, 1), QString::number(depths[i]));
        }
        QCOMPARE(w.Current(1), qMakePair(3, 2));  // the editor stays where it was
        QCOMPARE(w.s.screen->SelectedPoint(1), 2);
        QCOMPARE(w.s.project->IMPoints.Count, int16_t(3));
    }

    void tenPointsAtMost() {
        PointScreen w({{0, 4.0}, {3, 3.5}});
        w.Click(0, 2, 1);
        for (int k = 0; k < 8; ++k) w.Command(0, "AddPoint");
        QCOMPARE(w.s.project->IMPoints.Count, int16_t(10));
        QCOMPARE(w.Grid(0)->rowCount(), 10);
        // Every row is in view, so the editor never leaves its grid.
        QVERIFY(w.Grid(0)->viewport()->rect().contains(w.Grid(0)->visualRect(w.Grid(0)->model()->index(9, 2))));
        for (int row = 1; row <= 10; ++row)
            for (int col : {1, 2}) {
                w.Click(0, row, col);
                QVERIFY2(!w.Action(0, "AddPoint")->isEnabled(), qPrintable(QString::number(row)));
                QVERIFY(!w.Action(0, "AddPointBefore")->isEnabled());
            }
        // A command reached another way changes nothing either.
        w.s.screen->AddPoint(0);
        w.s.screen->AddPointBefore(0);
        QCOMPARE(w.s.project->IMPoints.Count, int16_t(10));
        QVERIFY(w.Action(0, "DelPoint")->isEnabled());
    }

    void surfacePointIsNeitherDeletedNorPreceded_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("initial delete") << 0 << "delete" << "First point may not be deleted";
        QTest::newRow("final delete") << 1 << "delete" << "First point may not be deleted";
        QTest::newRow("initial insert") << 0 << "before" << "Cannot add point before first point";
        QTest::newRow("final insert") << 1 << "before" << "Cannot add point before first point";
    }
    void surfacePointIsNeitherDeletedNorPreceded() {
        QFETCH(int, side);
        QFETCH(QString, command);
        QFETCH(QString, message);
        PointScreen w({{0, 4.0}, {3, 3.5}, {5, 3.2}});
        w.Click(side, 1, 2);
        QVERIFY(!w.Action(side, "DelPoint")->isEnabled());
        QVERIFY(!w.Action(side, "AddPointBefore")->isEnabled());
        const int marks = w.s.marks;
        if (command == "delete")
            w.s.screen->DeletePoint(side);
        else
            w.s.screen->AddPointBefore(side);
        QCOMPARE(w.hooks.boxes.size(), 1);
        QCOMPARE(w.hooks.boxes[0].text, message);
        QCOMPARE(w.hooks.boxes[0].title, QString());
        QCOMPARE(w.hooks.boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(w.Points(side).Count, int16_t(3));
        QCOMPARE(w.s.marks, marks);
    }

    // The right button first selects the point under the mouse (the editor
    // moves there), then opens the menu; the command acts on that point.
    void rightClickSelectsThePoint_data() {
        QTest::addColumn<int>("side");
        QTest::newRow("initial") << 0;
        QTest::newRow("final") << 1;
    }
    void rightClickSelectsThePoint() {
        QFETCH(int, side);
        PointScreen w({{0, 4.0}, {3, 3.5}, {5, 3.2}, {7, 3.0}});
        w.Click(side, 2, 2);
        w.Click(side, 4, 1, Qt::RightButton);
        auto* menu = w.s.Get<QMenu>(Name("mnu", side, "MSuction"));
        QVERIFY(menu->isVisible());
        QCOMPARE(w.Current(side), qMakePair(4, 1));
        QCOMPARE(w.s.screen->SelectedPoint(side), 3);
        QAction* del = w.Action(side, "DelPoint");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(del).center());
        QTRY_VERIFY(!menu->isVisible());
        const MeasuredPoints& m = w.Points(side);
        QCOMPARE(m.Count, int16_t(3));
        QCOMPARE(m.Depth[1], 3.0);  // the point at 7 ft, right-clicked, went
        QCOMPARE(m.Depth[2], 5.0);
    }
};

QTEST_MAIN(TestPoints)
#include "test_points.moc"
