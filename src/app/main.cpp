// MORVIK: swell and shrink of expansive clay under the edge of a slab-on-ground.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "ui/qtext.h"

namespace {

const char* const kUsage =
    "Usage: morvik [PROJECT.mvk]\n"
    "   or: morvik --help | --version\n"
    "\n"
    "MORVIK 1.5 estimates the swell and shrink of expansive clay under the edge\n"
    "of a slab-on-ground. It opens its main window and, when PROJECT.mvk is\n"
    "named, that project file.\n"
    "\n"
    "  PROJECT.mvk  a MORVIK project file to open (optional)\n"
    "  --help       print this text and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "The desktop program needs a display (X11 or Wayland). Without one, use the\n"
    "command-line program beside it: morvik-cli --help.\n";

const char* const kNoDisplay =
    "morvik: no display to open the main window on (%s).\n"
    "The desktop program needs an X11 or Wayland session. On the command line,\n"
    "morvik-cli does the same analysis, for example:\n"
    "  morvik-cli analyze PROJECT.mvk\n"
    "  morvik-cli --help\n";

// The exit code when the program cannot start for want of a display.
constexpr int kNoDisplayExit = 2;

bool gStarting = true;
QtMessageHandler gDefaultHandler = nullptr;

// Qt ends the program (abort) when no platform plugin can reach a display.
// While the application is being made, that end becomes the message above.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg && gStarting) {
        std::fprintf(stderr, kNoDisplay, "the window system could not be reached");
        std::fflush(stderr);
        std::_Exit(kNoDisplayExit);
    }
    if (gDefaultHandler != nullptr) gDefaultHandler(type, context, text);
}

bool Set(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("MORVIK 1.5 (Build 100712)");
            return 0;
        }
    }
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, kNoDisplay, "$DISPLAY and $WAYLAND_DISPLAY are not set");
        return kNoDisplayExit;
    }
    gDefaultHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication app(argc, argv);
    gStarting = false;
    // The arguments Qt left (it takes out its own), each file name byte for
    // byte: a name that is not UTF-8 still opens that file.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << morvik::PathText(QByteArray(argv[i]));
    return morvik::StartProgram(app, args);
}
