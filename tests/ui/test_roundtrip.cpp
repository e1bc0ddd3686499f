// A whole project typed in as a user types it, in either unit system: File >
// New, every page of the input screen filled by keys and clicks, File > Save
// As. The file must be exactly the file written from a project filled in code
// with the values typed (so every box reached its field), and opening it and
// saving it again must give back the same bytes.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "model/projectfile.h"
#include "ui/input/frminput.h"
#include "shelltest.h"

using namespace morvik;

namespace {

// Types text key by key; a letter outside ASCII comes as the key of a
// keyboard that has it (the key code of its capital, the letter as text).
void TypeKeys(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(w, ch.toLatin1());
            continue;
        }
        const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, QString(ch), Qt::NoModifier);
    }
}

// The main window, driven through its menus and its input screen.
struct Session {
    ShellScript script;
    std::unique_ptr<MdiMorvik> w = MakeMain(script, {}, QStringLiteral("roundtrip"));

    template <typename T = QWidget>
    T* Get(const char* name) const {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }

    void Page(int k) const {
        QTabBar* bar = Get<QTabWidget>("tabInput")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(k).center());
        QCOMPARE(w->state().CurrentTab, int16_t(k));
    }

    // Clicks into a box and replaces its text by typing keys.
    void Type(const char* name, const QString& keys) const {
        auto* box = Get<QLineEdit>(name);
        QVERIFY2(box->isEnabled(), name);
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        TypeKeys(box, keys);
        QCOMPARE(box->text(), keys);
    }

    void Click(const char* name) const { QTest::mouseClick(Get(name), Qt::LeftButton); }

    // Opens a drop-down list with the mouse and clicks one of its entries.
    void Pick(const char* name, int entry) const {
        auto* list = Get<QComboBox>(name);
        QTest::mouseClick(list, Qt::LeftButton);
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        const QPoint at = view->visualRect(view->model()->index(entry, 0)).center();
        // The pointer moves onto the entry first, as a hand does (a release
        // without a move, right after the list opens, is ignored).
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(list->currentIndex(), entry);
    }

    // A click on a grid cell (table row and column).
    void ClickCell(const char* grid, int row, int col, Qt::MouseButton b = Qt::LeftButton) const {
        auto* t = Get<QTableWidget>(grid);
        QTest::mouseClick(t->viewport(), b, {}, t->visualRect(t->model()->index(row, col)).center());
    }

    // Right-clicks a grid cell and chooses a command of the pop-up menu.
    void Command(const char* grid, int row, const char* menu, const char* action) const {
        ClickCell(grid, row, 0, Qt::RightButton);
        auto* m = Get<QMenu>(menu);
        QTRY_VERIFY(m->isVisible());
        QAction* a = Get<QAction>(action);
        QVERIFY(a->isEnabled());
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        QTRY_VERIFY(!m->isVisible());
    }

    // Edits one measured point of the initial profile through the grid's edit box.
    void TypePoint(int point, int col, const QString& keys) const {
        ClickCell("flgIMSuction", point, col);
        auto* box = Get<QLineEdit>("txtIMSuction");
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), box->text());
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, keys);
    }
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A failure names the first line that differs before the bytes are compared.
void CompareFiles(const QByteArray& got, const QByteArray& expected) {
    QCOMPARE(QString::fromLatin1(got).split(QStringLiteral("\r\n")),
             QString::fromLatin1(expected).split(QStringLiteral("\r\n")));
    QCOMPARE(got, expected);
}

void SetLayer(SoilLayer& l, const char* desc, double thickness, int16_t ll, int16_t pl, double per200,
              double per2mic, double duw, double ff) {
    l.LayerDesc = desc;
    l.Thickness = thickness;
    l.LL = ll;
    l.PL = pl;
    l.Per200 = per200;
    l.Per2mic = per2mic;
    l.DUW = duw;
    l.Ff = ff;
}

// The project the user types in TypeProject, filled in code: a new project's
// values (ResetProject) for what is not typed, and the typed values as numbers.
std::unique_ptr<Project> ExpectedProject(bool metric) {
    auto p = std::make_unique<Project>();
    ResetProject(*p, "", GeneralInfo{});
    p->ProjName = "Oak Hollow Residence";
    p->ProjDate = "March 3, 2024";
    p->ProjNum = "RT-042/7";
    p->ProjEng = "J. Müller, P.E.";
    p->ProjGeoRep = "Ground & Rock, Inc.";
    p->ProjGeoNum = "G-1187";
    p->ProjGeoDate = "Feb 2, 2024";
    p->Units = metric ? Metric : English;

    p->LayerCount = 3;
    SoilLayer& a = p->Layers[0];
    SetLayer(a, "Fat clay (CH), dark grey", metric ? 150 : 5, 62, 24, 88.5, 45.2, metric ? 16.5 : 105, 1.2);
    a.Gamma100Option = 0;
    a.Gamma100 = 0.145;
    a.Gamma100PTI = 1;
    a.KoDrying = 0.4;
    a.KoWetting = 0.6;
    SoilLayer& b = p->Layers[1];
    SetLayer(b, "Lean clay (CL)", metric ? 125 : 4.5, 45, 20, 75, 30, metric ? 17.2 : 110.4, 1);
    SoilLayer& c = p->Layers[2];
    SetLayer(c, "Clayey gravel (GC)", metric ? 200 : 6.5, 38, 18, 35, 15, metric ? 18.9 : 120.5, 1.1);
    c.CoarseSoil = 1;
    c.Per10 = 55;
    c.Gs = 2.7;
    c.WUW = metric ? 21.3 : 135.5;

    p->EqSuction = 3.9;
    p->DepthEqSuction = metric ? 275 : 9;
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Count = 4;
    const double depths[4] = {0, metric ? 60.0 : 2.0, metric ? 150.0 : 5.0, metric ? 275.0 : 9.0};
    const double suctions[4] = {4.2, 3.8, 3.6, 3.9};
    for (int i = 0; i < 4; ++i) {
        p->IMPoints.Depth[i] = depths[i];
        p->IMPoints.Suction[i] = suctions[i];
    }
    if (metric) {
        p->FSuctionType = TreeEnvelope;
        p->FTreeSuction = 4.8;
        p->FTreeDepth = 210;
        p->FTreeDist = -90;
    } else {
        p->FSuctionType = FlowerBedEnvelope;
        p->FFBSuction = 3;
        p->FFBDepth = 4;
        p->FFBDist = -1.5;
    }
    p->BVerDepth = metric ? 90 : 3;
    p->IVerBarrier = 1;
    p->FVerBarrier = metric ? 1 : 0;
    p->BHorLength = metric ? 150 : 5.5;

    p->UserEmCenter = metric ? 152.4 : 5.2;
    p->UserEmEdge = metric ? 91.4 : 3.1;
    if (metric) {
        p->EmOption = EmPTI2nd;
        p->PTIBand = 2;
        p->Thornthwaite = -15;
        p->EmFSuctionType = EmFinalProfile;
    } else {
        p->EmOption = EmPTI3rd;  // the band list was never touched: PTIBand stays unset
        p->Thornthwaite = 12;
        p->EmFSuctionType = EmInitialProfile;
    }
    return p;
}

// Fills every page of the input screen as a user does.
void TypeProject(const Session& s, bool metric) {
    auto u = [metric](const char* m, const char* e) { return QString::fromLatin1(metric ? m : e); };

    // ---- General Information ----
    s.Page(0);
    s.Type("txtProjName", "Oak Hollow Residence");
    s.Type("txtProjDate", "March 3, 2024");
    s.Type("txtProjNum", "RT-042/7");
    s.Type("txtProjEng", QStringLiteral("J. Müller, P.E."));
    s.Type("txtProjGeoRep", "Ground & Rock, Inc.");
    s.Type("txtProjGeoNum", "G-1187");
    s.Type("txtProjGeoDate", "Feb 2, 2024");
    s.Click(metric ? "optUnits0" : "optUnits1");
    QCOMPARE(s.w->project().Units, int16_t(metric ? Metric : English));

    // ---- Layer Properties: a user gamma with the PTI modification ----
    s.Page(1);
    s.Type("txtLayerDesc", "Fat clay (CH), dark grey");
    s.Type("txtDepth", u("150", "5"));
    s.Type("txtLL", "62");
    s.Type("txtPL", "24");
    s.Type("txtPer200", "88.5");
    s.Type("txtPer2mic", "45.2");
    s.Type("txtDUW", u("16.5", "105"));
    s.Click("optGamma1000");
    s.Type("txtGamma100", "0.145");
    s.Click("chkGamma100PTI");
    QVERIFY(s.Get<QCheckBox>("chkGamma100PTI")->isChecked());
    s.Type("txtKoDrying", "0.4");
    s.Type("txtKoWetting", "0.6");
    s.Type("txtFf", "1.2");

    // A layer added from the grid's menu: gamma from the charts.
    s.Command("flgSoil", 0, "mnuSoil", "mnuAddLayer");
    QCOMPARE(s.w->input()->CurrentLayer(), 1);
    s.Type("txtLayerDesc", "Lean clay (CL)");
    s.Type("txtDepth", u("125", "4.5"));
    s.Type("txtLL", "45");
    s.Type("txtPL", "20");
    s.Type("txtPer200", "75");
    s.Type("txtPer2mic", "30");
    s.Type("txtDUW", u("17.2", "110.4"));
    QVERIFY(s.Get<QRadioButton>("optGamma1001")->isChecked());
    s.Type("txtFf", "1");

    // A third layer with the coarse-grained correction.
    s.Command("flgSoil", 1, "mnuSoil", "mnuAddLayer");
    QCOMPARE(s.w->input()->CurrentLayer(), 2);
    s.Type("txtLayerDesc", "Clayey gravel (GC)");
    s.Type("txtDepth", u("200", "6.5"));
    s.Type("txtLL", "38");
    s.Type("txtPL", "18");
    s.Type("txtPer200", "35");
    s.Type("txtPer2mic", "15");
    s.Type("txtDUW", u("18.9", "120.5"));
    s.Click("chkCoarseSoil");
    s.Type("txtPer10", "55");
    s.Type("txtGs", "2.7");
    s.Type("txtWUW", u("21.3", "135.5"));
    s.Type("txtFf", "1.1");

    // ---- Suction at Edge of Slab ----
    s.Page(2);
    s.Type("txtEqSuction", "3.9");
    s.Type("txtDepthEqSuction", u("275", "9"));
    s.Pick("cboISuction", MeasuredEnvelope);
    s.TypePoint(0, 2, "4.2");
    s.TypePoint(1, 1, u("60", "2"));
    s.TypePoint(1, 2, "3.8");
    s.Command("flgIMSuction", 0, "mnuIMSuction", "mnuIAddPoint");
    QCOMPARE(s.w->input()->SelectedPoint(0), 2);
    QTest::keyClicks(s.Get<QLineEdit>("txtIMSuction"), u("150", "5"));  // over the repeated depth
    s.TypePoint(2, 2, "3.6");
    s.Command("flgIMSuction", 0, "mnuIMSuction", "mnuIAddPoint");
    QTest::keyClicks(s.Get<QLineEdit>("txtIMSuction"), u("275", "9"));
    s.TypePoint(3, 2, "3.9");
    QCOMPARE(s.Get<QTableWidget>("flgIMSuction")->item(3, 1)->text(), u("275", "9"));
    if (metric) {
        s.Pick("cboFSuction", TreeEnvelope);
        s.Type("txtFTreeSuction", "4.8");
        s.Type("txtFTreeDepth", "210");
        s.Type("txtFTreeDist", "-90");
    } else {
        s.Pick("cboFSuction", FlowerBedEnvelope);
        s.Type("txtFFBSuction", "3");
        s.Type("txtFFBDepth", "4");
        s.Type("txtFFBDist", "-1.5");
    }
    s.Type("txtBVerDepth", u("90", "3"));
    s.Click("chkIVerBarrier");
    if (metric) s.Click("chkFVerBarrier");
    s.Type("txtBHorLength", u("150", "5.5"));

    // ---- Suction at Em: user values first, then a PTI method ----
    s.Page(3);
    s.Click("optEm0");
    s.Type("txtUserEmCenter", u("152.4", "5.2"));
    s.Type("txtUserEmEdge", u("91.4", "3.1"));
    if (metric) {
        s.Click("optEm1");
        s.Pick("cboPTIBand", 2);
        s.Type("txtThornthwaite", "-15");
        s.Pick("cboEmFSuction", EmFinalProfile);
    } else {
        s.Click("optEm2");
        QVERIFY(!s.Get("cboPTIBand")->isEnabled());
        s.Type("txtThornthwaite", "12");
        s.Pick("cboEmFSuction", EmInitialProfile);
    }
}

}  // namespace

class TestRoundTrip : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
    }

    void typedProjectSavesAndReopensByteForByte_data() {
        QTest::addColumn<bool>("metric");
        QTest::newRow("metric") << true;
        QTest::newRow("English") << false;
    }
    void typedProjectSavesAndReopensByteForByte() {
        QFETCH(bool, metric);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString typed = dir_.filePath(tag + QStringLiteral("-typed.mvk"));
        const QString again = dir_.filePath(tag + QStringLiteral("-again.mvk"));

        Session s;
        s.w->show();
        QVERIFY(QTest::qWaitForWindowActive(s.w.get()));
        s.w->mnuNew->trigger();
        QVERIFY(s.w->input()->isVisible());
        TypeProject(s, metric);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(s.w->state().Changed, int16_t(1));

        s.script.savePaths = {typed};
        s.w->mnuSaveAs->trigger();
        QCOMPARE(s.w->state().CurrentFile, typed);
        QCOMPARE(s.w->state().Changed, int16_t(0));
        const QByteArray saved = ReadAll(typed);

        // Every typed value in its field, and nothing else changed.
        const FileText expected = ProjectFileText(*ExpectedProject(metric), SectionWhole);
        QCOMPARE(expected.error.number, 0);
        CompareFiles(saved, QByteArray::fromStdString(expected.bytes));

        QVERIFY2(s.script.boxes.isEmpty(), qPrintable(s.script.boxes.value(0).text));

        // Open it in a freshly started program and save it under another
        // name: the same bytes again.
        Session r;
        r.w->show();
        QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
        r.script.openPaths = {typed};
        r.w->mnuOpen->trigger();
        QCOMPARE(r.w->state().CurrentFile, typed);
        QCOMPARE(r.w->state().Changed, int16_t(0));
        QVERIFY(r.w->input()->isVisible());
        r.script.savePaths = {again};
        r.w->mnuSaveAs->trigger();
        QCOMPARE(r.w->state().CurrentFile, again);
        CompareFiles(ReadAll(again), saved);
        QCOMPARE(r.script.dialogs, (QStringList{"Open Project ...", "Save Project As ..."}));
        QVERIFY2(r.script.boxes.isEmpty(), qPrintable(r.script.boxes.value(0).text));
    }
};

QTEST_MAIN(TestRoundTrip)
#include "test_roundtrip.moc"
