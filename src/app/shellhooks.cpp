#include "app/shellhooks.h"

#include <QDir>
#include <QFileDialog>

namespace morvik {

QString MessageBoxText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

ShellHooks ShellHooks::Defaults()
{
    ShellHooks h;
    h.message = [](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                   QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, title, MessageBoxText(text), buttons, parent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    h.openFile = [](QWidget* parent, const FileDialogRequest& r) {
        QString start = r.folder;
        if (!r.fileName.isEmpty()) start = QDir(r.folder).filePath(r.fileName);
        return QFileDialog::getOpenFileName(parent, r.title, start, r.filter);
    };
    h.saveFile = [](QWidget* parent, const FileDialogRequest& r) {
        QString start = r.folder;
        if (!r.fileName.isEmpty()) start = QDir(r.folder).filePath(r.fileName);
        return QFileDialog::getSaveFileName(parent, r.title, start, r.filter);
    };
    return h;
}

}  // namespace morvik
