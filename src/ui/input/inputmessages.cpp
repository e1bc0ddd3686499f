#include "ui/input/inputmessages.h"

#include <QGuiApplication>

namespace morvik {

void ShowInputMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, title.isEmpty() ? QGuiApplication::applicationDisplayName() : title,
                    shown, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace morvik
