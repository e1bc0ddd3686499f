#include "cli_analyze.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "analysis/lookuplib.h"
#include "analysis/resulttables.h"
#include "analysis/runanalysis.h"
#include "json.h"
#include "model/numtext.h"
#include "model/projectfile.h"

namespace morvik {

namespace {

enum class OutputForm { Text, Json, Csv };

const char* const kPageNames[] = {"", "General Information", "Layer Properties",
                                  "Suction at Edge of Slab", "Suction at Em"};

const char* PageName(int page) { return page >= 1 && page <= 4 ? kPageNames[page] : ""; }

const char* CellName(PointCell c) {
    return c == PointCell::Depth ? "depth" : c == PointCell::Suction ? "suction" : "";
}

const char* LengthUnit(const Project& p) { return p.Units == English ? "ft" : "cm"; }

std::string Real17(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// ---- plain text ----

void PrintFailureText(const InputFailure& f) {
    std::printf("Input Error! (rule %d", f.rule);
    if (f.layer >= 0) std::printf(", layer %d", f.layer + 1);
    if (f.point >= 0) std::printf(", point %d %s", f.point + 1, CellName(f.cell));
    std::printf(", field %s, page \"%s\")\n%s\n", f.field.c_str(), PageName(f.page),
                Indented(f.Message(), "  ").c_str());
}

void PrintMessagesText(const MessageSink& sink) {
    for (const Message& m : sink.messages)
        std::printf("%s\n%s\n", m.title.c_str(), Indented(m.text, "  ").c_str());
}

// A row of station distances over a station table: label left-aligned in
// the lead columns, then each distance ("0.0", without its unit) right-aligned
// in 6 characters and followed by 2 spaces, as the suction values below it.
std::string StationHeads(const Project& p, const std::string& label, size_t lead, bool feet) {
    std::string out = label;
    out.resize(std::max(lead, label.size()), ' ');
    for (int i = 0; i < kStations; ++i) {
        const std::string h = feet ? StationHeadFt(p, i) : StationHeadCm(p, i);
        out += FormatText(h.substr(0, h.size() - 3), "@@@@@@") + "  ";
    }
    return out;
}

// Each line of text after a label left-aligned in lead columns.
std::string Labelled(const std::string& text, const std::vector<std::string>& labels, size_t lead) {
    std::string out;
    size_t start = 0;
    for (size_t k = 0; start <= text.size(); ++k) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string label = k < labels.size() ? labels[k] : "";
        label.resize(std::max(lead, label.size()), ' ');
        out += label + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

void PrintResultsText(const Project& p, const MessageSink& sink) {
    const bool english = p.Units == English;
    std::printf("%s (%s lift): Ym at slab edge %s  %s, Em used %s %s\n", VolChangeText(p).c_str(),
                p.IsSwell == 1 ? "edge" : "centre", VolChangeCMText(p).c_str(), VolChangeINText(p).c_str(),
                FormatNumber(p.EmUsed, "0.0#").c_str(), LengthUnit(p));
    if (!sink.messages.empty()) {
        std::printf("\nMessages\n");
        PrintMessagesText(sink);
    }

    std::printf("\nShrink / Swell: Ym at distance X from edge of slab\n");
    std::printf("%s\n%s\n", StationHeads(p, "X (ft)", 10, true).c_str(),
                StationHeads(p, "X (cm)", 10, false).c_str());
    std::fputs(Labelled(MovementTable(p), {"Ym (in)", "Ym (cm)"}, 10).c_str(), stdout);

    std::printf("\nSoil Information\n");
    std::printf("Layer  Gamma0   GammaH   GammaH   GammaH      Alpha    Alpha    Alpha        "
                "P         KoHo       S\n");
    std::printf("       Mean     Mean     Shrink   Swell       Mean     Shrink   Swell\n");
    std::printf("%s\n", SoilParamsTable(p).c_str());
    std::printf("\nPTI 3rd Edition Gamma100 Determination\n");
    std::printf("Layer    %%fc             PI     PI/%%fc            LL     LL/%%fc        Zone   "
                "Gamma0 Mean    Coarse factor\n");
    std::printf("%s\n", GammaDeterminationTable(p).c_str());

    std::printf("\nSuction Profiles (suction in pF, delta Z in %s)\n", english ? "in" : "cm");
    std::string head = english ? "Depth (ft)  " : "Depth (cm) ";
    head += "Initial     Constant    Final       delta Z      ";
    const std::string iAdd = IAddLabel(p), fAdd = FAddLabel(p);
    if (!iAdd.empty() || !fAdd.empty())
        head += (iAdd.empty() ? std::string(12, ' ') : "(1)         ") + (fAdd.empty() ? "" : "(2)");
    std::printf("%s\n", head.c_str());
    if (!iAdd.empty()) std::printf("(1) %s\n", iAdd.c_str());
    if (!fAdd.empty()) std::printf("(2) %s\n", fAdd.c_str());
    std::fputs(SuctionProfilesTable(p).c_str(), stdout);

    const size_t lead = english ? 14 : 13;
    for (int final = 0; final < 2; ++final) {
        std::printf("\n%s Suction Profiles at Distance X from edge of slab (pF)\n",
                    final ? "Final" : "Initial");
        std::printf("%s\n", StationHeads(p, "X (ft)", lead, true).c_str());
        std::printf("%s\n", StationHeads(p, "X (cm)", lead, false).c_str());
        std::printf("%s\n", english ? "Depth (cm)  (ft)" : "Depth (cm) (ft)");
        std::fputs((final ? FStationTable(p) : IStationTable(p)).c_str(), stdout);
    }
}

// ---- JSON ----

void WriteFailureJson(JsonWriter& json, const InputFailure& f) {
    json.Key("failure");
    json.BeginObject();
    json.Member("rule", f.rule);
    json.Key("layer");
    if (f.layer >= 0) json.Integer(f.layer); else json.Null();
    json.Key("point");
    if (f.point >= 0) json.Integer(f.point); else json.Null();
    json.Key("cell");
    if (f.cell != PointCell::None) json.String(CellName(f.cell)); else json.Null();
    json.Member("field", f.field);
    json.Member("page", f.page);
    json.Member("message", f.Message());
    json.Key("lines");
    json.BeginArray();
    for (const std::string& line : f.lines) json.String(line);
    json.EndArray();
    json.Member("separator", f.separator);
    json.EndObject();
}

void WriteResultsJson(JsonWriter& json, const Project& p) {
    const int points = std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1) + 1;
    json.Member("IsSwell", p.IsSwell);
    json.Member("EmUsed", p.EmUsed);
    json.Member("EmCenter", p.EmCenter);
    json.Member("EmEdge", p.EmEdge);
    json.Member("LastPoint", p.LastPoint);
    json.NumberArray("Ym", p.Ym, kStations);
    json.NumberArray("StationX", p.StationX, kStations);
    json.NumberArray("PointDepth", p.PointDepth, points);
    json.NumberArray("EqProfile", p.EqProfile, points);
    json.NumberArray("IEdgeProfile", p.IEdgeProfile, points);
    json.NumberArray("FEdgeProfile", p.FEdgeProfile, points);
    json.NumberArray("IAddProfile", p.IAddProfile, points);
    json.NumberArray("FAddProfile", p.FAddProfile, points);
    json.NumberArray("EmProfile", p.EmProfile, points);
    json.NumberArray("IVx", p.IVx, points);
    json.NumberArray("FVx", p.FVx, points);
    json.NumberArray("DeltaZ", p.DeltaZ, points);
    for (int final = 0; final < 2; ++final) {
        const double(*rows)[kStations] = final ? p.FStationProfiles : p.IStationProfiles;
        json.Key(final ? "FStationProfiles" : "IStationProfiles");
        json.BeginArray(true);
        for (int k = 0; k < points; ++k) {
            json.BeginArray();
            for (int i = 0; i < kStations; ++i) json.Number(rows[k][i]);
            json.EndArray();
        }
        json.EndArray();
    }
    json.Key("Layers");
    json.BeginArray(true);
    for (int i = 0; i < std::clamp<int>(p.LayerCount, 0, kMaxLayers); ++i) {
        const SoilLayer& L = p.Layers[i];
        json.BeginObject();
        json.Member("ZoneChart", L.ZoneChart);
        for (const LayerValue& v : kLayerValues) json.Member(v.name, L.*v.field);
        json.EndObject();
    }
    json.EndArray();
}

// ---- one file ----

int AnalyzeFile(const std::string& path, const LookupLibrary& lib, OutputForm form) {
    auto p = std::make_unique<Project>();
    MessageSink readSink;
    const ReadResult read = ReadProjectFile(path, SectionWhole, *p, readSink);
    if (read.error) {
        std::fprintf(stderr, "%s: Error opening file - %d: %s\n", path.c_str(), read.error.number,
                     read.error.description.c_str());
        if (form == OutputForm::Json) {
            std::string out;
            JsonWriter json(out);
            json.BeginObject();
            json.Member("file", path);
            json.Key("fileError");
            json.BeginObject();
            json.Member("number", read.error.number);
            json.Member("description", read.error.description);
            json.Member("line", read.error.line);
            json.EndObject();
            json.EndObject();
            std::printf("%s\n", out.c_str());
        } else if (form == OutputForm::Csv) {
            std::printf("%s,File Error,,,,\n", CsvField(path).c_str());
        }
        return 2;
    }

    AnalysisRun run = PerformAnalysis(*p, lib);
    // Notices of the reading (a version 1.0 file) come before those of the run.
    run.Messages.messages.insert(run.Messages.messages.begin(), readSink.messages.begin(),
                                 readSink.messages.end());
    const int exitCode = run.Completed() ? 0 : 1;

    switch (form) {
        case OutputForm::Json: {
            std::string out;
            JsonWriter json(out);
            json.BeginObject();
            json.Member("file", path);
            if (run.Status == RunStatus::InputFailed) {
                WriteFailureJson(json, *run.Failure);
            } else if (run.Status == RunStatus::Stopped) {
                json.Key("stopped");
                json.BeginObject();
                json.Member("title", run.StopMessage.title);
                json.Member("text", run.StopMessage.text);
                json.EndObject();
            } else {
                WriteResultsJson(json, *p);
            }
            WriteMessages(json, "messages", run.Messages);
            json.EndObject();
            std::printf("%s\n", out.c_str());
            break;
        }
        case OutputForm::Csv:
            if (run.Completed()) {
                std::printf("%s,%s,%s,%s,%s,%s\n", CsvField(path).c_str(), VolChangeText(*p).c_str(),
                            Real17(p->Ym[0]).c_str(), Real17(p->Ym[0] / 2.54).c_str(), Real17(p->EmUsed).c_str(),
                            LengthUnit(*p));
            } else {
                std::printf("%s,%s,,,,\n", CsvField(path).c_str(),
                            run.Status == RunStatus::InputFailed ? "Input Error" : "Stopped");
                std::fprintf(stderr, "%s:\n", path.c_str());
                if (run.Failure) {
                    std::fprintf(stderr, "%s\n", Indented(run.Failure->Message(), "  ").c_str());
                } else {
                    std::fprintf(stderr, "%s\n%s\n", Indented(run.StopMessage.title, "  ").c_str(),
                                 Indented(run.StopMessage.text, "  ").c_str());
                }
            }
            break;
        case OutputForm::Text:
            std::printf("== %s ==\n", path.c_str());
            if (run.Status == RunStatus::InputFailed) {
                PrintFailureText(*run.Failure);
                PrintMessagesText(run.Messages);
            } else if (run.Status == RunStatus::Stopped) {
                PrintMessagesText(run.Messages);
                std::printf("%s\n%s\n", run.StopMessage.title.c_str(),
                            Indented(run.StopMessage.text, "  ").c_str());
            } else {
                PrintResultsText(*p, run.Messages);
            }
            break;
    }
    return exitCode;
}

}  // namespace

int RunAnalyzeCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    OutputForm form = OutputForm::Text;
    bool usageError = false;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--json" || a == "--csv")) {
            const OutputForm f = a == "--json" ? OutputForm::Json : OutputForm::Csv;
            if (form != OutputForm::Text && form != f) usageError = true;
            form = f;
        } else if (!optionsEnded && !a.empty() && a[0] == '-') {
            usageError = true;
        } else {
            files.push_back(a);
        }
    }
    if (usageError || files.empty()) {
        std::fprintf(stderr, "usage: morvik-cli analyze FILE... [--json | --csv]\n");
        return 2;
    }

    // The chart library is needed only for chart gamma and chart Em; a
    // project without them analyses without it, and one with them fails its
    // input rule or stops with a message that says so.
    const LookupLibrary lib = LoadChartLibrary(LookupFolder());
    if (!lib.Ok()) std::fprintf(stderr, "warning: chart library not loaded: %s\n", lib.Error.c_str());

    if (form == OutputForm::Csv) std::printf("file,movement,Ym_cm,Ym_in,EmUsed,EmUnit\n");
    int exitCode = 0;
    for (size_t k = 0; k < files.size(); ++k) {
        if (k > 0 && form == OutputForm::Text) std::printf("\n");
        exitCode = std::max(exitCode, AnalyzeFile(files[k], lib, form));
    }
    return exitCode;
}

}  // namespace morvik
