#include "app/shellhooks.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace morvik {

namespace {

// The Save As dialog of the project files. A name in a folder that does not
// exist is refused and the dialog stays open for another choice, so that a
// save prompt never goes on with a file that cannot be written.
class SaveProjectDialog : public QFileDialog {
public:
    SaveProjectDialog(QWidget* parent, const FileDialogRequest& r) : QFileDialog(parent, r.title, r.folder, r.filter)
    {
        setObjectName(QStringLiteral("dlgSaveProject"));
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // The platform's own dialog could not be kept open by the folder check.
        setOption(QFileDialog::DontUseNativeDialog);
        if (!r.fileName.isEmpty()) selectFile(r.fileName);
    }

    void accept() override
    {
        const QString file = selectedFiles().value(0);
        if (!file.isEmpty() && !FolderExists(file)) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            QStringLiteral("The folder does not exist:\n%1\nChoose an existing folder.")
                                .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())),
                            QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("msgNoFolder"));
            box.exec();
            return;
        }
        QFileDialog::accept();
    }

    static bool FolderExists(const QString& file) { return QFileInfo(QFileInfo(file).absolutePath()).isDir(); }
};

}  // namespace

ShellHooks ShellHooks::Defaults()
{
    ShellHooks h;
    h.message = [](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                   QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, title, MessageBoxText(text), buttons, parent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    h.question = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Warning, title, MessageBoxText(text), QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setObjectName(QStringLiteral("msgQuestion"));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    h.openFile = [](QWidget* parent, const FileDialogRequest& r) {
        QFileDialog dialog(parent, r.title, r.folder, r.filter);
        dialog.setObjectName(QStringLiteral("dlgOpenProject"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (dialog.exec() != QDialog::Accepted) return QString();
        return dialog.selectedFiles().value(0);
    };
    h.saveFile = [](QWidget* parent, const FileDialogRequest& r) {
        SaveProjectDialog dialog(parent, r);
        if (dialog.exec() != QDialog::Accepted) return QString();
        return dialog.selectedFiles().value(0);
    };
    return h;
}

}  // namespace morvik
