#include "cli_sweep.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "analysis/lookuplib.h"
#include "analysis/sweep.h"
#include "cli_common.h"
#include "cli_qtmodule.h"
#include "model/projectfile.h"
#include "report/sections/sweepplot.h"

namespace morvik {

namespace {

const char* const kUsage =
    "usage: morvik-cli sweep FILE --vary FIELD=VALUES [--vary FIELD=VALUES ...]\n"
    "                        [--csv | --json] [--jobs N] [--plot OUT.svg|.png|.pdf [--force]]\n";

// The shortest text that reads back as the same double ("3.2", "-20").
std::string Shortest(double v) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// A message on one line: each line break with the blanks around it becomes
// one blank.
std::string OneLine(const std::string& text) {
    std::string out;
    bool gap = false;
    for (char c : text) {
        if (c == '\r' || c == '\n' || (gap && (c == ' ' || c == '\t'))) {
            if (!gap) while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// "ok", "Input Error! rule 17: ..." or "Stopped: title: text"; a completed
// run with caught failures adds them in brackets after "ok".
std::string StatusText(const SweepRow& row) {
    switch (row.Status) {
        case RunStatus::InputFailed:
            return "Input Error! rule " + std::to_string(row.Failure->rule) + ": " +
                   OneLine(row.Failure->Message());
        case RunStatus::Stopped:
            return "Stopped: " + OneLine(row.StopMessage.title) + ": " + OneLine(row.StopMessage.text);
        case RunStatus::Completed:
            break;
    }
    std::string text = "ok";
    for (size_t k = 0; k < row.Messages.messages.size(); ++k) {
        const Message& m = row.Messages.messages[k];
        text += (k == 0 ? " (" : "; ") + OneLine(m.title) + ": " + OneLine(m.text);
    }
    return row.Messages.messages.empty() ? text : text + ")";
}

const char* Movement(const SweepRow& row) {
    if (row.Status != RunStatus::Completed) return "";
    return row.IsSwell == 1 ? "Swell" : "Shrink";
}

// done/total, rate and time left on one line of a terminal's standard error,
// once the sweep has run for a second; cleared at the end.
class Progress {
public:
    explicit Progress(size_t total) : total_(total), on_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() {
        if (shown_) std::fputs("\r\x1b[K", stderr);
    }
    void Update(size_t done) {
        if (!on_) return;
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        if (elapsed < 1.0 || (shown_ && now - last_ < std::chrono::milliseconds(200))) return;
        last_ = now;
        shown_ = true;
        const double rate = done / elapsed;
        const double left = rate > 0 ? (total_ - done) / rate : 0;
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

nlohmann::ordered_json RowJson(const SweepPlan& plan, size_t index, const SweepRow& row) {
    using Json = nlohmann::ordered_json;
    Json j = Json::object();
    const std::vector<double> values = plan.Combination(index);
    for (size_t k = 0; k < plan.Axes.size(); ++k) j[plan.Axes[k].Label] = values[k];
    j["status"] = StatusText(row);
    if (row.Status == RunStatus::Completed) {
        j["movement"] = Movement(row);
        j["IsSwell"] = row.IsSwell;
        j["Ym_cm"] = row.YmCm;
        j["Ym_in"] = row.YmCm / 2.54;
        j["EmUsed"] = row.EmUsed;
    } else if (row.Failure) {
        const InputFailure& f = *row.Failure;
        j["failure"] = {{"rule", f.rule},
                        {"layer", f.layer >= 0 ? Json(f.layer) : Json()},
                        {"point", f.point >= 0 ? Json(f.point) : Json()},
                        {"field", f.field},
                        {"page", f.page},
                        {"message", f.Message()}};
    } else {
        j["stopped"] = {{"title", row.StopMessage.title}, {"text", row.StopMessage.text}};
    }
    Json messages = Json::array();
    for (const Message& m : row.Messages.messages) messages.push_back({{"title", m.title}, {"text", m.text}});
    j["messages"] = messages;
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
    if (name.find("Suction") != std::string::npos && a.Field->Kind == SweepKind::Real) return a.Label + " (pF)";
    if (name == "LL" || name == "PL" || name.rfind("Per", 0) == 0) return a.Label + " (%)";
    return a.Label;
}

// The picture's file: an SVG, PNG or PDF name, never the project read, an
// existing one replaced only with --force.
SaveRules PlotRules(const SweepOptions& options) {
    SaveRules rules;
    rules.replace = options.Force;
    rules.inputs = {options.File};
    rules.extensions = {".svg", ".png", ".pdf"};
    return rules;
}

int Usage(const std::string& reason) {
    std::fprintf(stderr, "morvik-cli sweep: %s\n%s", reason.c_str(), kUsage);
    return 2;
}

}  // namespace

std::string SweepHelp() {
    std::string text = kUsage;
    text +=
        "\nAnalyses FILE, as 'analyze' does, for every combination of the values of the\n"
        "varied fields (the first --vary changes slowest) and prints one row per\n"
        "combination: the varied values, the movement (Swell/Shrink), Ym at the slab\n"
        "edge in cm and in inches, the Em used, and the status (ok, the input rule\n"
        "that failed with its message, or the message that stopped the analysis).\n"
        "\n"
        "FIELD    an input of the project by its name; a soil layer field with its\n"
        "         layer number 1..10 after '@' (LL@2, Thickness@1).\n"
        "VALUES   numbers and ranges FROM:TO:STEP (TO included when it falls on the\n"
        "         step), separated by commas: 2.8,3.0,3.2 or -40:20:10 or 0,6:9:1.5.\n"
        "         Lengths in the project's unit system (ft or cm), unit weights in\n"
        "         lb/ft^3 or kN/m^3, suctions in pF.\n"
        "--csv    a header line, then one line per combination (the default)\n"
        "--json   one JSON document: the file, its length unit, the fields and rows\n"
        "--jobs N analyse on N threads (default: one per core); the output is the\n"
        "         same for any N\n"
        "--plot OUT.svg|OUT.png|OUT.pdf  with one field of several values (others\n"
        "         may be set to one value): draw Ym at the slab edge (in and cm)\n"
        "         against it, swell and shrink told apart, failed combinations\n"
        "         marked; the picture's kind follows the extension\n"
        "--force  let --plot replace a file that exists\n"
        "\nFields:";
    std::string line;
    bool layer = false;
    for (const SweepField& f : SweepFields()) {
        if (f.Layer != layer) {
            text += "\n  " + line + "\nLayer fields (FIELD@N):";
            line.clear();
            layer = true;
        }
        if (line.size() + std::string(f.Name).size() > 70) {
            text += "\n  " + line;
            line.clear();
        }
        line += std::string(line.empty() ? "" : " ") + f.Name;
    }
    text += "\n  " + line + "\n";
    text +=
        "\nAt most 1,000,000 combinations. Exit codes: 0 done (some combinations may\n"
        "have failed, see their status); 1 every combination failed; 2 a usage error\n"
        "or a file that cannot be read or written.\n";
    return text;
}

int RunSweepStudy(const SweepOptions& options) {
    // Everything is checked before anything runs.
    if (options.Vary.empty()) return Usage("name at least one --vary FIELD=VALUES");
    SweepPlan plan;
    for (const std::string& text : options.Vary) {
        SweepAxis axis;
        if (std::optional<std::string> error = ParseSweepAxis(text, axis)) return Usage(*error);
        plan.Axes.push_back(std::move(axis));
    }
    auto base = NewProjectRecord();
    MessageSink readSink;
    const ReadResult read = ReadProjectFile(options.File, SectionWhole, *base, readSink, OnFailure::DiscardProject);
    if (read.error) {
        PrintFileError(options.File, read.error);
        return 2;
    }
    if (std::optional<std::string> error = CheckSweepPlan(plan, *base)) return Usage(*error);
    size_t plotAxis = 0;  // the one field of more than one value
    if (!options.Plot.empty()) {
        const std::string& out = options.Plot;
        size_t varied = 0;
        for (size_t k = 0; k < plan.Axes.size(); ++k)
            if (plan.Axes[k].Values.size() > 1) ++varied, plotAxis = k;
        if (varied != 1) return Usage("--plot draws a sweep of exactly one field with more than one value");
        auto endsWith = [&out](const char* ext) {
            const size_t n = std::char_traits<char>::length(ext);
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
    for (const Message& m : readSink.messages)
        std::fprintf(stderr, "%s: %s\n%s\n", options.File.c_str(), m.title.c_str(), Indented(m.text, "  ").c_str());

    const LookupLibrary lib = LoadChartLibrary(LookupFolder());
    if (!lib.Ok()) std::fprintf(stderr, "warning: chart library not loaded: %s\n", lib.Error.c_str());

    int jobs = options.Jobs;
    if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const char* unit = base->Units == English ? "ft" : "cm";
    const size_t runs = plan.Runs();

    if (options.Form == SweepForm::Csv) {
        std::string head;
        for (const SweepAxis& a : plan.Axes) head += CsvField(a.Label) + ",";
        std::printf("%smovement,Ym_cm,Ym_in,EmUsed,EmUnit,status\n", head.c_str());
    } else {
        nlohmann::json fields = nlohmann::json::array();
        for (const SweepAxis& a : plan.Axes) fields.push_back(a.Label);
        std::printf("{\n\"file\": %s,\n\"units\": \"%s\",\n\"fields\": %s,\n\"rows\": [\n",
                    nlohmann::json(options.File).dump().c_str(), unit, fields.dump().c_str());
    }

    size_t completed = 0;
    SweepPlot plot;
    Progress progress(runs);
    RunSweep(plan, *base, lib, jobs, [&](size_t index, const SweepRow& row) {
        if (row.Status == RunStatus::Completed) ++completed;
        if (!options.Plot.empty())
            plot.Points.push_back(
                {plan.Combination(index)[plotAxis], row.Status == RunStatus::Completed, row.IsSwell == 1, row.YmCm});
        if (options.Form == SweepForm::Csv) {
            std::string line;
            for (double v : plan.Combination(index)) line += Shortest(v) + ",";
            line += Movement(row);
            if (row.Status == RunStatus::Completed)
                line += "," + Real17(row.YmCm) + "," + Real17(row.YmCm / 2.54) + "," + Real17(row.EmUsed) + "," + unit;
            else
                line += ",,,,";
            line += "," + CsvField(StatusText(row)) + "\n";
            std::fputs(line.c_str(), stdout);
        } else {
            std::printf("%s%s\n", RowJson(plan, index, row).dump().c_str(), index + 1 < runs ? "," : "");
        }
        progress.Update(index + 1);
    });
    if (options.Form == SweepForm::Json) std::printf("]\n}\n");
    if (!options.Plot.empty()) {
        plot.Title = base->ProjName.empty() ? options.File : base->ProjName;
        plot.XLabel = AxisLabel(plan.Axes[plotAxis], base->Units);
        for (const SweepAxis& a : plan.Axes)  // the fields set to one value for the study
            if (a.Values.size() == 1)
                plot.Fixed += (plot.Fixed.empty() ? "" : ", ") + a.Label + " = " + Shortest(a.Values[0]);
        std::string picture;
        const std::string error = LoadCliQtModule().DrawPlot(options.Plot, plot, picture);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: Error saving file - the picture cannot be written: %s\n", options.Plot.c_str(),
                         error.c_str());
            return 2;
        }
        if (!PrintSaveOutcome(options.Plot, SaveFile(options.Plot, picture, PlotRules(options)))) return 2;
    }
    return completed > 0 ? 0 : 1;
}

int RunSweepCommand(const std::vector<std::string>& args) {
    SweepOptions options;
    bool haveFile = false, haveForm = false;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // "--name VALUE" or "--name=VALUE"
        auto value = [&](const char* name, std::string& out) {
            const std::string n = name;
            if (a == n) {
                if (k + 1 >= args.size()) return -1;
                out = args[++k];
                return 1;
            }
            if (a.rfind(n + "=", 0) == 0) {
                out = a.substr(n.size() + 1);
                return 1;
            }
            return 0;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(SweepHelp().c_str(), stdout);
            return 0;
        } else if (a == "--csv" || a == "--json") {
            const SweepForm f = a == "--csv" ? SweepForm::Csv : SweepForm::Json;
            if (haveForm && f != options.Form) return Usage("--csv and --json exclude each other");
            options.Form = f;
            haveForm = true;
        } else if (int r = value("--vary", v)) {
            if (r < 0) return Usage("--vary needs FIELD=VALUES");
            options.Vary.push_back(v);
        } else if (int r = value("--plot", v)) {
            if (r < 0 || v.empty()) return Usage("--plot needs OUT.svg, OUT.png or OUT.pdf");
            options.Plot = v;
        } else if (a == "--force") {
            options.Force = true;
        } else if (int r = value("--jobs", v)) {
            int n = 0;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r < 0 || v.empty() || ec != std::errc() || ptr != v.data() + v.size() || n < 1 || n > 1024)
                return Usage("--jobs needs a whole number 1..1024");
            options.Jobs = n;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return Usage("unknown option \"" + a + "\"");
        } else if (haveFile) {
            return Usage("one project FILE only");
        } else {
            options.File = a;
            haveFile = true;
        }
    }
    if (!haveFile) return Usage("name the project FILE");
    return RunSweepStudy(options);
}

}  // namespace morvik
