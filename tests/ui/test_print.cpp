// The print dialog and the toolbar's Print: layout, the range choices and
// their check boxes, the font list, printing to a PDF file (name proposed,
// cancel, failure box) and the Change Default Report button. The tests
// print to "PDF file" only, never to a system printer.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "examples_fixture.h"
#include "app/frmoptions.h"
#include "report/frmprint.h"
#include "shelltest.h"

using namespace morvik;

namespace {

// Pages of a PDF written by Qt: one "/Type /Page" object per page.
int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF")) return -1;
    // Latin-1 turns each byte into one character, so the compressed streams in the file cannot
    // upset the search. The lookahead rejects "/Type /Pages", the node of the page tree, which
    // would otherwise add to the count.
    return int(QString::fromLatin1(data).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s])"))));
}

// A click on a button's indicator, where a user aims.
void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// The main window with the example project opened and analysed, and its print dialog set to PDF.
// The script is declared before the window, so it is built first and outlives it. The saveFile
// hook keeps a pointer to this object, so a Shell has to stay where it was constructed.
struct Shell {
    ShellScript script;
    std::unique_ptr<MdiMorvik> w;
    FrmPrint* print = nullptr;
    QList<FileDialogRequest> requests;
    QStringList savePaths;  // answers of the PDF file dialog; "" cancels

    explicit Shell(Settings settings = {})
    {
        w = MakeMain(script, std::move(settings));
        w->show();
        w->OpenRecentProject(Example("dallas-residence.mvk"));
        // Print is disabled while a project is merely open, and triggering a disabled action does
        // nothing. The analysis therefore has to run after the project is opened and before a test
        // prints.
        w->RunAnalysis();
        print = qobject_cast<FrmPrint*>(w->printDialog());
        print->UsePdf();
        // Stands in for the file dialog. The request is recorded before an answer is taken from
        // the front of the queue, and an empty queue answers like a cancel, so a test that queues
        // nothing writes no file.
        w->hooks().saveFile = [this](QWidget*, const FileDialogRequest& r) {
            requests << r;
            return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
        };
    }
};

}  // namespace

// QtTest runs the private slots in turn and calls a slot once for each row of its _data partner.
// The tests build their own Shell, so neither settings nor recorded boxes pass from one to the
// next.
class TestPrint : public QObject {
    Q_OBJECT
private slots:
    // Sends the standard settings and data locations to Qt's test folders, away from the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");  // left, top, width, height
        QTest::newRow("print") << "cmbPrint" << "Print" << QRect(4530, 630, 1428, 372);
        QTest::newRow("cancel") << "cmbCancel" << "Cancel" << QRect(4530, 1200, 1428, 372);
        QTest::newRow("setup") << "cmbSetup" << "Printer Setup ..." << QRect(4530, 2130, 1428, 372);
        QTest::newRow("default") << "Option1_0" << "Default Report" << QRect(150, 240, 2175, 255);
        QTest::newRow("change") << "Command1" << "Change Default Report" << QRect(1680, 240, 2175, 255);
        QTest::newRow("custom") << "Option1_2" << "Customized Report" << QRect(150, 960, 2175, 255);
        // The object names count from zero and the row titles from one, so Check1_3 is section 4.
        QTest::newRow("section 4") << "Check1_3" << "Summary of Input Data" << QRect(660, 2256, 3255, 255);
        QTest::newRow("section 7") << "Check1_6" << "Final Suction Profiles" << QRect(660, 3270, 3255, 255);
        // The design parameters' box is one row below section 7; the font one row lower.
        QTest::newRow("design parameters") << "Check1_7" << "PTI Design Parameters" << QRect(660, 3607, 3255, 255);
        QTest::newRow("font") << "cbbReportFont" << "Arial" << QRect(1425, 4395 + 337, 2115, 315);
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        Shell s;
        auto* control = s.print->findChild<QWidget*>(name);
        QVERIFY(control);
        // There are 15 twips to a pixel at 96 dpi. The four values are rounded one by one: the
        // Print button's 4530, 630, 1428, 372 become 302, 42, 95 (from 95.2) and 25 (from 24.8).
        const QRect px(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0), qRound(twips.width() / 15.0),
                       qRound(twips.height() / 15.0));
        QCOMPARE(control->geometry(), px);
        // A control is either a button or a combo box, so one of the two casts yields null and its
        // check is passed over. For the font row the caption is the font selected before the
        // dialog is first opened.
        if (auto* b = qobject_cast<QAbstractButton*>(control)) QCOMPARE(b->text(), caption);
        if (auto* c = qobject_cast<QComboBox*>(control)) QCOMPARE(c->currentText(), caption);
        QCOMPARE(s.print->windowTitle(), QStringLiteral("Print"));
        QCOMPARE(s.print->lblCurrentPrinter->text(), QStringLiteral("PDF file"));
    }

    void rangesEnableTheSectionBoxes()
    {
        Shell s;
        FrmPrint& d = *s.print;
        QVERIFY(d.Option1[0]->isChecked());
        for (QCheckBox* c : d.Check1) QVERIFY(!c->isEnabled());

        Click(d.Option1[2]);
        for (QCheckBox* c : d.Check1) QVERIFY(c->isEnabled());
        Click(d.Check1[1]);
        Click(d.Check1[4]);
        QVERIFY(d.Check1[1]->isChecked() && d.Check1[4]->isChecked());
        QCOMPARE(d.range(), ReportRange::Customized);

        // Both other ranges must disable the boxes and clear their ticks, and coming back to the
        // customized range must not bring the ticks back. The first pass clears boxes 1 and 4. The
        // click on box 0 that ends a pass gives the second one something to clear, and after the
        // last pass it is the single tick that selectedSections() reports.
        for (int other : {0, 1}) {
            Click(d.Option1[other]);
            for (QCheckBox* c : d.Check1) QVERIFY(!c->isEnabled() && !c->isChecked());
            Click(d.Option1[2]);
            for (QCheckBox* c : d.Check1) QVERIFY(c->isEnabled() && !c->isChecked());
            Click(d.Check1[0]);
        }
        QCOMPARE(d.selectedSections(), (SectionFlags{true, false, false, false, false, false, false}));
    }

    void fontListHoldsEachFontOnce()
    {
        Shell s;
        FrmPrint& d = *s.print;
        d.Open();
        d.cbbReportFont->setEditText(QStringLiteral("Liberation Serif"));
        // The second Open is the real test: filling the list again must neither append the fonts a
        // second time nor lose the name typed in between.
        d.Open();
        QStringList items;
        for (int k = 0; k < d.cbbReportFont->count(); ++k) items << d.cbbReportFont->itemText(k);
        QVERIFY(!items.isEmpty());
        QStringList unique = items;
        unique.removeDuplicates();
        QCOMPARE(unique.size(), items.size());
        QStringList sorted = items;
        // The list has to be ordered without regard to case; a plain sort would put every
        // capitalised name before the lower-case ones.
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(items, sorted);
        QCOMPARE(d.cbbReportFont->currentText(), QStringLiteral("Liberation Serif"));
    }

    void openingShowsTheDialogOverTheMainWindow()
    {
        Shell s;
        bool shown = false;
        // The menu command blocks in the dialog's own event loop, so the check is queued
        // beforehand and runs inside that loop. The click on Cancel ends the loop and lets
        // trigger() return. Were the dialog not modal, trigger() would return before the timer
        // fired and shown would still be false.
        QTimer::singleShot(0, s.print, [&] {
            shown = s.print->isVisible() && s.print->cbbReportFont->count() > 0;
            QTest::mouseClick(s.print->cmbCancel, Qt::LeftButton);
        });
        s.w->mnuPrint->trigger();
        QVERIFY(shown);
        QVERIFY(!s.print->isVisible());
        QVERIFY(s.script.boxes.isEmpty());
    }

    void printWritesThePdfUnderTheChosenName_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("pages");
        QTest::newRow("default report") << 0 << 6;
        // The 3 is just this test's mark for the customized choice: it makes the body click
        // Option1[2] and tick Check1[3]. With 0 the dialog keeps its initial range.
        QTest::newRow("customized, input summary") << 3 << 3;
    }

    void printWritesThePdfUnderTheChosenName()
    {
        QFETCH(int, range);
        QFETCH(int, pages);
        QTemporaryDir dir;
        Shell s;
        FrmPrint& d = *s.print;
        if (range == 3) {
            Click(d.Option1[2]);
            Click(d.Check1[3]);
        }
        // Shown first, so that finding it hidden at the end proves that a successful print closed
        // it.
        d.show();
        s.savePaths << dir.filePath(QStringLiteral("report"));  // ".pdf" is added
        QTest::mouseClick(d.cmbPrint, Qt::LeftButton);
        // The failure text can be evaluated even when the check passes. value(0) then returns a
        // default box, where indexing the empty list would be invalid.
        QVERIFY2(s.script.boxes.isEmpty(), qPrintable(s.script.boxes.value(0).text));
        QCOMPARE(s.requests.size(), 1);
        // Comparing QDir objects rather than strings lets two spellings of the same folder match.
        // The proposal is the project's own folder and its file name with ".pdf" in place of
        // ".mvk".
        QCOMPARE(QDir(s.requests[0].folder), QDir(QStringLiteral(MORVIK_SOURCE_DIR "/examples")));
        QCOMPARE(s.requests[0].fileName, QStringLiteral("dallas-residence.pdf"));
        QCOMPARE(PdfPages(dir.filePath(QStringLiteral("report.pdf"))), pages);
        QVERIFY(!d.isVisible());
    }

    void cancelAndFailureWriteNothing()
    {
        QTemporaryDir dir;
        Shell s;
        FrmPrint& d = *s.print;
        d.show();
        s.savePaths << QString();
        QTest::mouseClick(d.cmbPrint, Qt::LeftButton);
        QVERIFY(s.script.boxes.isEmpty());
        QVERIFY(d.isVisible());  // a cancelled name leaves the dialog open

        // The parent folder does not exist, so the file cannot be created. The listing below must
        // also be empty, which shows that the failed attempt made neither the folder nor a
        // temporary file.
        const QString bad = dir.filePath(QStringLiteral("missing/report.pdf"));
        s.savePaths << bad;
        QTest::mouseClick(d.cmbPrint, Qt::LeftButton);
        QCOMPARE(s.script.boxes.size(), 1);
        QCOMPARE(s.script.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(s.script.boxes[0].title, QStringLiteral("Printing Critical Error 482"));
        QVERIFY(!QFile::exists(bad));
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

        // The one writer refuses a read-only file, a name not ending in .pdf,
        // and an existing file whose name the dialog was not asked about
        // (".pdf" added after it); each stays as it was.
        for (const char* name : {"locked.pdf", "old.pdf"}) {
            // The file closes at the end of the pass, so its content is on disk before the print
            // attempts begin.
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        QFile::setPermissions(dir.filePath(QStringLiteral("locked.pdf")), QFileDevice::ReadOwner);
        const QStringList refused = {dir.filePath(QStringLiteral("locked.pdf")), dir.filePath(QStringLiteral("old")),
                                     dir.filePath(QStringLiteral("report.txt"))};
        for (const QString& path : refused) {
            s.savePaths << path;
            QTest::mouseClick(d.cmbPrint, Qt::LeftButton);
            QCOMPARE(s.script.boxes.last().icon, QMessageBox::Critical);
        }
        // One box from the missing folder plus one for each of the three refused names.
        QCOMPARE(s.script.boxes.size(), 4);
        // Write permission is given back before the content is checked, so no read-only file is
        // left for the temporary folder's clean-up.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked.pdf")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const char* name : {"locked.pdf", "old.pdf"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("keep"));
        }
        // entryList sorts by name, so the order is fixed. An exact match also rules out a leftover
        // "old", "report.txt" or partly written file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList({QStringLiteral("locked.pdf"), QStringLiteral("old.pdf")}));
    }

    void toolbarPrintsTheDefaultReport()
    {
        QTemporaryDir dir;
        Settings settings;
        // Only the fourth flag is set. That is the section ticked as Check1[3] in the customized
        // print, hence the same three pages.
        settings.DefaultReport = {0, 0, 0, 1, 0, 0, 0};
        Shell s(settings);
        s.savePaths << dir.filePath(QStringLiteral("tlb.pdf"));
        s.w->tlbPrint->trigger();
        QVERIFY2(s.script.boxes.isEmpty(), qPrintable(s.script.boxes.value(0).text));
        QCOMPARE(PdfPages(dir.filePath(QStringLiteral("tlb.pdf"))), 3);

        s.savePaths << dir.filePath(QStringLiteral("missing/tlb.pdf"));
        s.w->tlbPrint->trigger();
        QCOMPARE(s.script.boxes.size(), 1);
        // The "(tlb)" suffix tells a failure of the toolbar's Print from one of the dialog, whose
        // title ends at 482.
        QCOMPARE(s.script.boxes[0].title, QStringLiteral("Printing Critical Error 482(tlb)"));
    }

    void changeDefaultReportOpensTheOptions()
    {
        Shell s;
        QSignalSpy spy(s.w->mnuOptions, &QAction::triggered);
        // The Options dialog is modal: note that it shows, then cancel it.
        bool shown = false;
        QTimer::singleShot(0, s.w.get(), [&] {
            // The search covers the main window's children, so the Options dialog must belong to
            // that window although the click comes from the print dialog. reject() ends its modal
            // loop and lets the click below return.
            auto* options = s.w->findChild<FrmOptions*>();
            shown = options && options->isVisible();
            if (options) options->reject();
        });
        QTest::mouseClick(s.print->Command1, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QVERIFY(shown);
    }

    void signOffIsRememberedAndPrinted()
    {
        QTemporaryDir dir;
        Settings settings;
        settings.Firm = QStringLiteral("Acme Geotechnical Partners");
        settings.PreparedBy = QStringLiteral("P. Preparer");
        Shell s(settings);
        FrmPrint& d = *s.print;
        QCOMPARE(d.txtPreparedBy->text(), QStringLiteral("P. Preparer"));
        d.txtCheckedBy->setText(QStringLiteral("C. Checker"));
        d.txtRevision->setText(QStringLiteral("Rev 3"));
        d.show();
        const QString out = dir.filePath(QStringLiteral("signed.pdf"));
        s.savePaths << out;
        QTest::mouseClick(d.cmbPrint, Qt::LeftButton);
        QVERIFY2(s.script.boxes.isEmpty(), qPrintable(s.script.boxes.value(0).text));
        // Once the report is printed, the values typed into the dialog must be in the main
        // window's settings.
        QCOMPARE(s.w->settings().CheckedBy, QStringLiteral("C. Checker"));
        QCOMPARE(s.w->settings().Revision, QStringLiteral("Rev 3"));

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
        // A program that cannot be started makes waitForFinished return false. The skip comes
        // after the settings checks, so without the tool only the checks of the printed text are
        // lost.
        if (!text.waitForFinished(20000) || text.exitCode() != 0) QSKIP("pdftotext missing");
        const QString all = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* shown : {"Acme Geotechnical Partners", "Prepared by", "P. Preparer", "Checked by", "C. Checker",
                                  "Revision", "Rev 3", "Seal"})
            QVERIFY2(all.contains(QString::fromLatin1(shown)), shown);
        // The firm heads every page; the date stands with the time.
        QCOMPARE(all.count(QStringLiteral("Acme Geotechnical Partners")), PdfPages(out));
        // The -layout option pads columns with blanks, so any run of white space may separate the
        // date from the time. The clock is the 12-hour one, with an hour of one or two digits.
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("[A-Z][a-z]+ \\d{1,2}, \\d{4}\\s+\\d{1,2}:\\d\\d:\\d\\d [AP]M"))));
    }

    void missingFontIsNamedWithItsSubstitute()
    {
        Shell s;
        FrmPrint& d = *s.print;
        d.cbbReportFont->setEditText(QStringLiteral("No Such Font Xyz"));
        QVERIFY2(d.lblFontNote->text().startsWith(QStringLiteral("No Such Font Xyz is not installed; using ")),
                 qPrintable(d.lblFontNote->text()));
        // The text must be longer than the fixed prefix, so a note that ends without naming a
        // substitute font fails.
        QVERIFY(d.lblFontNote->text().size() > QStringLiteral("No Such Font Xyz is not installed; using ").size());
        d.cbbReportFont->setEditText(QStringLiteral("Liberation Serif"));
        QCOMPARE(d.lblFontNote->text(), QString());
    }

    void printerSetupConfirmsWithOkAndKeepsTheProposal()
    {
        Shell s;
        FrmPrint& d = *s.print;
        QString seenName;
        // Replaces the system dialog. It notes the file name the printer arrives with and accepts
        // without changing it.
        d.hooks().printerSetup = [&](QWidget*, QPrinter& printer) {
            seenName = printer.outputFileName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            return true;  // accepted without choosing another file
        };
        QTest::mouseClick(d.cmbSetup, Qt::LeftButton);
        QCOMPARE(seenName, d.ProposedPdfPath());
        // Print must still ask for a name after the set-up was accepted, and still propose the
        // project's own. The empty answer cancels, so nothing is written beside the example.
        s.savePaths << QString();
        d.show();
        QTest::mouseClick(d.cmbPrint, Qt::LeftButton);
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(s.requests[0].fileName, QStringLiteral("dallas-residence.pdf"));

        // The system's set-up dialog: its confirming button reads "OK".
        QString okText;
        // ShowPrinterSetup blocks until its dialog closes, so the look at the button is queued
        // first. The dialog is found by its title because the function hands out no pointer, and
        // the timer fires once, so the window has to be up within the delay. Rejecting it produces
        // the false result expected below.
        QTimer::singleShot(200, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QStringLiteral("Printer Setup")) {
                    for (QDialogButtonBox* box : w->findChildren<QDialogButtonBox*>())
                        if (box->button(QDialogButtonBox::Ok)) okText = box->button(QDialogButtonBox::Ok)->text();
                    qobject_cast<QDialog*>(w)->reject();
                }
        });
        QPrinter printer;
        QVERIFY(!ShowPrinterSetup(s.w.get(), printer));
        QCOMPARE(okText, QStringLiteral("OK"));
    }

    void previewFitsTheScreen()
    {
        Shell s;
        QSize size;
        QRect available = s.w->screen()->availableGeometry();
        QTimer::singleShot(200, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QStringLiteral("Print Preview")) {
                    size = w->size();
                    qobject_cast<QDialog*>(w)->reject();
                }
        });
        QPrinter printer;
        // The painter does nothing, since only the window's size matters here.
        ShowPrintPreview(s.w.get(), printer, [](QPrinter&) {});
        // A default QSize is invalid, so this fails if the timer found no preview window and the
        // height check would mean nothing.
        QVERIFY(size.isValid());
        // The extra pixel allows for rounding: on 1055 available pixels the limit is 949.5 + 1, so
        // a height of 950 passes.
        QVERIFY2(size.height() <= available.height() * 0.9 + 1, qPrintable(QString::number(size.height())));
    }

    void toolbarPrintOfAnUntitledProjectAsksOverTheMainWindow()
    {
        QTemporaryDir dir;
        Settings settings;
        settings.FilePath = dir.path();
        Shell s(settings);
        QWidget* parent = nullptr;
        // Takes the place of Shell's hook in order to note the owner as well. The empty answer
        // cancels the print.
        s.w->hooks().saveFile = [&](QWidget* owner, const FileDialogRequest& r) {
            parent = owner;
            s.requests << r;
            return QString();
        };
        // With no dialog folder and no current file, the default folder from the settings is the
        // one left to propose.
        s.w->setDialogFolder(QString());
        s.print->hooks().currentFile = [] { return QString(); };  // untitled
        s.w->tlbPrint->trigger();
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(QDir(s.requests[0].folder), QDir(dir.path()));
        // The print dialog is not on screen when the toolbar prints, so the file dialog must be
        // owned by the main window.
        QCOMPARE(parent, s.w.get());
    }

    void previewPaintsTheReport()
    {
        // The preview window is replaced by a PDF printer the same painting goes to.
        QTemporaryDir dir;
        Shell s;
        FrmPrint& d = *s.print;
        const QString out = dir.filePath(QStringLiteral("preview.pdf"));
        d.hooks().preview = [&](QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            paint(printer);
        };
        Click(d.Option1[1]);  // entire report
        QTest::mouseClick(d.cmdPreview, Qt::LeftButton);
        const SectionFlags all{true, true, true, true, true, true, true, true};
        // The expected number is computed from the project, since it depends on the number of
        // points, and is compared with the pages actually painted.
        QCOMPARE(PdfPages(out), CountReportPages(all, s.w->project().LastPoint));
        QVERIFY(s.script.boxes.isEmpty());
    }
};

QTEST_MAIN(TestPrint)
#include "test_print.moc"
