// "Calculate Em Now" with a chart library of the test's own: the labels and
// their tags, the checks before the computation and their order of showing,
// and a chart without data.
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

#include "inputscreen_fixture.h"
#include "profiles/em.h"
#include "profiles/lookuplib.h"

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::MakeValid;
using morvik::testing::RecordedHooks;

namespace {

// What the fake charts answer, in feet.
struct ChartAnswers {
    double center = 0, edge = 0;                          // 2nd edition
    double centerTMI = 0, edgeTMI = 0, centerUD = 0, edgeUD = 0;  // 3rd edition
    // Counted by both Em fakes but not by FakeGamma100, so a test can tell whether a click got as
    // far as the Em charts.
    int calls = 0;
} g;

// Ignores its inputs and reads g at the moment of the call, so a test may set the answers after
// the screen is built.
double FakeEmPTI(int32_t, double* center, double* edge, int32_t) {
    ++g.calls;
    *center = g.center;
    *edge = g.edge;
    return 0;
}

// Gives two candidates for each distance, one tagged TMI and one UD; choosing between them is left
// to the code under test. The two UD pointers come after a plain double, so the order of the
// parameters matters.
double FakeEmModified(int32_t, double* centerTMI, double* edgeTMI, double, double* centerUD, double* edgeUD) {
    ++g.calls;
    *centerTMI = g.centerTMI;
    *edgeTMI = g.edgeTMI;
    *centerUD = g.centerUD;
    *edgeUD = g.edgeUD;
    return 0;
}

double FakeGamma100(int32_t, double, double) { return 0; }

// The state is set to Loaded by hand because the functions are plain ones of this file and nothing
// is loaded from disk.
LookupLibrary FakeLibrary() {
    LookupLibrary lib;
    lib.State = LookupState::Loaded;
    lib.CalcGamma100 = FakeGamma100;
    lib.CalcEmPTI = FakeEmPTI;
    lib.CalcEmModified = FakeEmModified;
    return lib;
}

using Setup = std::function<void(Project&)>;

// A valid project on the "Suction at Em" page with the fake library; the Em
// method is chosen by clicking its option.
struct EmScreen {
    InputScreen s;
    RecordedHooks hooks;
    LookupLibrary lib = FakeLibrary();
    // The widget that had the focus when the latest message appeared; it stays null while no
    // message has been shown.
    QWidget* focusAtMessage = nullptr;

    // The setup runs after MakeValid, so what it writes replaces the valid defaults. The message
    // hook captures this, so an EmScreen must stay where it was constructed and not be copied or
    // moved.
    EmScreen(int units, int method, const Setup& setup = {})
        : s(3, static_cast<int16_t>(units), [&setup](Project& p) {
              MakeValid(p);
              if (setup) setup(p);
          }) {
        // Clears answers and call count left by the row before. A test therefore has to set g
        // after constructing its EmScreen, or its answers are lost.
        g = ChartAnswers{};
        hooks.Install(*s.screen);
        hooks.atMessage = [this] { focusAtMessage = s.screen->focusWidget(); };
        s.screen->SetChartLibrary(&lib);
        QTest::mouseClick(s.Get(method == EmPTI2nd ? "optEm1" : "optEm2"), Qt::LeftButton);
    }
    void Calculate() const { QTest::mouseClick(s.Get("cmdCalcEm"), Qt::LeftButton); }
    QString CL() const { return s.Get<QLabel>("lblEmCL")->text(); }
    QString EL() const { return s.Get<QLabel>("lblEmEL")->text(); }
};

}  // namespace

// Each test row builds its own EmScreen, sets the answers in g, types a moisture index and clicks
// the button. The results are then read from the labels, the recorded message boxes and the
// project.
class TestEmNow : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode sends the standard paths to separate test locations, so a run leaves the
    // user's own settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void labelsAndTags_data() {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("units");
        QTest::addColumn<ChartAnswers>("answers");
        QTest::addColumn<QString>("cl");
        QTest::addColumn<QString>("el");
        // The row takes a copy of the answers, so the same variable can be changed and used again
        // for the next row.
        ChartAnswers a;
        a.center = 0.7;
        a.edge = 12.34;
        QTest::newRow("2nd edition, no leading zero, one decimal") << int(EmPTI2nd) << int(English) << a
                                                                   << ".7 ft " << "12.3 ft";
        // The answers are in feet and the label converts them: 1.0 ft is 30.48 cm and shows as
        // 30.5, 0.02 ft is 0.6096 cm and shows as .6. The blank after the unit belongs to the
        // center label alone.
        a.center = 1.0;
        a.edge = 0.02;
        QTest::newRow("2nd edition in cm") << int(EmPTI2nd) << int(Metric) << a << "30.5 cm " << ".6 cm";
        // The larger value wins for each distance separately: 5 against 4 gives TMI for the
        // center, 3 against 3.5 gives UD for the edge.
        ChartAnswers b;
        b.centerTMI = 5;
        b.centerUD = 4;
        b.edgeTMI = 3;
        b.edgeUD = 3.5;
        QTest::newRow("3rd edition, diffusion value larger for edge lift only")
            << int(EmPTI3rd) << int(English) << b << "5.0 ft  (TMI)" << "3.5 ft  (UD)";
        // The reverse of the row before: 2 ft of UD is 60.96 cm, shown as 61.0, and 0.5 ft of TMI
        // is 15.24 cm, shown as 15.2.
        b.centerTMI = 1;
        b.centerUD = 2;
        b.edgeTMI = 0.5;
        b.edgeUD = 0.4;
        QTest::newRow("3rd edition in cm") << int(EmPTI3rd) << int(Metric) << b << "61.0 cm  (UD)"
                                           << "15.2 cm  (TMI)";
        b.edgeUD = 0.5;
        QTest::newRow("3rd edition, equal values read TMI") << int(EmPTI3rd) << int(Metric) << b
                                                            << "61.0 cm  (UD)" << "15.2 cm  (TMI)";
    }
    void labelsAndTags() {
        QFETCH(int, method);
        QFETCH(int, units);
        QFETCH(ChartAnswers, answers);
        QFETCH(QString, cl);
        QFETCH(QString, el);
        EmScreen w(units, method, [units](Project& p) {
            // Metric rows need layer values in cm and kN/m^3. The suction depth of 270 stays below
            // the 450 of both layers together, as the depth check demands.
            if (units == Metric) {
                p.Layers[0].Thickness = 150;
                p.Layers[1].Thickness = 300;
                p.DepthEqSuction = 270;
                p.Layers[0].DUW = p.Layers[1].DUW = 16;
            }
        });
        QCOMPARE(w.CL(), QStringLiteral("XXX XXX"));
        g = answers;
        w.s.Type("txtThornthwaite", "-20");
        // Taken after typing, which marks the project itself, so that the later comparison covers
        // the calculation alone.
        const int marks = w.s.marks;
        w.Calculate();
        QVERIFY(w.hooks.boxes.isEmpty());
        QVERIFY(g.calls > 0);
        QCOMPARE(w.CL(), cl);
        QCOMPARE(w.EL(), el);
        // The result is stored in the project although calculating does not mark the project as
        // changed.
        QVERIFY(w.s.project->EmCenter > 0);
        QCOMPARE(w.s.marks, marks);
        // Choosing a method again resets the labels.
        QTest::mouseClick(w.s.Get(method == EmPTI2nd ? "optEm2" : "optEm1"), Qt::LeftButton);
        QCOMPARE(w.CL(), QStringLiteral("XXX XXX"));
        QCOMPARE(w.EL(), QStringLiteral("XXX XXX"));
    }

    // The checks of the Em button: layer and depth failures focus first,
    // the moisture index shows its message before the field is focused.
    void checksBeforeTheComputation_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("text");
        const QString index = "Thornthwaite Moisture Index must be less than or equal to 100 \n"
                              "and greater than or equal to -100";
        // The index rows lie one step outside the permitted range of -100 to 100, one at each end.
        QTest::newRow("moisture index -101") << "txtThornthwaite" << 3 << "-101" << QStringList{"message", "show"}
                                             << index;
        QTest::newRow("moisture index 101") << "txtThornthwaite" << 3 << "101" << QStringList{"message", "show"}
                                            << index;
        QTest::newRow("depth to constant suction")
            << "txtDepthEqSuction" << 2 << "15" << QStringList{"show", "message"}
            << "Depth to constant suction must be : \r   1. Greater than 0\r   2. Less than the total depth of soil";
        QTest::newRow("fabric factor") << "txtFf" << 1 << "0.9" << QStringList{"show", "message"}
                                       << "Fabric factor must be greater than or equal to 1.0\n"
                                          "and less than or equal to 1.4.";
    }
    void checksBeforeTheComputation() {
        QFETCH(QString, field);
        QFETCH(int, tab);
        QFETCH(QString, typed);
        QFETCH(QStringList, events);
        QFETCH(QString, text);
        EmScreen w(English, EmPTI3rd);
        // The UD answers stay 0, so both labels read 4.0 ft with the TMI tag. This first,
        // successful run gives the labels a text that the failing run must leave alone.
        g.centerTMI = g.edgeTMI = 4;
        w.s.Type("txtThornthwaite", "-20");
        w.Calculate();
        QCOMPARE(w.CL(), QStringLiteral("4.0 ft  (TMI)"));
        QVERIFY(w.hooks.boxes.isEmpty());

        // The field is typed on its own page, then page 3 is brought back for the button. For the
        // depth and the fabric factor, ending on their tab thus shows that the check itself
        // changed the page.
        w.s.screen->ShowPage(tab);
        w.s.Type(field.toLatin1(), typed);
        w.s.screen->ShowPage(3);
        // Forgets the calls of the successful run, so that a count of 0 proves the failing check
        // stopped before the charts.
        g.calls = 0;
        w.Calculate();
        QCOMPARE(w.hooks.boxes.size(), 1);
        QCOMPARE(w.hooks.boxes[0].title, QStringLiteral("Input Error!"));
        QCOMPARE(w.hooks.boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(w.hooks.boxes[0].text, text);
        QCOMPARE(w.hooks.events, events);
        QCOMPARE(g.calls, 0);
        QCOMPARE(w.CL(), QStringLiteral("4.0 ft  (TMI)"));  // the labels stay as they were
        QCOMPARE(w.EL(), QStringLiteral("4.0 ft  (TMI)"));
        QCOMPARE(w.s.Get<QTabWidget>("tabInput")->currentIndex(), tab);
        QCOMPARE(w.s.screen->focusWidget(), w.s.Get(field.toLatin1()));
        QCOMPARE(w.s.Box(field.toLatin1())->selectedText(), typed);
        // The focus noted at message time confirms the order of events: with the message first it
        // is still on the button, otherwise it has already moved to the field.
        if (events.first() == "message")
            QCOMPARE(w.focusAtMessage, w.s.Get("cmdCalcEm"));  // not yet on the field
        else
            QCOMPARE(w.focusAtMessage, w.s.Get(field.toLatin1()));
    }

    // A chart without data answers 0: the analysis's message, never ".0 ft".
    void chartWithoutData_data() {
        QTest::addColumn<int>("method");
        QTest::newRow("2nd edition") << int(EmPTI2nd);
        QTest::newRow("3rd edition") << int(EmPTI3rd);
    }
    // The answers are left at the zeros set by the EmScreen constructor. The expected message is
    // built from the same project, so the button and the analysis cannot drift apart in wording.
    void chartWithoutData() {
        QFETCH(int, method);
        EmScreen w(English, method);
        w.s.Type("txtThornthwaite", "-20");
        w.Calculate();
        QCOMPARE(w.hooks.boxes.size(), 1);
        const morvik::Message expected = ChartEmMissingMessage(*w.s.project);
        QCOMPARE(w.hooks.boxes[0].title, QString::fromStdString(expected.title));
        QCOMPARE(w.hooks.boxes[0].text, QString::fromStdString(expected.text));
        QCOMPARE(w.hooks.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(w.hooks.boxes[0].text.contains("not installed"));
        QCOMPARE(w.CL(), QStringLiteral("XXX XXX"));
        QCOMPARE(w.EL(), QStringLiteral("XXX XXX"));
    }

    void noChartLibrary() {
        EmScreen w(English, EmPTI2nd);
        // Replaces the fake installed by the constructor. Without a library the box is Critical
        // and its text mentions User Input, whereas a chart without data gives a Warning.
        w.s.screen->SetChartLibrary(nullptr);
        w.s.Type("txtThornthwaite", "-20");
        w.Calculate();
        QCOMPARE(w.hooks.boxes.size(), 1);
        QCOMPARE(w.hooks.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(w.hooks.boxes[0].text.contains("User Input"));
        QCOMPARE(w.CL(), QStringLiteral("XXX XXX"));
    }
};


// Supplies main with the application object the widgets need. The class is declared in a .cpp file
// with Q_OBJECT, so its generated moc code has to be included after it.
QTEST_MAIN(TestEmNow)
#include "test_emnow.moc"
