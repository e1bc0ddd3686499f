/*
 * Analyses project files and prints each outcome as full text, a one-line summary, a CSV row or a
 * JSON object. The command loads the chart library once and hands it with every path to
 * AnalyzeFile, which reads the file into a fresh project record, runs the analysis on that record
 * and then passes it to the output code of the chosen form. The printing helpers take the record
 * as const and rely on the analysis having filled it, so results are printed only after a
 * completed run. A file's exit code is 0 for a completed run, 1 for one that failed its input
 * check or stopped, and 2 for a file that could not be read.
 */
#include "cli_analyze.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "analysis/resulttables.h"
#include "analysis/runanalysis.h"
#include "cli_common.h"
#include "model/numtext.h"
#include "model/projectfile.h"
#include "model/units.h"
#include "profiles/lookuplib.h"

namespace morvik {

namespace {

// Page numbers start at 1, so the empty entry 0 lets a page number index the table directly.
const char* const kPageNames[] = {"", "General Information", "Layer Properties",
                                  "Suction at Edge of Slab", "Suction at Em"};

// A page outside 1 to 4 gives an empty name, so the table is never indexed out of range. A page
// added to kPageNames also needs the limit here raised.
const char* PageName(int page) { return page >= 1 && page <= 4 ? kPageNames[page] : ""; }

// A cell that is neither depth nor suction gives an empty text, and the failure line then shows
// the point number alone.
const char* CellName(PointCell c) {
    return c == PointCell::Depth ? "depth" : c == PointCell::Suction ? "suction" : "";
}

// EmUsed is held in the project's own length unit, so its figure must be printed with this text:
// feet for English projects, centimetres otherwise.
const char* LengthUnit(const Project& p) { return p.Units == English ? "ft" : "cm"; }

// ---- plain text ----

void PrintFailureText(const InputFailure& f) {
    // Layer and point are zero-based indexes, and a negative one means that the failure does not
    // concern a layer or point. They are printed counting from 1, so layer 0 and point 2 read
    // "layer 1, point 3".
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
    // Taking the larger width means a label longer than lead is kept whole and pushes the columns
    // right instead of being cut.
    out.resize(std::max(lead, label.size()), ' ');
    for (int i = 0; i < kStations; ++i) {
        // The last three characters of the heading are its unit, a blank and two letters, so "2.0
        // ft" becomes "2.0" and is then padded to "   2.0". A heading with a unit of another
        // length would need a different cut.
        const std::string h = feet ? StationHeadFt(p, i) : StationHeadCm(p, i);
        out += FormatText(h.substr(0, h.size() - 3), "@@@@@@") + "  ";
    }
    return out;
}

// Each line of text after a label left-aligned in lead columns.
std::string Labelled(const std::string& text, const std::vector<std::string>& labels, size_t lead) {
    std::string out;
    size_t start = 0;
    // The test is <= so that the last line is taken even when it is empty. "a\nb" has size 3: the
    // passes start at 0 and 2, then start becomes 4 and the loop ends after two lines. An empty
    // text still gives one labelled line, and a text ending in a line break gives one extra line
    // holding only its label. Lines beyond the given labels get blanks of the same width.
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

// "Swell (edge lift): Ym at slab edge 1.23 cm  0.48 in, Em used 4.0 ft"
std::string SummaryLine(const Project& p) {
    // Only IsSwell equal to 1 reads as edge lift; every other value is reported as centre lift.
    return VolChangeText(p) + " (" + (p.IsSwell == 1 ? "edge" : "centre") + " lift): Ym at slab edge " +
           VolChangeCMText(p) + "  " + VolChangeINText(p) + ", Em used " + FormatNumber(p.EmUsed, "0.0#") + " " +
           LengthUnit(p);
}

void PrintChartsText(const Project& p) {
    const std::string text = ChartsUsedText(p);
    if (!text.empty()) std::printf("Chart tables used:\n%s\n", Indented(text, "  ").c_str());
}

// Expects the record of a completed run. The messages come straight after the summary and the
// charts, ahead of the long tables, so that notices are seen first.
void PrintResultsText(const Project& p, const MessageSink& sink) {
    const bool english = p.Units == English;
    std::printf("%s\n", SummaryLine(p).c_str());
    PrintChartsText(p);
    if (!sink.messages.empty()) {
        std::printf("\nMessages\n");
        PrintMessagesText(sink);
    }

    std::printf("\nShrink / Swell: Ym at distance X from edge of slab\n");
    std::printf("%s\n%s\n", StationHeads(p, "X (ft)", 10, true).c_str(),
                StationHeads(p, "X (cm)", 10, false).c_str());
    // Labelled already ends each line with a line break, so fputs is used, which adds none.
    std::fputs(Labelled(MovementTable(p), {"Ym (in)", "Ym (cm)"}, 10).c_str(), stdout);

    std::printf("\nSoil Information\n");
    std::printf("Layer  Gamma0   GammaH   GammaH   GammaH      Alpha    Alpha    Alpha        "
                "P         KoHo       S\n");
    std::printf("       Mean     Mean     Shrink   Swell       Mean     Shrink   Swell\n");
    std::printf("%s\n", SoilParamsTable(p).c_str());
    std::printf("\nPTI 3rd Edition Gamma100 Determination\n");
    // The heading is itself a printf format, so each percent sign is doubled. The printed line is
    // therefore shorter than the source text, which matters when lining it up with the table
    // columns.
    std::printf("Layer    %%fc             PI     PI/%%fc            LL     LL/%%fc        Zone   "
                "Gamma0 Mean    Coarse factor\n");
    std::printf("%s\n", GammaDeterminationTable(p).c_str());

    std::printf("\nSuction Profiles (suction in pF, delta Z in %s)\n", english ? "in" : "cm");
    std::string head = english ? "Depth (ft)  " : "Depth (cm) ";
    head += "Initial     Constant    Final       delta Z      ";
    // The two additions have labels too long for a column head, so the head carries only (1) and
    // (2) and the labels follow below it. When only the final profile has a label, 12 blanks stand
    // in for (1), which keeps (2) over its own column.
    const std::string iAdd = IAddLabel(p), fAdd = FAddLabel(p);
    if (!iAdd.empty() || !fAdd.empty())
        head += (iAdd.empty() ? std::string(12, ' ') : "(1)         ") + (fAdd.empty() ? "" : "(2)");
    std::printf("%s\n", head.c_str());
    if (!iAdd.empty()) std::printf("(1) %s\n", iAdd.c_str());
    if (!fAdd.empty()) std::printf("(2) %s\n", fAdd.c_str());
    // The three per-point tables go through one buffer, reserved once.
    std::string table;
    // LastPoint is an index, so the row count is one more: 40 gives 41 rows and 4510 bytes
    // reserved. The clamp keeps a negative or too large LastPoint from asking for an absurd size.
    // The reservation only saves reallocations; a longer table still fits, as the string grows.
    table.reserve(static_cast<size_t>(std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1) + 1) * 110);
    AppendSuctionProfilesTable(table, p);
    std::fwrite(table.data(), 1, table.size(), stdout);

    // The depth column is one character wider for English projects, and the station headings must
    // start where the suction values do.
    const size_t lead = english ? 14 : 13;
    for (int final = 0; final < 2; ++final) {
        std::printf("\n%s Suction Profiles at Distance X from edge of slab (pF)\n",
                    final ? "Final" : "Initial");
        std::printf("%s\n", StationHeads(p, "X (ft)", lead, true).c_str());
        std::printf("%s\n", StationHeads(p, "X (cm)", lead, false).c_str());
        std::printf("%s\n", english ? "Depth (cm)  (ft)" : "Depth (cm) (ft)");
        // Clearing drops the previous table's text, which would otherwise be printed again, since
        // the table functions append.
        table.clear();
        if (final) AppendFStationTable(table, p);
        else AppendIStationTable(table, p);
        std::fwrite(table.data(), 1, table.size(), stdout);
    }
}

// ---- JSON ----

std::vector<double> Values(const double* values, int count) { return {values, values + count}; }

// Adds the results under the names of the project's fields, with numbers unrounded, unlike the
// text tables.
void AddResultsJson(Json& doc, const Project& p) {
    // Values copies as many elements as it is told without knowing the array's size, so the count
    // is clamped here, before any per-point array is read.
    const int points = std::clamp<int>(p.LastPoint, 0, kMaxPoints - 1) + 1;
    doc["IsSwell"] = p.IsSwell;
    doc["EmUsed"] = p.EmUsed;
    doc["EmCenter"] = p.EmCenter;
    doc["EmEdge"] = p.EmEdge;
    doc["BHorLength"] = p.BHorLength;
    doc["LastPoint"] = p.LastPoint;
    doc["Ym"] = Values(p.Ym, kStations);
    doc["StationX"] = Values(p.StationX, kStations);
    std::vector<double> distance(kStations);
    for (int i = 0; i < kStations; ++i) distance[i] = StationDistance(p, i);
    doc["StationDistance"] = distance;
    doc["PointDepth"] = Values(p.PointDepth, points);
    doc["EqProfile"] = Values(p.EqProfile, points);
    doc["IEdgeProfile"] = Values(p.IEdgeProfile, points);
    doc["FEdgeProfile"] = Values(p.FEdgeProfile, points);
    doc["IAddProfile"] = Values(p.IAddProfile, points);
    doc["FAddProfile"] = Values(p.FAddProfile, points);
    doc["EmProfile"] = Values(p.EmProfile, points);
    doc["IVx"] = Values(p.IVx, points);
    doc["FVx"] = Values(p.FVx, points);
    doc["DeltaZ"] = Values(p.DeltaZ, points);
    for (int final = 0; final < 2; ++final) {
        // Both tables have one row per point and one column per station, so a single loop serves
        // them through a pointer to rows.
        const double(*rows)[kStations] = final ? p.FStationProfiles : p.IStationProfiles;
        Json table = Json::array();
        for (int k = 0; k < points; ++k) table.push_back(Values(rows[k], kStations));
        doc[final ? "FStationProfiles" : "IStationProfiles"] = std::move(table);
    }
    doc["Layers"] = LayersJson(p);
    // The charts entry is present only when a chart table was used; a reader of the JSON must
    // allow for its absence.
    if (!p.ChartsUsed.empty()) {
        Json charts = Json::array();
        for (const ChartTableUse& c : p.ChartsUsed)
            charts.push_back({{"file", c.File}, {"folder", c.Folder}, {"source", c.Source}, {"use", c.Use}});
        doc["charts"] = std::move(charts);
    }
}

// ---- one file ----

// Analyses one file and prints its text, summary or CSV line; the JSON
// object goes to doc. Returns the file's exit code.
int AnalyzeFile(const std::string& path, const LookupLibrary& lib, AnalyzeForm form, Json& doc) {
    auto p = NewProjectRecord();
    MessageSink readSink;
    const ReadResult read = ReadProjectArgument(path, SectionWhole, *p, readSink, OnFailure::DiscardProject);
    // The head is set before the read is checked, so that an unreadable file still gets its own
    // JSON object, with a failure entry.
    doc = DocumentHead("analyze", path);
    if (read.error) {
        PrintFileError(path, read.error);
        doc["failure"] = FileFailureJson(read.error);
        // The row keeps the nine columns of the header: the path, the movement column holding
        // "File Error", six empty figures and the status.
        if (form == AnalyzeForm::Csv)
            std::printf("%s,File Error,,,,,,,%s\n", CsvField(path).c_str(), CsvField(FileStatusText(read.error)).c_str());
        return 2;
    }

    AnalysisRun run = PerformAnalysis(*p, lib);
    // Notices of the reading (a version 1.0 file) come before those of the run.
    run.Messages.messages.insert(run.Messages.messages.begin(), readSink.messages.begin(),
                                 readSink.messages.end());
    const int exitCode = run.Completed() ? 0 : 1;

    switch (form) {
        case AnalyzeForm::Json:
            SetProject(doc, *p);
            // A run that did not complete gets a failure entry in place of the result arrays; the
            // project, messages and units are written in both cases.
            if (run.Completed()) AddResultsJson(doc, *p);
            else doc["failure"] = RunFailureJson(run.Status, run.Failure, run.StopMessage, run.Messages);
            doc["messages"] = MessagesJson(run.Messages);
            AddUnits(doc, p->Units);
            break;
        case AnalyzeForm::Csv: {
            const std::string status =
                CsvField(RunStatusText(run.Status, run.Failure, run.StopMessage, run.Messages));
            if (run.Completed()) {
                // EmUsed is brought to feet first and the centimetre column is derived from that,
                // so both columns are filled whatever the project's units. With 30.48 cm to the
                // foot, 4 ft gives 4 and 121.92, and a metric 121.92 cm gives the same pair. Ym
                // needs no such choice, as it is held in centimetres.
                const double emFt = p->Units == English ? p->EmUsed : p->EmUsed / kCmPerFoot;
                std::printf("%s,%s,%s,%s,%s,%s,%s,%s,%s\n", CsvField(path).c_str(), VolChangeText(*p).c_str(),
                            Real17(p->Ym[0]).c_str(), Real17(p->Ym[0] / kCmPerInch).c_str(),
                            Real17(p->EmUsed).c_str(), LengthUnit(*p), Real17(emFt).c_str(),
                            Real17(emFt * kCmPerFoot).c_str(), status.c_str());
            } else {
                std::printf("%s,%s,,,,,,,%s\n", CsvField(path).c_str(),
                            run.Status == RunStatus::InputFailed ? "Input Error" : "Stopped", status.c_str());
            }
        }
            // The CSV case runs on into the summary case, whose own test of the form keeps a
            // second line from being printed.
            [[fallthrough]];
        case AnalyzeForm::Summary:
            if (form == AnalyzeForm::Summary && run.Completed())
                std::printf("%s: %s\n", VisibleText(path).c_str(), SummaryLine(*p).c_str());
            break;
        case AnalyzeForm::Text:
            std::printf("== %s ==\n", VisibleText(path).c_str());
            // An InputFailed status must come with Failure set, as it is dereferenced here without
            // a test.
            if (run.Status == RunStatus::InputFailed) {
                PrintFailureText(*run.Failure);
                PrintMessagesText(run.Messages);
            } else if (run.Status == RunStatus::Stopped) {
                // Notices gathered before the stop are printed first, and the message that ended
                // the run comes last.
                PrintMessagesText(run.Messages);
                std::printf("%s\n%s\n", run.StopMessage.title.c_str(),
                            Indented(run.StopMessage.text, "  ").c_str());
            } else {
                PrintResultsText(*p, run.Messages);
            }
            break;
    }
    // Whatever the form, why the file did not analyse is on standard error.
    if (!run.Completed()) {
        // Standard output is buffered and standard error normally is not. Without the flush, the
        // refusal could appear ahead of this file's own output when both go to the same terminal.
        std::fflush(stdout);
        PrintFileRefusal(path, RunFailureLine(run.Failure ? &*run.Failure : nullptr, run.StopMessage));
    }
    return exitCode;
}

}  // namespace

int RunAnalyzeCommand(const std::vector<std::string>& files, AnalyzeForm form) {
    // The chart library is needed only for chart gamma and chart Em; a
    // project without them analyses without it, and one with them fails its
    // input rule or stops with a message that says so.
    const LookupLibrary lib = LoadChartLibrary(LookupFolder());
    // A library that did not load is only a warning, and the command goes on with every file.
    if (!lib.Ok()) std::fprintf(stderr, "morvik-cli: warning: chart library not loaded: %s\n", lib.Error.c_str());

    // The header is printed once, before the first file, and its column order must match the three
    // row formats in AnalyzeFile.
    if (form == AnalyzeForm::Csv)
        std::printf("file,movement,Ym_cm,Ym_in,EmUsed,EmUnit,EmUsed_ft,EmUsed_cm,status\n");
    return ForEachFile(files, form == AnalyzeForm::Text, form == AnalyzeForm::Json,
                       [&](const std::string& path, Json& doc) { return AnalyzeFile(path, lib, form, doc); });
}

}  // namespace morvik
