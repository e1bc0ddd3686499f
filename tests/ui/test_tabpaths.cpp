// Keyboard paths of the input screen: a Tab walk of every page visits the
// controls of the page in front in their order, only the chosen options
// among them, and never changes the project; the option buttons act only on
// a real change of option, however it is chosen.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "inputscreen_fixture.h"
#include "model/projectfile.h"
#include "shelltest.h"

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::RecordedHooks;

namespace {

QTabBar* TabStrip(const FrmInput* screen) { return screen->findChild<QTabWidget*>("tabInput")->tabBar(); }
QTabBar* TabStrip(const InputScreen& s) { return TabStrip(s.screen.get()); }

QString NameOf(QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Presses Tab (Shift+Tab with mod) from the input screen's tab strip on,
// until the focus is back on the strip; the controls visited, in order.
QStringList Walk(const FrmInput* screen, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTabBar* strip = TabStrip(screen);
    strip->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mod);
        QWidget* w = QApplication::focusWidget();
        if (w == strip) return visited;
        visited << NameOf(w);
    }
    visited << QStringLiteral("(did not come back to the tab strip)");
    return visited;
}
QStringList Walk(const InputScreen& s, Qt::KeyboardModifiers mod = Qt::NoModifier) { return Walk(s.screen.get(), mod); }

std::string FileBytes(const Project& p) { return ProjectFileText(p, SectionWhole).bytes; }

// A layer page setup: layer 1 with the given gamma option and coarse correction.
std::function<void(Project&)> Layer(int16_t gammaOption, int16_t coarse) {
    return [=](Project& p) {
        p.Layers[0].Gamma100Option = gammaOption;
        p.Layers[0].CoarseSoil = coarse;
    };
}

std::function<void(Project&)> Envelopes(int16_t initial, int16_t final) {
    return [=](Project& p) {
        p.ISuctionType = initial;
        p.FSuctionType = final;
        for (MeasuredPoints* m : {&p.IMPoints, &p.FMPoints}) {
            m->Count = 2;
            m->Depth[1] = 5;
            m->Suction[0] = 3.2;
            m->Suction[1] = 3.6;
        }
    };
}

std::function<void(Project&)> WithEm(int16_t option) {
    return [=](Project& p) { p.EmOption = option; };
}

}  // namespace

using Setup = std::function<void(Project&)>;
Q_DECLARE_METATYPE(Setup)

class TestTabPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every page, both unit systems, each gamma option and Em method.
    void tabWalkOfEveryPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("units");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("order");
        const QStringList general = {"txtProjName", "txtProjDate", "cmbDate", "txtProjNum", "txtProjEng",
                                     "txtProjGeoRep", "txtProjGeoNum", "txtProjGeoDate"};
        QTest::newRow("general, English") << 0 << int(English) << Setup() << general + QStringList{"optUnits1"};
        QTest::newRow("general, metric") << 0 << int(Metric) << Setup() << general + QStringList{"optUnits0"};

        const QStringList index = {"txtLayerDesc", "txtDepth", "txtLL", "txtPL", "txtPer200", "txtPer2mic", "txtDUW"};
        const QStringList ko = {"txtKoDrying", "txtKoWetting", "txtFf"};
        const QStringList user = index + QStringList{"optGamma1000", "txtGamma100", "chkGamma100PTI", "chkCoarseSoil"} + ko;
        const QStringList charts = index + QStringList{"optGamma1001", "chkCoarseSoil"} + ko;
        const QStringList chartsCoarse =
            index + QStringList{"optGamma1001", "chkCoarseSoil", "txtPer10", "txtGs", "txtWUW"} + ko;
        QTest::newRow("layers, user gamma, English") << 1 << int(English) << Layer(0, 0) << user;
        QTest::newRow("layers, user gamma, metric") << 1 << int(Metric) << Layer(0, 0) << user;
        QTest::newRow("layers, chart gamma, English") << 1 << int(English) << Layer(1, 0) << charts;
        QTest::newRow("layers, chart gamma, coarse, metric") << 1 << int(Metric) << Layer(1, 1) << chartsCoarse;

        const QStringList barrier = {"txtEqSuction", "txtDepthEqSuction", "txtBVerDepth", "chkIVerBarrier",
                                     "chkFVerBarrier", "txtBHorLength"};
        QTest::newRow("edge, dry and wet") << 2 << int(English) << Envelopes(DryEnvelope, WetEnvelope)
                                           << QStringList{"cboISuction", "txtIDDSuction", "cboFSuction", "txtFDWSuction"} + barrier;
        QTest::newRow("edge, tree and flower bed")
            << 2 << int(Metric) << Envelopes(TreeEnvelope, FlowerBedEnvelope)
            << QStringList{"cboISuction", "txtITreeSuction", "txtITreeDepth", "txtITreeDist", "cboFSuction",
                           "txtFFBSuction", "txtFFBDepth", "txtFFBDist"} + barrier;
        QTest::newRow("edge, measured and constant")
            << 2 << int(English) << Envelopes(MeasuredEnvelope, ConstantEnvelope)
            << QStringList{"cboISuction", "txtIMSuction", "cboFSuction"} + barrier;

        QTest::newRow("Em, user input") << 3 << int(English) << WithEm(EmUserInput)
                                        << QStringList{"optEm0", "txtUserEmCenter", "txtUserEmEdge", "cboEmFSuction"};
        QTest::newRow("Em, 2nd edition") << 3 << int(Metric) << WithEm(EmPTI2nd)
                                         << QStringList{"optEm1", "cboPTIBand", "txtThornthwaite", "cmdCalcEm", "cboEmFSuction"};
        QTest::newRow("Em, 3rd edition") << 3 << int(English) << WithEm(EmPTI3rd)
                                         << QStringList{"optEm2", "txtThornthwaite", "cmdCalcEm", "cboEmFSuction"};
    }
    void tabWalkOfEveryPage() {
        QFETCH(int, page);
        QFETCH(int, units);
        QFETCH(Setup, setup);
        QFETCH(QStringList, order);
        InputScreen s(page, static_cast<int16_t>(units), setup);
        const std::string before = FileBytes(*s.project);
        QCOMPARE(Walk(s), order);
        QStringList back = order;
        std::reverse(back.begin(), back.end());
        QCOMPARE(Walk(s, Qt::ShiftModifier), back);
        QCOMPARE(s.marks, 0);
        QVERIFY(FileBytes(*s.project) == before);
    }

    // The same walks inside the main window, where the input screen is a
    // child window of the frame.
    void tabWalkInTheMainWindow() {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->NewProject();
        const std::string before = FileBytes(w->project());
        w->input()->ShowPage(1);
        QCOMPARE(Walk(w->input()), (QStringList{"txtLayerDesc", "txtDepth", "txtLL", "txtPL", "txtPer200", "txtPer2mic",
                                                "txtDUW", "optGamma1001", "chkCoarseSoil", "txtKoDrying",
                                                "txtKoWetting", "txtFf"}));
        w->input()->ShowPage(3);
        QCOMPARE(Walk(w->input(), Qt::ShiftModifier),
                 (QStringList{"cboEmFSuction", "txtUserEmEdge", "txtUserEmCenter", "optEm0"}));
        QCOMPARE(w->state().Changed, int16_t(0));
        QVERIFY(FileBytes(w->project()) == before);
    }

    // The layer grid is out of the Tab path: neither Tab nor Enter from the
    // fabric factor enters it, and a click on a row gives the focus to the
    // layer's description with the highlight on the current layer.
    void layerGridIsOutOfTheTabPath() {
        InputScreen s(1, English, [](Project& p) {
            p.LayerCount = 4;
            for (int k = 0; k < 4; ++k) p.Layers[k].Thickness = k + 1;
        });
        auto* grid = s.Get<QTableWidget>("flgSoil");
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
            s.Box("txtFf")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(s.Box("txtFf"), key);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(TabStrip(s)));
        }
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 1)).center());
        QCOMPARE(s.screen->CurrentLayer(), 2);
        // A click leaves the focus in the grid (out of the Tab chain): Tab
        // moves on from it, and the grid is not reached again.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        for (int k = 0; k < 15; ++k) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (int k = 0; k < 15; ++k) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(!grid->hasFocus());
        QCOMPARE(grid->currentRow(), 2);
        QCOMPARE(s.screen->CurrentLayer(), 2);
    }

    // A layer of the other gamma option chosen from the grid: the Tab stops
    // follow it, and Space on the option reached changes nothing.
    void layerFromGridSetsTheGammaTabStops() {
        InputScreen s(1, English, [](Project& p) {
            p.LayerCount = 2;
            p.Layers[0].Gamma100Option = 0;
            p.Layers[1].Gamma100Option = 1;
            p.Layers[1].Thickness = 2;
        });
        auto* grid = s.Get<QTableWidget>("flgSoil");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
        QCOMPARE(s.screen->CurrentLayer(), 1);
        const QStringList walk = Walk(s);
        QVERIFY2(walk.contains("optGamma1001") && !walk.contains("optGamma1000"), qPrintable(walk.join(',')));
        QVERIFY(!walk.contains("txtGamma100"));
        s.Get("optGamma1001")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s.Get("optGamma1001"), Qt::Key_Space);
        QCOMPARE(s.project->Layers[1].Gamma100Option, int16_t(1));
        QCOMPARE(s.marks, 0);
    }

    // A project-information file of the other unit system, opened on the
    // General Information page: only the unit option it selected is in the
    // Tab order, and Space there converts nothing back.
    void partialFileOfTheOtherUnitsSetsTheTabStops() {
        QTemporaryDir dir;
        const QString mv0 = dir.filePath(QStringLiteral("site.mv0"));
        {
            auto metric = std::make_unique<Project>();
            ResetProject(*metric, "May 8, 2002", GeneralInfo{});
            metric->Units = Metric;
            metric->ProjName = "Metric site";
            QVERIFY(!WriteProjectFile(mv0.toStdString(), SectionGeneral, *metric));
        }
        InputScreen s(0, English, [](Project& p) { p.Layers[0].Thickness = 3.5; });
        RecordedHooks hooks;
        hooks.answer = mv0;
        hooks.Install(*s.screen);
        s.screen->findChild<QAction*>(QStringLiteral("tlbInputOpen"))->trigger();
        QCOMPARE(s.project->Units, int16_t(Metric));
        const std::string opened = FileBytes(*s.project);
        const double thickness = s.project->Layers[0].Thickness;

        const QStringList walk = Walk(s);
        QCOMPARE(walk.last(), QStringLiteral("optUnits0"));
        QVERIFY(!walk.contains("optUnits1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(s.project->Units, int16_t(Metric));
        QCOMPARE(s.project->Layers[0].Thickness, thickness);
        QVERIFY(FileBytes(*s.project) == opened);
    }

    // Choosing the other unit option moves the Tab stop to it.
    void unitChoiceMovesTheTabStop() {
        InputScreen s(0, English);
        QTest::mouseClick(s.Get("optUnits0"), Qt::LeftButton);
        QCOMPARE(s.project->Units, int16_t(Metric));
        QCOMPARE(Walk(s).last(), QStringLiteral("optUnits0"));
    }

    // The option already chosen, clicked or pressed again: nothing changes.
    void chosenOptionAgainChangesNothing_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("option");
        QTest::newRow("units") << 0 << "optUnits1";
        QTest::newRow("gamma") << 1 << "optGamma1001";
        QTest::newRow("Em method") << 3 << "optEm0";
    }
    void chosenOptionAgainChangesNothing() {
        QFETCH(int, page);
        QFETCH(QString, option);
        InputScreen s(page, English);
        s.project->EmUsed = 12;
        s.Get<QLabel>("lblEmCL")->setText("5.0 ft");
        const std::string before = FileBytes(*s.project);
        auto* opt = s.Get<QRadioButton>(option.toLatin1());
        QVERIFY(opt->isChecked());
        QTest::mouseClick(opt, Qt::LeftButton);
        QTest::keyClick(opt, Qt::Key_Space);
        QCOMPARE(s.marks, 0);
        QVERIFY(FileBytes(*s.project) == before);
        QCOMPARE(s.project->EmUsed, 12.0);
        QCOMPARE(s.Get<QLabel>("lblEmCL")->text(), QStringLiteral("5.0 ft"));
    }

    // Clicking empty space of the Suction at Em page in the main window
    // leaves the project unchanged.
    void clickBesideTheEmOptionsChangesNothing() {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->NewProject();
        w->input()->ShowPage(3);
        auto* opt = w->input()->findChild<QRadioButton*>(QStringLiteral("optEm0"));
        opt->setFocus(Qt::TabFocusReason);
        w->project().EmUsed = 12;
        auto* page = w->input()->findChild<QWidget*>(QStringLiteral("page3"));
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(10, page->height() - 10));
        w->input()->findChild<QWidget*>(QStringLiteral("txtUserEmCenter"))->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(10, page->height() - 10));
        QCOMPARE(w->state().Changed, int16_t(0));
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled"));
        QCOMPARE(w->project().EmUsed, 12.0);
    }

    // An Em option clicked while the window is not active: the project
    // takes the method the screen shows.
    void emOptionClickedInAnInactiveWindow() {
        InputScreen s(3, English);
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!s.screen->isActiveWindow());
        auto* opt = s.Get<QRadioButton>("optEm1");
        QTest::mouseClick(opt, Qt::LeftButton);
        QVERIFY(opt->isChecked());
        QCOMPARE(s.project->EmOption, int16_t(EmPTI2nd));
        QVERIFY(s.Get("cboPTIBand")->isEnabled());
        // Activating the window afterwards changes nothing more.
        const int marks = s.marks;
        s.screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
        QCOMPARE(s.marks, marks);
    }

    // Tab into a measured-point editor selects none of its text.
    void tabIntoPointEditorSelectsNothing() {
        InputScreen s(2, English, Envelopes(MeasuredEnvelope, MeasuredEnvelope));
        for (const char* list : {"cboISuction", "cboFSuction"}) {
            s.Get(list)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(s.Get(list), Qt::Key_Tab);
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY2(box && box->objectName().endsWith(QLatin1String("MSuction")), list);
            QVERIFY(!box->text().isEmpty());
            QVERIFY(!box->hasSelectedText());
        }
    }
};

QTEST_MAIN(TestTabPaths)
#include "test_tabpaths.moc"
