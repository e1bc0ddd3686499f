// The report command as the painting module runs it: reads, analyses and
// paints each project on a PDF writer. The module has made the application
// object (offscreen) before this runs.
#include "cli/qt/cli_report_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "analysis/designpair.h"
#include "analysis/runanalysis.h"
#include "cli/cli_common.h"
#include "model/numtext.h"
#include "model/projectfile.h"
#include "profiles/lookuplib.h"
#include "report/render/painterpage.h"

namespace morvik {

namespace {

// The default-report flags as the desktop program keeps them (settings of
// the program "morvik", group "Program Data"); a missing or unreadable value
// counts as its default. Nothing is written.
std::array<int16_t, kSectionCount> ReadDefaultReport()
{
    static const char* const kNames[kSectionCount] = {"drShSw", "drSPG", "drGP", "drIS",
                                                      "drSP",   "drISP", "drFSP", "drDP"};
    static const int16_t kDefaults[kSectionCount] = {1, 1, 1, 1, 0, 0, 0, 0};
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Taldor"),
                    QStringLiteral("morvik"));
    store.beginGroup(QStringLiteral("Program Data"));
    std::array<int16_t, kSectionCount> flags{};
    for (int i = 0; i < kSectionCount; ++i) {
        flags[i] = kDefaults[i];
        const QVariant v = store.value(QString::fromLatin1(kNames[i]));
        if (!v.isValid()) continue;
        const std::optional<double> n = ReadLeadingNumber(v.toString().toStdString());
        if (n && (*n == 0 || *n == 1)) flags[i] = static_cast<int16_t>(*n);
    }
    return flags;
}

// The firm the desktop program's Options name for the page headers ("Firm"
// in "Program Data"); "" when none. Nothing is written.
std::string ReadFirm()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Taldor"),
                    QStringLiteral("morvik"));
    store.beginGroup(QStringLiteral("Program Data"));
    const QVariant v = store.value(QStringLiteral("Firm"));
    // A text with commas reads as a list: its parts joined again.
    const QString firm = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    return firm.toStdString();
}

// The project's name with .pdf, in folder (beside the project when empty).
QString DefaultOutput(const QString& project, const QString& folder)
{
    const QFileInfo info(project);
    return (folder.isEmpty() ? info.dir() : QDir(folder)).filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

// What the command line adds to every report: grey, the font, the sign-off.
struct ReportOptions {
    QString font = QStringLiteral("Arial");
    bool colour = true;
    ReportJob signOff;  // Firm, PreparedBy, CheckedBy, Revision
};

int ReportFile(const std::string& path, const QString& out, const LookupLibrary& lib, const SectionFlags& sections,
               const ReportOptions& options, const SaveRules& rules)
{
    // The PDF's name is checked before the project is read and analysed.
    const std::string outName = QFile::encodeName(out).toStdString();
    if (!PrintSaveOutcome(outName, CheckSaveTarget(outName, rules))) return 2;
    auto p = NewProjectRecord();
    MessageSink readSink;
    const ReadResult read = ReadProjectArgument(path, SectionWhole, *p, readSink, OnFailure::DiscardProject);
    if (read.error) {
        PrintFileError(path, read.error);
        return 2;
    }
    PrintFileNotices(path, readSink);
    const AnalysisRun run = PerformAnalysis(*p, lib);
    if (!run.Completed()) {
        PrintFileRefusal(path, RunFailureLine(run.Failure ? &*run.Failure : nullptr, run.StopMessage) +
                                   " (no report written)");
        return 1;
    }
    PrintFileNotices(path, run.Messages);

    // The design parameters need the counterpart's analysis; its failures
    // belong to its row of the page.
    if (sections[SectionDesignParams]) ComputeDesignPair(*p, lib);

    ReportJob job = options.signOff;
    const QDateTime now = QDateTime::currentDateTime();
    job.ReportTime = ReportStamp(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                                 now.time().minute(), now.time().second());
    job.CurrentFile = path == kStandardInput ? path
                                             : QDir::toNativeSeparators(QFileInfo(QString::fromStdString(path))
                                                                            .absoluteFilePath())
                                                   .toStdString();
    if (!PrintSaveOutcome(outName, WriteReportPdf(out, *p, job, sections, options.font, rules, options.colour)))
        return 2;
    std::printf("%s: %d pages\n", outName.c_str(), job.PageTotal);
    return 0;
}

}  // namespace

int RunReportCommandQt(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::string out, outDir, font = "Arial";
    ReportOptions options;
    std::optional<SectionFlags> sections;
    int rangeOptions = 0;
    bool usageError = false, optionsEnded = false, force = false;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        const bool hasValue = k + 1 < args.size();
        if (optionsEnded || a.empty() || a[0] != '-') {
            files.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--out" && hasValue) {
            out = args[++k];
        } else if (a == "--out-dir" && hasValue) {
            outDir = args[++k];
        } else if (a == "--font" && hasValue) {
            font = args[++k];
        } else if (a == "--force") {
            force = true;
        } else if (a == "--mono") {
            options.colour = false;
        } else if (a == "--prepared-by" && hasValue) {
            options.signOff.PreparedBy = args[++k];
        } else if (a == "--checked-by" && hasValue) {
            options.signOff.CheckedBy = args[++k];
        } else if (a == "--revision" && hasValue) {
            options.signOff.Revision = args[++k];
        } else if (a == "--default") {
            ++rangeOptions;  // the sections stay unset: read below
        } else if (a == "--entire") {
            sections = SectionFlags{}, ++rangeOptions;
            sections->fill(true);
        } else if (a == "--sections" && hasValue) {
            sections = ReadSectionList(args[++k]), ++rangeOptions;
            if (!sections) usageError = true;
        } else {
            usageError = true;
        }
    }
    // The program has checked the arguments; these are its own mistakes.
    if (usageError || files.empty() || rangeOptions > 1 || (!out.empty() && files.size() > 1) || font.empty())
        return UsageError("report", "the arguments do not make one report request");

    options.font = QString::fromStdString(font);
    options.signOff.Firm = ReadFirm();
    // A font that is not installed is named with the one the report uses.
    const QString fontNote = FontSubstituteNote(options.font);
    if (!fontNote.isEmpty()) std::fprintf(stderr, "morvik-cli: warning: %s\n", fontNote.toLocal8Bit().constData());
    if (!sections) {
        const auto flags = ReadDefaultReport();
        sections = SelectedSections(ReportRange::Default, flags, {});
    }
    const LookupLibrary lib = LoadChartLibrary(LookupFolder());
    if (!lib.Ok()) std::fprintf(stderr, "morvik-cli: warning: chart library not loaded: %s\n", lib.Error.c_str());

    // A PDF replaces no file without --force, and never a project read here.
    SaveRules rules;
    rules.replace = force;
    for (const std::string& f : files)
        if (f != kStandardInput) rules.inputs.push_back(f);
    rules.extensions = {".pdf"};
    int exitCode = 0;
    for (const std::string& f : files) {
        const QString target = out.empty() ? DefaultOutput(QFile::decodeName(QByteArray::fromStdString(f)),
                                                           QFile::decodeName(QByteArray::fromStdString(outDir)))
                                           : QFile::decodeName(QByteArray::fromStdString(out));
        exitCode = std::max(exitCode, ReportFile(f, target, lib, *sections, options, rules));
    }
    return exitCode;
}

}  // namespace morvik
