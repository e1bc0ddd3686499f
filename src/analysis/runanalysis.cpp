#include "analysis/runanalysis.h"

#include <algorithm>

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
        used.push_back({file, origin.substr(0, cut), origin.substr(cut + 1), use});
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
            p.Design = {};  // the pair of an earlier run no longer belongs to these results
            break;
        case AnalysisStatus::InputStopped:
            if (outcome.Failure) {
                run.Status = RunStatus::InputFailed;
                run.Failure = std::move(outcome.Failure);
                break;
            }
            [[fallthrough]];  // no rule to point at: show it as a stop
        case AnalysisStatus::Stopped:
            run.Status = RunStatus::Stopped;
            run.StopMessage = std::move(outcome.StopMessage);
            break;
    }
    return run;
}

}  // namespace morvik
