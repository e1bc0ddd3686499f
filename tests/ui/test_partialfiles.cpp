// The input toolbar's Open and Save of the partial files (.mv0 general
// information, .mv1 soil layers), with the dialogs answered through the
// screen's hooks.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "inputscreen_fixture.h"
#include "model/projectfile.h"

using namespace morvik;
using morvik::testing::InputScreen;
using morvik::testing::RecordedHooks;

namespace {

// A project of one 150 cm layer (dry unit weight 17 kN/m^3) in the given
// system, with general texts.
std::unique_ptr<Project> LayerProject(int16_t units, double thickness, double duw) {
    // ResetProject runs before the fields are set, so the units and layer values given here cannot
    // be overwritten by it. The project lives on the heap and the caller owns it; the tests pass
    // it by reference to WriteProjectFile within one statement, so it lasts until the file is
    // written.
    auto p = std::make_unique<Project>();
    ResetProject(*p, "May 8, 2002", GeneralInfo{"Site A", "P-7", "J. Doe", "Geo Lab", "G-12", "Jan 2, 2001"});
    p->Units = units;
    p->Layers[0].Thickness = thickness;
    p->Layers[0].LL = 55;
    p->Layers[0].DUW = duw;
    p->Layers[0].LayerDesc = "Clay";
    return p;
}

// Looks the action up by object name among all descendants of the screen. A missing name ends the
// whole test program through qFatal, so callers may use the result without a null check.
QAction* Button(const InputScreen& s, const char* name) {
    auto* a = s.screen->findChild<QAction*>(QString::fromLatin1(name));
    if (!a) qFatal("no button %s", name);
    return a;
}

}  // namespace

// Every slot builds its own screen and recorded hooks, so no slot depends on what another left
// behind. A slot ending in _data supplies the rows for the slot of the same name, which then runs
// once per row.
class TestPartialFiles : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. Test mode points QStandardPaths at separate
    // locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A metric soil-layer file opened in an English project: the layers
    // arrive converted and the page shows them.
    void metricLayersOpenedInAnEnglishProject() {
        QTemporaryDir dir;
        const QString path = dir.filePath("layers.mv1");
        // WriteProjectFile gives a value that is true on failure, hence the negation. The project
        // is metric here while the screen below is English, which is what forces the conversion.
        QVERIFY(!WriteProjectFile(path.toStdString(), SectionLayers, *LayerProject(Metric, 150, 17)));

        InputScreen s(1, English);
        RecordedHooks hooks;
        // The hooks must be in place before the button is triggered, because the dialog is then
        // answered with hooks.answer instead of waiting for a user.
        hooks.Install(*s.screen);
        hooks.answer = path;
        Button(s, "tlbInputOpen")->trigger();

        QCOMPARE(hooks.opens.size(), 1);
        QCOMPARE(hooks.opens[0].title, QStringLiteral("Open Soil Layer File ..."));
        QCOMPARE(hooks.opens[0].filter, QStringLiteral("Soil Layers (*.mv1)"));
        QCOMPARE(hooks.opens[0].defaultSuffix, QStringLiteral("mv1"));
        // Open proposes no file name, unlike Save, which derives one from the project's title.
        QCOMPARE(hooks.opens[0].fileName, QString());
        QVERIFY(hooks.boxes.isEmpty());

        QCOMPARE(s.project->Units, int16_t(English));
        // 150 cm / 30.48 = 4.92 ft, and the stored value itself is rounded to 4.9, not just the
        // text in the box and the grid.
        QCOMPARE(s.project->Layers[0].Thickness, 4.9);
        QCOMPARE(s.Box("txtDepth")->text(), QStringLiteral("4.9"));
        QCOMPARE(s.Get<QTableWidget>("flgSoil")->item(0, 1)->text(), QStringLiteral("4.9"));
        QCOMPARE(s.Get<QTableWidget>("flgSoil")->item(0, 2)->text(), QStringLiteral("Clay"));
        // 17 kN/m^3 is about 108.22 lb/ft^3. The tolerance of 0.005 accepts any value that rounds
        // to these two decimals, both in the box and in the project.
        QVERIFY(std::abs(s.Box("txtDUW")->text().toDouble() - 108.22) < 0.005);
        QVERIFY(std::abs(s.project->Layers[0].DUW - 108.22) < 0.005);
        QCOMPARE(s.Box("txtLL")->text(), QStringLiteral("55"));
        QVERIFY(s.marks > 0);  // the refilled page marks the project changed
        QCOMPARE(s.screen->DialogFolder(), dir.path());
        QCOMPARE(hooks.folders, QStringList{dir.path()});  // the main window's dialog follows
    }

    // A project-information file brings its texts and its unit system; the
    // values already entered keep their meaning in the new system.
    void generalInformationFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("info.mv0");
        QVERIFY(!WriteProjectFile(path.toStdString(), SectionGeneral, *LayerProject(Metric, 150, 17)));

        // The 10 is entered in an English project and so means feet. The file is written from a
        // project with a 150 cm layer, so a result of 150 would show that layers were read from it
        // too.
        InputScreen s(0, English, [](Project& p) { p.Layers[0].Thickness = 10; });
        RecordedHooks hooks;
        hooks.Install(*s.screen);
        hooks.answer = path;
        Button(s, "tlbInputOpen")->trigger();
        QCOMPARE(hooks.opens[0].title, QStringLiteral("Open Project Information File ..."));
        QCOMPARE(hooks.opens[0].filter, QStringLiteral("Project Info. (*.mv0)"));
        QCOMPARE(s.Box("txtProjName")->text(), QStringLiteral("Site A"));
        QCOMPARE(s.Box("txtProjGeoDate")->text(), QStringLiteral("Jan 2, 2001"));
        QVERIFY(s.Get<QRadioButton>("optUnits0")->isChecked());
        QCOMPARE(s.project->Units, int16_t(Metric));
        // 10 x 30.48 = 304.8 cm, rounded to the whole centimetre.
        QCOMPARE(s.project->Layers[0].Thickness, 305.0);  // 10 ft, not 10 cm
        QCOMPARE(s.Box("txtDepth")->text(), QStringLiteral("305"));
        QCOMPARE(s.Get<QLabel>("lblThickness")->text(), QStringLiteral("Thickness, cm :"));
    }

    // Column tab selects the page and with it the file kind: 0 gives .mv0, 1 gives .mv1. An empty
    // fileTitle stands for an untitled project, where "*" takes the place of the base name. The
    // layer filter reads "Soil Layer" here but "Soil Layers" for Open, and both texts are pinned.
    void proposedNamesAndTheSavedFile_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("fileTitle");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::newRow("layers of site.mvk") << 1 << "site.mvk" << "site.mv1" << "Save Material Properties File ..."
                                            << "Soil Layer (*.mv1)";
        QTest::newRow("layers, untitled") << 1 << "" << "*.mv1" << "Save Material Properties File ..."
                                          << "Soil Layer (*.mv1)";
        QTest::newRow("information of site.mvk") << 0 << "site.mvk" << "site.mv0"
                                                 << "Save Project Information File ..." << "Project Info. (*.mv0)";
        QTest::newRow("information, untitled") << 0 << "" << "*.mv0" << "Save Project Information File ..."
                                               << "Project Info. (*.mv0)";
    }
    void proposedNamesAndTheSavedFile() {
        QFETCH(int, tab);
        QFETCH(QString, fileTitle);
        QFETCH(QString, proposed);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QTemporaryDir dir;
        InputScreen s(tab, Metric, [](Project& p) {
            p.Layers[0].Thickness = 150;
            p.Layers[0].LayerDesc = "Clay";
        });
        s.state.CurrentFileTitle = fileTitle;
        s.state.Changed = 0;
        RecordedHooks hooks;
        hooks.Install(*s.screen);
        if (tab == 0) s.Type("txtProjName", "Typed name");  // copied in before the save
        // Counted after the typing above, so that only marks made by the save itself could alter
        // the comparison.
        const int marks = s.marks;
        hooks.answer = dir.filePath("out");  // no extension typed: the default one is added
        Button(s, "tlbInputSave")->trigger();
        QCOMPARE(hooks.saves.size(), 1);
        QCOMPARE(hooks.saves[0].fileName, proposed);
        QCOMPARE(hooks.saves[0].title, title);
        QCOMPARE(hooks.saves[0].filter, filter);
        QVERIFY(hooks.boxes.isEmpty());
        QCOMPARE(s.marks, marks);  // saving a partial file changes nothing
        QCOMPARE(s.state.CurrentFileTitle, fileTitle);

        const QString written = dir.filePath(tab == 0 ? "out.mv0" : "out.mv1");
        QVERIFY(QFile::exists(written));
        auto back = std::make_unique<Project>();
        // The target starts with empty texts, so "Typed name" can only have come from the file.
        // Its units match those of the saved project, so no conversion comes into play.
        ResetProject(*back, "", GeneralInfo{});
        back->Units = Metric;
        MessageSink sink;
        // The tab index is cast straight to FileSection, so this relies on the section values
        // following the tab order.
        QVERIFY(!ReadProjectFile(written.toStdString(), static_cast<FileSection>(tab), *back, sink).error);
        if (tab == 0)
            QCOMPARE(back->ProjName, std::string("Typed name"));
        else
            QCOMPARE(back->Layers[0].LayerDesc, std::string("Clay"));
        QCOMPARE(s.screen->DialogFolder(), dir.path());
        QCOMPARE(hooks.folders, QStringList{dir.path()});
    }

    void buttonsOnlyOnTheFirstTwoTabs() {
        InputScreen s(0);
        auto* tabs = s.Get<QTabWidget>("tabInput");
        // Starting from tab 0, the sequence covers leaving the file pages, staying off them,
        // returning, moving between them and leaving again.
        for (int k : {2, 3, 1, 0, 3}) {
            tabs->setCurrentIndex(k);
            QCOMPARE(Button(s, "tlbInputOpen")->isEnabled(), k <= 1);
            QCOMPARE(Button(s, "tlbInputSave")->isEnabled(), k <= 1);
        }
    }

    // A file that cannot be read leaves the project and the screen as they
    // were and names the error in the title.
    void failedReadKeepsEverything_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        QTest::newRow("number line without a number") << QByteArray("MORVIK 1.5\r\nabc\r\n") << "Error opening file -  13";
        QTest::newRow("file ends early") << QByteArray("MORVIK 1.5\r\n") << "Error opening file -  62";
        QTest::newRow("no such file") << QByteArray() << "Error opening file -  53";
    }
    void failedReadKeepsEverything() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.mv1");
        // Empty bytes mean that no file is created, which is the case of the last row.
        if (!bytes.isEmpty()) {
            // The file is closed when f goes out of scope at the end of this block, so the bytes
            // are on disk before the screen reads them.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // Two layers of different thickness make a partial overwrite visible: the count, the
        // second layer, the grid rows and the box are each compared afterwards.
        InputScreen s(1, English, [](Project& p) {
            p.LayerCount = 2;
            p.Layers[0].Thickness = 4;
            p.Layers[1].Thickness = 6;
        });
        RecordedHooks hooks;
        hooks.Install(*s.screen);
        hooks.answer = path;
        const int marks = s.marks;
        Button(s, "tlbInputOpen")->trigger();
        QCOMPARE(hooks.boxes.size(), 1);
        QCOMPARE(hooks.boxes[0].title, title);
        QCOMPARE(hooks.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(!hooks.boxes[0].text.isEmpty());
        QCOMPARE(s.project->LayerCount, int16_t(2));
        QCOMPARE(s.project->Layers[1].Thickness, 6.0);
        QCOMPARE(s.Get<QTableWidget>("flgSoil")->rowCount(), 2);
        QCOMPARE(s.Box("txtDepth")->text(), QStringLiteral("4"));
        QCOMPARE(s.marks, marks);
        // The folder is still empty, so a failed read does not become the starting folder of the
        // next dialog.
        QCOMPARE(s.screen->DialogFolder(), QString());
    }

    // hooks.answer is left unset, which plays the part of a cancelled dialog. Each dialog is still
    // asked for once, but no message box or change mark follows.
    void cancelledDialogsDoNothing() {
        InputScreen s(1);
        RecordedHooks hooks;
        hooks.Install(*s.screen);
        const int marks = s.marks;
        Button(s, "tlbInputOpen")->trigger();
        Button(s, "tlbInputSave")->trigger();
        QCOMPARE(hooks.opens.size(), 1);
        QCOMPARE(hooks.saves.size(), 1);
        QVERIFY(hooks.boxes.isEmpty());
        QCOMPARE(s.marks, marks);
    }

    void failedSaveNamesTheError() {
        QTemporaryDir dir;
        InputScreen s(1);
        RecordedHooks hooks;
        hooks.Install(*s.screen);
        // The parent folder does not exist, so the file cannot be created.
        hooks.answer = dir.filePath("no such folder/layers.mv1");
        Button(s, "tlbInputSave")->trigger();
        QCOMPARE(hooks.boxes.size(), 1);
        QCOMPARE(hooks.boxes[0].title, QStringLiteral("Error saving file -  76"));
        QCOMPARE(hooks.boxes[0].icon, QMessageBox::Critical);

        // A read-only file is refused and stays as it was.
        const QString locked = dir.filePath("locked.mv1");
        QFile f(locked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        // Closing flushes "keep" to disk and lets the same QFile be opened again for reading
        // below.
        f.close();
        QFile::setPermissions(locked, QFileDevice::ReadOwner);
        hooks.answer = locked;
        Button(s, "tlbInputSave")->trigger();
        // The recorder keeps the box from the first failure, so the second one is at index 1.
        QCOMPARE(hooks.boxes.size(), 2);
        QCOMPARE(hooks.boxes[1].title, QStringLiteral("Error saving file -  75"));
        // Write permission is given back so that the temporary folder can be removed on platforms
        // that refuse to delete read-only files.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }
};

// Creates the application object that the widgets need and runs the slots. The .moc include after
// it is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestPartialFiles)
#include "test_partialfiles.moc"
