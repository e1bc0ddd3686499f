// The main window: load, title and enabling rules, placing, dialogs over
// the window, the close, the Analysis command and the start-up checks.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTableWidget>
#include <QtTest>

#include "examples_fixture.h"
#include "model/numtext.h"
#include "report/sections/reportframe.h"
#include "shelltest.h"
#include "ui/input/frminput.h"
#include "ui/output/frmoutput.h"

using namespace morvik;

namespace {

// Drives a main window built by MakeMain from a ShellScript and, in some tests, a Settings value,
// then compares its widgets and state with fixed expectations. The script collects the message
// boxes, so a test can tell a silent run from a refused one. Saved positions are text in twips, 15
// to the pixel, while Qt works in pixels, so the placing tests convert between the two. Some tests
// also start the built programs and read what they print. The struct holds one expected enabling
// state, with the two Save commands apart because a new project enables the toolbar's and not the
// menu's.
struct Enabling {
    bool menuNew, menuOpen, menuSave, tlbSave, menuSaveAs, print, input, output, analysis;
};

// Checks a menu command and its toolbar twin against the same flag, Save excepted, so the pair
// can't drift apart unnoticed. QCOMPARE returns from this function alone: after a mismatch the
// test is marked as failed, but the calling test still runs on.
void CheckEnabling(MdiMorvik& w, const Enabling& e)
{
    QCOMPARE(w.mnuNew->isEnabled(), e.menuNew);
    QCOMPARE(w.tlbNew->isEnabled(), e.menuNew);
    QCOMPARE(w.mnuOpen->isEnabled(), e.menuOpen);
    QCOMPARE(w.tlbOpen->isEnabled(), e.menuOpen);
    QCOMPARE(w.mnuSave->isEnabled(), e.menuSave);
    QCOMPARE(w.tlbSave->isEnabled(), e.tlbSave);
    QCOMPARE(w.mnuSaveAs->isEnabled(), e.menuSaveAs);
    QCOMPARE(w.mnuPrint->isEnabled(), e.print);
    QCOMPARE(w.tlbPrint->isEnabled(), e.print);
    QCOMPARE(w.mnuScreenAction->isEnabled(), e.input);
    QCOMPARE(w.mnuInput->isEnabled(), e.input);
    QCOMPARE(w.tlbInput->isEnabled(), e.input);
    QCOMPARE(w.mnuOutput->isEnabled(), e.output);
    QCOMPARE(w.tlbOutput->isEnabled(), e.output);
    QCOMPARE(w.mnuAnalysis->isEnabled(), e.analysis);
    QCOMPARE(w.tlbAnalysis->isEnabled(), e.analysis);
}

// The full screen, panels included. Its origin need not be 0,0 when there are several screens,
// which is why the tests subtract x() and y() before they compare a position.
QRect ScreenRect() { return QGuiApplication::primaryScreen()->geometry(); }

}  // namespace

// Qt Test runs each private slot as a test, except initTestCase, which runs once before them, and
// the slots ending in _data, which supply the rows for the test of the same name. In tests with a
// window the script is declared before it and so is destroyed after it.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Test mode points the QStandardPaths locations at separate test folders, away from the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The frame is 798 x 571 pixels with a project open, and the screens
    // inside never hold it larger: it can be made smaller.
    void frameKeepsItsSize()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->NewProject();
        QVERIFY(w->inputWindow()->isVisible());
        QCOMPARE(w->size(), QSize(798, 571));
        // The size hint grows with the contents, so a screen with a large minimum would show up
        // here as a frame that can't shrink to 700 x 500 below.
        const QSize least = w->minimumSizeHint();
        QVERIFY2(least.width() < 798 && least.height() < 571,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        w->resize(700, 500);
        // The window system may apply a resize later, so the size is polled instead of read once.
        QTRY_COMPARE(w->size(), QSize(700, 500));
    }

    void loadShowsOnlyNewAndOpen()
    {
        ShellScript script;
        auto w = MakeMain(script);
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5"));
        QCOMPARE(w->size(), QSize(798, 571));
        // These checks come before the first call of inputWindow(), which makes the screen, so
        // they see the frame as the load left it.
        CheckEnabling(*w, {true, true, false, false, false, false, false, false, false});
        QVERIFY(!w->inputWindow()->isVisible());
        QVERIFY(!w->outputWindow()->isVisible());
        QVERIFY(w->printDialog() && !w->printDialog()->isVisible());
        QCOMPARE(w->printDialog()->objectName(), QStringLiteral("frmPrint"));
        QCOMPARE(w->outputWindow()->windowTitle(), QStringLiteral("Output"));
        for (QAction* a : w->mnuRU) QVERIFY(!a->isVisible());

        // The toolbar: its positions, keys and tooltips.
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("tlbMORVIK"));
        QVERIFY(bar);
        const QList<QAction*> items = bar->actions();
        // A null key stands for a separator. The order is the toolbar's order, and each key is the
        // word that ToolbarClick takes, as the Analysis test uses it.
        const struct { const char* key; const char* tip; } expected[] = {
            {"New", "New Project"},   {"Open", "Open Project"},      {nullptr, nullptr},
            {"Save", "Save Project"}, {nullptr, nullptr},            {"Undo", "Undo"},
            {"Redo", "Redo"},         {nullptr, nullptr},            {"Print", "Print Default Report"},
            {nullptr, nullptr},       {"Input", "Show Input Screen"}, {"Analysis", "Perform Analysis"},
            {"Output", "Show Output Screen"}};
        // Must come before the loop: a longer toolbar would otherwise index past the end of the
        // expected table.
        QCOMPARE(items.size(), int(std::size(expected)));
        for (int i = 0; i < items.size(); ++i) {
            if (!expected[i].key) {
                QVERIFY(items[i]->isSeparator());
                continue;
            }
            QCOMPARE(items[i]->data().toString(), QString::fromLatin1(expected[i].key));
            QCOMPARE(items[i]->toolTip(), QString::fromLatin1(expected[i].tip));
            QVERIFY(!items[i]->icon().isNull());
        }

        // The File menu, separators included.
        auto* file = w->findChild<QMenu*>(QStringLiteral("mnuFile"));
        QStringList texts;
        for (QAction* a : file->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The first ten entries are compared, then those from position 15 on. Positions 10 to 14
        // are left out, five places, as many as the recent files in the settings; hidden actions
        // still count in actions().
        QCOMPARE(texts.mid(0, 10), (QStringList{"&New", "&Open ...", "-", "&Save", "Save &As ...", "-",
                                               "Op&tions ...", "-", "&Print ...", "-"}));
        QCOMPARE(texts.mid(15), (QStringList{"-", "E&xit"}));
    }

    // The load makes none of the screens: the first use does, and a screen
    // made after the frame is shown sits where one made at the load would.
    void screensAreMadeOnFirstUse()
    {
        ShellScript script;
        auto early = MakeMain(script);
        // Both screens are made before the frame is shown, to give the reference geometry for the
        // window that makes them late.
        early->inputWindow();
        early->outputWindow();
        early->show();
        auto late = MakeMain(script);
        late->show();
        QVERIFY(QTest::qWaitForWindowExposed(early.get()));
        QVERIFY(QTest::qWaitForWindowExposed(late.get()));
        // findChild looks without creating anything. These checks have to stay ahead of the
        // accessors below, which make the screens they return.
        QVERIFY(!late->findChild<FrmInput*>());
        QVERIFY(!late->findChild<FrmOutput*>());
        QVERIFY(!late->findChild<QDialog*>(QStringLiteral("frmPrint")));

        QCOMPARE(late->inputWindow()->geometry(), early->inputWindow()->geometry());
        QCOMPARE(late->outputWindow()->geometry(), early->outputWindow()->geometry());
        QVERIFY(!late->inputWindow()->isVisible() && !late->outputWindow()->isVisible());
        // The frame keeps the screens in one order, whichever is asked for first.
        auto outFirst = MakeMain(script);
        outFirst->outputWindow();
        // subWindowList() gives creation order by default, so the input screen is expected first
        // although the output screen was asked for first.
        QCOMPARE(outFirst->findChild<QMdiArea*>()->subWindowList(),
                 QList<QMdiSubWindow*>({outFirst->inputWindow(), outFirst->outputWindow()}));
    }

    void recentEntriesFromTheSettings()
    {
        ShellScript script;
        Settings s;
        // The ampersand in the second name must come out doubled in the menu text, or Qt would
        // take it as a shortcut mark and not show it. The empty entries must stay hidden.
        s.RecentFiles = {QStringLiteral("/p/a.mvk"), QStringLiteral("/p/b&c.mvk"), QString(), QString(), QString()};
        auto w = MakeMain(script, s);
        QVERIFY(w->mnuRU[0]->isVisible());
        QCOMPARE(w->mnuRU[0]->text(), QStringLiteral("&1. /p/a.mvk"));
        QCOMPARE(w->mnuRU[1]->text(), QStringLiteral("&2. /p/b&&c.mvk"));
        QVERIFY(!w->mnuRU[2]->isVisible());
    }

    void titleGainsExactlyOneStar()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->NewProject();
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled"));
        // With a new project the toolbar's Save is enabled while the menu's is not, and Output and
        // Print stay off because nothing has been analysed.
        CheckEnabling(*w, {true, true, false, true, true, false, true, false, true});
        // Several changes in a row must leave one star and a flag of 1, not a star or a count for
        // each change.
        for (int i = 0; i < 5; ++i) w->MarkChanged();
        QCOMPARE(w->windowTitle(), QStringLiteral("MORVIK 1.5 - Untitled*"));
        QCOMPARE(w->state().Changed, int16_t(1));
        QVERIFY(w->mnuSaveAs->isEnabled());
    }

    // Rows of a saved StartX in twips and whether the window should keep it. The limits are worked
    // out from the real screen, so the rows hold on a screen of another width. On one 1024 pixels
    // wide sw is 15360, and the last two pixel rows put the window at 974 and 874.
    void placing_data()
    {
        QTest::addColumn<QString>("startX");
        QTest::addColumn<bool>("kept");
        const int sw = ScreenRect().width() * 15;
        QTest::newRow("inside") << " 1500" << true;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("negative") << "-10" << false;
        QTest::newRow("beyond the screen") << QString::number(sw + 15) << false;
        // Inside the range, but the window would lie wholly off the screen.
        QTest::newRow("at the right edge") << QString::number(sw) << false;
        // Fewer than 100 pixels of the window on the screen.
        QTest::newRow("50 pixels on the screen") << QString::number(sw - 50 * 15) << false;
        QTest::newRow("150 pixels on the screen") << QString::number(sw - 150 * 15) << true;
        QTest::newRow("missing") << "" << false;
    }
    void placing()
    {
        QFETCH(QString, startX);
        QFETCH(bool, kept);
        ShellScript script;
        Settings s;
        s.StartX = startX;
        s.StartY = QStringLiteral(" 300");
        auto w = MakeMain(script, s);
        const QRect sg = ScreenRect();
        // 11970 is the frame's 798 pixels times 15. The sum is done in double because an odd width
        // leaves half a twip: 1025 pixels give (15375 - 11970) / 2 = 1702.5, where integer
        // division would lose the half.
        const double centred = (sg.width() * 15.0 - 11970) / 2;
        if (kept) {
            // A kept value is rounded to the nearest pixel, so " 1500" puts the window at 100,
            // while the settings must keep the text exactly as it was, leading blank included.
            QCOMPARE(w->x() - sg.x(), int(std::lround(ReadNumber(startX.toStdString()) / 15)));
            QCOMPARE(w->settings().StartX, startX);
        } else {
            // A refused value is replaced in the settings too, by the centred position, and not
            // just passed over when the window is placed.
            QCOMPARE(w->settings().StartX, QString::fromStdString(SignedForm(centred)));
            QCOMPARE(w->x() - sg.x(), int(std::lround(centred / 15)));
        }
        // The saved 300 twips are 20 pixels. This holds in every row, so refusing StartX must not
        // disturb a good StartY.
        QCOMPARE(w->y() - sg.y(), 20);
    }

    void centerOnMainKeepsDialogsOnScreen()
    {
        // Centred over the main window, 100 twips below its toolbar line.
        QPoint p = CenterOnMainPosition(QRect(100, 50, 798, 571), 30, QSize(300, 200), QSize(1024, 768));
        // Across, 100 + (798 - 300) / 2 = 349. Down, 50 + (571 - 200) / 2 = 235.5, plus 30 for the
        // toolbar line and 100 / 15 = 6.67, gives 272.17, so 272.
        QCOMPARE(p, QPoint(349, 272));
        // A wide dialog right of the screen's middle is pushed back to the right edge.
        p = CenterOnMainPosition(QRect(400, 50, 798, 571), 30, QSize(600, 200), QSize(1024, 768));
        // Centred, the dialog would start at 400 + (798 - 600) / 2 = 499 and end at 1099, past
        // 1024, so it is moved left to 424.
        QCOMPARE(p.x(), 1024 - 600);
        // And one that would run off the bottom meets the bottom edge.
        p = CenterOnMainPosition(QRect(0, 500, 798, 571), 30, QSize(300, 400), QSize(1024, 768));
        QCOMPARE(p.y(), 768 - 400);
        // No correction at the left edge.
        p = CenterOnMainPosition(QRect(-300, 0, 798, 571), 0, QSize(900, 200), QSize(1024, 768));
        // -300 + (798 - 900) / 2 = -351, left as it is although it lies off the screen.
        QCOMPARE(p.x(), -351);
    }

    // The same rule applied to a real dialog over the shown main window.
    void centerOnMainPushesAWideDialogBack()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        const QRect sg = ScreenRect();
        w->move(sg.x() + sg.width() / 2, sg.y() + 20);  // its centre right of the screen's middle
        QDialog wide(w.get());
        wide.resize(sg.width() * 3 / 4, 100);
        wide.show();  // its frame is known once shown
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        const QRect frame = wide.frameGeometry();
        // Checks the setup itself: if the dialog fitted when centred, the test would prove
        // nothing. On a screen 1024 pixels wide the centre is near 512 + 399 = 911, and half of
        // the 768-pixel dialog takes it to about 1295.
        QVERIFY(w->frameGeometry().center().x() + frame.width() / 2 > sg.right());  // centred it would run off
        w->CenterOnMain(&wide);
        QCOMPARE(wide.frameGeometry().right(), sg.right());
        QCOMPARE(wide.frameGeometry().size(), frame.size());
        QVERIFY(wide.frameGeometry().top() > w->frameGeometry().top());
    }

    // The toolbar's Print counts the default report's pages with the
    // report's own count.
    void defaultReportPageCount()
    {
        // The second argument is the index of the last point, counted from 0, so 79 means 80
        // points.
        const auto pages = [](const std::array<int16_t, kSectionCount>& flags, int lastPoint) {
            return CountReportPages(SelectedSections(ReportRange::Default, flags, {}), lastPoint);
        };
        QCOMPARE(pages({1, 1, 1, 1, 0, 0, 0}, 79), 6);
        QCOMPARE(pages({0, 0, 0, 0, 1, 1, 1}, 79), 6);   // 80 points: 2 pages each
        QCOMPARE(pages({0, 0, 0, 0, 1, 0, 0}, 80), 3);   // 81 points
        // With 40 points the last three sections take one page each. The first four again account
        // for 6, which makes 9.
        QCOMPARE(pages({1, 1, 1, 1, 1, 1, 1}, 39), 9);
    }

    void closeWritesPositionAndRecentFiles()
    {
        const SettingsPlace place = TestPlace(QStringLiteral("closing"));
        {
            // Clears what an earlier run may have left in the same place. The inner block destroys
            // this QSettings, which writes the clearing out before the main window is made.
            QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Taldor"), place.program);
            raw.clear();
        }
        ShellScript script;
        Settings s;
        s.StartX = QStringLiteral(" 1500");
        s.StartY = QStringLiteral(" 750");
        s.RecentFiles[0] = QStringLiteral("/p/a.mvk");
        auto w = MakeMain(script, s, place.program);
        w->show();
        QVERIFY(w->close());
        QVERIFY(script.boxes.isEmpty());
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Taldor"), place.program);
        QCOMPARE(raw.value(QStringLiteral("Program Data/RecentFile1")).toString(), QStringLiteral("/p/a.mvk"));
        QCOMPARE(raw.value(QStringLiteral("Program Data/RecentFile2")).toString(), QString());
        // The window's actual x is used because the window system may shift it once shown. At 100
        // pixels from the screen's left edge the value is 1500 twips.
        QCOMPARE(raw.value(QStringLiteral("Program Data/StartX")).toString(),
                 QString::fromStdString(SignedForm((w->x() - ScreenRect().x()) * 15)));
        QVERIFY(raw.value(QStringLiteral("Program Data/StartY")).toString().startsWith(QLatin1Char(' ')));
    }

    void analysisShowsTheOutputScreen()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        w->OpenRecentProject(Example("dallas-residence.mvk"));
        // value(0) gives a default box when the list is empty, so building the message can't index
        // past the end.
        QVERIFY2(script.boxes.isEmpty(), qPrintable(script.boxes.value(0).title));
        // The project counts as changed when the command runs, so the checks below show that an
        // analysis brings Output and Print back into reach.
        w->MarkChanged();
        w->ToolbarClick(QStringLiteral("Analysis"));
        QVERIFY2(script.boxes.isEmpty(), qPrintable(script.boxes.value(0).title + script.boxes.value(0).text));
        QVERIFY(w->outputWindow()->isVisible());
        QVERIFY(!w->inputWindow()->isVisible());
        QVERIFY(w->mnuOutput->isEnabled() && w->tlbOutput->isEnabled());
        QVERIFY(w->mnuPrint->isEnabled() && w->tlbPrint->isEnabled());
        auto* heading = w->output()->findChild<QLabel*>(QStringLiteral("lblVolChange"));
        QVERIFY(heading->text() == QStringLiteral("Swell") || heading->text() == QStringLiteral("Shrink"));
        QVERIFY(w->project().LastPoint > 0);

        // The command line prints the same numbers for the same file.
        QProcess cli;
        cli.start(QStringLiteral(MORVIK_BIN_DIR "/morvik-cli"),
                  {QStringLiteral("analyze"), Example("dallas-residence.mvk")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        const QString printed = QString::fromUtf8(cli.readAllStandardOutput());
        const QString cm = w->output()->findChild<QLabel*>(QStringLiteral("lblVolChangeCM"))->text();
        const QString in = w->output()->findChild<QLabel*>(QStringLiteral("lblVolChangeIN"))->text();
        // The screen's text is looked for as it stands in the printed output, so a difference in
        // rounding or number format between the two programs fails here as well.
        QVERIFY2(printed.contains(cm) && printed.contains(in), qPrintable(cm + " / " + in));
        for (int k = 0; k <= 5; ++k) {
            auto* box = w->output()->findChild<QPlainTextEdit*>(QStringLiteral("rtbOutput(%1)").arg(k));
            QVERIFY(box);
            const QStringList lines = box->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY(!lines.isEmpty());
            for (const QString& line : lines) {
                // The movement table carries row labels on the command line.
                if (k == 0) {
                    // Trimmed because the label in front changes the padding at the start of the
                    // line; the numbers and the gaps between them must still agree.
                    QVERIFY2(printed.contains(line.trimmed()), qPrintable(line));
                } else {
                    QVERIFY2(printed.contains(line), qPrintable(QStringLiteral("rtbOutput(%1): ").arg(k) + line));
                }
            }
        }

        // The design parameters tab is filled by the same command, as
        // `morvik-cli design` prints them.
        QVERIFY(w->project().Design.Computed);
        QTableWidget* design = w->output()->designTable();
        QVERIFY(design);
        QProcess designCli;
        designCli.start(QStringLiteral(MORVIK_BIN_DIR "/morvik-cli"),
                        {QStringLiteral("design"), Example("dallas-residence.mvk")});
        QVERIFY(designCli.waitForFinished(30000));
        QCOMPARE(designCli.exitCode(), 0);
        const QString designPrinted = QString::fromUtf8(designCli.readAllStandardOutput());
        for (int row = 0; row < 2; ++row) {
            QVERIFY(design->item(row, 0));
            // Sections count from 0, so the first three printed lines are skipped and table rows 0
            // and 1 are compared with the fourth and fifth.
            const QString line = designPrinted.section(QLatin1Char('\n'), 3 + row, 3 + row);
            QVERIFY2(line.startsWith(design->item(row, 0)->text()), qPrintable(line));
            for (int col : {1, 3, 4, 5}) {
                const QString cell = design->item(row, col)->text();
                // The blank in front keeps a cell from matching the tail of a longer number: "2.5"
                // is not found in "12.5". Empty cells have nothing to compare.
                if (!cell.isEmpty()) QVERIFY2(line.contains(QLatin1Char(' ') + cell), qPrintable(line + " / " + cell));
            }
        }

        // An input change takes the results out of reach until the next run.
        w->MarkChanged();
        QVERIFY(!w->mnuOutput->isEnabled() && !w->tlbPrint->isEnabled());
        w->ToolbarClick(QStringLiteral("Input"));
        QVERIFY(w->inputWindow()->isVisible() && !w->outputWindow()->isVisible());
    }

    void failedCheckShowsInputErrorAndNoOutput()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        w->NewProject();  // a new project has no layer thickness yet
        // Runs the command directly on a project that can't pass the input check. One box must
        // appear, and the input screen must stay in front so that the user can correct the entry.
        w->RunAnalysis();
        QCOMPARE(script.boxes.size(), 1);
        QCOMPARE(script.boxes[0].title, QStringLiteral("Input Error!"));
        QCOMPARE(script.boxes[0].icon, QMessageBox::NoIcon);
        QVERIFY(!script.boxes[0].text.isEmpty());
        QVERIFY(!w->outputWindow()->isVisible());
        QVERIFY(w->inputWindow()->isVisible());
        QVERIFY(!w->mnuOutput->isEnabled());
    }

    void helpBoxes()
    {
        ShellScript script;
        auto w = MakeMain(script);
        w->show();
        // ShowAbout doesn't return until its dialog is closed, so the checks are queued first and
        // run from the dialog's own event loop. accept() then ends that loop and lets the test go
        // on.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                QCOMPARE(d->windowTitle(), QStringLiteral("About MORVIK 1.5 ..."));
                auto* build = d->findChild<QLabel*>(QStringLiteral("lblBuild"));
                QVERIFY(build && build->text() == QStringLiteral("Build 100712"));
                auto* licence = d->findChild<QLabel*>(QStringLiteral("lblLicence"));
                QVERIFY(licence && licence->text().contains(QStringLiteral("MIT License")));
                d->accept();
            }
        });
        w->ShowAbout();
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Obtaining Support ..."));
                d->accept();
            }
        });
        w->ShowTechSupport();
    }

    // Each row gives the bytes to write as the library, and the title and line expected on
    // standard error. The bytes need an explicit QByteArray, since a plain literal is stored as a
    // QString and would not match the column's type.
    void startupChecksTheChartLibrary_data()
    {
        QTest::addColumn<QByteArray>("library");  // "" = no library file
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::newRow("missing") << QByteArray() << "MORVIK 1.5 Critical Error 53"
                                 << "Critical error - liblookup.so not found";
        QTest::newRow("foreign file") << QByteArray("not the chart library") << "MORVIK 1.5 Critical Error 0"
                                      << "Critical error - Incorrect version of liblookup.so";
    }
    void startupChecksTheChartLibrary()
    {
        QFETCH(QByteArray, library);
        const QString program = QStringLiteral(MORVIK_BIN_DIR "/morvik");
        // Skips instead of failing, so the other tests can still be run from a build without the
        // main program.
        if (!QFile::exists(program)) QSKIP("the morvik program is not built");
        QTemporaryDir dir;
        // The program runs from a copy in an empty folder, so the only library file beside it is
        // the one the row supplies, or none.
        QVERIFY(QFile::copy(program, dir.filePath(QStringLiteral("morvik"))));
        if (!library.isEmpty()) {
            // The file object lives only in this block; its destructor flushes and closes it
            // before the program starts and looks for it.
            QFile f(dir.filePath(QString::fromLatin1(kLookupFileName)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(library);
        }
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.setProcessEnvironment(env);
        run.start(dir.filePath(QStringLiteral("morvik")), {});
        QVERIFY(run.waitForFinished(20000));
        // A normal exit with a non-zero code is required, which tells a deliberate refusal from a
        // crash.
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QVERIFY(run.exitCode() != 0);
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        QFETCH(QString, title);
        QFETCH(QString, line);
        // The line break after the title pins down the end of the error number, so "Error 5" could
        // not pass for "Error 53".
        QVERIFY2(err.contains(title + QLatin1Char('\n')), qPrintable(err));
        QVERIFY2(err.contains(line), qPrintable(err));
    }
};

// Supplies main() with the application object. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
