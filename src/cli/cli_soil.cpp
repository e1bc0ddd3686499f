/*
 * Runs the first stages of an analysis on one project and prints what they computed.
 * RunSoilCommand takes the stages in order on a single project record, and a failed stage ends the
 * run, because the next one builds on its values. SoilRun remembers how far the run got, so
 * PrintJson and PrintText show results that exist and leave out the rest. Messages gather in one
 * sink beside the results and reach standard error after them.
 */
#include "cli_soil.h"

#include <cstdio>
#include <memory>

#include "analysis/soilparams.h"
#include "analysis/validation.h"
#include "cli_common.h"
#include "model/numtext.h"
#include "model/projectfile.h"
#include "profiles/depthgrid.h"
#include "profiles/lookuplib.h"

namespace morvik {

namespace {

struct SoilRun {
    bool layersComputed = false;
    bool gridComputed = false;
};

void PrintJson(const std::string& path, const Project& p, const SoilRun& run, const Json& failure,
               const MessageSink& sink) {
    // LastPoint is the index of the last grid point, so a LastPoint of 40 means 41 values. Without
    // a grid the count is 0 and both arrays come out empty.
    const int points = run.gridComputed ? p.LastPoint + 1 : 0;
    Json doc = DocumentHead("soil", path);
    SetProject(doc, p);
    if (!failure.is_null()) doc["failure"] = failure;
    doc["Layers"] = run.layersComputed ? LayersJson(p) : Json::array();
    doc["LastPoint"] = p.LastPoint;
    doc["PointDepth"] = std::vector<double>(p.PointDepth, p.PointDepth + points);
    doc["EqProfile"] = std::vector<double>(p.EqProfile, p.EqProfile + points);
    doc["messages"] = MessagesJson(sink);
    AddUnits(doc, p.Units);
    std::fputs(JsonText(doc).c_str(), stdout);
}

void PrintText(const std::string& path, const Project& p, const SoilRun& run) {
    std::printf("Soil parameters of %s (%s units)\n", VisibleText(path).c_str(),
                p.Units == English ? "English" : "metric");
    if (run.layersComputed) {
        for (int i = 0; i < p.LayerCount; ++i) {
            const SoilLayer& l = p.Layers[i];
            std::printf("\nLayer %d\n  %-13s %d\n", i + 1, "ZoneChart", l.ZoneChart);
            for (const LayerValue& v : kLayerValues)
                std::printf("  %-13s %s\n", v.name, GeneralForm(l.*v.field).c_str());
        }
    }
    if (run.gridComputed) {
        std::printf("\nDepth grid: last point %d\n  %5s  %-22s %s\n", p.LastPoint, "i",
                    "PointDepth (cm)", "EqProfile (pF)");
        for (int i = 0; i <= p.LastPoint; ++i)
            std::printf("  %5d  %-22s %s\n", i, GeneralForm(p.PointDepth[i]).c_str(),
                        GeneralForm(p.EqProfile[i]).c_str());
    }
}

}  // namespace

int RunSoilCommand(const std::string& path, bool asJson) {
    auto p = NewProjectRecord();
    MessageSink sink;
    ReadResult read = ReadProjectArgument(path, SectionWhole, *p, sink, OnFailure::DiscardProject);
    if (read.error) {
        PrintFileError(path, read.error);
        if (asJson) {
            Json doc = DocumentHead("soil", path);
            doc["failure"] = FileFailureJson(read.error);
            std::fputs(JsonText(doc).c_str(), stdout);
        }
        return 2;
    }

    LookupLibrary lib = LoadChartLibrary(LookupFolder());
    // A chart library that fails its check is reported but does not end the run here; the input
    // rules and the soil parameters receive it as it is.
    if (LookupCheckMessage m = CheckChartLibrary(lib); m.Failed)
        sink.Report(m.Title, m.Text + "\r" + lib.Error, MessageIcon::Critical);

    // The road of an analysis: zones, the input rules, then the soil
    // parameters and the grid.
    SoilRun run;
    int exitCode = 0;
    Json failure;  // in the JSON document; stderr has them in either form
    CalcZones(*p);
    // Cleared so that the document gives 0 as LastPoint when a rule or the soil parameters end the
    // run before a grid is made.
    p->LastPoint = 0;
    std::optional<InputFailure> rule = ValidateInputs(*p, lib);
    if (rule) {
        // Named on stderr below, by its number, in either form.
        if (asJson) failure = InputFailureJson(*rule);
        exitCode = 1;
    } else {
        SoilParamsStatus status = CalcSoilParams(*p, lib);
        // Set before the status is looked at, so the layer values are printed even when the
        // computation reports an error.
        run.layersComputed = true;
        if (!status.Ok) {
            const Message stop{"Analysis Error", status.Error, MessageIcon::Critical};
            if (asJson) failure = StopFailureJson(stop);
            else sink.Report(stop.title, stop.text, stop.icon);
            exitCode = 1;
        } else {
            p->LastPoint = CalcAnalysisGrid(*p, sink);
            // A last point of 0 counts as no grid, and the exit code becomes 1.
            run.gridComputed = p->LastPoint > 0;
            if (!run.gridComputed) {
                exitCode = 1;
                // The grid walk reported its "Analysis Error ( 2 - code )" box last.
                if (asJson && !sink.messages.empty()) {
                    failure = StopFailureJson(sink.messages.back());
                    // Taken out of the sink so that the document holds this message once, as the
                    // failure, and not again under "messages".
                    sink.messages.pop_back();
                } else if (asJson) {
                    failure = StopFailureJson({"Analysis Error", "The depth grid has no points.", MessageIcon::Critical});
                }
            }
        }
    }

    if (asJson) PrintJson(path, *p, run, failure, sink);
    else PrintText(path, *p, run);
    // On stderr, the notices and the failed input rule by its number, like analyze.
    std::fflush(stdout);
    PrintFileNotices(path, sink);
    if (rule) PrintFileRefusal(path, RunFailureLine(&*rule, {}));
    return exitCode;
}

}  // namespace morvik
