// The project commands: New, Open, Save, Save As, the save prompt and its
// answers, the recent-file list and the project named on the command line.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "examples_fixture.h"
#include "app/frmoptions.h"
#include "model/projectfile.h"
#include "ui/qtext.h"

#include <filesystem>
#include <fstream>
#include "shelltest.h"

using namespace morvik;

namespace {

// The general-information box the user typed the project name into.
void TypeProjectName(MdiMorvik& w, const QString& name)
{
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtProjName"));
    QVERIFY(box);
    box->setText(name);
    w.project().ProjName = name.toStdString();
}

QByteArray Slurp(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Titles(const ShellScript& s)
{
    QStringList t;
    for (const ShownBox& b : s.boxes) t << b.title;
    return t;
}

// An untitled project with unsaved changes, its name typed in.
std::unique_ptr<MdiMorvik> ChangedUntitled(ShellScript& script)
{
    auto w = MakeMain(script);
    w->show();
    w->NewProject();
    TypeProjectName(*w, QStringLiteral("Keep"));
    w->MarkChanged();
    return w;
}

// A version 1.0 project file named name: no header, no Gamma100PTI line, no
// coarse-grain block; one layer, the suction and Em sections of a new project.
QByteArray Version10File(const char* name)
{
    auto p = std::make_unique<Project>();
    ResetProject(*p, "June 3, 1998", {});
    auto lines = [](const std::string& bytes) {
        QStringList l = QString::fromStdString(bytes).split(QStringLiteral("\r\n"));
        l.removeFirst();  // the header
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    };
    QStringList file = {QString::fromLatin1(name), "June 3, 1998", "98-5", "J. Doe", "Soils Inc.", "R-12", "May 1998",
                        " 1 ", " 1 ", "Clay", " 4 ", " 60 ", " 25 ", " 90 ", " 50 ", " 95 ", " 0 ", " .12 ",
                        " .33 ", " .67 ", " 0 "};
    file += lines(ProjectFileText(*p, SectionSuction).bytes);
    file += lines(ProjectFileText(*p, SectionEm).bytes);
    return (file.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

}  // namespace

class TestProjectCommands : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString Copy(const char* example, const QString& as)
    {
        const QString path = dir_.filePath(as);
        QFile::remove(path);
        QFile::copy(Example(example), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void recentListMovesToTheFront_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("third") << "C" << QStringList{"C", "A", "B", "D", "E"};
        QTest::newRow("fifth") << "E" << QStringList{"E", "A", "B", "C", "D"};
        QTest::newRow("new") << "F" << QStringList{"F", "A", "B", "C", "D"};
        QTest::newRow("first") << "A" << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("letter case counts") << "c" << QStringList{"c", "A", "B", "C", "D"};
    }
    void recentListMovesToTheFront()
    {
        QFETCH(QString, opened);
        QFETCH(QStringList, after);
        ShellScript script;
        Settings s;
        s.RecentFiles = {"A", "B", "C", "D", "E"};
        auto w = MakeMain(script, s);
        w->ModifyRecentFiles(opened);
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(w->settings().RecentFiles[k], after[k]);
            QCOMPARE(w->mnuRU[k]->text(), QStringLiteral("&%1. ").arg(k + 1) + after[k]);
            QVERIFY(w->mnuRU[k]->isVisible());
        }
    }

    void recentEntriesShowOnlyUsedSlots()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->ModifyRecentFiles(QStringLiteral("/p/one.mvk"));
        w->ModifyRecentFiles(QStringLiteral("/p/two.mvk"));
        QCOMPARE(w->mnuRU[0]->text(), QStringLiteral("&1. /p/two.mvk"));
        QCOMPARE(w->mnuRU[1]->text(), QStringLiteral("&2. /p/one.mvk"));
        for (int k = 2; k < 5; ++k) QVERIFY(!w->mnuRU[k]->isVisible());
        w->ClearRecentFile();
        for (int k = 0; k < 5; ++k) {
            QVERIFY(!w->mnuRU[k]->isVisible());
            QVERIFY(!w->mnuRU[k]->isEnabled());
            QVERIFY(w->settings().RecentFiles[k].isEmpty());
        }
    }

    // A list with a free slot between used ones (a settings file edited by
    // hand): the used slots close up, and after every change of the list each
    // visible entry names its file; no entry is left over from before.
    void recentEntriesNeverShowAStaleSlot()
    {
        ShellScript script;
        Settings s;
        s.RecentFiles = {"/p/a.mvk", "", "/p/c.mvk", "", ""};
        auto w = MakeMain(script, s);
        auto check = [&](const QStringList& expected) {
            for (int k = 0; k < 5; ++k) {
                const QString slot = k < expected.size() ? expected[k] : QString();
                QCOMPARE(w->settings().RecentFiles[k], slot);
                QCOMPARE(w->mnuRU[k]->isVisible(), !slot.isEmpty());
                if (!slot.isEmpty()) QCOMPARE(w->mnuRU[k]->text(), QStringLiteral("&%1. ").arg(k + 1) + slot);
            }
        };
        check({"/p/a.mvk", "/p/c.mvk"});
        w->ModifyRecentFiles(QStringLiteral("/p/f.mvk"));
        check({"/p/f.mvk", "/p/a.mvk", "/p/c.mvk"});
        w->ClearRecentFile();
        check({});
        w->ModifyRecentFiles(QStringLiteral("/p/g.mvk"));
        check({"/p/g.mvk"});
        // A free slot opens nothing and reports nothing.
        w->OpenRecentEntry(3);
        QVERIFY(script.boxes.isEmpty());
    }

    // The Open dialog starts in the folder of the last file read; a file that
    // could not be read does not move it.
    void openDialogFolderMovesOnlyAfterARead()
    {
        QTemporaryDir other;
        const QString bad = other.filePath(QStringLiteral("bad.mvk"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MORVIK 1.5\r\nnot a project\r\n");
        }
        const QString good = Copy("dallas-residence.mvk", QStringLiteral("folder.mvk"));
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        w->setDialogFolder(QStringLiteral("/start"));
        script.openPaths = {bad};
        w->OpenProject();
        QVERIFY(Titles(script).first().startsWith(QStringLiteral("Error opening file - ")));
        QCOMPARE(w->dialogFolder(), QStringLiteral("/start"));
        script.openPaths = {good};
        w->OpenProject();
        QCOMPARE(w->dialogFolder(), dir_.path());
    }

    // A default folder that no longer exists: Ctrl+O opens the dialog in the
    // home folder (not in the missing folder's parent with its name typed in).
    void missingDefaultFolderOpensInHome()
    {
        ShellScript script;
        Settings s;
        s.FilePath = dir_.filePath(QStringLiteral("gone/jobs"));
        auto w = MakeMain(script, s);
        w->show();
        // The Options dialog's Ok points the dialogs at the default folder.
        QDialog* options = w->PrepareOptions();
        options->show();
        QTest::mouseClick(options->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        QCOMPARE(w->dialogFolder(), s.FilePath);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(script.requests.size(), 1);
        QCOMPARE(script.requests[0].folder, QDir::homePath());
    }

    // A long recent path is shortened in its middle: the File menu keeps its
    // width, and the path's start and the file name stay readable.
    void longRecentPathIsShortenedInItsMiddle()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        const QString path = QStringLiteral("/projects") + QStringLiteral("/a-rather-long-folder-name").repeated(12) +
                             QStringLiteral("/site.mvk");
        w->ModifyRecentFiles(path);
        w->ModifyRecentFiles(QStringLiteral("/p/short.mvk"));
        const QString shown = w->mnuRU[1]->text();
        QVERIFY2(shown.startsWith(QStringLiteral("&2. /projects/a-rather")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("/site.mvk")), qPrintable(shown));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.size() < path.size() / 2);
        QCOMPARE(w->mnuRU[0]->text(), QStringLiteral("&1. /p/short.mvk"));
        QCOMPARE(w->settings().RecentFiles[1], path);  // the list keeps the whole path
    }

    // An option or a second file on the command line is reported, never
    // opened as a project nor dropped unseen.
    void commandLineOptionsAndExtraFiles()
    {
        const QString first = Copy("metric-tree.mvk", QStringLiteral("first.mvk"));
        const QString second = Copy("dallas-residence.mvk", QStringLiteral("second.mvk"));
        struct Case {
            const char* name;
            QStringList args;
            QString title;
            QStringList reported;  // texts the message boxes must hold
        } cases[] = {
            {"--help", {"--help"}, "MORVIK 1.5", {"--help"}},
            {"-v", {"-v"}, "MORVIK 1.5", {"-v"}},
            {"two files", {first, second}, "MORVIK 1.5 - first.mvk", {"second.mvk"}},
            {"option and file", {"--version", second}, "MORVIK 1.5", {"--version", "second.mvk"}},
        };
        for (const Case& c : cases) {
            ShellScript script;
            auto w = MakeMain(script);
            w->show();
            w->OpenAssociatedProject(c.args);
            QVERIFY2(w->windowTitle() == c.title, c.name);
            QVERIFY2(script.boxes.size() == c.reported.size(), c.name);
            for (int k = 0; k < c.reported.size(); ++k) {
                QVERIFY2(script.boxes[k].text.contains(c.reported[k]), qPrintable(script.boxes[k].text));
                QCOMPARE(script.boxes[k].icon, QMessageBox::Warning);
            }
            QVERIFY2(!w->settings().RecentFiles[0].contains(QLatin1String("--")), c.name);
        }
    }

    void savePromptAnswers()
    {
        const QString saved = dir_.filePath(QStringLiteral("prompt.mvk"));
        const QString noFolder = dir_.filePath(QStringLiteral("missing/prompt.mvk"));
        struct Case {
            const char* name;
            QMessageBox::StandardButton answer;
            QString savePath;  // the Save As answer; "" cancels
            int expected;
            int16_t changedAfter;
        } cases[] = {
            {"No", QMessageBox::No, QString(), SaveNo, 1},
            {"Cancel", QMessageBox::Cancel, QString(), SaveCancel, 1},
            {"Yes, Save As cancelled", QMessageBox::Yes, QString(), SaveAsCancelled, 1},
            {"Yes, saved", QMessageBox::Yes, saved, SaveYes, 0},
            {"Yes, the save fails", QMessageBox::Yes, noFolder, SaveFailed, 1},
        };
        for (const Case& c : cases) {
            ShellScript script;
            auto w = ChangedUntitled(script);
            script.answers = {c.answer};
            if (!c.savePath.isEmpty()) script.savePaths = {c.savePath};
            const int got = w->SaveCurrentFile(QString(), QStringLiteral("Save before opening project?"));
            QVERIFY2(got == c.expected, c.name);
            QCOMPARE(w->state().Changed, c.changedAfter);
            QCOMPARE(script.boxes[0].title, QStringLiteral("Save?"));
            QCOMPARE(script.boxes[0].text, QStringLiteral("File has changed?  Save before opening project?"));
            QCOMPARE(script.boxes[0].icon, QMessageBox::Question);
            // The prompt never changes the title.
            QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled*"));
            if (c.expected == SaveYes) {
                QVERIFY(QFile::exists(saved));
                QCOMPARE(w->state().CurrentFile, saved);
                QCOMPARE(w->state().CurrentFileTitle, QStringLiteral("prompt.mvk"));
                QCOMPARE(w->settings().RecentFiles[0], saved);
                QCOMPARE(w->dialogFolder(), dir_.path());
            }
            if (c.expected == SaveFailed) {
                QCOMPARE(script.boxes.size(), 2);
                QVERIFY2(script.boxes[1].title.startsWith(QStringLiteral("Error saving file -  ")),
                         qPrintable(script.boxes[1].title));
                QCOMPARE(script.boxes[1].icon, QMessageBox::Critical);
                QVERIFY(w->state().CurrentFile.isEmpty());
            }
        }
    }

    void newKeepsTheProjectOnCancel()
    {
        struct Case {
            const char* name;
            QMessageBox::StandardButton answer;
            bool kept;
        } cases[] = {{"Cancel", QMessageBox::Cancel, true},
                     {"Yes, Save As cancelled", QMessageBox::Yes, true},
                     {"No", QMessageBox::No, false}};
        for (const Case& c : cases) {
            ShellScript script;
            auto w = ChangedUntitled(script);
            script.answers = {c.answer};
            w->NewProject();
            QVERIFY2((w->project().ProjName == "Keep") == c.kept, c.name);
            QCOMPARE(w->state().Changed, int16_t(c.kept ? 1 : 0));
            QCOMPARE(script.boxes[0].text, QStringLiteral("File has changed?  Save before opening new project?"));
        }
    }

    // Yes, then the Save As dialog cancelled: Open stops as New does, so the
    // untitled work cannot be replaced by the file picked next.
    void openStopsAfterCancelledSaveAs()
    {
        ShellScript script;
        auto w = ChangedUntitled(script);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        script.answers = {QMessageBox::Yes};
        const QString picked = Copy("metric-tree.mvk", QStringLiteral("picked.mvk"));
        script.openPaths = {picked};
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(script.dialogs, (QStringList{"Save Project As ..."}));
        QCOMPARE(w->project().ProjName, std::string("Keep"));
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled*"));
        QCOMPARE(Slurp(picked), Slurp(Example("metric-tree.mvk")));
        QVERIFY(w->state().CurrentFile.isEmpty());
    }

    // Save checks the file on disk: changed by another program since it was
    // opened or saved here, the user is asked (No keeps the file and the
    // project changed; Yes writes); deleted meanwhile, it is saved without a
    // word.
    void saveAsksWhenTheFileChangedOnDisk()
    {
        const QString path = Copy("dallas-residence.mvk", QStringLiteral("shared.mvk"));
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        w->OpenRecentProject(path);
        TypeProjectName(*w, QStringLiteral("Mine"));
        w->MarkChanged();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("edited elsewhere\r\n");
        }
        const QByteArray theirs = Slurp(path);
        script.answers = {QMessageBox::No};
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Titles(script), QStringList{"MORVIK 1.5"});
        QCOMPARE(script.boxes[0].text, QStringLiteral("shared.mvk has been changed by another program. Overwrite it?"));
        QCOMPARE(Slurp(path), theirs);
        QCOMPARE(w->state().Changed, int16_t(1));
        QVERIFY(w->windowTitle().endsWith(QLatin1Char('*')));

        script.boxes.clear();
        script.answers = {QMessageBox::Yes};
        w->mnuSave->trigger();
        QCOMPARE(script.boxes.size(), 1);
        QVERIFY(Slurp(path).contains("Mine"));
        QCOMPARE(w->state().Changed, int16_t(0));

        // Saved here: the next save asks nothing.
        script.boxes.clear();
        TypeProjectName(*w, QStringLiteral("Mine again"));
        w->MarkChanged();
        w->mnuSave->trigger();
        QVERIFY(script.boxes.isEmpty());

        // The save prompt checks too.
        TypeProjectName(*w, QStringLiteral("Third"));
        w->MarkChanged();
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(Example("metric-tree.mvk"), path));
        script.answers = {QMessageBox::Yes, QMessageBox::No};  // save before New? then: overwrite? No
        w->NewProject();
        QCOMPARE(Titles(script), (QStringList{"Save?", "MORVIK 1.5"}));
        QCOMPARE(w->project().ProjName, std::string("Third"));  // New stopped

        // Deleted: saved silently.
        script.boxes.clear();
        QVERIFY(QFile::remove(path));
        w->mnuSave->trigger();
        QVERIFY(script.boxes.isEmpty());
        QVERIFY(Slurp(path).contains("Third"));
    }

    // A file read through the older layout (here a text file without the
    // header) is never written over unasked: its first save goes to Save As,
    // proposing the same folder and name with ".mvk"; after that Save writes
    // there.
    void olderFormatFirstSaveGoesToSaveAs()
    {
        const QString log = dir_.filePath(QStringLiteral("readings.txt"));
        const QByteArray numbers = Version10File("Log");
        {
            QFile f(log);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(numbers);
        }
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        w->OpenRecentProject(log);
        QCOMPARE(w->state().CurrentFile, log);
        script.boxes.clear();
        w->mnuSave->trigger();  // cancelled
        QCOMPARE(script.dialogs, QStringList{"Save Project As ..."});
        QCOMPARE(script.requests[0].folder, dir_.path());
        QCOMPARE(script.requests[0].fileName, QStringLiteral("readings.mvk"));
        QCOMPARE(Slurp(log), numbers);

        // The toolbar and the save prompt go the same way.
        w->tlbSave->trigger();
        script.answers = {QMessageBox::Yes};
        w->NewProject();  // Yes, Save As cancelled: New stops
        QCOMPARE(script.dialogs.size(), 3);
        QCOMPARE(Slurp(log), numbers);

        const QString saved = dir_.filePath(QStringLiteral("readings.mvk"));
        script.savePaths = {saved};
        w->mnuSave->trigger();
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(w->state().CurrentFile, saved);
        QCOMPARE(Slurp(log), numbers);
        script.dialogs.clear();
        TypeProjectName(*w, QStringLiteral("Now a project"));
        w->MarkChanged();
        w->mnuSave->trigger();
        QVERIFY(script.dialogs.isEmpty());
        QVERIFY(Slurp(saved).contains("Now a project"));
    }

    void closeAsksAgainAfterCancelledSaveAs()
    {
        ShellScript script;
        auto w = ChangedUntitled(script);
        script.answers = {QMessageBox::Cancel};
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());

        script.boxes.clear();
        script.answers = {QMessageBox::Yes, QMessageBox::No};  // Yes, cancel Save As, then No
        QVERIFY(w->close());
        QCOMPARE(Titles(script), (QStringList{"Save?", "Save?"}));
        QCOMPARE(script.boxes[0].text, QStringLiteral("File has changed?  Save before Exit?"));
        QCOMPARE(script.dialogs, QStringList{"Save Project As ..."});
    }

    void openSaveAndSaveAs()
    {
        const QString path = Copy("dallas-residence.mvk", QStringLiteral("dallas.mvk"));
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        script.openPaths = {path};
        w->OpenProject();
        QVERIFY2(script.boxes.isEmpty(), qPrintable(Titles(script).join(',')));
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - dallas.mvk"));
        QCOMPARE(w->state().CurrentFile, path);
        QCOMPARE(w->dialogFolder(), dir_.path());
        QVERIFY(w->inputWindow()->isVisible());
        QVERIFY(w->mnuSave->isEnabled() && w->tlbSave->isEnabled() && w->mnuSaveAs->isEnabled());
        QVERIFY(!w->mnuOutput->isEnabled() && !w->mnuPrint->isEnabled());
        QCOMPARE(w->settings().RecentFiles[0], path);

        // Toolbar Save on a titled project saves without a dialog.
        TypeProjectName(*w, QStringLiteral("Renamed"));
        w->MarkChanged();
        w->ToolbarClick(QStringLiteral("Save"));
        QVERIFY(script.dialogs.size() == 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - dallas.mvk"));
        QCOMPARE(w->state().Changed, int16_t(0));
        auto back = std::make_unique<Project>();
        MessageSink sink;
        QVERIFY(!ReadProjectFile(path.toStdString(), SectionWhole, *back, sink).error);
        QCOMPARE(back->ProjName, std::string("Renamed"));

        // Save As to a new name.
        const QString other = dir_.filePath(QStringLiteral("copy.mvk"));
        script.savePaths = {other};
        w->SaveProjectAs();
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - copy.mvk"));
        QCOMPARE(w->settings().RecentFiles[0], other);
        QCOMPARE(w->settings().RecentFiles[1], path);
        QVERIFY(QFile::exists(other));

        // A Save As that cannot write keeps the project's name and its change mark.
        w->MarkChanged();
        script.savePaths = {dir_.filePath(QStringLiteral("missing/x.mvk"))};
        w->SaveProjectAs();
        QVERIFY(Titles(script).last().startsWith(QStringLiteral("Error Saving File -  ")));
        QCOMPARE(w->state().CurrentFile, other);
        QCOMPARE(w->state().Changed, int16_t(1));
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - copy.mvk*"));

        // Save onto a read-only file is refused with the writer's reason; the file stays.
        const QByteArray before = Slurp(other);
        QVERIFY(QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        w->SaveProject();
        QVERIFY(QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(script.boxes.last().title, QStringLiteral("Error Saving File -  75"));
        QVERIFY2(script.boxes.last().text.contains(QStringLiteral("is read-only")), qPrintable(script.boxes.last().text));
        QCOMPARE(Slurp(other), before);
        QCOMPARE(w->state().Changed, int16_t(1));
    }

    void toolbarSaveOnUntitledOpensSaveAs()
    {
        ShellScript script;
        auto w = ChangedUntitled(script);
        QVERIFY(!w->mnuSave->isEnabled());
        w->ToolbarClick(QStringLiteral("Save"));
        QCOMPARE(script.dialogs, QStringList{"Save Project As ..."});
        QCOMPARE(w->state().Changed, int16_t(1));  // cancelled: nothing changes
    }

    void failedOpenKeepsTheProject()
    {
        const QString good = Copy("dallas-residence.mvk", QStringLiteral("good.mvk"));
        const QString bad = dir_.filePath(QStringLiteral("bad.mvk"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MORVIK 1.5\r\nName\r\nnot a project\r\n");
        }
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        w->OpenRecentProject(good);
        const std::string name = w->project().ProjName;
        const int16_t layers = w->project().LayerCount;
        const QString title = w->windowTitle();

        for (bool viaDialog : {true, false}) {
            script.boxes.clear();
            if (viaDialog) {
                script.openPaths = {bad};
                w->OpenProject();
            } else {
                w->OpenRecentProject(bad);
            }
            QCOMPARE(script.boxes.size(), 1);
            QVERIFY2(script.boxes[0].title.startsWith(QStringLiteral("Error opening file - ")),
                     qPrintable(script.boxes[0].title));
            QCOMPARE(script.boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(w->project().ProjName, name);
            QCOMPARE(w->project().LayerCount, layers);
            QCOMPARE(w->state().CurrentFile, good);
            QCOMPARE(w->windowTitle(), title);
            QCOMPARE(w->settings().RecentFiles[0], good);
        }

        // A deleted recent file: the error, and the list keeps the entry.
        script.boxes.clear();
        w->ModifyRecentFiles(dir_.filePath(QStringLiteral("gone.mvk")));
        w->OpenRecentEntry(1);
        QVERIFY(script.boxes[0].title.startsWith(QStringLiteral("Error opening file -  53")));
        QCOMPARE(w->settings().RecentFiles[0], dir_.filePath(QStringLiteral("gone.mvk")));
    }

    void olderFormatCountsAsChanged()
    {
        // A version 1.0 file: no header, no Gamma100PTI line, no coarse-grain block.
        const QString path = dir_.filePath(QStringLiteral("old.mvk"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Version10File("Old warehouse"));
        }
        // Every route that opens a project.
        for (const char* route : {"command line", "Open dialog", "recent entry"}) {
            ShellScript script;
            Settings s;
            s.RecentFiles[0] = path;
            auto w = MakeMain(script, s);
            w->show();
            if (route == std::string("command line")) {
                w->OpenAssociatedProject({QLatin1Char('"') + path + QLatin1Char('"')});
            } else if (route == std::string("Open dialog")) {
                script.openPaths = {path};
                w->OpenProject();
            } else {
                w->OpenRecentEntry(1);
            }
            QVERIFY2(Titles(script) == QStringList{"Opening MORVIK Win 1.0 file"}, route);
            QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - old.mvk*"));
            QCOMPARE(w->state().Changed, int16_t(1));
            QCOMPARE(w->project().ProjName, std::string("Old warehouse"));

            // Closing asks to save.
            script.boxes.clear();
            script.answers = {QMessageBox::No};
            QVERIFY(w->close());
            QVERIFY2(Titles(script) == QStringList{"Save?"}, route);
        }
    }

    // A file whose name holds a byte that is not UTF-8, named on the command
    // line: the recent list keeps that name byte for byte through the exit
    // and the next start, and its entry opens and saves that very file.
    void rawByteNameStaysInTheRecentList()
    {
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("raw")));
        const QByteArray bytes = QFile::encodeName(dir_.filePath(QStringLiteral("raw"))) + "/Gr\xfcn.mvk";
        {
            std::ofstream f(bytes.toStdString(), std::ios::binary);
            f << Slurp(Example("dallas-residence.mvk")).toStdString();
            QVERIFY(f.good());
        }
        // Qt cannot name the file to remove it with the folder.
        auto removeRaw = qScopeGuard([&] { std::filesystem::remove(bytes.toStdString()); });
        const SettingsPlace place = TestPlace(QStringLiteral("rawrecent"));
        {
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Taldor"), place.program);
            store.clear();
        }
        const std::string example = [&] {
            auto p = std::make_unique<Project>();
            MessageSink sink;
            ReadProjectFile(Example("dallas-residence.mvk").toStdString(), SectionWhole, *p, sink);
            return p->ProjName;
        }();
        {
            ShellScript script;
            auto w = MakeMain(script, {}, place.program);
            w->show();
            w->OpenAssociatedProject({PathText(bytes)});
            QVERIFY2(script.boxes.isEmpty(), script.boxes.isEmpty() ? "" : qPrintable(script.boxes[0].text));
            QCOMPARE(w->project().ProjName, example);
            QVERIFY(w->close());
        }
        Settings s;
        LoadSettings(s, place, [](const QString& title, const QString&) { QFAIL(qPrintable(title)); });
        QCOMPARE(PathBytes(s.RecentFiles[0]), bytes);

        ShellScript script;
        auto w = MakeMain(script, s, place.program);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(w->mnuRU[0]->text().endsWith(QStringLiteral("Gr\uFFFDn.mvk")));
        w->NewProject();
        w->mnuRU[0]->trigger();
        QVERIFY2(script.boxes.isEmpty(), script.boxes.isEmpty() ? "" : qPrintable(script.boxes[0].text));
        QCOMPARE(w->project().ProjName, example);
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Gr\uFFFDn.mvk"));
        TypeProjectName(*w, QStringLiteral("Saved under the raw name"));
        w->MarkChanged();
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(script.boxes.isEmpty(), script.boxes.isEmpty() ? "" : qPrintable(script.boxes[0].text));
        std::ifstream back(bytes.toStdString(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
        QVERIFY(text.find("Saved under the raw name") != std::string::npos);
        // That file and no other: no name with a stand-in character beside it.
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(QFile::encodeName(dir_.filePath("raw")).toStdString())) {
            QCOMPARE(QByteArray::fromStdString(e.path().string()), bytes);
            ++files;
        }
        QCOMPARE(files, 1);
        QCOMPARE(w->state().Changed, int16_t(0));
    }

    void commandLineArgument()
    {
        const QString path = Copy("metric-tree.mvk", QStringLiteral("tree.mvk"));
        {
            ShellScript script;
            auto w = MakeMain(script);
            w->show();
            w->OpenAssociatedProject({path});  // without quotes
            QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - tree.mvk"));
            QVERIFY(w->inputWindow()->isVisible());
        }
        for (const QString& arg : {QStringLiteral("\""), QStringLiteral("\"\"")}) {
            ShellScript script;
            auto w = MakeMain(script);
            w->show();
            w->OpenAssociatedProject({arg});
            QCOMPARE(script.boxes.size(), 1);
            QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5"));
            QVERIFY(w->mnuNew->isEnabled());
        }
    }
};

QTEST_MAIN(TestProjectCommands)
#include "test_projectcommands.moc"
