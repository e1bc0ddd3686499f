// The exported functions of the command line's painting module. Each makes
// the offscreen application object that Qt's fonts and painting need, then
// paints; nothing is ever shown.
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "cli/cli_qtmodule.h"
#include "cli/qt/cli_report_qt.h"
#include "report/render/picturefile.h"
#include "report/sections/chartplot.h"
#include "report/sections/sweepplot.h"

namespace {

// Qt's note that XDG_RUNTIME_DIR is unset (usual for a command run from a
// service, a container or cron) says nothing about the output; every other
// message passes on.
QtMessageHandler previousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

// The offscreen application object for one painting call. It lives on the
// caller's stack: Qt must be torn down before the program's exit handlers.
struct OffscreenApplication {
    OffscreenApplication()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (previousHandler == nullptr) previousHandler = qInstallMessageHandler(QuietHandler);
        if (QCoreApplication::instance() == nullptr) app = std::make_unique<QGuiApplication>(argc, argv);
    }
    int argc = 1;
    char name[11] = "morvik-cli";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

}  // namespace

#define MORVIK_EXPORT extern "C" __attribute__((visibility("default")))

MORVIK_EXPORT int MorvikCliQtInterface() { return morvik::kCliQtInterface; }

MORVIK_EXPORT int MorvikCliQtReport(const std::vector<std::string>& args)
{
    // No exception leaves the module: the program has a runtime of its own.
    try {
        OffscreenApplication app;
        return morvik::RunReportCommandQt(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvik-cli report: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "morvik-cli report: the painting module failed\n");
    }
    return 2;
}

namespace {

// Paints one picture of the kind path's extension names into bytes; no
// exception leaves the module. An empty text, or the error.
std::string PaintInto(const std::string& path, double width, double height,
                      const std::function<void(morvik::ReportPage&)>& draw, std::string& bytes)
{
    try {
        OffscreenApplication app;
        QByteArray picture;
        const QString error = morvik::PaintPicture(morvik::PictureKindOf(QString::fromStdString(path)), width,
                                                   height, QStringLiteral("Arial"), draw, picture);
        bytes.assign(picture.constData(), static_cast<size_t>(picture.size()));
        return error.toStdString();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "the painting module failed";
    }
}

}  // namespace

MORVIK_EXPORT std::string MorvikCliQtDrawPlot(const std::string& path, const morvik::SweepPlot& plot,
                                              std::string& bytes)
{
    return PaintInto(path, morvik::kSweepPlotWidth, morvik::kSweepPlotHeight,
                     [&plot](morvik::ReportPage& page) { morvik::DrawSweepPlot(page, plot); }, bytes);
}

MORVIK_EXPORT std::string MorvikCliQtDrawChartPlot(const std::string& path, const morvik::ChartPlot& plot,
                                                   std::string& bytes)
{
    return PaintInto(path, morvik::kChartPlotWidth, morvik::kChartPlotHeight,
                     [&plot](morvik::ReportPage& page) { morvik::DrawChartPlot(page, plot); }, bytes);
}
