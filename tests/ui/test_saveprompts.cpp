// The save prompt guarding New, Open, a recent entry and Exit, driven
// through the real message boxes and file dialogs: the work the user asked
// to keep is never thrown away, whatever goes wrong on the way.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "examples_fixture.h"
#include "app/mainwindow.h"
#include "app/shellhooks.h"
#include "realdialogs_fixture.h"

using namespace morvik;
using morvik::testing::DialogDriver;

namespace {

// The main window with the real boxes and dialogs, shown.
std::unique_ptr<MdiMorvik> RealMain(Settings settings = {})
{
    auto w = std::make_unique<MdiMorvik>(std::move(settings),
                                         SettingsPlace{QStringLiteral("saveprompts"), QStringLiteral("/opt/morvik")},
                                         ShellHooks::Defaults(),
                                         std::make_shared<LookupLibrary>(LoadChartLibrary(MORVIK_BIN_DIR)));
    w->show();
    return w;
}

// Types a project name as the user does; the box marks the project changed.
// The window may be inactive under the test platform: the box is still its
// focus widget, and the keys must arrive in order.
void TypeName(MdiMorvik& w, const QString& name)
{
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtProjName"));
    QVERIFY(box && box->isVisible());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, name);
    QCOMPARE(box->text(), name);
}

QString NameBox(MdiMorvik& w) { return w.findChild<QLineEdit*>(QStringLiteral("txtProjName"))->text(); }

// Runs a command from its menu entry, as the user picks it.
void Run(MdiMorvik& w, const QString& command)
{
    if (command == QLatin1String("New")) w.mnuNew->trigger();
    else if (command == QLatin1String("Open")) w.mnuOpen->trigger();
    else if (command == QLatin1String("recent entry")) w.mnuRU[1]->trigger();
    else if (command == QLatin1String("Exit")) w.mnuExit->trigger();
    else qFatal("no command %s", qPrintable(command));
}

const QString kSaveAs = QStringLiteral("dlgSaveProject");
const QString kOpen = QStringLiteral("dlgOpenProject");

}  // namespace

class TestSavePrompts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // File > Exit, Yes, a name in a folder that does not exist: the dialog
    // refuses it and stays open; cancelled, the prompt asks again; Cancel
    // keeps the program open with the project and its "*".
    void exitIntoMissingFolderKeepsTheProject()
    {
        QTemporaryDir dir;
        auto w = RealMain();
        w->NewProject();
        TypeName(*w, QStringLiteral("Keep me"));
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled*"));
        w->setDialogFolder(dir.path());

        DialogDriver d;
        d.Answer(QStringLiteral("Save?"), QMessageBox::Yes);
        d.Type(kSaveAs, QStringLiteral("newfolder/site.mvk"));
        d.Answer(QStringLiteral("Save Project As ..."), QMessageBox::Ok);  // the folder is missing
        d.Cancel(kSaveAs);  // the same dialog, still open
        d.Answer(QStringLiteral("Save?"), QMessageBox::Cancel);
        Run(*w, QStringLiteral("Exit"));
        QVERIFY2(d.Done(), qPrintable(d.Pending() + d.unexpected.join(',')));
        QCOMPARE(d.shown.size(), 3);
        QVERIFY2(d.shown[1].contains(QStringLiteral("does not exist")), qPrintable(d.shown[1]));
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled*"));
        QCOMPARE(w->state().Changed, int16_t(1));
        QCOMPARE(NameBox(*w), QStringLiteral("Keep me"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("newfolder"))));

        // A name in a folder that exists is saved, and the program ends.
        d.Answer(QStringLiteral("Save?"), QMessageBox::Yes);
        d.Type(kSaveAs, QStringLiteral("site.mvk"));
        Run(*w, QStringLiteral("Exit"));
        QVERIFY2(d.Done(), qPrintable(d.Pending() + d.unexpected.join(',')));
        QVERIFY(!w->isVisible());
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("site.mvk"))));
    }

    // The project's folder was deleted: Yes cannot save, the error is shown
    // and the command stops as Cancel does.
    void failedSaveStopsTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"New", "Open", "recent entry", "Exit"}) QTest::newRow(c) << QString::fromLatin1(c);
    }
    void failedSaveStopsTheCommand()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("job"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = CopyExample("dallas-residence.mvk", folder + QStringLiteral("/site.mvk"));
        Settings s;
        s.RecentFiles[0] = CopyExample("metric-tree.mvk", dir.filePath(QStringLiteral("other.mvk")));
        auto w = RealMain(s);
        w->OpenRecentProject(path);
        TypeName(*w, QStringLiteral("Edited"));
        QVERIFY(QDir(folder).removeRecursively());

        DialogDriver d;
        d.Answer(QStringLiteral("Save?"), QMessageBox::Yes);
        d.Answer(QStringLiteral("Error saving file -  "), QMessageBox::Ok);
        Run(*w, command);
        QVERIFY2(d.Done(), qPrintable(d.Pending() + d.unexpected.join(',')));
        QVERIFY(w->isVisible());
        QVERIFY(w->inputWindow()->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - site.mvk*"));
        QCOMPARE(w->state().Changed, int16_t(1));
        QCOMPARE(w->state().CurrentFile, path);
        QCOMPARE(NameBox(*w), QStringLiteral("Edited"));
        QCOMPARE(w->settings().RecentFiles[0], path);
    }

    // An untitled project, Yes, and the Save As dialog cancelled: New, Open,
    // a recent entry and Exit stop (Open shows no dialog of its own).
    void cancelledSaveAsKeepsTheProject_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* c : {"New", "Open", "recent entry", "Exit"}) QTest::newRow(c) << QString::fromLatin1(c);
    }
    void cancelledSaveAsKeepsTheProject()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        Settings s;
        s.RecentFiles[0] = CopyExample("metric-tree.mvk", dir.filePath(QStringLiteral("a.mvk")));
        s.RecentFiles[1] = CopyExample("dallas-residence.mvk", dir.filePath(QStringLiteral("b.mvk")));
        auto w = RealMain(s);
        w->NewProject();
        TypeName(*w, QStringLiteral("Unsaved"));

        DialogDriver d;
        d.Answer(QStringLiteral("Save?"), QMessageBox::Yes);
        d.Cancel(kSaveAs);
        if (command == QLatin1String("Exit")) d.Answer(QStringLiteral("Save?"), QMessageBox::Cancel);
        Run(*w, command);
        QVERIFY2(d.Done(), qPrintable(d.Pending() + d.unexpected.join(',')));
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled*"));
        QCOMPARE(NameBox(*w), QStringLiteral("Unsaved"));
        QVERIFY(w->state().CurrentFile.isEmpty());
        QCOMPARE(w->settings().RecentFiles[0], dir.filePath(QStringLiteral("a.mvk")));
    }

    // The prompt saved, then the Open dialog was cancelled: the title shows
    // the saved project, without "*", and File > Save works on it.
    void titleAfterPromptSaveAndCancelledOpen_data()
    {
        QTest::addColumn<bool>("titled");
        QTest::newRow("titled project") << true;
        QTest::newRow("untitled project, saved in the prompt") << false;
    }
    void titleAfterPromptSaveAndCancelledOpen()
    {
        QFETCH(bool, titled);
        QTemporaryDir dir;
        auto w = RealMain();
        const QString path = dir.filePath(QStringLiteral("site.mvk"));
        if (titled)
            w->OpenRecentProject(CopyExample("dallas-residence.mvk", path));
        else
            w->NewProject();
        TypeName(*w, QStringLiteral("Saved by the prompt"));
        w->setDialogFolder(dir.path());

        DialogDriver d;
        d.Answer(QStringLiteral("Save?"), QMessageBox::Yes);
        if (!titled) d.Type(kSaveAs, QStringLiteral("site.mvk"));
        d.Cancel(kOpen);
        Run(*w, QStringLiteral("Open"));
        QVERIFY2(d.Done(), qPrintable(d.Pending() + d.unexpected.join(',')));
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - site.mvk"));
        QCOMPARE(w->state().Changed, int16_t(0));
        QCOMPARE(w->state().CurrentFile, path);
        QVERIFY(w->mnuSave->isEnabled() && w->tlbSave->isEnabled());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Saved by the prompt"));
        // Nothing is left to ask about.
        Run(*w, QStringLiteral("Exit"));
        QVERIFY2(d.Done(), qPrintable(d.unexpected.join(',')));
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestSavePrompts)
#include "test_saveprompts.moc"
