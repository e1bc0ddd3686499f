/*
 * Analyses each project and prints its centre lift and edge lift side by side. DesignFile reads a
 * project, runs its own analysis, and only when that completes computes the counterpart, the
 * design case the project itself does not cover. The two rows are then read from the project's
 * Design record, while the counterpart's run supplies the failure and messages of the row that is
 * not its own. Text, CSV and JSON are built from the same rows, and a JSON document is handed back
 * to ForEachFile to print.
 */
#include "cli_design.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "analysis/designpair.h"
#include "analysis/runanalysis.h"
#include "cli_common.h"
#include "model/numtext.h"
#include "model/projectfile.h"
#include "profiles/lookuplib.h"

namespace morvik {

namespace {

// The status of a row: "own analysis", "counterpart", the note of a
// degenerate case, or why the counterpart has no values.
std::string RowStatus(const DesignRow& r, const DesignPairRun& counterpart) {
    // The counterpart's own run explains a failed row better than the status alone, so its rule or
    // stop message is used. An input failure without a recorded rule falls through to the general
    // status text.
    if ((r.Status == DesignStatus::InputFailed && counterpart.Failure) || r.Status == DesignStatus::Stopped)
        return RunStatusText(counterpart.Status, counterpart.Failure, counterpart.StopMessage, counterpart.Messages);
    return OneLine(DesignStatusText(r));
}

const char* StatusWord(DesignStatus s) {
    switch (s) {
        case DesignStatus::Ok: return "ok";
        case DesignStatus::NoMovement: return "no movement";
        case DesignStatus::OtherMovement: return "other movement";
        case DesignStatus::InputFailed: return "input error";
        case DesignStatus::Stopped: return "stopped";
    }
    // Reached only by a value outside the enumeration; without a default case a compiler can warn
    // when a new status has no word.
    return "";
}

Json RowJson(const Project& p, DesignCase c, const DesignPairRun& counterpart) {
    const DesignRow& r = p.Design.Rows[c];
    Json j;
    j["case"] = c == CentreLift ? "centre lift" : "edge lift";
    j["own"] = r.Own;
    j["envelope"] = EnvelopeName(r.Envelope);
    j["FSuctionType"] = r.Envelope;
    j["status"] = StatusWord(r.Status);
    j["note"] = r.Note;
    // A row without values leaves these keys out altogether, so a reader of the JSON has to test
    // for them and will not find zeros.
    if (DesignRowHasValues(r)) {
        j["movement"] = r.IsSwell == 1 ? "Swell" : "Shrink";
        j["em_ft"] = DesignEmFt(p, r);
        j["em_cm"] = DesignEmCm(p, r);
        j["ym_in"] = DesignYmIn(r);
        j["ym_cm"] = DesignYmCm(r);
        j["Ym"] = r.YmCm;
    }
    // Failure and messages here belong to the counterpart's run; those of the project's own
    // analysis stand at the top level of the document.
    if (!r.Own) {
        if (counterpart.Status != RunStatus::Completed)
            j["failure"] = RunFailureJson(counterpart.Status, counterpart.Failure, counterpart.StopMessage, counterpart.Messages);
        j["messages"] = MessagesJson(counterpart.Messages);
    }
    return j;
}

std::string CsvCells(const Project& p, DesignCase c, const DesignPairRun& counterpart) {
    const DesignRow& r = p.Design.Rows[c];
    std::string line;
    // Both branches fill four cells: the three commas of an empty row separate four empty ones.
    // With the envelope and status this makes the six columns each case has in the header line.
    if (DesignRowHasValues(r))
        line = Real17(DesignEmFt(p, r)) + "," + Real17(DesignEmCm(p, r)) + "," + Real17(DesignYmIn(r)) + "," +
               Real17(DesignYmCm(r));
    else
        line = ",,,";
    return line + "," + CsvField(EnvelopeName(r.Envelope)) + "," + CsvField(RowStatus(r, counterpart));
}

void PrintText(const Project& p, const DesignPairRun& counterpart) {
    std::printf("Case          em (ft)   em (cm)   ym (in)   ym (cm)  Final envelope               Status\n");
    for (DesignCase c : {CentreLift, EdgeLift}) {
        const DesignRow& r = p.Design.Rows[c];
        std::string values;
        // Four values of eight characters and three gaps of two make 38, the width of the blank
        // text used when there are no values, so the envelope column stays aligned.
        if (DesignRowHasValues(r))
            values = FormatText(FormatNumber(DesignEmFt(p, r), "0.00"), "@@@@@@@@") + "  " +
                     FormatText(FormatNumber(DesignEmCm(p, r), "0.0"), "@@@@@@@@") + "  " +
                     FormatText(FormatNumber(DesignYmIn(r), "0.00"), "@@@@@@@@") + "  " +
                     FormatText(FormatNumber(DesignYmCm(r), "0.00"), "@@@@@@@@");
        else
            values = std::string(38, ' ');
        std::string env = EnvelopeName(r.Envelope);
        // Short names are padded to 27 characters; the max keeps a longer name from being cut.
        env.resize(std::max<size_t>(env.size(), 27), ' ');
        std::printf("%-12s%s  %s  %s\n", DesignCaseName(c), values.c_str(), env.c_str(),
                    RowStatus(r, counterpart).c_str());
    }
}

int DesignFile(const std::string& path, const LookupLibrary& lib, DesignForm form, Json& doc) {
    auto p = NewProjectRecord();
    MessageSink readSink;
    const ReadResult read = ReadProjectArgument(path, SectionWhole, *p, readSink, OnFailure::DiscardProject);
    doc = DocumentHead("design", path);
    if (read.error) {
        PrintFileError(path, read.error);
        doc["failure"] = FileFailureJson(read.error);
        // The line still has all 15 columns: the file, six empty cells, the centre status, five
        // empty cells, the edge status and the overall status. The project name is empty because
        // nothing was read.
        if (form == DesignForm::Csv)
            std::printf("%s,,,,,,,File Error,,,,,,File Error,%s\n", CsvField(path).c_str(),
                        CsvField(FileStatusText(read.error)).c_str());
        return 2;
    }
    SetProject(doc, *p);

    AnalysisRun run = PerformAnalysis(*p, lib);
    if (!run.Completed()) {
        const std::string why = RunStatusText(run.Status, run.Failure, run.StopMessage, run.Messages);
        switch (form) {
            case DesignForm::Json:
                doc["failure"] = RunFailureJson(run.Status, run.Failure, run.StopMessage, run.Messages);
                doc["messages"] = MessagesJson(run.Messages);
                AddUnits(doc, p->Units);
                break;
            case DesignForm::Csv:
                // The same 15 columns, now with the project name; the one reason fills both case
                // statuses and the overall one.
                std::printf("%s,%s,,,,,,%s,,,,,,%s,%s\n", CsvField(path).c_str(), CsvField(p->ProjName).c_str(),
                            CsvField(why).c_str(), CsvField(why).c_str(), CsvField(why).c_str());
                break;
            case DesignForm::Text:
                std::printf("== %s ==\n", VisibleText(path).c_str());
                break;
        }
        // The heading or CSV line is flushed before the reason goes to standard error, so that on
        // a shared terminal it comes first.
        std::fflush(stdout);
        PrintFileRefusal(path, why);
        return 1;
    }

    // Runs only after a completed analysis. Its outcome shows in the rows and does not change the
    // exit code, which is 0 from here on.
    const DesignPairRun counterpart = ComputeDesignPair(*p, lib);
    switch (form) {
        case DesignForm::Json:
            doc["centreLift"] = RowJson(*p, CentreLift, counterpart);
            doc["edgeLift"] = RowJson(*p, EdgeLift, counterpart);
            doc["counterpart"] = DesignCounterpartText(*p);
            doc["messages"] = MessagesJson(run.Messages);
            AddUnits(doc, p->Units);
            break;
        case DesignForm::Csv:
            std::printf("%s,%s,%s,%s,%s\n", CsvField(path).c_str(), CsvField(p->ProjName).c_str(),
                        CsvCells(*p, CentreLift, counterpart).c_str(), CsvCells(*p, EdgeLift, counterpart).c_str(),
                        CsvField(RunStatusText(run.Status, run.Failure, run.StopMessage, run.Messages)).c_str());
            break;
        case DesignForm::Text:
            std::printf("== %s ==\n", VisibleText(path).c_str());
            if (!p->ProjName.empty()) std::printf("%s\n", VisibleText(p->ProjName).c_str());
            PrintText(*p, counterpart);
            std::printf("%s\n", DesignCounterpartText(*p).c_str());
            break;
    }
    return 0;
}

}  // namespace

int RunDesignCommand(const std::vector<std::string>& files, DesignForm form) {
    const LookupLibrary lib = LoadChartLibrary(LookupFolder());
    // A missing library is only a warning: the files are still run, and each analysis reports its
    // own outcome. The library is loaded once and shared by all files.
    if (!lib.Ok()) std::fprintf(stderr, "morvik-cli: warning: chart library not loaded: %s\n", lib.Error.c_str());

    if (form == DesignForm::Csv)
        std::printf("file,project,centre_em_ft,centre_em_cm,centre_ym_in,centre_ym_cm,centre_envelope,centre_status,"
                    "edge_em_ft,edge_em_cm,edge_ym_in,edge_ym_cm,edge_envelope,edge_status,status\n");
    return ForEachFile(files, form == DesignForm::Text, form == DesignForm::Json,
                       [&](const std::string& path, Json& doc) { return DesignFile(path, lib, form, doc); });
}

}  // namespace morvik
