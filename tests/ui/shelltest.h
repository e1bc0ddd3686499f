// Scripted answers for the shell's message boxes and file dialogs.
#pragma once

#include <QMessageBox>
#include <QStringList>

#include <deque>
#include <memory>

#include "app/mainwindow.h"
#include "app/settings.h"
#include "app/shellhooks.h"

// Plays the user for a main window under test, so that no real message box or file dialog has to
// open. A test fills the answer and path queues of a script, builds the window with that script's
// hooks, and afterwards reads which boxes and dialogs were asked for. Each request is recorded
// first and then answered from the front of its queue.
struct ShownBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

struct ShellScript {
    std::deque<QMessageBox::StandardButton> answers;  // for boxes with a choice; Ok otherwise
    std::deque<QString> openPaths;                     // "" cancels
    std::deque<QString> savePaths;                     // "" cancels
    QList<ShownBox> boxes;
    QStringList dialogs;  // titles of the file dialogs shown, in order
    QList<morvik::FileDialogRequest> requests;  // the file dialogs asked for, in order

    // The hooks capture this script by pointer, so it must stay alive and in place as long as they
    // can be called.
    morvik::ShellHooks Hooks()
    {
        morvik::ShellHooks h;
        h.message = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                           QMessageBox::StandardButtons buttons) {
            boxes.append({icon, title, text});
            // An Ok-only box uses up no answer: with {No} queued, an Ok box gets Ok, the next
            // Yes/No box gets No, and a further one gets Ok.
            if (buttons == QMessageBox::Ok || answers.empty()) return QMessageBox::Ok;
            QMessageBox::StandardButton a = answers.front();
            answers.pop_front();
            return a;
        };
        h.openFile = [this](QWidget*, const morvik::FileDialogRequest& r) {
            dialogs << r.title;
            requests << r;
            // A drained queue gives an empty path, the same reply as a scripted cancel.
            if (openPaths.empty()) return QString();
            QString p = openPaths.front();
            openPaths.pop_front();
            return p;
        };
        h.saveFile = [this](QWidget*, const morvik::FileDialogRequest& r) {
            dialogs << r.title;
            requests << r;
            if (savePaths.empty()) return QString();
            QString p = savePaths.front();
            savePaths.pop_front();
            return p;
        };
        return h;
    }
};

inline morvik::SettingsPlace TestPlace(const QString& program)
{
    return {program, QStringLiteral("/opt/morvik")};
}

inline std::unique_ptr<morvik::MdiMorvik> MakeMain(ShellScript& script, morvik::Settings settings = {},
                                                   const QString& program = QStringLiteral("shelltest"))
{
    return std::make_unique<morvik::MdiMorvik>(std::move(settings), TestPlace(program), script.Hooks(),
                                               std::make_shared<morvik::LookupLibrary>(
                                                   morvik::LoadChartLibrary(MORVIK_BIN_DIR)));
}
