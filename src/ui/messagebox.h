// A core message as a message box shows it: its icon and its text. Used by
// the screens and by the program's shell.
#pragma once

#include <QMessageBox>
#include <QString>

#include "model/messages.h"

namespace morvik {

// The box icon of a core message.
QMessageBox::Icon BoxIcon(MessageIcon icon);

// Message texts separate their lines with a carriage return or a line feed;
// a message box shows either as a new line.
QString MessageBoxText(const QString& text);

}  // namespace morvik
