// A failed input rule presented on the screen: the layer made current, the
// page in front, the field focused with its text selected (or the point
// editor opened on the failing cell), then the "Input Error!" box.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "analysis/analysis.h"
#include "analysis/soilparams.h"
#include "analysis/validation.h"
#include "inputscreen_fixture.h"
#include "profiles/lookuplib.h"

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::MakeValid;
using morvik::testing::RecordedHooks;

namespace {

using Setup = std::function<void(Project&)>;

// A valid project broken by setup, on a screen showing page start (and
// layer 1 current); the rules run as the analysis runs them.
struct FailureScreen {
    // Declared first, so the screen and its project exist before the constructor body installs the
    // hooks on them.
    InputScreen s;
    RecordedHooks hooks;
    // Default-built and not filled in these tests; with it a layer in zone 1 ends in rule 9, the
    // case without a chart value.
    LookupLibrary noLibrary;
    // Null until the message hook runs; filled with the focus widget of that moment.
    QWidget* focusAtMessage = nullptr;
    int tabAtMessage = -1;

    // MakeValid runs before setup, so the broken value is what setup leaves behind and not
    // overwritten by the valid one. The callback holds setup by reference, so setup must outlive
    // any call of it.
    FailureScreen(const Setup& setup, int start = 0)
        : s(start, English, [&setup](Project& p) {
              MakeValid(p);
              setup(p);
          }) {
        hooks.Install(*s.screen);
        // Focus and page are sampled while the message is being raised. Looking at them afterwards
        // could not tell whether the focus moved before or after the box. The lambda holds this,
        // so the object must not be copied or moved once the hook is set.
        hooks.atMessage = [this] {
            focusAtMessage = s.screen->focusWidget();
            tabAtMessage = s.Get<QTabWidget>("tabInput")->currentIndex();
        };
        // The index is zero-based, so this is the second layer. A failure in layer 0 then has to
        // switch layers, while a failure that belongs to no layer has to leave 1 current.
        s.screen->ShowLayer(1);
    }

    // Gives the failure the rules report for the broken project. CalcZones goes first because the
    // gamma rules depend on the zone stored in the layer.
    InputFailure Validate() {
        CalcZones(*s.project);
        std::optional<InputFailure> f = ValidateInputs(*s.project, noLibrary);
        // QVERIFY returns without a value and so cannot be used in a function that returns an
        // InputFailure. qFatal ends the run instead, which keeps the dereference below from
        // meeting an empty optional.
        if (!f) qFatal("the project passed every rule");
        return *f;
    }
    // A failing QCOMPARE returns from this helper alone and not from the calling test, so the
    // tests call it as their last step.
    void VerifyMessageAfterFocus(const QString& text) const {
        // The count is checked first because the lines below index box 0.
        QCOMPARE(hooks.boxes.size(), 1);
        QCOMPARE(hooks.boxes[0].title, QStringLiteral("Input Error!"));
        QCOMPARE(hooks.boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(hooks.boxes[0].text, text);
        // The whole list is compared, so a second show, a second message or the reverse order
        // fails as well.
        QCOMPARE(hooks.events, (QStringList{"show", "message"}));
        // The focus seen during the message must still be there afterwards, so the user can type
        // straight away once the box is closed.
        QCOMPARE(focusAtMessage, s.screen->focusWidget());
        QCOMPARE(tabAtMessage, s.Get<QTabWidget>("tabInput")->currentIndex());
    }
};

}  // namespace

// Most cases start from a rule number and go through ValidateInputs to ShowInputFailure, then read
// the widgets back. Expected texts are compared with their exact line separators, which differ
// from rule to rule.
class TestInputFailure : public QObject {
    Q_OBJECT
private slots:
    // Test mode sends QStandardPaths to separate test folders, so a run does not touch the user's
    // own settings. It has to be on before the first screen is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The lambdas are wrapped in Setup because a data row must stream exactly the type its column
    // was declared with.
    void fieldFocusedOnItsPage_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("layer");  // current layer afterwards
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("text");
        // Both layers have LL 0 while layer index 1 is current, so the expected index 0 proves
        // that the upper layer is reported first and that the screen moves to it.
        QTest::newRow("two failing layers: the upper one")
            << Setup([](Project& p) { p.Layers[0].LL = p.Layers[1].LL = 0; }) << 2 << "txtLL" << 1 << 0 << "0"
            << "Liquid Limit must be : \n   1. Be greater than 0\n   2. Be greater than the Plastic Limit";
        // 0.9 lies below the lower limit of 1.0. The failing layer has index 1, so the label has
        // to read "Layer 2".
        QTest::newRow("second layer's fabric factor")
            << Setup([](Project& p) {
                   p.Layers[1].Ff = 0.9;
                   p.EmOption = EmPTI2nd;
               })
            << 15 << "txtFf" << 1 << 1 << "0.9"
            << "Fabric Factor must be : \n   1.  Greater than or equal to 1.0\n   2.  Less than or equal to 1.4";
        // 20 is greater than 0, so it is the second condition that fails: the valid project's soil
        // must be no deeper than 20. The rule concerns no layer, hence layer 1 stays current.
        QTest::newRow("depth to constant suction, CR between lines")
            << Setup([](Project& p) { p.DepthEqSuction = 20; }) << 17 << "txtDepthEqSuction" << 2 << 1 << "20"
            << "Depth to constant suction must be : \r   1. Greater than 0\r   2. Less than the total depth of soil";
        QTest::newRow("final tree depth")
            << Setup([](Project& p) {
                   p.FSuctionType = TreeEnvelope;
                   p.FTreeSuction = 4.5;
                   p.FTreeDepth = 12;
               })
            << 32 << "txtFTreeDepth" << 2 << 1 << "12"
            << "Final Tree Root zone depth must be :\r   1. Greater than or equal to 0\r   2. Less than the depth to constant suction";
        QTest::newRow("user Em") << Setup([](Project& p) { p.UserEmEdge = 0; }) << 43 << "txtUserEmEdge" << 3 << 1
                                 << "0" << " User Em distance must be greater than 0";
        // With a count of 1 the failure names the suction box itself. The selected "3" is the
        // suction stored for the first point, so the box must have been filled from that point.
        QTest::newRow("too few measured points")
            << Setup([](Project& p) {
                   p.FSuctionType = MeasuredEnvelope;
                   p.FMPoints.Count = 1;
                   p.FMPoints.Suction[0] = 3;
               })
            << 37 << "txtFMSuction" << 2 << 1 << "3" << "Final measured profile must have at least 2 points.";
    }
    // The screen starts on page 0 and the rows expect pages 1 to 3, so each row needs a real page
    // change.
    void fieldFocusedOnItsPage() {
        QFETCH(Setup, setup);
        QFETCH(int, rule);
        QFETCH(QString, field);
        QFETCH(int, tab);
        QFETCH(int, layer);
        QFETCH(QString, selected);
        QFETCH(QString, text);
        FailureScreen w(setup);
        const InputFailure f = w.Validate();
        QCOMPARE(f.rule, rule);
        w.s.screen->hide();  // the analysis may run from the output screen
        w.s.screen->ShowInputFailure(f);
        QVERIFY(w.s.screen->isVisible());
        QCOMPARE(w.s.Get<QTabWidget>("tabInput")->currentIndex(), tab);
        // The page index is also kept in the saved state, which must follow a switch made by the
        // program and not just one made by the user.
        QCOMPARE(w.s.state.CurrentTab, int16_t(tab));
        QCOMPARE(w.s.screen->focusWidget(), w.s.Get(field.toLatin1()));
        QCOMPARE(w.s.Box(field.toLatin1())->selectedText(), selected);
        QCOMPARE(w.s.screen->CurrentLayer(), layer);
        QCOMPARE(w.s.Get<QLabel>("lblCurLayer")->text(), QStringLiteral("Layer %1").arg(layer + 1));
        w.VerifyMessageAfterFocus(text);
    }

    // A chart-option layer the charts cannot serve is switched to a user
    // gamma of 0 for the engineer to fill in.
    void chartLayerSwitchedToUserGamma_data() {
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        QTest::newRow("zone 10: no mineral zone")
            << 10 << 8
            << "The input soil values do not plot in valid a Mineral Classification Zone so automatic calculation\n"
               "of Gamma100 is not possible.  Please input gamma100.";
        QTest::newRow("zone 1, no chart value")
            << 1 << 9
            << "The input soil values plot in a valid Mineral Classification Zone but the soil values prohibit\n"
               "automatic calculation of Gamma100.  Please input gamma100.";
    }
    // Validate is not used here, since its CalcZones call would work out the zone again in place
    // of the one set by hand.
    void chartLayerSwitchedToUserGamma() {
        QFETCH(int, zone);
        QFETCH(int, rule);
        QFETCH(QString, text);
        FailureScreen w([](Project& p) {
            p.Layers[1].Gamma100Option = 1;
            p.Layers[1].Gamma100PTI = 1;
        });
        // Starting on the other layer makes the switch to layer 1 visible, and shows that the
        // changed gamma option goes to the failing layer and not to the one that was current.
        w.s.screen->ShowLayer(0);
        // The zone as the analysis's CalcZones would leave it.
        w.s.project->Layers[1].ZoneChart = static_cast<int16_t>(zone);
        std::optional<InputFailure> f = ValidateInputs(*w.s.project, w.noLibrary);
        QVERIFY(f);
        QCOMPARE(f->rule, rule);
        QCOMPARE(f->layer, 1);
        w.s.screen->hide();
        w.s.screen->ShowInputFailure(*f);

        QCOMPARE(w.s.screen->CurrentLayer(), 1);
        QVERIFY(w.s.Get<QRadioButton>("optGamma1000")->isChecked());
        QVERIFY(w.s.Box("txtGamma100")->isEnabled());
        QCOMPARE(w.s.Box("txtGamma100")->text(), QStringLiteral("0"));
        QVERIFY(!w.s.Get<QCheckBox>("chkGamma100PTI")->isEnabled());
        QCOMPARE(w.s.project->Layers[1].Gamma100Option, int16_t(0));
        QCOMPARE(w.s.project->Layers[1].Gamma100, 0.0);
        QCOMPARE(w.s.project->Layers[0].Gamma100Option, int16_t(0));  // the other layer is untouched
        QCOMPARE(w.s.project->Layers[0].Gamma100, 0.1);
        QCOMPARE(w.s.screen->focusWidget(), w.s.Box("txtGamma100"));
        QCOMPARE(w.s.Box("txtGamma100")->selectedText(), QStringLiteral("0"));
        // The switch to a user gamma changes the project, so it must count as an edit.
        QVERIFY(w.s.marks > 0);
        w.VerifyMessageAfterFocus(text);
    }

    // The point editor opens on the failing cell with the stored value selected.
    void measuredPointEditorOnTheFailingCell_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("lastLine");
        // Builds a setup that fills one side's measured profile, 0 for initial and 1 for final.
        // The points are captured by value because the setup runs in the test function, after this
        // one has returned.
        auto measured = [](int side, std::vector<std::pair<double, double>> pts) {
            return Setup([side, pts](Project& p) {
                (side == 0 ? p.ISuctionType : p.FSuctionType) = MeasuredEnvelope;
                MeasuredPoints& m = side == 0 ? p.IMPoints : p.FMPoints;
                m.Count = static_cast<int16_t>(pts.size());
                for (size_t i = 0; i < pts.size(); ++i) {
                    m.Depth[i] = pts[i].first;
                    m.Suction[i] = pts[i].second;
                }
            });
        };
        // The third depth, 2.5, is less than the 3 above it. Rows count from 1 and column 1 holds
        // the depth, so the failing cell is row 3, column 1.
        QTest::newRow("initial depth out of order") << 0 << measured(0, {{0, 4}, {3, 3.8}, {2.5, 3.6}}) << 28 << 3
                                                    << 1 << "2.5" << "    2.  Less than total soil depth";
        QTest::newRow("final depth beyond the soil") << 1 << measured(1, {{0, 4}, {3, 3.8}, {16, 3.6}}) << 39
                                                     << 3 << 1 << "16" << "    2.  Less than total soil depthF";
        // 7.5 is above the upper limit of 6.5 pF, and it is the suction of the second point: row
        // 2, column 2.
        QTest::newRow("final suction out of range") << 1 << measured(1, {{0, 4}, {3, 7.5}}) << 38 << 2 << 2
                                                    << "7.5" << "valid suction range of 1.5 pF to 6.5 pF";
    }
    void measuredPointEditorOnTheFailingCell() {
        QFETCH(int, side);
        QFETCH(Setup, setup);
        QFETCH(int, rule);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, lastLine);
        // Page 3 is the start, so reaching page 2 takes a move backwards.
        FailureScreen w(setup, 3);
        const InputFailure f = w.Validate();
        QCOMPARE(f.rule, rule);
        w.s.screen->ShowInputFailure(f);
        const char* grid = side == 0 ? "flgIMSuction" : "flgFMSuction";
        const char* box = side == 0 ? "txtIMSuction" : "txtFMSuction";
        auto* t = w.s.Get<QTableWidget>(grid);
        QCOMPARE(w.s.Get<QTabWidget>("tabInput")->currentIndex(), 2);
        // The table counts rows from 0 and the expected row from 1. SelectedPoint is zero-based
        // too, hence the row - 1 further down.
        QCOMPARE(t->currentRow() + 1, row);
        QCOMPARE(t->currentColumn(), col);
        QCOMPARE(w.s.screen->SelectedPoint(side), row - 1);
        QLineEdit* editor = w.s.Box(box);
        QVERIFY(editor->isVisible());
        // visualRect is in viewport coordinates and geometry in those of the editor's parent, so
        // the cell's centre is mapped before the two are compared.
        QCOMPARE(editor->geometry().center(),
                 t->viewport()->mapTo(editor->parentWidget(), t->visualRect(t->currentIndex()).center()));
        QCOMPARE(w.s.screen->focusWidget(), editor);
        QCOMPARE(editor->selectedText(), value);
        QCOMPARE(w.hooks.boxes.size(), 1);
        QVERIFY(w.hooks.boxes[0].text.contains('\r'));
        QVERIFY(w.hooks.boxes[0].text.endsWith(lastLine));
        QCOMPARE(w.focusAtMessage, editor);
        // The engineer types the correction straight into the editor.
        QTest::keyClicks(editor, "5");
        MeasuredPoints& m = side == 0 ? w.s.project->IMPoints : w.s.project->FMPoints;
        // One key gives exactly 5 because the old value was selected: had "7.5" not been selected,
        // the key would have been added to it. No Enter is sent, so the value must be stored as it
        // is typed.
        QCOMPARE(col == 1 ? m.Depth[row - 1] : m.Suction[row - 1], 5.0);
    }

    // The analysis's own stop on the horizontal barrier goes the same way.
    void horizontalBarrierStopOfTheAnalysis() {
        // The failure is built by hand here and ValidateInputs is not involved; 8 is just the
        // value to be found selected in the box.
        FailureScreen w([](Project& p) { p.BHorLength = 8; }, 0);
        InputFailure f;
        f.rule = kRuleHorizontalBarrier;
        f.field = "txtBHorLength";
        f.page = PageSuction;
        // The lines are joined with the separator between them and none after the last, giving two
        // carriage returns for three lines.
        f.lines = {"Horizontal Barrier length must be :", "   1. Greater than or equal to 0", "   2. Less than Em"};
        f.separator = "\r";
        w.s.screen->ShowInputFailure(f);
        QCOMPARE(w.s.Get<QTabWidget>("tabInput")->currentIndex(), 2);
        QCOMPARE(w.s.screen->focusWidget(), w.s.Box("txtBHorLength"));
        QCOMPARE(w.s.Box("txtBHorLength")->selectedText(), QStringLiteral("8"));
        w.VerifyMessageAfterFocus(
            "Horizontal Barrier length must be :\r   1. Greater than or equal to 0\r   2. Less than Em");
    }
};

// The class is declared in a source file with Q_OBJECT, so the generated moc file has to be
// included below, after the class.
QTEST_MAIN(TestInputFailure)
#include "test_inputfailure.moc"
