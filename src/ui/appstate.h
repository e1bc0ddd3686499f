// Run-time state of the shell, owned by the main window for the whole run.
// Declared on the screens' floor so that the input screen reads and sets it
// through the reference the shell hands it, without reaching up to the shell.
#pragma once

#include <QString>
#include <cstdint>

namespace morvik {

struct AppState {
    int16_t Changed = 0;          // 1 when modified since the last New, Open or Save
    QString CurrentFile;          // full path; empty for an untitled project
    QString CurrentFileTitle;     // file name part of CurrentFile
    QString TitleBase = QStringLiteral("MORVIK 1.5");
    int16_t CurrentTab = 0;       // input-screen tab in front, 0..3
    int16_t SuppressChange = 0;   // 1 while the program rewrites layer controls
};

}  // namespace morvik
