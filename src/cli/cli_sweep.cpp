/*
 * Analyses projects for combinations of field values, or for random samples, and writes the rows
 * as they come. RunSweepCommand turns the option texts into SweepOptions; RunSweepStudy checks
 * them, builds one plan for all files and calls SweepFile for each. There RunSweep hands rows to a
 * callback that prints them, collects the samples of the current combination and closes their
 * statistics at its last sample. SweepStudy carries what the files share, including whether the
 * CSV header or an earlier JSON document is already out. The plan must be checked and expanded
 * before the first file is swept.
 */
#include "cli_sweep.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <cstdio>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "analysis/sweep.h"
#include "cli_common.h"
#include "cli_qtmodule.h"
#include "model/units.h"
#include "model/projectfile.h"
#include "profiles/lookuplib.h"
#include "report/sections/sweepplot.h"

namespace morvik {

namespace {

// The shortest text that reads back as the same double ("3.2", "-20").
std::string Shortest(double v) {
    // The shortest form of a double needs at most 24 characters, so 40 are enough. to_chars writes
    // no terminating zero, which is why the string is built from the end pointer.
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// "ok", "Input Error! rule 17: ..." or "Stopped: title: text"; a completed
// run with caught failures adds them in brackets after "ok".
std::string StatusText(const SweepRow& row) {
    return RunStatusText(row.Status, row.Failure, row.StopMessage, row.Messages);
}

const char* Movement(const SweepRow& row) {
    // A run that did not complete has no movement, and its CSV column stays blank. For a completed
    // one, an IsSwell other than 1 reads as Shrink.
    if (row.Status != RunStatus::Completed) return "";
    return row.IsSwell == 1 ? "Swell" : "Shrink";
}

// done/total, rate and time left on one line of a terminal's standard error,
// once the sweep has run for a second; cleared at the end.
class Progress {
public:
    // When standard error is a file or a pipe nothing is drawn, so no escape codes end up in a
    // log.
    explicit Progress(size_t total) : total_(total), on_(isatty(STDERR_FILENO) == 1) {}
    // Clears the line also when the sweep is left by an exception. A second Finish does nothing,
    // because shown_ is false by then.
    ~Progress() { Finish(); }
    // Clears the line, before anything else is written to standard error.
    void Finish() {
        if (shown_) std::fputs("\r\x1b[K", stderr);
        shown_ = false;
    }
    void Update(size_t done) {
        if (!on_) return;
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        // Silent for the first second, then at most five redraws a second, however fast the rows
        // come in.
        if (elapsed < 1.0 || (shown_ && now - last_ < std::chrono::milliseconds(200))) return;
        last_ = now;
        shown_ = true;
        const double rate = done / elapsed;
        // With 200 of 1000 done after 4 s the rate is 50 a second, and the remaining 800 take 16
        // s, shown as 0:16.
        const double left = rate > 0 ? (total_ - done) / rate : 0;
        // The carriage return writes over the previous line, and the escape code at the end erases
        // what a longer one left behind.
        std::fprintf(stderr, "\rsweep: %zu/%zu  %.1f analyses/s  %d:%02d left\x1b[K", done, total_, rate,
                     static_cast<int>(left) / 60, static_cast<int>(left) % 60);
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    size_t total_;
    bool on_;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
};

nlohmann::ordered_json RowJson(const SweepPlan& plan, const SweepRow& row) {
    using Json = nlohmann::ordered_json;
    Json j = Json::object();
    // Values stands in the order of plan.Axes, and the ordered JSON type keeps the keys as
    // inserted, so the varied fields open the row in the order of the --vary options.
    for (size_t k = 0; k < plan.Axes.size(); ++k) j[plan.Axes[k].Label] = row.Values[k];
    j["status"] = StatusText(row);
    if (row.Status == RunStatus::Completed) {
        j["movement"] = Movement(row);
        j["IsSwell"] = row.IsSwell;
        j["Ym_cm"] = row.YmCm;
        j["Ym_in"] = row.YmCm / kCmPerInch;
        j["EmUsed"] = row.EmUsed;
    } else {
        j["failure"] = RunFailureJson(row.Status, row.Failure, row.StopMessage, row.Messages);
    }
    j["messages"] = MessagesJson(row.Messages);
    return j;
}

// The field's name with its unit, for the plot's axis.
std::string AxisLabel(const SweepAxis& a, int16_t units) {
    const bool english = units == English;
    const std::string name = a.Field->Name;
    switch (a.Field->Kind) {
        case SweepKind::Length:
            return a.Label + (english ? " (ft)" : " (cm)");
        case SweepKind::UnitWeight:
            return a.Label + (english ? " (lb/ft^3)" : " (kN/m^3)");
        default:
            break;
    }
    // The kind alone does not settle the unit of the remaining fields, so their name does. The
    // tests use Field->Name, while the text returned starts with the axis label; rfind with
    // position 0 matches "Per" at the start of the name only.
    if (name.find("Suction") != std::string::npos && a.Field->Kind == SweepKind::Real) return a.Label + " (pF)";
    if (name == "LL" || name == "PL" || name.rfind("Per", 0) == 0) return a.Label + " (%)";
    return a.Label;
}

// The picture's file: an SVG, PNG or PDF name, never the project read, an
// existing one replaced only with --force.
SaveRules PlotRules(const SweepOptions& options) {
    SaveRules rules;
    rules.replace = options.Force;
    for (const std::string& f : options.Files)
        if (f != kStandardInput) rules.inputs.push_back(f);
    rules.extensions = {".svg", ".png", ".pdf"};
    return rules;
}

int Usage(const std::string& reason) { return UsageError("sweep", reason); }

}  // namespace

std::string SweepHelp() {
    std::string text =
        "Analyses each FILE, as 'analyze' does, for every combination of the values of\n"
        "the varied fields (the first --vary changes slowest) and prints one row per\n"
        "combination: the file, the varied values, the movement (Swell/Shrink), Ym at\n"
        "the slab edge in cm and in inches, the Em used, and the status (ok, the input\n"
        "rule that failed with its message, or the message that stopped the analysis).\n"
        "\n"
        "FIELD    an input of the project by its name; a soil layer field with its\n"
        "         layer number 1..10 after '@' (LL@2, Thickness@1).\n"
        "VALUES   numbers and ranges FROM:TO:STEP (TO included when it falls on the\n"
        "         step), separated by commas: 2.8,3.0,3.2 or -40:20:10 or 0,6:9:1.5.\n"
        "         Lengths in the project's unit system (ft or cm), unit weights in\n"
        "         lb/ft^3 or kN/m^3, suctions in pF.\n"
        "\nMonte Carlo (--samples N): a field may take a distribution instead of\n"
        "values: normal:MEAN,SD, lognormal:MEAN,SD (mean and SD of the value, not\n"
        "of its log), uniform:LOW,HIGH or triangular:LOW,MODE,HIGH. Each combination\n"
        "of the listed values is analysed N times, the distributions drawn anew for\n"
        "each sample (rows numbered in the column 'sample'). A draw outside the\n"
        "field's valid values (those its input rule accepts on its own: LL 1..200,\n"
        "suctions 1.5..6.5 pF, ...) is drawn again, and counted; whole-number\n"
        "fields are rounded. Rules between fields (PL < LL) stay input rules: a\n"
        "sample that breaks one fails and is counted.\n"
        "The statistics, for swell and shrink apart: count, failures (input rule,\n"
        "stopped), mean, SD, min, P5, P10, P50, P90, P95, max of Ym at the slab\n"
        "edge as a magnitude; percentiles interpolate linearly between the sorted\n"
        "values (type 7, as PERCENTILE.INC). P(>YM) is the share of the samples\n"
        "with a result that have this movement and a Ym above YM.\n"
        "\nFields:";
    std::string line;
    bool layer = false;
    for (const SweepField& f : SweepFields()) {
        // This relies on SweepFields listing the project's fields before the layer fields: the
        // flag changes once, and the heading is written at that point.
        if (f.Layer != layer) {
            text += "\n  " + line + "\nLayer fields (FIELD@N):";
            line.clear();
            layer = true;
        }
        // The space before the name is not counted: a line of 60 characters still takes a name of
        // 10 and grows to 71, before the indent of two. A longer result starts a new line.
        if (line.size() + std::string(f.Name).size() > 70) {
            text += "\n  " + line;
            line.clear();
        }
        line += std::string(line.empty() ? "" : " ") + f.Name;
    }
    text += "\n  " + line + "\n";
    text += "\nAt most 1,000,000 analyses (combinations times samples) for each file.\n";
    return text;
}

// Reads --limit: a Ym with "in" or "cm" after it, or a bare number in the
// project's small unit (inches for English projects, cm for metric ones).
std::optional<double> ReadLimitCm(std::string text, int16_t units) {
    double factor = units == English ? kCmPerInch : 1.0;
    auto cut = [&text](const char* suffix) {
        const size_t n = std::char_traits<char>::length(suffix);
        // The text must be longer than the suffix, so "in" alone is not cut and then fails as a
        // number.
        if (text.size() <= n || text.compare(text.size() - n, n, suffix) != 0) return false;
        text.resize(text.size() - n);
        return true;
    };
    if (cut("in")) factor = kCmPerInch;
    else if (cut("cm")) factor = 1.0;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up all of the text. from_chars skips no spaces and takes no plus sign,
    // so "+4" fails, and so does "4 in", where "4 " is left after the cut. It does read "inf" and
    // "nan", which the finite test turns away.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v * factor;
}

// What the samples of one combination of the listed values gave.
struct SampleGroup {
    // Kept in two lists because the statistics are made for each movement apart. Their sizes
    // together are the number of samples with a result, the divisor of the exceedance share;
    // failed samples are in neither.
    std::vector<double> Swell, Shrink;  // |Ym| at the slab edge, cm
    size_t InputFailed = 0, Stopped = 0;
    std::map<std::string, size_t> Reasons;  // status of the failed samples
    // Empty in a new group: it must be sized to the number of axes before the first row is added.
    std::vector<size_t> Resampled;          // per axis
};

// The most frequent reason first, then by text.
std::vector<std::pair<std::string, size_t>> ByCount(const std::map<std::string, size_t>& reasons) {
    std::vector<std::pair<std::string, size_t>> list(reasons.begin(), reasons.end());
    // The map hands the reasons over in text order and the stable sort keeps that order among
    // equal counts: a 2, b 5, c 2 becomes b, a, c.
    std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    return list;
}

// The grid values of a group ("FSuctionType = 0, LL@1 = 45"), empty when none vary.
std::string GridText(const SweepPlan& plan, const std::vector<double>& values) {
    std::string text;
    for (size_t k = 0; k < plan.Axes.size(); ++k)
        if (!plan.Axes[k].Dist)
            text += (text.empty() ? "" : ", ") + plan.Axes[k].Label + " = " + Shortest(values[k]);
    return text;
}

std::string Fixed(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The statistics of one group as text.
std::string SummaryText(const SweepPlan& plan, const std::vector<double>& values, const SampleGroup& g,
                        std::optional<double> limitCm, int16_t units) {
    std::string t = "Samples: " + std::to_string(plan.Samples) + " (seed " + std::to_string(plan.Seed) + ")";
    const std::string grid = GridText(plan, values);
    if (!grid.empty()) t += " at " + grid;
    t += "\n";
    for (size_t k = 0; k < plan.Axes.size(); ++k)
        if (plan.Axes[k].Dist)
            t += "  " + plan.Axes[k].Label + " = " + plan.Axes[k].Text + ": " + std::to_string(g.Resampled[k]) +
                 " drawn again outside the valid values (" + SweepRangeText(plan.Axes[k].Field->Valid) + ")\n";
    t += "  failed: " + std::to_string(g.InputFailed + g.Stopped) + " (input rule " + std::to_string(g.InputFailed) +
         ", stopped " + std::to_string(g.Stopped) + ")\n";
    for (const auto& [reason, count] : ByCount(g.Reasons)) t += "    " + std::to_string(count) + "  " + reason + "\n";
    const bool english = units == English;
    // The project's small unit first, the other after it.
    const struct {
        const char* name;
        double perCm;
    } unitsShown[2] = {{english ? "in" : "cm", english ? 1 / kCmPerInch : 1.0}, {english ? "cm" : "in", english ? 1.0 : 1 / kCmPerInch}};
    std::string limitHead;
    // The limit is kept in cm and shown in the project's small unit, which is the first entry of
    // unitsShown.
    if (limitCm) limitHead = "  P(>" + Fixed(*limitCm * unitsShown[0].perCm, 3) + " " + unitsShown[0].name + ")";
    for (const auto& u : unitsShown) {
        char head[200];
        // Title and rows must line up: two spaces, 21 characters of text, the two-letter unit, the
        // colon and two spaces make 28 columns, as do the 4 + 23 + 1 before the count in the rows
        // below. A unit name of another length would shift the titles.
        std::snprintf(head, sizeof head, "  Ym at the slab edge, %s:%*s%7s %8s %8s %8s %8s %8s %8s %8s %8s %8s%s\n",
                      u.name, 2, "", "count", "mean", "SD", "min", "P5", "P10", "P50", "P90", "P95", "max",
                      u.perCm == unitsShown[0].perCm ? limitHead.c_str() : "");
        t += head;
        for (int swell = 1; swell >= 0; --swell) {
            // Without a limit 0 is passed, and the Exceeding that results is not shown.
            const SweepStats st = ComputeSweepStats(swell ? g.Swell : g.Shrink, limitCm.value_or(0));
            char line[300];
            const double f = u.perCm;
            if (st.Count == 0) {
                std::snprintf(line, sizeof line, "    %-23s %7zu\n", swell ? "Swell" : "Shrink", st.Count);
            } else {
                std::snprintf(line, sizeof line, "    %-23s %7zu %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f",
                              swell ? "Swell" : "Shrink", st.Count, st.Mean * f, st.SD * f, st.Min * f, st.P5 * f,
                              st.P10 * f, st.P50 * f, st.P90 * f, st.P95 * f, st.Max * f);
                // The share is the same in either unit, so it stands in the first block only,
                // under the heading added there.
                if (limitCm && u.perCm == unitsShown[0].perCm) {
                    char p[40];
                    // The divisor holds both movements: with 60 swells, 30 shrinks and 10
                    // failures, 9 swells above the limit give 9 / 90 = 0.1000. It cannot be 0
                    // here, because this movement has at least one sample.
                    std::snprintf(p, sizeof p, "  %8.4f",
                                  static_cast<double>(st.Exceeding) / static_cast<double>(g.Swell.size() + g.Shrink.size()));
                    // strncat's size excludes the terminating zero it adds, hence the further - 1.
                    std::strncat(line, p, sizeof line - std::strlen(line) - 1);
                }
                std::strncat(line, "\n", sizeof line - std::strlen(line) - 1);
            }
            t += line;
        }
    }
    return t;
}

// The statistics of one group as JSON (movements in cm).
nlohmann::ordered_json SummaryJson(const SweepPlan& plan, const std::vector<double>& values, const SampleGroup& g,
                                   std::optional<double> limitCm) {
    using Json = nlohmann::ordered_json;
    Json j = Json::object();
    for (size_t k = 0; k < plan.Axes.size(); ++k)
        if (!plan.Axes[k].Dist) j[plan.Axes[k].Label] = values[k];
    j["samples"] = plan.Samples;
    Json resampled = Json::object();
    for (size_t k = 0; k < plan.Axes.size(); ++k)
        if (plan.Axes[k].Dist) resampled[plan.Axes[k].Label] = g.Resampled[k];
    j["resampled"] = resampled;
    j["inputFailed"] = g.InputFailed;
    j["stopped"] = g.Stopped;
    Json reasons = Json::array();
    for (const auto& [reason, count] : ByCount(g.Reasons)) reasons.push_back({{"status", reason}, {"count", count}});
    j["reasons"] = reasons;
    if (limitCm) j["limit_cm"] = *limitCm;
    for (int swell = 1; swell >= 0; --swell) {
        const SweepStats st = ComputeSweepStats(swell ? g.Swell : g.Shrink, limitCm.value_or(0));
        Json m = {{"count", st.Count}};
        // A movement without samples keeps its count of 0 and has no statistics keys, so a reader
        // of the document must expect them to be absent.
        if (st.Count > 0) {
            m["mean_cm"] = st.Mean, m["sd_cm"] = st.SD, m["min_cm"] = st.Min;
            m["p5_cm"] = st.P5, m["p10_cm"] = st.P10, m["p50_cm"] = st.P50, m["p90_cm"] = st.P90;
            m["p95_cm"] = st.P95, m["max_cm"] = st.Max;
        }
        const size_t results = g.Swell.size() + g.Shrink.size();
        if (limitCm) {
            m["exceeding"] = st.Exceeding;
            // With no result at all the share is null, not 0, and the division by zero is avoided.
            m["probabilityExceeding"] = results > 0 ? Json(static_cast<double>(st.Exceeding) / results) : Json();
        }
        j[swell ? "swell" : "shrink"] = m;
    }
    return j;
}

namespace {

// What the sweeps of every file share.
struct SweepStudy {
    // The references point at objects of RunSweepStudy, which must outlive the study.
    const SweepOptions& Options;
    const SweepPlan& Plan;
    size_t PlotAxis;  // the one field of more than one value (--plot)
    const LookupLibrary& Library;
    int Jobs;
    bool HeaderDone = false;  // the CSV header line is written
    int Documents = 0;        // JSON documents written
};

// Sweeps one file; returns its exit code.
int SweepFile(SweepStudy& study, const std::string& file) {
    const SweepOptions& options = study.Options;
    const SweepPlan& plan = study.Plan;
    const bool sampling = plan.Samples > 0;
    const size_t plotAxis = study.PlotAxis;
    auto base = NewProjectRecord();
    MessageSink readSink;
    const ReadResult read = ReadProjectArgument(file, SectionWhole, *base, readSink, OnFailure::DiscardProject);
    if (read.error) {
        PrintFileError(file, read.error);
        if (options.Form == SweepForm::Json) {
            // The comma goes before a document that follows another one, so the code needs no
            // knowledge of which file will be the last to write.
            if (study.Documents++ > 0) std::printf(",\n");
            Json doc = DocumentHead("sweep", file);
            doc["failure"] = FileFailureJson(read.error);
            std::string text = JsonText(doc);
            text.pop_back();
            std::printf("%s\n", text.c_str());
        }
        return 2;
    }
    // These checks need the project itself, so they come after reading and are made anew for each
    // file.
    if (std::optional<std::string> error = CheckSweepPlan(plan, *base)) {
        PrintFileRefusal(file, *error);
        return 2;
    }
    std::optional<double> limitCm;
    // Resolved for each file because a bare number takes the project's unit: "4" means 4 in for an
    // English project and 4 cm for a metric one. The form of the text was already checked in
    // RunSweepStudy.
    if (!options.Limit.empty()) limitCm = ReadLimitCm(options.Limit, base->Units);
    PrintFileNotices(file, readSink);

    const LookupLibrary& lib = study.Library;
    const int jobs = study.Jobs;
    const char* unit = base->Units == English ? "ft" : "cm";
    const size_t runs = plan.Runs();

    // The header is written by the first file that gets this far, so a file that could not be read
    // does not use it up, and later files add their rows beneath the same header.
    if (options.Form == SweepForm::Csv && !study.HeaderDone) {
        study.HeaderDone = true;
        std::string head = sampling ? "file,sample," : "file,";
        for (const SweepAxis& a : plan.Axes) head += CsvField(a.Label) + ",";
        std::printf("%smovement,Ym_cm,Ym_in,EmUsed,EmUnit,status\n", head.c_str());
    } else if (options.Form == SweepForm::Json) {
        if (study.Documents++ > 0) std::printf(",\n");
        // The head of the document, then the rows as they come.
        Json head = DocumentHead("sweep", file);
        SetProject(head, *base);
        Json fields = Json::array();
        std::vector<std::string> quantities = {"Ym_cm", "Ym_in", "EmUsed"};
        // The labels also join the quantities, so that a varied field gets its entry under
        // "units"; names for which UnitOf gives nothing are skipped below.
        for (const SweepAxis& a : plan.Axes) fields.push_back(a.Label), quantities.push_back(a.Label);
        if (sampling && options.Summary)
            quantities.insert(quantities.end(), {"mean_cm", "sd_cm", "min_cm", "p5_cm", "p10_cm", "p50_cm", "p90_cm",
                                                 "p95_cm", "max_cm"});
        if (sampling && options.Summary && limitCm) quantities.insert(quantities.end(), {"limit_cm", "probabilityExceeding"});
        for (const std::string& name : quantities)
            if (const std::string u = UnitOf(name, base->Units); !u.empty()) head["units"][name] = u;
        head["fields"] = fields;
        if (sampling) head["samples"] = plan.Samples, head["seed"] = plan.Seed;
        std::string text = JsonText(head);
        text.erase(text.size() - 2);  // "}\n": the rows follow
        // The object stays open while the sweep runs: the row array and the closing brace are
        // finished after RunSweep returns, so the rows need not be held in memory.
        std::printf("%s,\n\"rows\": [\n", text.c_str());
    }

    size_t completed = 0;
    std::map<std::string, size_t> allReasons;  // of every failed analysis
    SweepPlot plot;
    SampleGroup group;
    group.Resampled.assign(plan.Axes.size(), 0);
    std::string summaryText;
    nlohmann::ordered_json summaryJson = nlohmann::ordered_json::array();
    Progress progress(runs);
    // The callback changes the group, the plot and standard output without a lock, and it derives
    // sample numbers, group ends and commas from index. It therefore depends on getting the rows
    // one at a time and in index order, whatever the number of jobs.
    RunSweep(plan, *base, lib, jobs, [&](size_t index, const SweepRow& row) {
        const bool ok = row.Status == RunStatus::Completed;
        if (ok) ++completed;
        else ++allReasons[StatusText(row)];
        if (sampling) {
            // The sign is dropped here, so the choice of list is what keeps the movement.
            if (ok) (row.IsSwell == 1 ? group.Swell : group.Shrink).push_back(std::fabs(row.YmCm));
            else (row.Status == RunStatus::InputFailed ? group.InputFailed : group.Stopped) += 1, ++group.Reasons[StatusText(row)];
            for (size_t k = 0; k < plan.Axes.size(); ++k) group.Resampled[k] += row.Resampled[k];
            // The samples of a combination follow one another: with 500 samples, index 499 closes
            // the first group and index 999 the second.
            if (index % plan.Samples + 1 == plan.Samples) {  // the last sample of its combination
                // The values of the last row can stand for the group, because the summary reads
                // the listed axes from them and those do not change within it.
                summaryText += SummaryText(plan, row.Values, group, limitCm, base->Units);
                if (options.Form == SweepForm::Json) summaryJson.push_back(SummaryJson(plan, row.Values, group, limitCm));
                if (!options.Plot.empty()) {
                    // Assigned, not appended: RunSweepStudy allows --plot with samples for a
                    // single combination only, so there is one group to take over.
                    plot.SwellCm = group.Swell, plot.ShrinkCm = group.Shrink;
                    plot.Failed = group.InputFailed + group.Stopped;
                }
                group = SampleGroup();
                group.Resampled.assign(plan.Axes.size(), 0);
            }
        } else if (!options.Plot.empty()) {
            // Failed runs are recorded too, with the flag ok telling them from points that have a
            // result.
            plot.Points.push_back({row.Values[plotAxis], ok, row.IsSwell == 1, row.YmCm});
        }
        if (options.Form == SweepForm::Csv) {
            // The sample number starts at 1 again in each combination: with 500 samples, index 500
            // is sample 1.
            std::string line = CsvField(file) + "," + (sampling ? std::to_string(index % plan.Samples + 1) + "," : "");
            for (double v : row.Values) line += Shortest(v) + ",";
            line += Movement(row);
            // Both branches add four commas, for Ym_cm, Ym_in, EmUsed and EmUnit. A failed row
            // leaves these columns empty, so that its status still falls under the right heading.
            if (ok)
                line += "," + Real17(row.YmCm) + "," + Real17(row.YmCm / kCmPerInch) + "," + Real17(row.EmUsed) + "," + unit;
            else
                line += ",,,,";
            line += "," + CsvField(StatusText(row)) + "\n";
            std::fputs(line.c_str(), stdout);
        } else {
            nlohmann::ordered_json j = RowJson(plan, row);
            if (sampling) {
                // Built with the sample number first and the row merged in after it, because the
                // ordered type appends new keys at the end.
                nlohmann::ordered_json numbered = {{"sample", index % plan.Samples + 1}};
                numbered.update(j);
                j = std::move(numbered);
            }
            std::string text = JsonText(j);
            text.pop_back();
            std::printf("%s%s\n", text.c_str(), index + 1 < runs ? "," : "");
        }
        progress.Update(index + 1);
    });
    // The progress line has to go before the summary or a refusal is written to the same stream.
    progress.Finish();
    if (options.Form == SweepForm::Json) {
        if (sampling && options.Summary) std::printf("],\n\"summary\": %s}\n", JsonText(summaryJson).c_str());
        else std::printf("]\n}\n");
    }
    if (sampling) {
        summaryText += "  (Ym as a magnitude; percentiles interpolate linearly between the sorted values,\n"
                       "  type 7 as PERCENTILE.INC; SD of the sample, n - 1)\n";
        // Without --summary the statistics go to standard error, so the rows on standard output
        // stay plain CSV or JSON. With it, CSV output gets them after a blank line, and a JSON
        // document has them under "summary".
        if (!options.Summary) {
            std::fflush(stdout);  // the rows first where both streams share a terminal or file
            std::fputs(summaryText.c_str(), stderr);
        }
        else if (options.Form == SweepForm::Csv) std::printf("\n%s", summaryText.c_str());
    }
    if (completed == 0 && runs > 0) {
        std::fflush(stdout);
        const auto reasons = ByCount(allReasons);
        // The front entry exists: no run completed and there was at least one, so a reason was
        // counted.
        PrintFileRefusal(file, std::string("every ") + (sampling ? "sample" : "combination") +
                                   " failed; the most frequent reason (" + std::to_string(reasons.front().second) +
                                   " of " + std::to_string(runs) + "): " + reasons.front().first);
    }
    if (!options.Plot.empty()) {
        plot.Title = base->ProjName.empty() ? file : base->ProjName;
        if (sampling) {
            plot.Samples = true;
            plot.LimitCm = limitCm.value_or(0);
            // In a sampled plot each listed field has exactly one value, which RunSweepStudy made
            // sure of, so Values[0] is the value used.
            for (const SweepAxis& a : plan.Axes)
                plot.Fixed += (plot.Fixed.empty() ? "" : ", ") + a.Label + " = " + (a.Dist ? a.Text : Shortest(a.Values[0]));
            plot.Fixed += ", " + std::to_string(plan.Samples) + " samples, seed " + std::to_string(plan.Seed);
        } else {
            plot.XLabel = AxisLabel(plan.Axes[plotAxis], base->Units);
            for (const SweepAxis& a : plan.Axes)  // the fields set to one value for the study
                if (a.Values.size() == 1)
                    plot.Fixed += (plot.Fixed.empty() ? "" : ", ") + a.Label + " = " + Shortest(a.Values[0]);
        }
        std::string picture;
        // RunSweepStudy refused --plot when the module was not usable, so DrawPlot is not tested
        // again. The painter fills picture in memory, and the file is written below under the same
        // rules as the check before the sweep.
        const std::string error = LoadCliQtModule().DrawPlot(options.Plot, plot, picture);
        if (!error.empty()) {
            PrintFileError(options.Plot, {kErrPathFileAccess, "the picture cannot be drawn: " + error, 0}, "cannot write");
            return 2;
        }
        if (!PrintSaveOutcome(options.Plot, SaveFile(options.Plot, picture, PlotRules(options)))) return 2;
    }
    // One completed analysis is enough for 0, even if others failed; 1 means that none completed.
    return completed > 0 ? 0 : 1;
}

}  // namespace


int RunSweepStudy(const SweepOptions& options) {
    // Everything is checked before anything runs.
    if (options.Vary.empty()) return Usage("name at least one --vary FIELD=VALUES");
    if (options.Samples == 0 && (options.Summary || !options.Limit.empty() || options.SeedGiven))
        return Usage("--seed, --summary and --limit go with --samples N");
    size_t plotAxis = 0;  // the one field of more than one value
    // The lists are counted and the fields compared before any list is
    // expanded: a plan too large is refused at once, whatever its lists cost.
    SweepPlan plan;
    plan.Samples = options.Samples;
    plan.Seed = options.Seed;
    for (const std::string& text : options.Vary) {
        SweepAxis axis;
        if (std::optional<std::string> error = ReadSweepAxis(text, axis)) return Usage(*error);
        plan.Axes.push_back(std::move(axis));
        // Checked after each axis, so an oversized plan is refused at the field that makes it too
        // large.
        if (std::optional<std::string> error = CheckSweepSize(plan)) return Usage(*error);
    }
    for (SweepAxis& axis : plan.Axes)
        if (std::optional<std::string> error = ExpandSweepAxis(axis)) return Usage(*error);
    const bool sampling = plan.Samples > 0;
    // Only the form of the text is tested here. The unit passed does not affect whether it is
    // accepted, so English serves for any project.
    if (!options.Limit.empty() && !ReadLimitCm(options.Limit, English))
        return Usage("--limit needs a Ym of at least 0, with \"in\" or \"cm\" after it or in the "
                     "project's unit (\"1.5in\", \"4cm\")");
    if (!options.Plot.empty() && options.Files.size() > 1)
        return Usage("--plot draws the sweep of one project: give one FILE");
    if (!options.Plot.empty()) {
        const std::string& out = options.Plot;
        size_t varied = 0;
        for (size_t k = 0; k < plan.Axes.size(); ++k)
            if (plan.Axes[k].Values.size() > 1) ++varied, plotAxis = k;
        if (sampling && plan.GridRuns() != 1)
            return Usage("--plot draws the samples of one combination: give the listed fields one value each");
        if (!sampling && varied != 1)
            return Usage("--plot draws a sweep of exactly one field with more than one value");
        auto endsWith = [&out](const char* ext) {
            const size_t n = std::char_traits<char>::length(ext);
            // The name must be longer than the extension, so ".svg" alone is refused. Capitals are
            // accepted in the name, but ext itself has to be given in lower case.
            if (out.size() <= n) return false;
            for (size_t i = 0; i < n; ++i)
                if (std::tolower(static_cast<unsigned char>(out[out.size() - n + i])) != ext[i]) return false;
            return true;
        };
        if (!endsWith(".svg") && !endsWith(".png") && !endsWith(".pdf"))
            return Usage("--plot writes SVG, PNG or PDF: name a file ending in .svg, .png or .pdf");
        // The picture's file is checked, and the painting module found, before anything runs.
        if (!PrintSaveOutcome(out, CheckSaveTarget(out, PlotRules(options)))) return 2;
        if (const CliQtModule& module = LoadCliQtModule(); !module.Ok()) {
            std::fprintf(stderr, "morvik-cli sweep: --plot needs the painting module (%s)\n", module.Error.c_str());
            return 2;
        }
    }

    // Loaded once and shared by the files. A library that does not load gives a warning, and the
    // sweep goes on with it.
    const LookupLibrary lib = LoadChartLibrary(LookupFolder());
    if (!lib.Ok()) std::fprintf(stderr, "morvik-cli: warning: chart library not loaded: %s\n", lib.Error.c_str());
    SweepStudy study{options, plan, plotAxis, lib, SweepWorkers(options.Jobs, std::thread::hardware_concurrency())};
    const bool several = options.Files.size() > 1;
    // Several files: one document, {"command": "sweep", "files": [...]}.
    if (options.Form == SweepForm::Json && several) std::printf("{\"command\":\"sweep\",\"files\":[\n");
    int exitCode = 0;
    for (const std::string& file : options.Files) {
        std::fflush(stdout);
        // A failing file does not end the study, and the highest code wins: 0, 2 and 1 give 2.
        exitCode = std::max(exitCode, SweepFile(study, file));
    }
    if (options.Form == SweepForm::Json && several) std::printf("]}\n");
    return exitCode;
}

int RunSweepCommand(const SweepArguments& args) {
    SweepOptions options;
    options.Files = args.Files;
    options.Vary = args.Vary;
    options.Form = args.Json ? SweepForm::Json : SweepForm::Csv;
    options.Force = args.Force;
    options.Summary = args.Summary;
    if (args.Plot) {
        // An option given with an empty text is refused here, because an empty string in
        // SweepOptions means that the option was not given.
        if (args.Plot->empty()) return Usage("--plot needs OUT.svg, OUT.png or OUT.pdf");
        options.Plot = *args.Plot;
    }
    if (args.Limit) {
        if (args.Limit->empty()) return Usage("--limit needs a Ym (\"1.5in\", \"4cm\")");
        options.Limit = *args.Limit;
    }
    // A whole number, all of the text.
    auto whole = [](const std::string& v, auto& n) {
        // Parsing stops at the first character that does not fit, so "12x" fails the end test, and
        // a number too large for the type of n sets ec. The unsigned types also refuse "-1".
        auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        return !v.empty() && ec == std::errc() && ptr == v.data() + v.size();
    };
    if (args.Samples) {
        size_t n = 0;
        // 0 has to be refused, since Samples == 0 stands for a sweep without sampling.
        if (!whole(*args.Samples, n) || n < 1 || n > kMaxSweepRuns)
            return Usage("--samples needs a whole number 1.." + std::to_string(kMaxSweepRuns));
        options.Samples = n;
    }
    if (args.Seed) {
        uint64_t n = 0;
        if (!whole(*args.Seed, n)) return Usage("--seed needs a whole number 0..18446744073709551615");
        options.Seed = n;
        // Noted apart from the value, so that RunSweepStudy can refuse --seed without --samples
        // whatever number was given.
        options.SeedGiven = true;
    }
    if (args.Jobs) {
        int n = 0;
        if (!whole(*args.Jobs, n) || n < 1) return Usage("--jobs needs a whole number of at least 1");
        options.Jobs = n;
    }
    return RunSweepStudy(options);
}

}  // namespace morvik
