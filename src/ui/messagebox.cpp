/*
 * Turns a core message into what QMessageBox needs, its icon and its text.
 */
#include "ui/messagebox.h"

namespace morvik {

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

QString MessageBoxText(const QString& text)
{
    QString t = text;
    // Pairs go first: "a\r\nb" becomes one line break here, while the single-character replace
    // alone would make two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

}  // namespace morvik
