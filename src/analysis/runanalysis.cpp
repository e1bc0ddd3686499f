#include "analysis/runanalysis.h"

#include "analysis/analysis.h"
#include "analysis/soilparams.h"

namespace morvik {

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
