// The shell's file dialogs and message boxes, reached through replaceable
// functions so that tests can answer them. The defaults use QFileDialog and
// QMessageBox.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

#include "model/messages.h"
#include "ui/filedialogrequest.h"
#include "ui/messagebox.h"

class QWidget;

namespace morvik {

struct ShellHooks {
    // A modal message box; returns the button pressed (Ok when only Ok is offered).
    std::function<QMessageBox::StandardButton(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        message;
    // A Yes/No question with No as the default button. Unset: message with
    // the warning icon and Yes and No.
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& title, const QString& text)>
        question;
    // The Open dialog (the file must exist); "" when cancelled.
    std::function<QString(QWidget* parent, const FileDialogRequest& r)> openFile;
    // The Save As dialog (asks before overwriting; adds no extension); "" when cancelled.
    std::function<QString(QWidget* parent, const FileDialogRequest& r)> saveFile;

    static ShellHooks Defaults();
};

}  // namespace morvik
