// Modal message boxes of the input screen.
#pragma once

#include <QMessageBox>
#include <QString>

namespace morvik {

// Shows a modal box with one OK button. Lines of text may be separated by a
// carriage return or a line feed. An empty title shows the program's name.
void ShowInputMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text);

}  // namespace morvik
