// The input diagrams on the screen: the redraw timers (a burst of typing
// gives one redraw after the last key), what each tab draws, the Em text,
// and that redrawing never changes the results of the last analysis.
#include <QDir>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QPainter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>

#include "analysis/inputdiagrams.h"
#include "analysis/runanalysis.h"
#include "inputscreen_fixture.h"
#include "analysis/analysis.h"
#include "analysis/validation.h"
#include "model/numtext.h"
#include "model/projectfile.h"
#include "profiles/envelopes.h"
#include "profiles/lateral.h"
#include "ui/input/diagrampainter.h"
#include "ui/input/diagrams.h"
#include "shelltest.h"

#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::MakeValid;

namespace {

int CountItems(const DiagramDescription& d, DiagramItem item, int16_t color = -1) {
    return static_cast<int>(std::count_if(d.lines.begin(), d.lines.end(), [&](const DiagramPolyline& l) {
        return l.item == item && (color < 0 || l.color == color);
    }));
}

// Every result field of the last analysis, the derived layer values and the
// computed Em, compared bit for bit.
bool SameResults(const Project& a, const Project& b, QString& which) {
#define MORVIK_SAME(field)                                              \
    if (std::memcmp(&a.field, &b.field, sizeof a.field) != 0) {         \
        which = QStringLiteral(#field);                                 \
        return false;                                                   \
    }
    MORVIK_SAME(LastPoint) MORVIK_SAME(PointDepth) MORVIK_SAME(EqProfile) MORVIK_SAME(IEdgeProfile)
    MORVIK_SAME(FEdgeProfile) MORVIK_SAME(IAddProfile) MORVIK_SAME(FAddProfile) MORVIK_SAME(EmProfile)
    MORVIK_SAME(IVx) MORVIK_SAME(FVx) MORVIK_SAME(IStationProfiles) MORVIK_SAME(FStationProfiles)
    MORVIK_SAME(StationX) MORVIK_SAME(Ym) MORVIK_SAME(DeltaZ) MORVIK_SAME(EmUsed) MORVIK_SAME(IsSwell)
    MORVIK_SAME(EmCenter) MORVIK_SAME(EmEdge) MORVIK_SAME(EmCenterTMI) MORVIK_SAME(EmEdgeTMI)
    MORVIK_SAME(EmCenterUD) MORVIK_SAME(EmEdgeUD)
    for (int k = 0; k < kMaxLayers; ++k) {
        MORVIK_SAME(Layers[k].PIfc) MORVIK_SAME(Layers[k].LLfc) MORVIK_SAME(Layers[k].ZoneChart)
        MORVIK_SAME(Layers[k].CoarseFactor) MORVIK_SAME(Layers[k].GammaHMean)
        MORVIK_SAME(Layers[k].GammaHSwell) MORVIK_SAME(Layers[k].GammaHShrink) MORVIK_SAME(Layers[k].S)
        MORVIK_SAME(Layers[k].AlphaMean) MORVIK_SAME(Layers[k].AlphaSwell)
        MORVIK_SAME(Layers[k].AlphaShrink) MORVIK_SAME(Layers[k].P) MORVIK_SAME(Layers[k].KoHo)
        MORVIK_SAME(Layers[k].Gamma100)
    }
#undef MORVIK_SAME
    return true;
}

// What box k of the screen shows (0 soil column, 1 edge, 2 Em).
const DiagramDescription& Diagram(const InputScreen& s, int k) {
    auto* diagrams = s.screen->findChild<InputDiagrams*>(QStringLiteral("InputDiagrams"));
    if (!diagrams) qFatal("no diagram drawn yet");
    return diagrams->Picture(k);
}

// Brings page forward by a tab click while the screen is shown, which draws
// its diagram (the screen was filled and shown with that page in front).
void ClickTab(InputScreen& s, int page) {
    s.screen->ShowPage(page == 1 ? 2 : 1);
    s.screen->ShowPage(page);
}

// The chart tables of the fixtures (made-up values), for the examples that
// take gamma_0 or Em from the charts.
const LookupLibrary& FixtureCharts() {
    static const LookupLibrary lib = [] {
        LookupLibrary l = LoadChartLibrary(MORVIK_BIN_DIR);
        if (l.Ok()) l.SetChartFolder(MORVIK_SOURCE_DIR "/tests/core/fixtures/charts/valid");
        return l;
    }();
    return lib;
}

// The polyline a profile makes on a diagram of the given scale, point for
// point as the diagrams place a suction at a depth (cm).
std::vector<DiagramPoint> ExpectedCurve(const double* profile, const double* Z, int last, double scaleCm) {
    std::vector<DiagramPoint> pts;
    for (int i = 0; i <= last; ++i) {
        const DiagramPoint pt{int(RoundToInteger(50 * (profile[i] - 1.5) + 45)),
                              int(RoundToInteger(scaleCm * Z[i] + 35))};
        if (pts.empty() || !(pts.back() == pt)) pts.push_back(pt);
    }
    return pts;
}

// The curves of one colour in the description.
std::vector<const DiagramPolyline*> Curves(const DiagramDescription& d, int16_t color) {
    std::vector<const DiagramPolyline*> out;
    for (const DiagramPolyline& l : d.lines)
        if (l.item == DiagramItem::Curve && l.color == color) out.push_back(&l);
    return out;
}

}  // namespace

class TestDiagrams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A burst of typing restarts the count at every key: one redraw, 1250 ms
    // after the last key, on both timers.
    void burstOfTypingGivesOneRedraw_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<QString>("keys");
        QTest::newRow("horizontal barrier") << 2 << "txtBHorLength" << "tmrSuction" << "1.5";
        QTest::newRow("layer thickness") << 1 << "txtDepth" << "tmrLayer" << "7.5";
    }
    void burstOfTypingGivesOneRedraw() {
        QFETCH(int, page);
        QFETCH(QString, box);
        QFETCH(QString, timer);
        QFETCH(QString, keys);
        InputScreen s(page, English, MakeValid);
        ClickTab(s, page);
        const int k = page - 1;
        const int before = static_cast<int>(Diagram(s, k).lines.size());
        auto* t = s.Get<QTimer>(timer.toLatin1().constData());
        QSignalSpy ticks(t, &QTimer::timeout);
        s.Type(box.toLatin1().constData(), QString());
        for (QChar key : keys) {
            QTest::qWait(300);
            QTest::keyClick(s.Box(box.toLatin1().constData()), key.toLatin1());
            QVERIFY(t->isActive());
            QCOMPARE(t->interval(), 1250);
            QVERIFY(t->remainingTime() > 1250 - 150);  // restarted by this key
        }
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(static_cast<int>(Diagram(s, k).lines.size()), before);
        QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 1, 2500);
        QTest::qWait(300);
        QCOMPARE(ticks.count(), 1);
        QVERIFY(!t->isActive());
        const DiagramDescription& d = Diagram(s, k);
        if (page == 2) {
            // The barrier now puts both states at its outer end.
            QCOMPARE(CountItems(d, DiagramItem::Curve, kColorInitialOuter), 1);
            QCOMPARE(CountItems(d, DiagramItem::Curve, kColorFinalOuter), 1);
        } else {
            // 7.5 + 10 ft: the axis spans 20 ft; the first layer ends at row 166.
            QCOMPARE(d.ScaleDepth, 350.0 / 20);
            QCOMPARE(d.lines.front().points.front().y, 166);
        }
    }

    // The soil-column timer redraws only while the Layer Properties tab is in
    // front; a measured-point edit only switches the edge timer on.
    void timersStopAndSwitchOn() {
        InputScreen s(1, English, MakeValid);
        auto* layerTimer = s.Get<QTimer>("tmrLayer");
        s.Type("txtDepth", "6");
        QVERIFY(layerTimer->isActive());
        s.screen->ShowPage(2);  // the tab click stops it
        QVERIFY(!layerTimer->isActive());

        auto* edgeTimer = s.Get<QTimer>("tmrSuction");
        s.Get<QComboBox>("cboFSuction")->setCurrentIndex(MeasuredEnvelope);  // draws at once
        QVERIFY(!edgeTimer->isActive());
        s.Type("txtEqSuction", "3.9");
        QTest::qWait(500);
        const int left = edgeTimer->remainingTime();
        s.Box("txtFMSuction")->setText(QStringLiteral("4"));  // an edit of a measured point
        QCOMPARE(s.project->FMPoints.Suction[0], 4.0);
        QVERIFY(edgeTimer->isActive());
        QCOMPARE(edgeTimer->interval(), 1250);
        QVERIFY(edgeTimer->remainingTime() <= left);  // not restarted
    }

    void tabsDrawTheirDiagramsAndTheEmText() {
        InputScreen s(2, English, [](Project& p) {
            MakeValid(p);
            p.Layers[0].LayerDesc = "Clay";
        });
        ClickTab(s, 2);
        const DiagramDescription& edge = Diagram(s, 1);
        QCOMPARE(CountItems(edge, DiagramItem::Curve, kColorInitialEdge), 1);
        QCOMPARE(CountItems(edge, DiagramItem::Curve, kColorFinalEdge), 1);
        QCOMPARE(CountItems(edge, DiagramItem::Curve, kColorConstant), 1);
        QCOMPARE(s.Get<QLabel>("Label6")->text(), QStringLiteral("Em Edge = 3.00 ft"));

        s.screen->ShowPage(3);
        QCOMPARE(CountItems(Diagram(s, 2), DiagramItem::Curve, kColorEm), 1);
        s.screen->ShowPage(1);
        const DiagramDescription& soil = Diagram(s, 0);
        QVERIFY(soil.hatch.has_value());
        QVERIFY(std::any_of(soil.texts.begin(), soil.texts.end(),
                            [](const DiagramText& t) { return t.text == "Layer 1 (Clay)"; }));

        // A new Em method resets the Em, and the text of the old one goes:
        // the text shows an Em or nothing, never a stale one.
        s.screen->ShowPage(3);
        QTest::mouseClick(s.Get<QRadioButton>("optEm2"), Qt::LeftButton);
        QCOMPARE(s.project->EmOption, int16_t(EmPTI3rd));
        s.screen->ShowPage(2);  // no chart library: no Em
        QCOMPARE(s.Get<QLabel>("Label6")->text(), QString());
        QCOMPARE(CountItems(Diagram(s, 1), DiagramItem::Curve, kColorFinalEdge), 1);
    }

    // Redrawing every diagram after an analysis leaves every result as the
    // analysis wrote it, in both unit systems.
    void redrawsKeepTheResultsOfTheLastAnalysis_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("English, dry and wet") << "dallas-residence.mvk";
        QTest::newRow("English, measured with barriers") << "measured-barrier.mvk";
        QTest::newRow("metric, tree") << "metric-tree.mvk";
    }
    void redrawsKeepTheResultsOfTheLastAnalysis() {
        QFETCH(QString, file);
        const std::string path = std::string(MORVIK_SOURCE_DIR) + "/examples/" + file.toStdString();
        InputScreen s(0, English, [&](Project& p) {
            MessageSink sink;
            QCOMPARE(ReadProjectFile(path, SectionWhole, p, sink).error.number, 0);
            static const LookupLibrary lib = LoadChartLibrary(MORVIK_BIN_DIR);
            QVERIFY(PerformAnalysis(p, lib).Completed());
        });
        QVERIFY(s.project->EmUsed > 0);
        const auto analysed = std::make_unique<Project>(*s.project);
        for (int page : {1, 2, 3, 2}) s.screen->ShowPage(page);
        s.Type("txtBHorLength", "0.5");  // a barrier typed: the timer redraws
        QTRY_VERIFY_WITH_TIMEOUT(!s.Get<QTimer>("tmrSuction")->isActive(), 2500);
        QVERIFY(CountItems(Diagram(s, 1), DiagramItem::Curve) > 0);
        QVERIFY(s.Get<QLabel>("Label6")->text().startsWith("Em "));
        QString which;
        QVERIFY2(SameResults(*s.project, *analysed, which), qPrintable(which));
    }

    // With valid inputs the diagrams draw what the analysis computes: every
    // curve of the edge and Em diagrams is the analysis's profile at its
    // depth points (barrier precedence, the profile at Em, the Em of the run),
    // and the Em text names the Em the analysis used.
    void curvesAreTheAnalysisProfiles_data() {
        QTest::addColumn<QString>("file");
        // Every example, so one added later is checked too.
        const QStringList files =
            QDir(QStringLiteral(MORVIK_SOURCE_DIR "/examples")).entryList({QStringLiteral("*.mvk")}, QDir::Files);
        QVERIFY(files.contains(QStringLiteral("measured-barrier.mvk")));
        for (const QString& f : files) QTest::newRow(qPrintable(f)) << f;
    }
    void curvesAreTheAnalysisProfiles() {
        QFETCH(QString, file);
        QVERIFY2(FixtureCharts().Ok(), FixtureCharts().Error.c_str());
        const std::string path = std::string(MORVIK_SOURCE_DIR) + "/examples/" + file.toStdString();
        auto p = std::make_unique<Project>();
        MessageSink sink;
        QCOMPARE(ReadProjectFile(path, SectionWhole, *p, sink).error.number, 0);
        auto a = std::make_unique<Project>(*p);
        QVERIFY(!ValidateInputs(*a, FixtureCharts()));
        MessageSink quiet;
        const AnalysisOutcome run = ComputeAnalysis(*a, FixtureCharts(), quiet);
        QVERIFY(run.Status == AnalysisStatus::Completed);
        const int n = run.LastPoint;

        EdgeDiagramInputs in;
        in.selISuc = p->ISuctionType;
        in.selFSuc = p->FSuctionType;
        DetermineSuctionValues(*p, in.selISuc, in.selFSuc, in.ISuction, in.FSuction);
        DiagramWork work;
        const DiagramDescription edge = DescribeSuctionDiagram(*p, in, FixtureCharts(), work);
        const double scaleCm = p->Units == English ? edge.ScaleDepth / 30.48 : edge.ScaleDepth;

        struct Expect {
            int16_t color;
            const double* profile;
            bool shown;
        };
        const Expect expected[] = {
            {kColorConstant, a->EqProfile, true},
            {kColorInitialEdge, a->IEdgeProfile, true},
            {kColorFinalEdge, a->FEdgeProfile, true},
            {kColorInitialOuter, a->IAddProfile, SitsAtDistance(*a, true)},
            {kColorFinalOuter, a->FAddProfile, SitsAtDistance(*a, false)},
        };
        for (const Expect& e : expected) {
            const std::vector<const DiagramPolyline*> curves = Curves(edge, e.color);
            QCOMPARE(int(curves.size()), e.shown ? 1 : 0);
            if (!e.shown) continue;
            QVERIFY2(curves[0]->points == ExpectedCurve(e.profile, a->PointDepth, n, scaleCm),
                     qPrintable(QStringLiteral("colour %1").arg(e.color)));
        }
        // The Em text: the Em of the run.
        QVERIFY(edge.EmText.has_value());
        QVERIFY2(QString::fromStdString(*edge.EmText).contains(QString::fromStdString(FormatNumber(a->EmUsed, "0.00"))),
                 edge.EmText->c_str());

        const DiagramDescription em = DescribeEmSuctionDiagram(*p, p->EmFSuctionType, FixtureCharts(), work);
        const std::vector<const DiagramPolyline*> blue = Curves(em, kColorEm);
        QCOMPARE(int(blue.size()), 1);
        QVERIFY(blue[0]->points == ExpectedCurve(a->EmProfile, a->PointDepth, n, scaleCm));
    }

    // The same through the program, as a user goes: the example opened, the
    // Analysis command clicked in the menu bar, the Input button, the edge
    // tab clicked; the curves shown are the analysis's profiles.
    void screenCurvesAreTheAnalysisProfiles_data() { curvesAreTheAnalysisProfiles_data(); }
    void screenCurvesAreTheAnalysisProfiles() {
        QFETCH(QString, file);
        ShellScript script;
        auto lookup = std::make_shared<LookupLibrary>(LoadChartLibrary(MORVIK_BIN_DIR));
        QVERIFY2(lookup->Ok(), lookup->Error.c_str());
        lookup->SetChartFolder(MORVIK_SOURCE_DIR "/tests/core/fixtures/charts/valid");
        MdiMorvik w(Settings{}, TestPlace(QStringLiteral("diagramtest")), script.Hooks(), lookup);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.OpenRecentProject(QStringLiteral(MORVIK_SOURCE_DIR "/examples/") + file);
        QVERIFY(script.boxes.isEmpty());

        QMenuBar* bar = w.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w.mnuAnalysis).center());
        QVERIFY2(script.boxes.isEmpty(), script.boxes.isEmpty() ? "" : qPrintable(script.boxes[0].text));
        QVERIFY(w.outputWindow()->isVisible());
        auto* tools = w.findChild<QToolBar*>(QStringLiteral("tlbMORVIK"));
        QTest::mouseClick(tools->widgetForAction(w.tlbInput), Qt::LeftButton);
        QVERIFY(w.inputWindow()->isVisible());
        auto* tabs = w.inputWindow()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
        QCOMPARE(tabs->currentIndex(), 2);
        auto* diagrams = w.findChild<InputDiagrams*>(QStringLiteral("InputDiagrams"));
        QVERIFY(diagrams);
        QTRY_VERIFY(!Curves(diagrams->Picture(1), kColorFinalEdge).empty());

        const Project& a = w.project();
        const DiagramDescription& edge = diagrams->Picture(1);
        const double scaleCm = a.Units == English ? edge.ScaleDepth / 30.48 : edge.ScaleDepth;
        const struct {
            int16_t color;
            const double* profile;
            bool shown;
        } expected[] = {
            {kColorConstant, a.EqProfile, true},
            {kColorInitialEdge, a.IEdgeProfile, true},
            {kColorFinalEdge, a.FEdgeProfile, true},
            {kColorInitialOuter, a.IAddProfile, SitsAtDistance(a, true)},
            {kColorFinalOuter, a.FAddProfile, SitsAtDistance(a, false)},
        };
        for (const auto& e : expected) {
            const std::vector<const DiagramPolyline*> curves = Curves(edge, e.color);
            QCOMPARE(int(curves.size()), e.shown ? 1 : 0);
            if (e.shown)
                QVERIFY2(curves[0]->points == ExpectedCurve(e.profile, a.PointDepth, a.LastPoint, scaleCm),
                         qPrintable(QStringLiteral("colour %1").arg(e.color)));
        }
        // The project's file is only read: the run changed nothing there.
        QCOMPARE(w.state().Changed, int16_t(0));
        w.close();
    }

    // The Em text is a value or nothing: a change of the Em method clears
    // it, and the band list shows the band the project holds.
    void emTextAndBandShowWhatIsHeld() {
        InputScreen s(3, English, [](Project& p) {
            MakeValid(p);
            p.PTIBand = 1;
        });
        auto* band = s.Get<QComboBox>("cboPTIBand");
        QCOMPARE(band->currentText(), QStringLiteral("Center of Band"));
        ClickTab(s, 2);
        QVERIFY(s.Get<QLabel>("Label6")->text().startsWith("Em "));
        s.screen->ShowPage(3);
        QTest::mouseClick(s.Get("optEm1"), Qt::LeftButton);
        QCOMPARE(band->currentText(), QStringLiteral("Center of Band"));
        QVERIFY(s.project->PTIBand == std::optional<int16_t>(1));
        QCOMPARE(s.Get<QLabel>("Label6")->text(), QString());
        s.screen->ShowPage(2);
        const QString text = s.Get<QLabel>("Label6")->text();
        QVERIFY2(text.isEmpty() || text.contains(QLatin1Char('=')), qPrintable(text));
    }

    // A long layer description is cut short inside the soil column: the
    // painted name leaves the depth labels on either side clear.
    void longLayerNamesStayInsideTheColumn() {
        InputScreen s(2, English, [](Project& p) {
            MakeValid(p);
            p.Layers[0].LayerDesc = std::string(120, 'W');
        });
        ClickTab(s, 2);
        s.screen->ShowPage(1);
        const DiagramDescription& soil = Diagram(s, 0);
        DiagramDescription names;
        for (const DiagramText& t : soil.texts)
            if (t.text.rfind("Layer 1 (", 0) == 0) names.texts.push_back(t);
        QCOMPARE(int(names.texts.size()), 1);
        QImage image(420, 420, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PaintDiagram(painter, names);
        }
        int inkLeft = image.width(), inkRight = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        QVERIFY(inkRight >= 0);
        QVERIFY2(inkLeft >= kDiagramLeft && inkRight <= kDiagramRight,
                 qPrintable(QStringLiteral("ink from %1 to %2").arg(inkLeft).arg(inkRight)));
    }

    // A curve whose suction runs past either end of the axis (the preview of
    // a barrier longer than Em can) stops at the axis: the depth labels and
    // the frame beside it stay clear.
    void curvesStopAtTheAxisEnds() {
        DiagramDescription d;
        DiagramPolyline l;
        l.item = DiagramItem::Curve;
        l.color = kColorInitialEdge;
        l.width = 2;
        l.points = {{-60, 40}, {kDiagramLeft + 20, 200}, {kDiagramRight + 80, 360}};
        d.lines.push_back(l);
        QImage image(420, 420, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PaintDiagram(painter, d);
        }
        int inkLeft = image.width(), inkRight = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        QVERIFY(inkRight >= 0);
        QVERIFY2(inkLeft >= kDiagramLeft - 2 && inkLeft <= kDiagramLeft && inkRight >= kDiagramRight &&
                     inkRight <= kDiagramRight + 2,
                 qPrintable(QStringLiteral("ink from %1 to %2").arg(inkLeft).arg(inkRight)));
    }

    // The painter draws the description: the hatch band shows, curves in
    // their colours, and it scales with the device pixel ratio.
    void paintingFollowsTheDescription() {
        InputScreen s(1, English, MakeValid);
        ClickTab(s, 2);
        const DiagramDescription& d = Diagram(s, 1);
        for (const qreal ratio : {1.0, 2.0}) {
            QImage image(QSize(307, 420) * ratio, QImage::Format_ARGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                PaintDiagram(painter, d);
            }
            // The axis line at x 45 and the green curve's first point.
            QCOMPARE(QColor(image.pixel(int(45 * ratio), int(200 * ratio))), QColor(Qt::black));
            const DiagramPolyline* green = nullptr;
            for (const DiagramPolyline& l : d.lines)
                if (l.item == DiagramItem::Curve && l.color == kColorInitialEdge) green = &l;
            QVERIFY(green);
            const DiagramPoint p = green->points[green->points.size() / 2];
            const QColor c(image.pixel(int(p.x * ratio), int(p.y * ratio)));
            QVERIFY2(c.green() > 200 && c.red() < 80 && c.blue() < 80, qPrintable(c.name()));
        }
    }
};

QTEST_MAIN(TestDiagrams)
#include "test_diagrams.moc"
