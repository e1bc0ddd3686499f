#include "ui/input/inputmessages.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/input/frminput.h"

namespace morvik {

QMessageBox::Icon MessageIconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ShowInputMessage(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title,
                    shown, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

namespace {

QString RunFileDialog(QWidget* parent, const InputFileRequest& r, bool save) {
    QFileDialog dialog(parent, r.title, r.folder, r.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

}  // namespace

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
