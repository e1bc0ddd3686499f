#include "app/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <new>

#include "app/aboutboxes.h"
#include "app/mainwindow.h"
#include "app/settings.h"
#include "app/svgicon.h"
#include "model/numtext.h"
#include "profiles/lookuplib.h"
#include "ui/output/frmoutput.h"
#include "ui/screenfont.h"

namespace morvik {

namespace {

// A message before any window exists. Without a display to show it on
// (offscreen, minimal) nobody could answer a box, so it goes to stderr.
void StartupMessage(const QString& title, const QString& text)
{
    const QString platform = QGuiApplication::platformName();
    const QString shown = MessageBoxText(text);
    std::fprintf(stderr, "%s\n%s\n", title.toLocal8Bit().constData(), shown.toLocal8Bit().constData());
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    QMessageBox box(QMessageBox::Critical, title, shown, QMessageBox::Ok);
    box.exec();
}

void CriticalStartError(int number)
{
    StartupMessage(QStringLiteral("MORVIK 1.5 Critical Error") + QString::fromStdString(SignedForm(number)),
                   QStringLiteral("A critical error occurred initializing MORVIK 1.5\r"
                                  "Please note the error number and contact technical support."));
}

int ErrorNumber(const std::exception& e)
{
    return dynamic_cast<const std::bad_alloc*>(&e) ? 7 : 5;
}

// Shows the main window and opens the project named on the command line.
// A failure here leaves the window open.
void ShowMainWindow(MdiMorvik* w, const QStringList& args)
{
    w->EnableAfterSplash();
    w->show();
    w->raise();
    w->activateWindow();
    try {
        w->OpenAssociatedProject(args);
    } catch (const std::exception& e) {
        CriticalStartError(ErrorNumber(e));
    }
}

}  // namespace

int StartProgram(QApplication& app, const QStringList& args)
{
    InitShellResources();
    InstallFontSubstitutes();
    QApplication::setFont(ScreenFont());
    // Every window of the program, the main window included, shows this icon.
    QApplication::setWindowIcon(SvgIcon(QStringLiteral(":/icons/morvik.svg")));

    // 1. The chart-lookup library, before anything else.
    auto lookup = std::make_shared<LookupLibrary>(LoadChartLibrary(LookupFolder()));
    const LookupCheckMessage check = CheckChartLibrary(*lookup);
    if (check.Failed) {
        StartupMessage(QString::fromStdString(check.Title), QString::fromStdString(check.Text));
        return 1;
    }

    QPointer<MdiMorvik> main;
    try {
        // 2. The settings.
        Settings settings;
        const SettingsPlace place = SettingsPlace::ForThisProgram();
        const int16_t showSplash = LoadSettings(settings, place, StartupMessage);

        if (showSplash == kNoSplash) {
            main = new MdiMorvik(std::move(settings), place, ShellHooks::Defaults(), lookup);
            main->setAttribute(Qt::WA_DeleteOnClose);
            ShowMainWindow(main, args);
        } else {
            auto* splash = new FrmSplash;
            splash->setAttribute(Qt::WA_DeleteOnClose);
            splash->CenterForm();
            splash->show();
            main = new MdiMorvik(std::move(settings), place, ShellHooks::Defaults(), lookup);
            main->setAttribute(Qt::WA_DeleteOnClose);
            main->setEnabled(false);
            QTimer::singleShot(6000, splash, [splash, main, args] {
                // The splash goes before the project opens, so that no
                // message of the opening hides behind it.
                splash->close();
                if (main) ShowMainWindow(main, args);
            });
        }
    } catch (const std::exception& e) {
        const int n = ErrorNumber(e);
        const bool shown = main && main->isVisible();
        CriticalStartError(n);
        if (!shown) return 1;
    }
    return app.exec();
}

}  // namespace morvik
