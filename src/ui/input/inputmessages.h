// Modal message boxes and file dialogs of the input screen, as the default
// hooks show them.
#pragma once

#include <QMessageBox>
#include <QString>

#include "model/messages.h"
#include "ui/messagebox.h"

namespace morvik {

// Shows a modal box and returns the button pressed. Lines of text may be
// separated by a carriage return or a line feed. An empty title shows the
// program's name.
QMessageBox::StandardButton ShowInputMessage(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& title, const QString& text,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok);

}  // namespace morvik
