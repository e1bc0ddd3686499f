// The Options dialog: Apply per tab, OK, Cancel, the three actions, reopening,
// the Tab order and the dialogs' starting folders; the .mvk association
// written into temporary XDG folders.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "app/association.h"
#include "app/frmoptions.h"
#include "shelltest.h"
#include "ui/input/frminput.h"

using namespace morvik;

namespace {

// Store() and MakeMain both get this name, so the values the dialog saves land where Stored()
// reads them.
const QString kProgram = QStringLiteral("optionstest");

// Makes a fresh QSettings at every call. QSettings objects opened on the same file within one
// process share their contents, so a value set by the dialog can be read here at once, without
// waiting for it to reach the disk. QSettings can't be copied, hence the pointer.
std::unique_ptr<QSettings> Store()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Taldor"), kProgram);
}

// A missing key and a key stored as an empty text both come back as an empty string. Where a test
// must tell the two apart it asks Store()->contains() as well.
QString Stored(const char* key) { return Store()->value(QString::fromLatin1(key)).toString(); }

// Settings unlike the defaults in every option, with five recent files and a
// window position.
Settings Edited(const QString& folder)
{
    Settings s;
    // k runs from 0, the names from 1: entry 0 is site1.mvk and entry 4 is site5.mvk, the one
    // checked after Restore.
    for (int k = 0; k < kRecentFiles; ++k) s.RecentFiles[k] = QStringLiteral("/p/site%1.mvk").arg(k + 1);
    // The leading blank stands in the place of a sign, the same form in which the report flags are
    // stored (" 0", " 1").
    s.StartX = QStringLiteral(" 1500");
    s.StartY = QStringLiteral(" 900");
    s.FilePath = folder;
    // Seven values for eight sections: the last element is value-initialised to 0. That is why the
    // expected boxes read 0, 1, 0, 1, 1, 0, 1, 0. The pattern also differs from the defaults 1, 1,
    // 1, 1, 0, 0, 0, 0, so Restore has a visible effect.
    s.DefaultReport = {0, 1, 0, 1, 1, 0, 1};
    // Both texts are non-empty because Restore blanks them; a test can then tell a restored field
    // from one left alone.
    s.DefaultGenInfo.ProjName = "Old name";
    s.DefaultGenInfo.ProjGeoRep = "Old lab";
    return s;
}

// Reads the boxes in index order into the same array type as Settings::DefaultReport, so one
// comparison covers the whole set and box i answers to element i.
std::array<int16_t, kSectionCount> Boxes(const FrmOptions& d)
{
    std::array<int16_t, kSectionCount> v{};
    for (int i = 0; i < kSectionCount; ++i) v[i] = d.chkDR[i]->isChecked() ? 1 : 0;
    return v;
}

// A click on a box's indicator (a box is wider than its caption).
void Tick(QCheckBox* box)
{
    // Six pixels from the left edge, at half height. A click in the middle of a wide box could
    // fall beyond the caption, where a QCheckBox does not react. The click toggles: on a box
    // already ticked, Tick() unticks it, which the removal test relies on.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The main window with the Options dialog open (shown, not modal, so the
// test can drive it); registrations are counted instead of written.
struct Opened {
    // Declared before w, so it is destroyed after the window that was built with it. Keep this
    // order.
    ShellScript script;
    std::unique_ptr<MdiMorvik> w;
    // Opened never deletes this pointer. Open() takes it again from PrepareOptions, so tests go
    // through o.d after reopening and don't keep a copy.
    FrmOptions* d = nullptr;
    // Counts the calls of the callback that Open() installs. It stays 0 in a test that puts its
    // own callback in its place.
    int registered = 0;

    explicit Opened(Settings s)
    {
        w = MakeMain(script, std::move(s), kProgram);
        w->show();
        Open();
    }
    // Fills and shows the dialog, as the constructor does for the first time and a test does to
    // reopen it after OK or Cancel.
    void Open()
    {
        d = w->PrepareOptions();
        // Installed at every opening, so a test that wants another callback must assign it after
        // Open() or after the constructor. The lambda holds this object's address: an Opened must
        // stay where it is while its dialog can still be clicked.
        d->registerAssociation = [this] { ++registered; };
        d->show();
    }
    // The tab constants count from 1 and QTabWidget from 0, so TabProgramOptions becomes index 0.
    void Tab(int tab) { d->tabOptions->setCurrentIndex(tab - 1); }
    void Type(QLineEdit* box, const QString& text)
    {
        // With the old text selected the first key replaces it; otherwise the new text would be
        // joined to "Old name". Key events are used because they reach the box as a user's typing
        // does.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

}  // namespace

// QtTest runs the private slots one after another, and a slot ending in _data supplies the rows
// for the slot of the same name. The tests share the two temporary folders and the settings store.
// init() empties the store before each test, and each dialog test builds its own window through
// Opened, so no test depends on what an earlier one saved.
class TestOptions : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QTemporaryDir xdg_;  // this user's XDG folders while the tests run
    // Creates the folder as well as naming it, since the dialog's list can only select a folder
    // that exists. Calling it again with the same name does no harm. The tests still use different
    // names, to keep their folders apart.
    QString Folder(const QString& name)
    {
        QDir(dir_.path()).mkpath(name);
        return dir_.filePath(name);
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test and so before any window exists. Test mode turns Qt's
        // standard writable locations to places set apart for tests.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
        // The dialog looks at this user's association when it opens: an empty
        // home of its own, never the real one.
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg_.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg_.filePath(QStringLiteral("config"))));
    }
    // Runs before every test. Several tests prove that something was not written by looking for a
    // missing key, for example "Program Data/drShSw"; a value left by an earlier test would make
    // them fail.
    void init()
    {
        auto s = Store();
        s->clear();
        // Writes the emptied store to disk at once, before the test builds its window.
        s->sync();
    }

    void opensWithTheSettingsAndTheActionsUnticked()
    {
        const QString folder = Folder(QStringLiteral("projects"));
        Opened o(Edited(folder));
        QCOMPARE(o.d->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(o.d->tabOptions->tabText(0), QStringLiteral("Program Options"));
        QCOMPARE(o.d->tabOptions->tabText(1), QStringLiteral("General Information"));
        QCOMPARE(o.d->cbAssociate->text(), QStringLiteral("Associate \"mvk\" extension to open in MORVIK 1.5"));
        QCOMPARE(o.d->CurrentTab(), int(TabProgramOptions));
        QCOMPARE(Boxes(*o.d), (std::array<int16_t, 8>{0, 1, 0, 1, 1, 0, 1, 0}));
        QCOMPARE(o.d->txtProjName->text(), QStringLiteral("Old name"));
        QCOMPARE(o.d->txtProjGeoRep->text(), QStringLiteral("Old lab"));
        QCOMPARE(o.d->lblDefFilePath->text(), folder);
        // The label and FolderPath() are checked apart because the label can carry more than the
        // path: for a missing folder it adds "(folder not found)".
        QCOMPARE(o.d->FolderPath(), folder);
        auto* model = qobject_cast<QFileSystemModel*>(o.d->dlbDefFilePath->model());
        QCOMPARE(model->filePath(o.d->dlbDefFilePath->currentIndex()), folder);
        // Filling the controls from the settings must not count as an edit, although these
        // settings differ from the defaults.
        QVERIFY(!o.d->cmdApply->isEnabled());
        QVERIFY(!o.d->cbClear->isChecked() && !o.d->cbRestore->isChecked() && !o.d->cbAssociate->isChecked());
    }

    // Choosing another folder in the list is a Program Options change; Apply
    // there stores it and points both file dialogs at it.
    void folderChoiceAppliesToBothFileDialogs()
    {
        const QString a = Folder(QStringLiteral("a")), b = Folder(QStringLiteral("b"));
        Opened o(Edited(a));
        auto* model = qobject_cast<QFileSystemModel*>(o.d->dlbDefFilePath->model());
        // Selects through the model, without a click, so the test doesn't depend on the row being
        // scrolled into view. The folder must exist, or index() returns an invalid index and
        // nothing is chosen.
        o.d->dlbDefFilePath->setCurrentIndex(model->index(b));
        QCOMPARE(o.d->lblDefFilePath->text(), b);
        QVERIFY(o.d->TabChanged(TabProgramOptions));
        QVERIFY(o.d->cmdApply->isEnabled());
        QTest::mouseClick(o.d->cmdApply, Qt::LeftButton);
        QVERIFY(!o.d->cmdApply->isEnabled());
        QVERIFY(!o.d->TabChanged(TabProgramOptions));
        QCOMPARE(o.w->settings().FilePath, b);
        QCOMPARE(Stored("Program Data/FilePath"), b);
        // Neither flag was touched. Apply writes the whole tab, so drShSw arrives as element 0 of
        // Edited() and drSPG as element 1.
        QCOMPARE(Stored("Program Data/drShSw"), QStringLiteral(" 0"));  // signed form
        QCOMPARE(Stored("Program Data/drSPG"), QStringLiteral(" 1"));
        // Two separate holders of the folder, the main window and the input screen; Apply must
        // reach both.
        QCOMPARE(o.w->dialogFolder(), b);
        QCOMPARE(o.w->input()->DialogFolder(), b);
        // Apply, unlike OK, leaves the dialog open.
        QVERIFY(o.d->isVisible());
    }

    void applyOnGeneralInformationWritesOnlyIt()
    {
        Opened o(Edited(Folder(QStringLiteral("gi"))));
        // Box 0 goes from 0 to 1 on screen. The saved value must still be 0 after Apply on the
        // other tab.
        Tick(o.d->chkDR[0]);  // a pending Program Options change
        QVERIFY(o.d->cmdApply->isEnabled());
        o.Tab(TabGeneralInfo);
        QCOMPARE(o.d->CurrentTab(), int(TabGeneralInfo));
        QVERIFY(!o.d->cmdApply->isEnabled());  // this tab has no change yet
        o.Type(o.d->txtProjEng, QStringLiteral("R. Engineer"));
        QVERIFY(o.d->cmdApply->isEnabled());
        QTest::mouseClick(o.d->cmdApply, Qt::LeftButton);

        QCOMPARE(Stored("DefGenInfo/ProjEng"), QStringLiteral("R. Engineer"));
        // Written although only ProjEng was typed: Apply stores all the fields of its tab, with
        // the unedited ones at their present values.
        QCOMPARE(Stored("DefGenInfo/ProjName"), QStringLiteral("Old name"));
        QCOMPARE(o.w->settings().DefaultGenInfo.ProjEng, std::string("R. Engineer"));
        // init() emptied the store, so a missing key shows that Apply wrote nothing for Program
        // Options. The next check says the same of the settings in memory.
        QVERIFY(!Store()->contains(QStringLiteral("Program Data/drShSw")));
        QCOMPARE(o.w->settings().DefaultReport[0], int16_t(0));
        QVERIFY(!o.d->cmdApply->isEnabled());
        // Back on Program Options its change is still pending.
        o.Tab(TabProgramOptions);
        // Pending changes are kept per tab, and the Apply button follows the tab in front: on
        // here, off on General Information, on again after coming back.
        QVERIFY(o.d->TabChanged(TabProgramOptions));
        QVERIFY(o.d->cmdApply->isEnabled());
    }

    void okWithRestoreWritesTheDefaults()
    {
        Opened o(Edited(Folder(QStringLiteral("restore"))));
        // Makes an edit on each tab first, box 6 here and the project number next, so that the
        // test shows Restore winning over both.
        Tick(o.d->chkDR[6]);
        o.Tab(TabGeneralInfo);
        o.Type(o.d->txtProjNum, QStringLiteral("J-17"));
        // Restore sits on Program Options, so that tab must be in front before the click. Its
        // effect still covers General Information.
        o.Tab(TabProgramOptions);
        Tick(o.d->cbRestore);
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        QVERIFY(!o.d->isVisible());

        const Settings& s = o.w->settings();
        QCOMPARE(s.FilePath, QStringLiteral("/opt/morvik"));  // the program's folder
        QCOMPARE(s.DefaultReport, (std::array<int16_t, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
        QCOMPARE(s.DefaultGenInfo.ProjName, std::string());
        // "J-17" was typed before OK, yet the default empty text is kept.
        QCOMPARE(s.DefaultGenInfo.ProjNum, std::string());
        QCOMPARE(Stored("Program Data/FilePath"), QStringLiteral("/opt/morvik"));
        // In the order of the boxes: name i belongs to DefaultReport[i], and values[i] is its
        // default in the stored form with the leading blank.
        const char* report[] = {"drShSw", "drSPG", "drGP", "drIS", "drSP", "drISP", "drFSP", "drDP"};
        const char* values[] = {" 1", " 1", " 1", " 1", " 0", " 0", " 0", " 0"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(Store()->value(QStringLiteral("Program Data/") + QLatin1String(report[i])).toString(),
                     QString::fromLatin1(values[i]));
        for (const char* k : {"ProjName", "ProjNum", "ProjEng", "ProjGeoRep", "ProjGeoNum", "ProjGeoDate"}) {
            // Checks that the key exists before comparing, because a missing key would also read
            // as an empty string and pass.
            QVERIFY2(Store()->contains(QStringLiteral("DefGenInfo/") + QLatin1String(k)), k);
            QCOMPARE(Store()->value(QStringLiteral("DefGenInfo/") + QLatin1String(k)).toString(), QString());
        }
        // The recent files and the window position stay.
        QCOMPARE(s.RecentFiles[4], QStringLiteral("/p/site5.mvk"));
        QVERIFY(o.w->mnuRU[4]->isVisible());
        QCOMPARE(s.StartY, QStringLiteral(" 900"));
        // OK saves the options but not the list of recent files. As the store started empty, the
        // key must still be absent.
        QVERIFY(!Store()->contains(QStringLiteral("Program Data/RecentFile1")));
        QCOMPARE(o.w->dialogFolder(), QStringLiteral("/opt/morvik"));
        QCOMPARE(o.w->input()->DialogFolder(), QStringLiteral("/opt/morvik"));
    }

    void okWithClearHidesEveryRecentEntry()
    {
        Opened o(Edited(Folder(QStringLiteral("clear"))));
        // Makes sure the five entries are visible beforehand; without this the checks after OK
        // could pass on a menu that never showed them.
        for (QAction* a : o.w->mnuRU) QVERIFY(a->isVisible());
        Tick(o.d->cbClear);
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        for (QAction* a : o.w->mnuRU) {
            QVERIFY(!a->isVisible());
            QVERIFY(!a->isEnabled());
        }
        for (const QString& r : o.w->settings().RecentFiles) QVERIFY(r.isEmpty());
        // The store follows when the program closes.
        QVERIFY(!Store()->contains(QStringLiteral("Program Data/RecentFile1")));
        // Closing the window is what writes the emptied list. The key is absent just before and
        // present, with an empty text, just after.
        o.w->close();
        QCOMPARE(Stored("Program Data/RecentFile1"), QString());
        QVERIFY(Store()->contains(QStringLiteral("Program Data/RecentFile1")));
    }

    // Whatever was ticked, typed or left by Cancel, reopening shows the saved
    // values with the three actions unticked.
    void reopeningShowsTheSavedValues()
    {
        const QString a = Folder(QStringLiteral("ra")), b = Folder(QStringLiteral("rb"));
        Opened o(Edited(a));
        // Box 2 goes from 0 to 1, which turns the saved pattern into 0, 1, 1, 1, 1, 0, 1, 0, the
        // one expected at both later openings.
        Tick(o.d->chkDR[2]);
        Tick(o.d->cbAssociate);
        o.Tab(TabGeneralInfo);
        o.Type(o.d->txtProjGeoDate, QStringLiteral("March 3, 2024"));
        // OK is pressed with General Information in front and still saves the box ticked on the
        // other tab, unlike Apply, which keeps to its own tab.
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        QCOMPARE(o.registered, 1);

        o.Open();
        // The dialog was closed on the second tab but opens on the first again.
        QCOMPARE(o.d->CurrentTab(), int(TabProgramOptions));
        QCOMPARE(o.d->tabOptions->currentIndex(), 0);
        QVERIFY(!o.d->cbClear->isChecked() && !o.d->cbRestore->isChecked() && !o.d->cbAssociate->isChecked());
        QCOMPARE(Boxes(*o.d), (std::array<int16_t, 8>{0, 1, 1, 1, 1, 0, 1, 0}));
        QCOMPARE(o.d->txtProjGeoDate->text(), QStringLiteral("March 3, 2024"));
        QCOMPARE(Stored("DefGenInfo/ProjGeoDate"), QStringLiteral("March 3, 2024"));

        // Cancel takes nothing; its edits are gone on the next opening.
        Tick(o.d->chkDR[0]);
        // Restore is ticked as well as the edits, so the test also shows that Cancel drops a
        // pending action: the folder stays a and the name stays "Old name".
        Tick(o.d->cbRestore);
        auto* model = qobject_cast<QFileSystemModel*>(o.d->dlbDefFilePath->model());
        o.d->dlbDefFilePath->setCurrentIndex(model->index(b));
        o.Tab(TabGeneralInfo);
        o.Type(o.d->txtProjName, QStringLiteral("Not kept"));
        QTest::mouseClick(o.d->cmdCancel, Qt::LeftButton);
        QVERIFY(!o.d->isVisible());
        QCOMPARE(o.w->settings().FilePath, a);
        QCOMPARE(o.w->settings().DefaultGenInfo.ProjName, std::string("Old name"));
        o.Open();
        QCOMPARE(Boxes(*o.d), (std::array<int16_t, 8>{0, 1, 1, 1, 1, 0, 1, 0}));
        QVERIFY(!o.d->cbRestore->isChecked());
        QCOMPARE(o.d->txtProjName->text(), QStringLiteral("Old name"));
        QCOMPARE(o.d->lblDefFilePath->text(), a);
        // The flags and Apply kept their state through Cancel.
        QVERIFY(o.d->TabChanged(TabProgramOptions));
        QVERIFY(o.d->cmdApply->isEnabled());
    }

    void firmNameIsAProgramOption()
    {
        // The firm printed in every report page header: kept with the
        // program options, read back on the next opening, cleared by Restore.
        Opened o(Edited(Folder(QStringLiteral("firm"))));
        // Edited() leaves Firm unset, so the box starts empty.
        QCOMPARE(o.d->txtFirm->text(), QString());
        // The comma is there on purpose, since in an INI-style store a comma can separate the
        // items of a list.
        o.Type(o.d->txtFirm, QStringLiteral("Acme Soils, Partners"));
        QVERIFY(o.d->cmdApply->isEnabled());
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        QCOMPARE(o.w->settings().Firm, QStringLiteral("Acme Soils, Partners"));
        // A plain string becomes a list of one item here and joins back unchanged. Had the value
        // come back as several items, toString() would give an empty string, while this way the
        // mismatch shows in the failure message.
        QCOMPARE(Store()->value(QStringLiteral("Program Data/Firm")).toStringList().join(QLatin1Char(',')),
                 QStringLiteral("Acme Soils, Partners"));
        o.Open();
        QCOMPARE(o.d->txtFirm->text(), QStringLiteral("Acme Soils, Partners"));
        Tick(o.d->cbRestore);
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        QCOMPARE(o.w->settings().Firm, QString());
    }

    // Apply refills the dialog after restoring, which unticks Associate
    // before it is looked at; OK does both.
    void restoreWithAssociate_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("registered");
        QTest::newRow("Apply") << false << 0;
        QTest::newRow("Ok") << true << 1;
    }
    // Runs once per row. The checks before the if hold for both buttons; those inside it need a
    // dialog that is still open, so they are for Apply. In the Apply row Associate is ticked and
    // still not carried out: the count stays 0.
    void restoreWithAssociate()
    {
        QFETCH(bool, ok);
        QFETCH(int, registered);
        Opened o(Edited(Folder(QStringLiteral("ra2"))));
        Tick(o.d->cbRestore);
        Tick(o.d->cbAssociate);
        QTest::mouseClick(ok ? o.d->cmdOk : o.d->cmdApply, Qt::LeftButton);
        QCOMPARE(o.registered, registered);
        QCOMPARE(o.w->settings().DefaultReport, (std::array<int16_t, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
        QCOMPARE(Stored("Program Data/drIS"), QStringLiteral(" 1"));
        QCOMPARE(Stored("DefGenInfo/ProjName"), QString());
        QCOMPARE(o.w->dialogFolder(), QStringLiteral("/opt/morvik"));
        if (!ok) {
            // Refilled: the defaults shown, every action unticked, nothing pending.
            QVERIFY(o.d->isVisible());
            QCOMPARE(Boxes(*o.d), (std::array<int16_t, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
            QCOMPARE(o.d->txtProjName->text(), QString());
            // The folder of the fixture is not on this machine, and says so.
            QCOMPARE(o.d->lblDefFilePath->text(), QStringLiteral("/opt/morvik  (folder not found)"));
            QVERIFY(!o.d->cbRestore->isChecked() && !o.d->cbAssociate->isChecked());
            QVERIFY(!o.d->TabChanged(TabProgramOptions) && !o.d->TabChanged(TabGeneralInfo));
            QVERIFY(!o.d->cmdApply->isEnabled());
        }
    }

    // Apply on Program Options with Clear and Associate carries both out and
    // unticks them, leaving nothing pending.
    void applyCarriesOutTheActions()
    {
        Opened o(Edited(Folder(QStringLiteral("act"))));
        Tick(o.d->cbClear);
        Tick(o.d->cbAssociate);
        // One click carries out both actions. The order differs from Restore with Associate:
        // nothing refills the dialog before Associate is looked at, so the count reaches 1.
        QTest::mouseClick(o.d->cmdApply, Qt::LeftButton);
        QCOMPARE(o.registered, 1);
        QVERIFY(!o.w->mnuRU[0]->isVisible());
        QVERIFY(!o.d->cbClear->isChecked() && !o.d->cbAssociate->isChecked());
        QVERIFY(!o.d->cmdApply->isEnabled());
        QTest::mouseClick(o.d->cmdApply, Qt::LeftButton);  // disabled: nothing happens
        QCOMPARE(o.registered, 1);
    }

    // Only the controls of the tab in front take part in Tab moves; Enter in
    // a box moves on as Tab does, with the next box's text selected.
    void tabStopsFollowTheTabInFront()
    {
        Opened o(Edited(Folder(QStringLiteral("tabs"))));
        o.d->activateWindow();
        // Keyboard focus needs an active window. Before that, QApplication::focusWidget() can be
        // null and the focus checks below would fail for no fault of the dialog.
        QVERIFY(QTest::qWaitForWindowActive(o.d));
        // ClickFocus takes a control out of the Tab order but lets the mouse still focus it. The
        // dialog swaps the policies when the tab changes: txtProjName goes to StrongFocus and
        // chkDR[3] to ClickFocus.
        QCOMPARE(o.d->txtProjName->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(o.d->chkDR[3]->focusPolicy(), Qt::StrongFocus);
        o.d->cbAssociate->setFocus(Qt::TabFocusReason);
        QTest::keyClick(o.d->cbAssociate, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), o.d->chkDR[0]);
        o.d->cbRestore->setFocus();
        // Return moves the focus from Restore to Associate and must not tick the box it leaves.
        QTest::keyClick(o.d->cbRestore, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), o.d->cbAssociate);
        QVERIFY(!o.d->cbRestore->isChecked());

        o.Tab(TabGeneralInfo);
        QCOMPARE(o.d->txtProjName->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(o.d->chkDR[3]->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(o.d->dlbDefFilePath->focusPolicy(), Qt::ClickFocus);
        o.d->txtProjName->setFocus();
        QTest::keyClick(o.d->txtProjName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), o.d->txtProjNum);
        QVERIFY(o.d->isVisible());  // Enter pressed no button
    }

    // ---- the association ----

    void execLineQuotesThePathAsDesktopEntriesAsk_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/morvik" << "Exec=/usr/bin/morvik %f";
        QTest::newRow("space") << "/opt/Site Tools/morvik" << "Exec=\"/opt/Site Tools/morvik\" %f";
        // Two layers of escaping meet here. Inside the quotes a backslash goes before the dollar,
        // the quote and the backslash; then every backslash is doubled, as the string values of
        // desktop entries need. So the dollar gets two backslashes in front, and a single
        // backslash in the path becomes four. The C++ literal doubles them once more.
        QTest::newRow("dollar, quote, backslash")
            << "/opt/a$b/\"q\"/c\\d/morvik" << "Exec=\"/opt/a\\\\$b/\\\\\"q\\\\\"/c\\\\\\\\d/morvik\" %f";
        // A percent sign starts a field code such as %f, so one in the path is written twice. It
        // calls for no quotes.
        QTest::newRow("percent") << "/opt/100%/morvik" << "Exec=/opt/100%%/morvik %f";
    }
    void execLineQuotesThePathAsDesktopEntriesAsk()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const QStringList lines = DesktopEntryText(program).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(exec));
        // Exactly one Exec line: a second one would leave it open which command counts.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))).size(), 1);
    }

    void defaultApplicationLineKeepsTheRestOfTheFile_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The line expected in these results, without its line end, so that each row can add the
        // ending of its own file.
        const QString ours = QStringLiteral("application/x-morvik-project=morvik.desktop;");
        QTest::newRow("no file") << QString() << "[Default Applications]\n" + ours + "\n";
        // A new group goes at the end, parted from the text before it by one blank line.
        QTest::newRow("other groups only")
            << "[Added Associations]\ntext/plain=vim.desktop;\n"
            << "[Added Associations]\ntext/plain=vim.desktop;\n\n[Default Applications]\n" + ours + "\n";
        // The line joins the entries of its group, before the blank line that parts the groups, so
        // it can't slip into the next group.
        QTest::newRow("group, other types, comment, blank line, next group")
            << "# mine\n[Default Applications]\ntext/html=firefox.desktop;\n\n[Removed Associations]\nx/y=z.desktop;\n"
            << "# mine\n[Default Applications]\ntext/html=firefox.desktop;\n" + ours +
                   "\n\n[Removed Associations]\nx/y=z.desktop;\n";
        // Our name moves to the front, since the first one listed is the preferred program, and
        // appears once: "other;morvik" becomes "morvik;other". No second line for the type is
        // added.
        QTest::newRow("ours already there, another app kept after it")
            << "[Default Applications]\napplication/x-morvik-project=other.desktop;morvik.desktop;\ntext/html=f.desktop;\n"
            << "[Default Applications]\napplication/x-morvik-project=morvik.desktop;other.desktop;\ntext/html=f.desktop;\n";
        // The missing line end must be added first, or our line would run on from the text/html
        // one.
        QTest::newRow("last line without its end")
            << "[Default Applications]\ntext/html=f.desktop;" << "[Default Applications]\ntext/html=f.desktop;\n" + ours + "\n";
        QTest::newRow("CRLF") << "[Default Applications]\r\ntext/html=f.desktop;\r\n"
                              << "[Default Applications]\r\ntext/html=f.desktop;\r\n" + ours + "\r\n";
    }
    void defaultApplicationLineKeepsTheRestOfTheFile()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString once = SetDefaultApplication(before, QLatin1String(kProjectMimeType), QLatin1String(kDesktopId));
        QCOMPARE(once, after);
        // Setting it a second time changes nothing, so registering repeatedly doesn't make the
        // file grow.
        QCOMPARE(SetDefaultApplication(once, QLatin1String(kProjectMimeType), QLatin1String(kDesktopId)), once);
    }

    // OK with Associate ticked writes the four pieces into the user's XDG
    // folders; the desktop tools then know the type and its program.
    void okWithAssociateRegistersTheProjectType()
    {
        QTemporaryDir home;
        // A blank in the path exercises the writing of files below such a folder.
        const QString data = home.filePath(QStringLiteral("data with space"));
        const QString config = home.filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        {
            QFile list(config + QStringLiteral("/mimeapps.list"));
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("[Default Applications]\ntext/html=firefox.desktop;\n");
        }
        const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        // A failing QVERIFY or QCOMPARE returns from the function at once, and so does QSKIP. The
        // guard puts the variables back on those paths too; otherwise later tests would work in a
        // folder already deleted. It is declared before Opened, so the window is destroyed while
        // the temporary folders are still in force.
        auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", oldData);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });

        Opened o(Edited(Folder(QStringLiteral("assoc"))));
        // Replaces the counter with the real registration. The place is worked out when the lambda
        // runs, at the click on OK, so the XDG variables must already be set by then.
        o.d->registerAssociation = [] { RegisterAssociation(AssociationPlace::ForThisUser()); };
        QVERIFY(!o.d->cbAssociate->isChecked());
        Tick(o.d->cbAssociate);
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        // Reopened, the box shows the association; an older entry (another
        // program path) is written anew by Ok, a current one is left alone.
        const QString entryPath = data + QStringLiteral("/applications/morvik.desktop");
        {
            // Overwrites the entry just written with one that names another program. The braces
            // close the file, and so flush it, before the dialog reads it.
            QFile stale(entryPath);
            QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
            stale.write("[Desktop Entry]\nExec=/old/morvik %f\n");
        }
        int registered = 0;
        // Pass 0 finds the stale entry and registers, giving 1. Pass 1 finds the entry up to date
        // and must not register again, so the count is still 1. In both passes the box opens
        // ticked: a stale entry counts as an association too.
        for (int pass = 0; pass < 2; ++pass) {
            o.Open();
            o.d->registerAssociation = [&] {
                ++registered;
                RegisterAssociation(AssociationPlace::ForThisUser());
            };
            QVERIFY(o.d->cbAssociate->isChecked());
            QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
            QCOMPARE(registered, 1);
        }

        // A file that can't be opened reads as an empty string, so the comparison that follows
        // fails with a message.
        auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const QString mime = read(data + QStringLiteral("/mime/packages/morvik.xml"));
        QVERIFY(mime.contains(QStringLiteral("<mime-type type=\"application/x-morvik-project\">")));
        QVERIFY(mime.contains(QStringLiteral("<glob pattern=\"*.mvk\"/>")));
        QVERIFY(mime.contains(QStringLiteral("<comment>")));
        const QStringList entry = read(entryPath).split(QLatin1Char('\n'));
        // The path of the running test program, so the entry must name the program that registered
        // it and no longer /old/morvik.
        const QString program = QCoreApplication::applicationFilePath();
        QVERIFY(entry.contains(QStringLiteral("Exec=") + program + QStringLiteral(" %f")));
        QVERIFY(entry.contains(QStringLiteral("MimeType=application/x-morvik-project;")));
        QVERIFY(entry.contains(QStringLiteral("Icon=morvik")));
        QVERIFY(entry.contains(QStringLiteral("Categories=Science;Engineering;")));
        for (const char* icon : {"/icons/hicolor/scalable/apps/morvik.svg",
                                 "/icons/hicolor/scalable/mimetypes/application-x-morvik-project.svg",
                                 "/icons/hicolor/48x48/apps/morvik.png", "/icons/hicolor/256x256/apps/morvik.png"})
            QVERIFY2(QFileInfo(data + QLatin1String(icon)).size() > 0, icon);
        // Compares the whole file: the line for text/html was there first and stays, ours follows
        // once in spite of two registrations.
        QCOMPARE(read(config + QStringLiteral("/mimeapps.list")),
                 QStringLiteral("[Default Applications]\ntext/html=firefox.desktop;\n"
                                "application/x-morvik-project=morvik.desktop;\n"));

        // The outside tools are optional. Without them the checks on the files above have still
        // run, and the rest is skipped, not failed.
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("desktop-file-validate"), {entryPath}), 0);
        if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-utils or shared-mime-info not installed");
        // The child process inherits this process's environment, so xdg-mime looks in the
        // temporary folders too. The output is trimmed because it ends with a line break.
        auto xdgMime = [](const QStringList& args) {
            QProcess p;
            p.start(QStringLiteral("xdg-mime"), args);
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };
        const QString project = home.filePath(QStringLiteral("x.mvk"));
        QFile::copy(QStringLiteral(MORVIK_SOURCE_DIR "/examples/dallas-residence.mvk"), project);
        QCOMPARE(xdgMime({QStringLiteral("query"), QStringLiteral("filetype"), project}),
                 QStringLiteral("application/x-morvik-project"));
        QCOMPARE(xdgMime({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-morvik-project")}),
                 QStringLiteral("morvik.desktop"));
    }
    // Unticking Associate and Ok takes back what was written for this user:
    // the MIME package, the desktop entry, the icons and our name in
    // mimeapps.list; other programs' lines there, added before or after, and
    // files that are not ours stay.
    void untickRemovesOnlyOurAssociation()
    {
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        const QString config = home.filePath(QStringLiteral("config"));
        const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", oldData);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // Creates the folders on the way, as neither data nor config exists yet. A failed QVERIFY
        // in here returns from the lambda, not from the test: the test is marked as failed but
        // goes on.
        auto write = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        const QString list = config + QStringLiteral("/mimeapps.list");
        write(list, "[Added Associations]\ntext/plain=vim.desktop;\n");
        const QString foreignEntry = data + QStringLiteral("/applications/vim.desktop");
        // A second desktop entry beside ours, to show that removal deletes files by name and
        // doesn't clear the folder.
        write(foreignEntry, "[Desktop Entry]\nName=Vim\n");

        Opened o(Edited(Folder(QStringLiteral("unassoc"))));
        o.d->registerAssociation = [] { RegisterAssociation(AssociationPlace::ForThisUser()); };
        Tick(o.d->cbAssociate);
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/applications/morvik.desktop")));
        // Another program adds its lines meanwhile, in our group and after.
        write(list, read(list).toUtf8() + "text/html=firefox.desktop;\n[Removed Associations]\nx/y=z.desktop;\n");

        o.Open();
        // Set after Open(). The first half of the test needs the real registration, this half the
        // real removal.
        o.d->removeAssociation = [] { RemoveAssociation(AssociationPlace::ForThisUser()); };
        QVERIFY(o.d->cbAssociate->isChecked());
        // The box opened ticked, so this click unticks it; ticked before and unticked at OK is
        // what asks for removal.
        Tick(o.d->cbAssociate);
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);

        for (const char* ours : {"/applications/morvik.desktop", "/mime/packages/morvik.xml",
                                 "/icons/hicolor/scalable/apps/morvik.svg",
                                 "/icons/hicolor/scalable/mimetypes/application-x-morvik-project.svg",
                                 "/icons/hicolor/48x48/apps/morvik.png", "/icons/hicolor/256x256/apps/morvik.png"})
            QVERIFY2(!QFileInfo::exists(data + QLatin1String(ours)), ours);
        QCOMPARE(read(foreignEntry), QStringLiteral("[Desktop Entry]\nName=Vim\n"));
        // Our line goes but its group heading stays, because the other program put text/html into
        // that group. The blank line before the heading, added with our group, stays as well.
        QCOMPARE(read(list), QStringLiteral("[Added Associations]\ntext/plain=vim.desktop;\n\n"
                                            "[Default Applications]\ntext/html=firefox.desktop;\n"
                                            "[Removed Associations]\nx/y=z.desktop;\n"));
        o.Open();
        QVERIFY(!o.d->cbAssociate->isChecked());
        // Ok with the box left unticked touches nothing.
        int removed = 0;
        // The box opened unticked and is left so. Removal follows from a change of the box, not
        // from its being empty.
        o.d->removeAssociation = [&] { ++removed; };
        QTest::mouseClick(o.d->cmdOk, Qt::LeftButton);
        QCOMPARE(removed, 0);
    }

    // Taking our name out of mimeapps.list gives back the file as it was
    // before ours was added, and keeps other programs' names on our line.
    void defaultApplicationLineRemovedAsAdded_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("no file") << QString();
        QTest::newRow("other groups only") << "[Added Associations]\ntext/plain=vim.desktop;\n";
        QTest::newRow("group, comment, blank line, next group")
            << "# mine\n[Default Applications]\ntext/html=firefox.desktop;\n\n[Removed Associations]\nx/y=z.desktop;\n";
        QTest::newRow("last line without its end") << "[Default Applications]\ntext/html=f.desktop;";
        QTest::newRow("CRLF") << "[Added Associations]\r\ntext/plain=vim.desktop;\r\n";
    }
    void defaultApplicationLineRemovedAsAdded()
    {
        QFETCH(QString, before);
        const QString type = QLatin1String(kProjectMimeType), id = QLatin1String(kDesktopId);
        // Adds and removes in turn, so the two functions are tested as inverses. In the first two
        // rows the added group is left empty by the removal, and its heading and blank line must
        // go too.
        const QString added = SetDefaultApplication(before, type, id);
        const QString removed = RemoveDefaultApplication(added, type, id);
        // Picks out the row whose last line has no line end; the others end in a line break or are
        // empty.
        if (before.endsWith(QLatin1Char(';')))
            QCOMPARE(removed, before + QLatin1Char('\n'));  // the line end added stays
        else
            QCOMPARE(removed, before);
        QCOMPARE(RemoveDefaultApplication(removed, type, id), removed);
        // Another program's name on our line stays, and so does the line.
        const QString shared = QStringLiteral("[Default Applications]\napplication/x-morvik-project=morvik.desktop;other.desktop;\n");
        // With morvik taken out, "morvik;other" leaves other.desktop. The line is dropped only
        // when no name is left on it.
        QCOMPARE(RemoveDefaultApplication(shared, type, id),
                 QStringLiteral("[Default Applications]\napplication/x-morvik-project=other.desktop;\n"));
    }
};

// Makes a main() with a QApplication, which widgets need. The .moc file must be included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestOptions)
#include "test_options.moc"
