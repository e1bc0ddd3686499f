#include "cli_soil.h"

#include <cstdio>
#include <memory>

#include "analysis/lookuplib.h"
#include "analysis/soilparams.h"
#include "analysis/validation.h"
#include "json.h"
#include "model/numtext.h"
#include "model/projectfile.h"
#include "profiles/depthgrid.h"

namespace morvik {

namespace {

struct SoilRun {
    bool layersComputed = false;
    bool gridComputed = false;
};

void PrintJson(const Project& p, const SoilRun& run, const MessageSink& sink) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("Layers");
    json.BeginArray(true);
    if (run.layersComputed) {
        for (int i = 0; i < p.LayerCount; ++i) {
            const SoilLayer& l = p.Layers[i];
            json.BeginObject();
            json.Member("ZoneChart", l.ZoneChart);
            for (const LayerValue& v : kLayerValues) json.Member(v.name, l.*v.field);
            json.EndObject();
        }
    }
    json.EndArray();
    const int points = run.gridComputed ? p.LastPoint + 1 : 0;
    json.Member("LastPoint", p.LastPoint);
    json.NumberArray("PointDepth", p.PointDepth, points);
    json.NumberArray("EqProfile", p.EqProfile, points);
    WriteMessages(json, "messages", sink);
    json.EndObject();
    std::fputs(out.c_str(), stdout);
}

void PrintText(const std::string& path, const Project& p, const SoilRun& run,
               const MessageSink& sink) {
    std::printf("Soil parameters of %s (%s units)\n", path.c_str(),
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
    std::fflush(stdout);
    for (const Message& m : sink.messages)
        std::fprintf(stderr, "%s\n%s\n", m.title.c_str(), Indented(m.text, "  ").c_str());
}

}  // namespace

int RunSoilCommand(const std::vector<std::string>& args) {
    std::string path;
    bool asJson = false;
    bool usageError = false;
    for (const std::string& a : args) {
        if (a == "--json") asJson = true;
        else if (path.empty() && !a.empty() && a[0] != '-') path = a;
        else usageError = true;
    }
    if (usageError || path.empty()) {
        std::fprintf(stderr, "usage: morvik-cli soil FILE [--json]\n");
        return 2;
    }

    auto p = std::make_unique<Project>();
    MessageSink sink;
    ReadResult read = ReadProjectFile(path, SectionWhole, *p, sink);
    if (read.error) {
        std::fprintf(stderr, "Error opening file - %d: %s\n", read.error.number,
                     read.error.description.c_str());
        return 2;
    }

    LookupLibrary lib = LoadChartLibrary(LookupFolder());
    if (LookupCheckMessage m = CheckChartLibrary(lib); m.Failed)
        sink.Report(m.Title, m.Text + "\r" + lib.Error, MessageIcon::Critical);

    // The road of an analysis: zones, the input rules, then the soil
    // parameters and the grid.
    SoilRun run;
    int exitCode = 0;
    CalcZones(*p);
    p->LastPoint = 0;
    if (std::optional<InputFailure> failure = ValidateInputs(*p, lib)) {
        sink.Report("Input Error!", failure->Message(), MessageIcon::Exclamation);
        exitCode = 1;
    } else {
        SoilParamsStatus status = CalcSoilParams(*p, lib);
        run.layersComputed = true;
        if (!status.Ok) {
            sink.Report("Analysis Error", status.Error, MessageIcon::Critical);
            exitCode = 1;
        } else {
            p->LastPoint = CalcAnalysisGrid(*p, sink);
            run.gridComputed = p->LastPoint > 0;
            if (!run.gridComputed) exitCode = 1;
        }
    }

    if (asJson) PrintJson(*p, run, sink);
    else PrintText(path, *p, run, sink);
    return exitCode;
}

}  // namespace morvik
