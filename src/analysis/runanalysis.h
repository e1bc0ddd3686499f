// What the Analysis command runs, without any screen: the mineral zones, the
// input rules, the computation, and LastPoint set last. The desktop program
// and the command line both call it and then present the outcome.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/validation.h"
#include "model/messages.h"
#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik {

enum class RunStatus {
    Completed,    // results written, LastPoint set; Messages may hold caught failures
    InputFailed,  // an input rule failed (before or during the run): Failure says which
    Stopped,      // a computation failure stopped the run: StopMessage says why
};

struct AnalysisRun {
    RunStatus Status = RunStatus::Completed;
    // InputFailed: the rule to present ("Input Error!", no icon). Either the
    // first failing rule of ValidateInputs or a stop the computation reports
    // like an input failure (a horizontal barrier not shorter than Em).
    std::optional<InputFailure> Failure;
    // Stopped: the title, text ("\r" between lines) and icon to show.
    Message StopMessage;
    // Failures caught and reported by the computation while it went on.
    MessageSink Messages;

    bool Completed() const { return Status == RunStatus::Completed; }
};

// CalcZones, ValidateInputs and, when every rule passes, ComputeAnalysis. On
// completion LastPoint is set from the run; otherwise LastPoint is left as it
// was and the results must not be shown (after a failed input rule they are
// untouched; after a stop they are partial). The general information is the
// caller's to copy in beforehand.
// On completion ChartsUsed lists the chart tables the run took values from
// (ChartTablesUsed) and RunMessages the messages of Messages (the report
// prints them); otherwise both are left as they were.
AnalysisRun PerformAnalysis(Project& p, const LookupLibrary& lib);

// PerformAnalysis for one run among many (a sweep's combination, the design
// pair's counterpart): an exception that escapes the computation stops this
// run only, as an "Analysis Error" with the exception's text.
AnalysisRun PerformAnalysisCaught(Project& p, const LookupLibrary& lib);

// The installed chart tables an analysis of p takes values from: the gamma_0
// chart of each mineral zone 1..6 of a chart-option layer, in layer order,
// then the Em chart(s) of the PTI 2nd or 3rd edition method. Empty when the
// library cannot say where its tables come from.
std::vector<ChartTableUse> ChartTablesUsed(const Project& p, const LookupLibrary& lib);

}  // namespace morvik
