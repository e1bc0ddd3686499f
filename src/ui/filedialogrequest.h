// What a file dialog is asked to show. The shell's dialogs answer it, and the
// print dialog asks for its PDF file name through the hook the shell hands it.
#pragma once

#include <QString>

namespace morvik {

struct FileDialogRequest {
    QString title;     // "Open Project ...", "Save Project As ..."
    QString filter;    // Qt filter text, "Projects (*.mvk)"
    QString folder;    // starting folder; empty = the platform's default
    QString fileName;  // proposed name
};

}  // namespace morvik
