// The print dialog frmPrint: the current printer, the report range with the
// seven section boxes, the report font, Print, Cancel, Printer Setup and a
// preview. The report goes to a system printer through QPrinter or, always
// available, to a PDF file ("PDF file", the current printer when no printer
// is installed). Created once, hidden and shown; its state stays between
// openings.
#pragma once

#include <QDialog>
#include <QMessageBox>

#include <array>
#include <functional>
#include <memory>

#include "model/project.h"
#include "report/sections/reportframe.h"
#include "ui/filedialogrequest.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace morvik {

// What the dialog needs from the shell, looked up at the time of use.
struct PrintHooks {
    std::function<std::array<int16_t, kSectionCount>()> defaultReport;  // the settings' flags
    std::function<QString()> currentFile;    // full path of the open project; "" when untitled
    std::function<QString()> defaultFolder;  // for an untitled project's PDF
    std::function<void()> changeDefaultReport;  // opens what File > Options opens
    // The Save dialog for the PDF file (asks before overwriting); "" when cancelled.
    std::function<QString(QWidget*, const FileDialogRequest&)> saveFile;
    // A modal message box (the print failures).
    std::function<void(QWidget*, QMessageBox::Icon, const QString& title, const QString& text)> message;
    // The system's printer set-up dialog on printer; true when accepted.
    std::function<bool(QWidget*, QPrinter&)> printerSetup;
    // The firm of the page headers (Options); "" for none.
    std::function<QString()> firm;
    // The sign-off remembered in the settings: prepared by, checked by,
    // revision; and remembering them again after a print.
    std::function<std::array<QString, 3>()> signOff;
    std::function<void(const std::array<QString, 3>&)> saveSignOff;
    // Shows paint's pages on screen before printing (QPrintPreviewDialog).
    std::function<void(QWidget*, QPrinter&, const std::function<void(QPrinter&)>& paint)> preview;
};

// Default hooks for the set-up dialog and the preview.
bool ShowPrinterSetup(QWidget* parent, QPrinter& printer);
void ShowPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter&)>& paint);

class FrmPrint : public QDialog {
    Q_OBJECT
public:
    FrmPrint(const Project& project, PrintHooks hooks, QWidget* parent = nullptr);
    ~FrmPrint() override;

    // Opening (before CenterOnMain and exec): shows the current printer and
    // fills the font list with every font the platform offers.
    void Open();

    ReportRange range() const;
    SectionFlags checkedSections() const;
    // The sections Print would print now.
    SectionFlags selectedSections() const;
    // True while the report goes to a PDF file.
    bool printsToPdf() const { return toPdf_; }
    // Makes "PDF file" the current printer.
    void UsePdf();

    // Prints sections of the project to the current printer: a PDF file asks
    // for its name first. fromToolbar marks the failure box as the
    // toolbar's. Returns true when the report was written (false when
    // cancelled, when nothing was selected, or on a failure, which a box
    // reports).
    bool PrintSections(const SectionFlags& sections, const QString& reportTime, bool fromToolbar);
    // The PDF name proposed: the project's name with ".pdf" in its folder.
    QString ProposedPdfPath() const;

    PrintHooks& hooks() { return hooks_; }

    // ---- controls, by their system names ----
    QLabel* lblCurrentPrinter = nullptr;
    std::array<QRadioButton*, 3> Option1 = {};
    QPushButton* Command1 = nullptr;  // "Change Default Report"
    std::array<QCheckBox*, kSectionCount> Check1 = {};
    QPushButton *cmbPrint = nullptr, *cmbCancel = nullptr, *cmbSetup = nullptr, *cmdPreview = nullptr;
    QComboBox* cbbReportFont = nullptr;
    // Names a report font that is not installed and the font used for it.
    QLabel* lblFontNote = nullptr;
    // The sign-off printed on page 1.
    QLineEdit *txtPreparedBy = nullptr, *txtCheckedBy = nullptr, *txtRevision = nullptr;

private:
    void BuildControls();
    void RangeChosen();
    void PrintClicked();
    void SetupClicked();
    void PreviewClicked();
    void ShowPrinterName();
    void ShowFontNote();
    void BuildSignOff();
    void RememberSignOff();
    // Paints the report on printer (a system printer or the preview);
    // returns an empty text or the failure.
    QString PaintOn(QPrinter& printer, const SectionFlags& sections, const QString& reportTime);
    ReportJob Job(const QString& reportTime) const;
    void Failure(const QString& text, bool fromToolbar);

    const Project& project_;
    PrintHooks hooks_;
    std::unique_ptr<QPrinter> printer_;
    bool toPdf_ = false;
};

// The date and time a report starts, as printed in its footers.
QString ReportTimeText();

}  // namespace morvik
