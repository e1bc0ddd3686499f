/*
 * Runs the print dialog and sends the report to a system printer, a PDF file or the preview. A
 * click on Print or Preview reads the range buttons and section boxes through selectedSections,
 * takes one time stamp and hands both on to the painting code. toPdf_ decides the destination:
 * PrintSections either asks for a file name and calls WriteReportPdf, or paints on printer_
 * through PaintOn, which the preview uses too. printer_ matters for PDF files as well, because
 * Printer Setup leaves its colour mode and output file name there. Controls must exist before any
 * other method runs, so the constructor builds them first.
 */
#include "report/frmprint.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "model/numtext.h"
#include "report/render/painterpage.h"

namespace morvik {

namespace {

// Printing failures have no number of their own on this platform; the box
// carries the printing system's general printer error.
constexpr int kPrinterError = 482;

// Only shown in the label; whether the report goes to PDF is decided by toPdf_, not by comparing
// this text.
const QString kPdfPrinter = QStringLiteral("PDF file");

// Height of the eighth section box's row, twips.
constexpr int kExtraRowTw = 337;

// Converts a layout rectangle from twips to pixels at 15 twips to the pixel, each number rounded
// by itself. Tw(180, 120, 1590, 270) becomes 12, 8, 106, 18.
QRect Tw(int left, int top, int width, int height)
{
    auto px = [](int twips) { return static_cast<int>(std::lround(twips / 15.0)); };
    return {px(left), px(top), px(width), px(height)};
}

}  // namespace

QString ReportTimeText()
{
    // The clock is read once, so a report started at midnight cannot pair the old date with the
    // new time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::fromStdString(ReportStamp(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()));
}

// Works directly on the caller's printer; the result only tells whether the choice was confirmed.
bool ShowPrinterSetup(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // The set-up only chooses: its button confirms, it does not print.
    auto confirmReadsOk = [&dialog] {
        for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    };
    // Run now and once more from the event loop that exec starts, so that a button whose text is
    // set while the dialog opens is renamed too. With the dialog as context object, the timer call
    // is dropped if the dialog is already gone.
    confirmReadsOk();
    QTimer::singleShot(0, &dialog, confirmReadsOk);
    return dialog.exec() == QDialog::Accepted;
}

void ShowPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // The preview can ask for its pages more than once, for example after a change of page
    // settings, so paint must be repeatable. Holding it by reference works because exec does not
    // return until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) { paint(*p); });
    // At most 90% of the screen's available height, the page's proportions kept.
    QScreen* screen = parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // With 1280 x 800 available the height is 720 and the width 648; with 1920 x 1200 the upper
    // limits give 1000 and 900.
    const int height = std::min(1000, static_cast<int>(available.height() * 0.9));
    const int width = std::min(std::min(900, height * 9 / 10), static_cast<int>(available.width() * 0.9));
    dialog.resize(width, height);
    dialog.move(available.center() - QPoint(width / 2, height / 2));
    dialog.exec();
}

// Keeps a reference to project, which must outlive the dialog. The hooks for the set-up and the
// preview get defaults here because SetupClicked and PreviewClicked call them untested; the other
// hooks are tested before each call and may stay empty.
FrmPrint::FrmPrint(const Project& project, PrintHooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      project_(project),
      hooks_(std::move(hooks)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    if (!hooks_.printerSetup) hooks_.printerSetup = ShowPrinterSetup;
    if (!hooks_.preview) hooks_.preview = ShowPrintPreview;
    BuildControls();

    // On this platform there is always PDF: it is the printer when the
    // system has none.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        UsePdf();
    } else if (printer_->printerName().isEmpty()) {
        // Printers exist but QPrinter found no default among them, so the first one listed is
        // taken.
        printer_->setPrinterName(QPrinterInfo::availablePrinterNames().constFirst());
    }
    ShowPrinterName();
}

FrmPrint::~FrmPrint() = default;

// Creates the controls at fixed positions given in twips, then connects them. Controls that are
// not given the plain font inherit the dialog's bold one.
void FrmPrint::BuildControls()
{
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    QFont plain = bold;
    plain.setBold(false);
    // A first size only: BuildSignOff sets a taller one once it has placed its rows.
    setFixedSize(Tw(0, 0, 6150, 4920 + kExtraRowTw).size());

    auto* label = new QLabel(QStringLiteral("Current Printer :"), this);
    label->setGeometry(Tw(180, 120, 1590, 270));
    lblCurrentPrinter = new QLabel(this);
    lblCurrentPrinter->setObjectName(QStringLiteral("lblCurrentPrinter"));
    lblCurrentPrinter->setGeometry(Tw(1875, 150, 4065, 285));
    lblCurrentPrinter->setFont(plain);

    auto* frame = new QGroupBox(QStringLiteral("Print Range"), this);
    frame->setObjectName(QStringLiteral("fraRange"));
    // One box more than the seven of the original layout (the design
    // parameters): the frame and the dialog are one box row taller.
    frame->setGeometry(Tw(180, 570, 4125, 3735 + kExtraRowTw));
    // The caption sits on the frame's top line, as the positions inside the
    // frame assume.
    frame->setStyleSheet(QStringLiteral("QGroupBox#fraRange { border: 1px solid palette(mid); margin-top: 6px; }"
                                        "QGroupBox#fraRange::title { subcontrol-origin: margin; left: 8px;"
                                        " padding: 0 3px; }"));
    static const char* const kRanges[3] = {"Default Report", "Entire Report", "Customized Report"};
    static const int kRangeTops[3] = {240, 600, 960};
    auto* group = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        Option1[k] = new QRadioButton(QString::fromLatin1(kRanges[k]), frame);
        Option1[k]->setObjectName(QStringLiteral("Option1_%1").arg(k));
        Option1[k]->setGeometry(Tw(150, kRangeTops[k], 2175, 255));
        Option1[k]->setFont(plain);
        group->addButton(Option1[k], k);
    }
    // Checked before idToggled is connected, so RangeChosen does not run for it; the section boxes
    // below are therefore created in the matching state, unchecked and disabled.
    Option1[0]->setChecked(true);
    Command1 = new QPushButton(QStringLiteral("Change Default Report"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Tw(1680, 240, 2175, 255));
    Command1->setFont(plain);
    // Holds one position per section box. If kSectionCount grows, add an entry: a missing one
    // would be zero and put the box at the top of the frame.
    static const int kCheckTops[kSectionCount] = {1245, 1582, 1919, 2256, 2593, 2930, 3270, 3270 + kExtraRowTw};
    for (int k = 0; k < kSectionCount; ++k) {
        Check1[k] = new QCheckBox(QString::fromLatin1(kSectionCaptions[k]), frame);
        Check1[k]->setObjectName(QStringLiteral("Check1_%1").arg(k));
        Check1[k]->setGeometry(Tw(660, kCheckTops[k], 3255, 255));
        Check1[k]->setFont(plain);
        Check1[k]->setEnabled(false);
    }

    // Auto-default is turned off so that Enter, pressed while typing in the font or sign-off
    // boxes, does not press one of these buttons.
    auto button = [&](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Tw(4530, top, 1428, 372));
        b->setFont(plain);
        b->setAutoDefault(false);
        return b;
    };
    cmbPrint = button("cmbPrint", "Print", 630);
    cmbCancel = button("cmbCancel", "Cancel", 1200);
    cmbSetup = button("cmbSetup", "Printer Setup ...", 2130);
    cmdPreview = button("cmdPreview", "Preview ...", 2580);

    auto* fontLabel = new QLabel(QStringLiteral("Report Font :"), this);
    fontLabel->setGeometry(Tw(150, 4425 + kExtraRowTw, 1260, 225));
    cbbReportFont = new QComboBox(this);
    cbbReportFont->setObjectName(QStringLiteral("cbbReportFont"));
    cbbReportFont->setGeometry(Tw(1425, 4395 + kExtraRowTw, 2115, 315));
    cbbReportFont->setFont(plain);
    // Editable, so the text may name a font that is not in the list; NoInsert keeps such a name
    // out of the list, and ShowFontNote tells which font replaces it.
    cbbReportFont->setEditable(true);
    cbbReportFont->setInsertPolicy(QComboBox::NoInsert);
    cbbReportFont->setEditText(QStringLiteral("Arial"));

    // Has to follow the creation of cbbReportFont, whose text it watches and reads.
    BuildSignOff();

    // A change of range raises this signal twice, for the button going off and for the one going
    // on; only the second is acted on.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) RangeChosen();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (hooks_.changeDefaultReport) hooks_.changeDefaultReport();
    });
    connect(cmbPrint, &QPushButton::clicked, this, &FrmPrint::PrintClicked);
    // Hiding ends a running exec but keeps the dialog and its choices for the next opening.
    connect(cmbCancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(cmbSetup, &QPushButton::clicked, this, &FrmPrint::SetupClicked);
    connect(cmdPreview, &QPushButton::clicked, this, &FrmPrint::PreviewClicked);
}

void FrmPrint::BuildSignOff()
{
    // Under the font: a note when the font is not installed, then the
    // sign-off of page 1; the dialog grows to hold them.
    QFont plain = font();
    plain.setBold(false);
    lblFontNote = new QLabel(this);
    lblFontNote->setObjectName(QStringLiteral("lblFontNote"));
    lblFontNote->setGeometry(Tw(150, 4740 + kExtraRowTw, 5850, 225));
    lblFontNote->setFont(plain);
    connect(cbbReportFont, &QComboBox::editTextChanged, this, &FrmPrint::ShowFontNote);
    // Each row holds the address of a member pointer, so the loop below stores the new box in the
    // member itself.
    struct Row {
        QLineEdit** box;
        const char* name;
        const char* label;
    } rows[] = {{&txtPreparedBy, "txtPreparedBy", "Prepared by :"},
                {&txtCheckedBy, "txtCheckedBy", "Checked by :"},
                {&txtRevision, "txtRevision", "Revision :"}};
    // The rows start at 5377, 5767 and 6157 twips, which leaves top at 6547 and makes the dialog
    // 6667 twips, or 444 pixels, high.
    int top = 5040 + kExtraRowTw;
    for (const Row& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.label), this);
        label->setGeometry(Tw(150, top + 30, 1260, 225));
        *r.box = new QLineEdit(this);
        (*r.box)->setObjectName(QString::fromLatin1(r.name));
        (*r.box)->setGeometry(Tw(1425, top, 4530, 315));
        (*r.box)->setFont(plain);
        label->setBuddy(*r.box);
        top += 390;
    }
    setFixedSize(Tw(0, 0, 6150, top + 120).size());
    // Read only here, during construction: a signOff hook set later through hooks() has no effect
    // on the boxes.
    if (hooks_.signOff) {
        const std::array<QString, 3> remembered = hooks_.signOff();
        txtPreparedBy->setText(remembered[0]);
        txtCheckedBy->setText(remembered[1]);
        txtRevision->setText(remembered[2]);
    }
    // The font name was set before editTextChanged was connected, so the first note has to be
    // asked for.
    ShowFontNote();
}

void FrmPrint::ShowFontNote() { lblFontNote->setText(FontSubstituteNote(cbbReportFont->currentText())); }

// Passes the texts in the order in which BuildSignOff reads them back: prepared by, checked by,
// revision.
void FrmPrint::RememberSignOff()
{
    if (hooks_.saveSignOff) hooks_.saveSignOff({txtPreparedBy->text(), txtCheckedBy->text(), txtRevision->text()});
}

void FrmPrint::Open()
{
    ShowPrinterName();
    // The platform's fonts are the printer's fonts (the report is painted
    // with them); sorted, each once, the typed text kept.
    const QString text = cbbReportFont->currentText();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    // Clearing the list also empties the edit line, and filling it makes the first family current,
    // so the text saved above must be put back last.
    cbbReportFont->clear();
    cbbReportFont->addItems(families);
    cbbReportFont->setEditText(text);
}

// toPdf_ is tested first because printer_ can still carry the name of a system printer while PDF
// is current.
void FrmPrint::ShowPrinterName() { lblCurrentPrinter->setText(toPdf_ ? kPdfPrinter : printer_->printerName()); }

// Changes only the destination and the label; printer_ keeps its settings.
void FrmPrint::UsePdf()
{
    toPdf_ = true;
    ShowPrinterName();
}

// Falls back to the default report when neither of the other two buttons is checked.
ReportRange FrmPrint::range() const
{
    if (Option1[1]->isChecked()) return ReportRange::Entire;
    if (Option1[2]->isChecked()) return ReportRange::Customized;
    return ReportRange::Default;
}

// Gives all false outside the customized range, since RangeChosen clears the boxes when that range
// is left.
SectionFlags FrmPrint::checkedSections() const
{
    SectionFlags s{};
    for (int k = 0; k < kSectionCount; ++k) s[k] = Check1[k]->isChecked();
    return s;
}

SectionFlags FrmPrint::selectedSections() const
{
    // Used when no settings are connected: the first four sections on and the rest off, including
    // those beyond the seven values written, which the language sets to zero. The hook is asked on
    // each call, so changed settings count at once.
    std::array<int16_t, kSectionCount> flags{1, 1, 1, 1, 0, 0, 0};
    if (hooks_.defaultReport) flags = hooks_.defaultReport();
    return SelectedSections(range(), flags, checkedSections());
}

// Leaving the customized range unchecks the boxes as well as disabling them, so coming back to it
// starts with none checked.
void FrmPrint::RangeChosen()
{
    const bool custom = Option1[2]->isChecked();
    for (QCheckBox* c : Check1) {
        if (!custom) c->setChecked(false);
        c->setEnabled(custom);
    }
}

// Collects the page texts afresh for each painting from the hooks and the sign-off boxes. A hook
// that is not set leaves its field as ReportJob initializes it.
ReportJob FrmPrint::Job(const QString& reportTime) const
{
    ReportJob job;
    job.ReportTime = reportTime.toStdString();
    if (hooks_.currentFile) job.CurrentFile = QDir::toNativeSeparators(hooks_.currentFile()).toStdString();
    if (hooks_.firm) job.Firm = hooks_.firm().toStdString();
    job.PreparedBy = txtPreparedBy->text().toStdString();
    job.CheckedBy = txtCheckedBy->text().toStdString();
    job.Revision = txtRevision->text().toStdString();
    return job;
}

QString FrmPrint::ProposedPdfPath() const
{
    const QString file = hooks_.currentFile ? hooks_.currentFile() : QString();
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        // Only the last extension is replaced: a project file "bridge.v2.prj" proposes
        // "bridge.v2.pdf" in the same folder.
        return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    }
    // An untitled project is named after ProjName. A slash would be read as a folder, so "A/B"
    // becomes "A-B"; a name of blanks only is trimmed to nothing and becomes "Untitled".
    QString name = QString::fromStdString(project_.ProjName).trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty()) name = QStringLiteral("Untitled");
    const QString folder = hooks_.defaultFolder ? hooks_.defaultFolder() : QString();
    return QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name + QStringLiteral(".pdf"));
}

// The common way to a system printer and to the preview. The time comes from the caller, so
// repeated paintings of one preview carry the same stamp.
QString FrmPrint::PaintOn(QPrinter& printer, const SectionFlags& sections, const QString& reportTime)
{
    ReportJob job = Job(reportTime);
    // Printer Setup's grayscale holds for every printer, PDF files as well.
    const bool colour = printer.colorMode() == QPrinter::Color;
    return PaintReport(printer, project_, job, sections, cbbReportFont->currentText(), colour);
}

// Shows the box through the message hook; without that hook the failure is seen only in the
// caller's result.
void FrmPrint::Failure(const QString& text, bool fromToolbar)
{
    QString title = QStringLiteral("Printing Critical Error") + QString::fromStdString(SignedForm(kPrinterError));
    if (fromToolbar) title += QStringLiteral("(tlb)");
    if (hooks_.message) hooks_.message(this, QMessageBox::Critical, title, text);
}

bool FrmPrint::PrintSections(const SectionFlags& sections, const QString& reportTime, bool fromToolbar)
{
    // With no section chosen the job is empty: nothing is printed.
    if (std::none_of(sections.begin(), sections.end(), [](bool s) { return s; })) return false;

    // On this route nothing is painted on printer_; it only supplies a file name chosen in the
    // set-up and the colour mode.
    if (toPdf_) {
        FileDialogRequest r;
        r.title = QStringLiteral("Print to PDF File");
        r.filter = QStringLiteral("PDF Files (*.pdf)");
        // A file named in the printer set-up is proposed in place of the project's name.
        const QFileInfo proposed(printer_->outputFileName().isEmpty() ? ProposedPdfPath()
                                                                      : printer_->outputFileName());
        r.folder = proposed.absolutePath();
        r.fileName = proposed.fileName();
        // From the toolbar the print dialog is hidden: the file dialog is
        // then the main window's, centred on it.
        QWidget* owner = isVisible() || parentWidget() == nullptr ? this : parentWidget();
        // Without a saveFile hook the path is empty, which counts as cancelled.
        QString path = hooks_.saveFile ? hooks_.saveFile(owner, r) : QString();
        if (path.isEmpty()) return false;  // cancelled: silent
        // The dialog asked before replacing the name it returned; a name it
        // was not asked about (".pdf" added here) replaces no file.
        const bool suffixAdded = QFileInfo(path).suffix().isEmpty();
        // "report" becomes "report.pdf" with replace false below, while a chosen "report.pdf"
        // stays as it is with replace true.
        if (suffixAdded) path += QStringLiteral(".pdf");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ReportJob job = Job(reportTime);
        SaveRules rules;
        rules.replace = !suffixAdded;
        rules.extensions = {".pdf"};
        const FileError error = WriteReportPdf(path, project_, job, sections, cbbReportFont->currentText(), rules,
                                               printer_->colorMode() == QPrinter::Color);
        // The normal cursor has to be back before a message box opens, or the box would show the
        // wait cursor.
        QApplication::restoreOverrideCursor();
        if (error) {
            Failure(QStringLiteral("The report could not be written to ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(": ") + QString::fromStdString(error.description),
                    fromToolbar);
            return false;
        }
        // A warning comes with a report that was written, so the result is still true.
        if (!error.warning.empty() && hooks_.message)
            hooks_.message(this, QMessageBox::Warning, QStringLiteral("Print to PDF File"),
                           QString::fromStdString(error.warning));
        return true;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Set before each print because the set-up dialog works on the same printer_ and may have
    // changed the margins.
    printer_->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    QString error = PaintOn(*printer_, sections, reportTime);
    // Painting can end without an error text while the printer is in its error state, so both are
    // checked; a text from PaintOn takes precedence.
    if (error.isEmpty() && printer_->printerState() == QPrinter::Error)
        error = QStringLiteral("The printing system reported an error while printing the report.");
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        Failure(error, fromToolbar);
        return false;
    }
    return true;
}

// Closes the dialog after a print, after a failure on a system printer and when no section was
// chosen. With PDF current, a cancelled or failed save leaves it open.
void FrmPrint::PrintClicked()
{
    const SectionFlags sections = selectedSections();
    // PrintSections returns false for an empty choice too, so this is needed to tell that case
    // from a cancelled or failed one.
    const bool hasSections = std::any_of(sections.begin(), sections.end(), [](bool s) { return s; });
    // Done before printing, so the sign-off is remembered even when the file dialog is then
    // cancelled.
    RememberSignOff();
    // A cancelled file name keeps the dialog open for another choice.
    if (!PrintSections(sections, ReportTimeText(), false) && hasSections && toPdf_) return;
    hide();
}

void FrmPrint::SetupClicked()
{
    // With "PDF file" current the set-up shows the project's PDF name, and
    // the name stays the project's unless another file is chosen there. A
    // system printer's set-up names the document after the project.
    const QString proposed = ProposedPdfPath();
    // A file name chosen in an earlier set-up is still in printer_ and is not overwritten by the
    // proposal.
    const bool proposing = toPdf_ && printer_->outputFileName().isEmpty();
    if (proposing) printer_->setOutputFileName(proposed);
    printer_->setDocName(QFileInfo(proposed).completeBaseName());
    const bool accepted = hooks_.printerSetup(this, *printer_);
    // Must be read before the name is cleared below, because clearing the output file name takes
    // QPrinter out of PDF format. When the set-up is cancelled the destination stays as it was.
    if (accepted) toPdf_ = printer_->outputFormat() == QPrinter::PdfFormat || printer_->printerName().isEmpty();
    // An unchanged proposal is removed again, so that the next one follows the project's name at
    // that time.
    if (proposing && printer_->outputFileName() == proposed) printer_->setOutputFileName(QString());
    if (accepted) ShowPrinterName();
}

void FrmPrint::PreviewClicked()
{
    const SectionFlags sections = selectedSections();
    const QString time = ReportTimeText();
    // For PDF the preview gets the same page as WriteReportPdf; a system printer keeps its own
    // paper and only has its margins set.
    if (toPdf_) SetReportPageLayout(*printer_);
    else printer_->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    // The painting function refers to local variables, so a preview hook must finish with it
    // before returning.
    hooks_.preview(this, *printer_, [&](QPrinter& p) {
        const QString error = PaintOn(p, sections, time);
        if (!error.isEmpty()) Failure(error, false);
    });
}

}  // namespace morvik
