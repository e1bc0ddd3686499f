/*
 * Runs the input screen's modal message boxes and file dialogs, and bundles them as the default
 * hooks. Each call blocks until the user answers, and the answer is the return value.
 */
#include "ui/input/inputmessages.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/input/frminput.h"

namespace morvik {

QMessageBox::StandardButton ShowInputMessage(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title,
                    MessageBoxText(text), buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

namespace {

// Returns the chosen path, or an empty string when the user cancels, so callers must test for
// empty before using it.
QString RunFileDialog(QWidget* parent, const InputFileRequest& r, bool save) {
    QFileDialog dialog(parent, r.title, r.folder, r.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening accepts only an existing one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted) return QString();
    // value(0) gives an empty string instead of failing if the list is empty.
    return dialog.selectedFiles().value(0);
}

}  // namespace

// The lambdas capture nothing, so the hooks can be copied and outlive this call.
InputHooks InputHooks::Defaults() {
    InputHooks h;
    h.message = [](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                   QMessageBox::StandardButtons buttons) {
        return ShowInputMessage(parent, icon, title, text, buttons);
    };
    h.openFile = [](QWidget* parent, const InputFileRequest& r) { return RunFileDialog(parent, r, false); };
    h.saveFile = [](QWidget* parent, const InputFileRequest& r) { return RunFileDialog(parent, r, true); };
    return h;
}

}  // namespace morvik
