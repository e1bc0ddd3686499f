#include "analysis/runanalysis.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "analysis/analysis.h"
#include "analysis/soilparams.h"

namespace morvik {

std::vector<ChartTableUse> ChartTablesUsed(const Project& p, const LookupLibrary& lib) {
    std::vector<ChartTableUse> used;
    if (lib.ChartOrigin == nullptr) return used;
    auto add = [&](const std::string& file, const std::string& use) {
        const std::string origin = lib.ChartOrigin(file.c_str());
        const size_t cut = origin.find('\n');
        if (cut == std::string::npos) return;  // not installed: it gave no value
        std::vector<std::string> lines;
        for (size_t at = cut + 1; at <= origin.size();) {
            size_t end = origin.find('\n', at);
            if (end == std::string::npos) end = origin.size();
            if (end > at) lines.push_back(origin.substr(at, end - at));
            at = end + 1;
        }
        used.push_back({file, origin.substr(0, cut), lines.empty() ? "" : lines.front(), use, lines});
    };
    // gamma_0 charts by zone, each with the layers that read it.
    std::string layersOfZone[7];
    const int layers = std::min<int>(p.LayerCount, kMaxLayers);
    for (int i = 0; i < layers; ++i) {
        const SoilLayer& l = p.Layers[i];
        if (l.Gamma100Option != 1 || l.ZoneChart < 1 || l.ZoneChart > 6) continue;
        std::string& list = layersOfZone[l.ZoneChart];
        list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    }
    for (int i = 0; i < layers; ++i) {
        const int zone = p.Layers[i].ZoneChart;
        if (p.Layers[i].Gamma100Option != 1 || zone < 1 || zone > 6 || layersOfZone[zone].empty()) continue;
        const bool several = layersOfZone[zone].find(',') != std::string::npos;
        add("gamma0_zone" + std::to_string(zone) + ".csv",
            "gamma_0 of layer" + std::string(several ? "s " : " ") + layersOfZone[zone]);
        layersOfZone[zone].clear();
    }
    if (p.EmOption == EmPTI2nd) {
        add("em_pti2.csv", "Em (PTI 2nd edition)");
    } else if (p.EmOption == EmPTI3rd) {
        add("em_pti3_tmi.csv", "Em by moisture index (PTI 3rd edition; the larger Em is used)");
        add("em_pti3_alpha.csv", "Em by diffusion coefficient (PTI 3rd edition; the larger Em is used)");
    }
    return used;
}

namespace {

// The chart tables a stopped run read, as lines "\rFILE in FOLDER (use)":
// for a message about one layer only that layer's gamma_0 table, for a
// barrier longer than Em only the Em tables.
std::string ChartTableLines(const Project& p, const LookupLibrary& lib, int layer, bool emOnly) {
    std::string lines;
    for (const ChartTableUse& u : ChartTablesUsed(p, lib)) {
        const bool gamma = u.File.rfind("gamma0_zone", 0) == 0;
        if (emOnly && gamma) continue;
        if (layer >= 0 && (!gamma || p.Layers[layer].Gamma100Option != 1 ||
                           u.File != "gamma0_zone" + std::to_string(p.Layers[layer].ZoneChart) + ".csv"))
            continue;
        lines += "\r" + u.File + " in " + u.Folder + " (" + u.Use + ")";
    }
    return lines;
}

// A stop after chart values were read names the tables they came from: a
// mistake in a digitised table is a likely cause, and the message would
// otherwise send the engineer to the inputs alone.
void NameChartTables(Message& m, const Project& p, const LookupLibrary& lib) {
    int layer = -1;
    if (m.text.rfind("Layer ", 0) == 0) {
        const int n = std::atoi(m.text.c_str() + 6);
        if (n >= 1 && n <= std::min<int>(p.LayerCount, kMaxLayers)) layer = n - 1;
    }
    const std::string tables = ChartTableLines(p, lib, layer, false);
    if (tables.empty()) return;
    const std::string soil = "Review the soil properties of the layer and reanalyze.";
    const std::string all = "Review all inputs and reanalyze";
    if (size_t at = m.text.find(soil); at != std::string::npos) {
        m.text.replace(at, soil.size(),
                       "Review the soil properties of the layer and the chart table its gamma_0 came from, "
                       "then reanalyze:" + tables);
    } else if (size_t at = m.text.find(all); at != std::string::npos) {
        const size_t end = m.text.find('\r', at);
        m.text.replace(at, end == std::string::npos ? std::string::npos : end - at,
                       "Review all inputs and the chart tables this analysis read, then reanalyze:" + tables);
    } else {
        m.text += "\rChart tables this analysis read:" + tables;
    }
}

}  // namespace

AnalysisRun PerformAnalysis(Project& p, const LookupLibrary& lib) {
    AnalysisRun run;
    CalcZones(p);
    if (std::optional<InputFailure> failure = ValidateInputs(p, lib)) {
        run.Status = RunStatus::InputFailed;
        run.Failure = std::move(failure);
        return run;
    }
    AnalysisOutcome outcome = ComputeAnalysis(p, lib, run.Messages);
    switch (outcome.Status) {
        case AnalysisStatus::Completed:
            p.LastPoint = outcome.LastPoint;
            p.ChartsUsed = ChartTablesUsed(p, lib);
            p.RunMessages = run.Messages.messages;
            p.Design = {};  // the pair of an earlier run no longer belongs to these results
            break;
        case AnalysisStatus::InputStopped:
            if (outcome.Failure) {
                run.Status = RunStatus::InputFailed;
                run.Failure = std::move(outcome.Failure);
                // A barrier not shorter than an Em read from a chart.
                if (const std::string tables = ChartTableLines(p, lib, -1, true); !tables.empty()) {
                    std::string& last = run.Failure->lines.emplace_back("Em came from the chart table");
                    last += tables.find('\r', 1) == std::string::npos ? ": " : "s: ";
                    for (size_t at = 1, next; at < tables.size(); at = next + 1) {
                        next = tables.find('\r', at);
                        if (next == std::string::npos) next = tables.size();
                        last += (at > 1 ? "; " : "") + tables.substr(at, next - at);
                    }
                }
                break;
            }
            [[fallthrough]];  // no rule to point at: show it as a stop
        case AnalysisStatus::Stopped:
            run.Status = RunStatus::Stopped;
            run.StopMessage = std::move(outcome.StopMessage);
            NameChartTables(run.StopMessage, p, lib);
            break;
    }
    return run;
}

AnalysisRun PerformAnalysisCaught(Project& p, const LookupLibrary& lib) {
    try {
        return PerformAnalysis(p, lib);
    } catch (const std::exception& e) {
        AnalysisRun run;
        run.Status = RunStatus::Stopped;
        run.StopMessage = {"Analysis Error", e.what(), MessageIcon::Critical};
        return run;
    }
}

}  // namespace morvik
