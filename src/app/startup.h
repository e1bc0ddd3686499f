// Program start: the chart-library check, the settings, the splash screen
// and the main window.
#pragma once

#include <QStringList>

class QApplication;

namespace morvik {

// Runs the program: checks the chart-lookup library (a failure shows its
// message and returns 1 before any window exists), loads the settings, shows
// the splash for 6000 ms unless ShowSplash is 9517, shows the main window,
// opens the project named in args (the command-line arguments without the
// program name) and runs the event loop. Returns the exit status.
int StartProgram(QApplication& app, const QStringList& args);

}  // namespace morvik
