// Unit switching as the engineer sees it: values typed in one system, the
// unit option clicked, the converted values read back from the screen.
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

#include "inputscreen_fixture.h"

using namespace morvik;
using morvik::testing::InputScreen;

namespace {

// Page (0-based) of a box of the screen.
int PageOf(const QString& box) {
    // Boxes not named here fall through to page 2, so a row for a box on another page needs its
    // own line.
    if (box == "txtUserEmCenter") return 3;
    if (box == "txtDepth" || box == "txtDUW" || box == "txtWUW") return 1;
    return 2;
}

// The unit options sit on page 0, so that page is brought forward before the click and stays in
// front afterwards. Callers then read the other pages' widgets directly, without showing those
// pages again.
void ClickUnits(InputScreen& s, int units) {
    s.screen->ShowPage(0);
    QTest::mouseClick(s.Get(units == Metric ? "optUnits0" : "optUnits1"), Qt::LeftButton);
}

}  // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. Every run builds
// its own InputScreen, so no project values carry over between rows.
class TestUnitSwitch : public QObject {
    Q_OBJECT
private slots:
    // Test mode points the standard paths at separate test folders, which keeps the user's own
    // settings and data out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One value typed in one system, shown after each click of the options
    // (clicks alternate, starting with the other system).
    void convertedValuesOnScreen_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");  // after the first, second ... click
        // One foot is 30.48 cm, so 25 ft is exactly 762; rounding to the nearest 5 cm would give
        // 760.
        QTest::newRow("25 ft thickness is 762 cm, not 760") << int(English) << "txtDepth" << "25" << QStringList{"762"};
        QTest::newRow("1 ft thickness") << int(English) << "txtDepth" << "1" << QStringList{"30"};
        QTest::newRow("30 cm thickness") << int(Metric) << "txtDepth" << "30" << QStringList{"1"};
        QTest::newRow("100 cm there and back") << int(Metric) << "txtDepth" << "100" << QStringList{"3.3", "100"};
        // The round trip loses precision: 12 / 30.48 = 0.394 shows as 0.4, and 0.4 * 30.48 =
        // 12.192 comes back as 10, the nearest multiple of 5.
        QTest::newRow("12 cm there and back") << int(Metric) << "txtDepth" << "12" << QStringList{"0.4", "10"};
        // Distances keep their decimals, 10 * 30.48 = 304.8, where a depth of 10 ft becomes 305.
        QTest::newRow("distance without rounding") << int(English) << "txtITreeDist" << "10" << QStringList{"304.8"};
        QTest::newRow("negative distance") << int(Metric) << "txtFFBDist" << "-30.48" << QStringList{"-1"};
        QTest::newRow("user Em without rounding") << int(English) << "txtUserEmCenter" << "10" << QStringList{"304.8"};
        // 7 * 30.48 = 213.36, which goes to the nearest 5 cm, 215. In the same way the barrier
        // depth of 2.5 ft, 76.2 cm, becomes 75.
        QTest::newRow("depth to constant suction") << int(English) << "txtDepthEqSuction" << "7" << QStringList{"215"};
        QTest::newRow("root depth") << int(Metric) << "txtITreeDepth" << "152" << QStringList{"5"};
        QTest::newRow("barrier depth") << int(English) << "txtBVerDepth" << "2.5" << QStringList{"75"};
        QTest::newRow("barrier length") << int(Metric) << "txtBHorLength" << "45.72" << QStringList{"1.5"};
    }
    void convertedValuesOnScreen() {
        QFETCH(int, units);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        // The initial side is set to a tree and the final side to a flower bed, matching the
        // txtITree and txtFFB boxes that the rows type into.
        InputScreen s(PageOf(box), static_cast<int16_t>(units), [](Project& p) {
            p.ISuctionType = TreeEnvelope;
            p.FSuctionType = FlowerBedEnvelope;
            p.Layers[0].Thickness = 1;
        });
        s.Type(box.toLatin1(), typed);
        int now = units;
        for (const QString& expected : shown) {
            // Flipping with 1 - now relies on Metric and English being the values 0 and 1; the
            // other tests here switch the same way.
            now = 1 - now;
            ClickUnits(s, now);
            QCOMPARE(s.project->Units, int16_t(now));
            QCOMPARE(s.Box(box.toLatin1())->text(), expected);
            // The first layer's thickness is also shown in the soil grid, row 0 column 1, so a
            // conversion has to refresh the grid as well as the box.
            if (box == "txtDepth") QCOMPARE(s.Get<QTableWidget>("flgSoil")->item(0, 1)->text(), expected);
        }
    }

    void unitWeights_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("converted");
        QTest::newRow("120 lb/ft^3") << int(English) << "120" << 120 * 0.15708746401362;
        // Metric to English divides by the same factor: 17 / 0.157087 is about 108.22.
        QTest::newRow("17 kN/m^3") << int(Metric) << "17" << 17 / 0.15708746401362;
    }
    void unitWeights() {
        QFETCH(int, units);
        QFETCH(QString, typed);
        QFETCH(double, converted);
        InputScreen s(1, static_cast<int16_t>(units), [](Project& p) { p.Layers[0].CoarseSoil = 1; });
        s.Type("txtDUW", typed);
        s.Type("txtWUW", typed);
        ClickUnits(s, 1 - units);
        for (const char* name : {"txtDUW", "txtWUW"}) {
            // The tolerance applies to the number parsed back from the text, so the box must show
            // nearly full precision; six significant digits would fail.
            QVERIFY2(std::abs(s.Box(name)->text().toDouble() - converted) < 1e-9, name);
            // The long converted number shows its first digits, not its tail.
            QVERIFY(s.Box(name)->text().size() > 10);
            // A line edit scrolls to keep its cursor in view, and setting text leaves the cursor
            // at the end, so it has to be moved back to 0.
            QCOMPARE(s.Box(name)->cursorPosition(), 0);
        }
        QVERIFY(std::abs(s.project->Layers[0].DUW - converted) < 1e-9);
        QVERIFY(std::abs(s.project->Layers[0].WUW - converted) < 1e-9);
        // Checks the factor against a separately written result: 120 lb/ft^3 is 18.8505 kN/m^3 to
        // four decimals.
        if (units == English) QVERIFY(std::abs(s.project->Layers[0].DUW - 18.8505) < 5e-5);
    }

    // Every layer's thickness in the grid, the measured-point depths in both
    // grids, and the editor when it is on a depth cell.
    void gridsAndPointEditor_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<QStringList>("thicknesses");
        QTest::addColumn<QStringList>("depths");
        QTest::newRow("English to metric") << int(English) << QStringList{"762", "30"} << QStringList{"0", "75", "305"};
        // The same stored numbers are read as centimetres here: 25 / 30.48 = 0.82 gives 0.8, and 1
        // / 30.48 = 0.03 rounds away to 0. The depths 2.5 and 10 give 0.1 and 0.3.
        QTest::newRow("metric to English") << int(Metric) << QStringList{"0.8", "0"} << QStringList{"0", "0.1", "0.3"};
    }
    void gridsAndPointEditor() {
        QFETCH(int, units);
        QFETCH(QStringList, thicknesses);
        QFETCH(QStringList, depths);
        InputScreen s(2, static_cast<int16_t>(units), [](Project& p) {
            p.LayerCount = 2;
            p.Layers[0].Thickness = 25;
            p.Layers[1].Thickness = 1;
            p.ISuctionType = MeasuredEnvelope;
            p.FSuctionType = MeasuredEnvelope;
            for (MeasuredPoints* m : {&p.IMPoints, &p.FMPoints}) {
                m->Count = 3;
                const double d[3] = {0, 2.5, 10};
                for (int i = 0; i < 3; ++i) {
                    m->Depth[i] = d[i];
                    // Suctions run 4, 3.9, 3.8 and are not lengths, so they must read the same
                    // after the switch.
                    m->Suction[i] = 4 - 0.1 * i;
                }
            }
        });
        // The initial editor on the second point's depth, the final one on a suction.
        auto* grid = s.Get<QTableWidget>("flgIMSuction");
        // Row 1, column 1 is the second point's depth; the click moves the editor there, and the
        // next check confirms it before the units change.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        QCOMPARE(s.Box("txtIMSuction")->text(), QStringLiteral("2.5"));
        ClickUnits(s, 1 - units);
        auto* soil = s.Get<QTableWidget>("flgSoil");
        for (int k = 0; k < 2; ++k) QCOMPARE(soil->item(k, 1)->text(), thicknesses[k]);
        for (const char* name : {"flgIMSuction", "flgFMSuction"}) {
            auto* t = s.Get<QTableWidget>(name);
            for (int r = 0; r < 3; ++r) {
                QCOMPARE(t->item(r, 0)->text(), QString::number(r + 1));
                QCOMPARE(t->item(r, 1)->text(), depths[r]);
                QCOMPARE(t->item(r, 2)->text(), QString::number(4 - 0.1 * r));
            }
        }
        QCOMPARE(s.Box("txtIMSuction")->text(), depths[1]);
        // Nothing clicked the final grid, so its editor is still on the first point's suction and
        // must keep 4.
        QCOMPARE(s.Box("txtFMSuction")->text(), QStringLiteral("4"));
        // The project holds the rounded number that the screen shows: 2.5 ft is stored as 75, not
        // 76.2.
        QCOMPARE(s.project->IMPoints.Depth[1], depths[1].toDouble());
        QCOMPARE(s.project->IMPoints.Suction[1], 3.9);
    }

    // Captions and depth labels follow the system, also when the number
    // itself does not change (0 reads "0" in metric, "0.0" in English).
    void captionsFollowTheSystem_data() {
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("depthLabel");
        QTest::newRow("to metric") << int(Metric) << "cm" << "0";
        QTest::newRow("to English") << int(English) << "ft" << "0.0";
    }
    void captionsFollowTheSystem() {
        QFETCH(int, to);
        QFETCH(QString, unit);
        QFETCH(QString, depthLabel);
        // The project starts in the opposite system, so the click is a real switch. Nothing is
        // typed, which leaves the depths at zero.
        InputScreen s(0, static_cast<int16_t>(1 - to));
        ClickUnits(s, to);
        const QString u = ", " + unit + " :";
        QCOMPARE(s.Get<QLabel>("lblThickness")->text(), "Thickness" + u);
        QCOMPARE(s.Get<QLabel>("lblDepthToConstantSuction")->text(), "Depth to Constant Suction" + u);
        QCOMPARE(s.Get<QLabel>("lblVBDepth")->text(), "Depth" + u);
        QCOMPARE(s.Get<QLabel>("lblHBLength")->text(), "Length" + u);
        QCOMPARE(s.Get<QLabel>("lblFFBDist")->text(), "Distance of flower bed from edge of slab" + u);
        QCOMPARE(s.Get<QGroupBox>("fraEm")->title(), "Edge moisture variation distance" + u);
        for (const char* name : {"lblIDTCS", "lblFDTCS", "lblEmDTCS"})
            QCOMPARE(s.Get<QLabel>(name)->text(), "Depth To Constant Suction (" + unit + ") :");
        // These labels keep a fixed decimal in English, unlike the edit boxes, where a whole
        // number of feet reads "1" or "5".
        for (const char* name : {"lblIDepthEqSuction", "lblFDepthEqSuction", "lblEmFDepthEqSuction"})
            QCOMPARE(s.Get<QLabel>(name)->text(), depthLabel);
    }

    // The unit option already chosen, clicked again: no conversion, and the
    // project is not marked changed.
    void sameSystemChangesNothing_data() {
        QTest::addColumn<int>("units");
        QTest::newRow("metric") << int(Metric);
        QTest::newRow("English") << int(English);
    }
    void sameSystemChangesNothing() {
        QFETCH(int, units);
        InputScreen s(1, static_cast<int16_t>(units));
        s.Type("txtDepth", "12");
        s.Type("txtDUW", "100");
        // Counted after the typing, so that the comparison below sees only marks added by the
        // click.
        const int marks = s.marks;
        ClickUnits(s, units);
        QCOMPARE(s.marks, marks);
        QCOMPARE(s.project->Units, int16_t(units));
        // A conversion there and back would show up here, since 12 cm returns as 10.
        QCOMPARE(s.project->Layers[0].Thickness, 12.0);
        QCOMPARE(s.project->Layers[0].DUW, 100.0);
        QCOMPARE(s.Box("txtDepth")->text(), QStringLiteral("12"));
    }
};

// Supplies main() with a QApplication for the widgets. The .moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestUnitSwitch)
#include "test_unitswitch.moc"
