// The analysis computation: soil parameters, depth grid, edge envelopes, Em,
// lateral profiles, the eleven stations and the movement at each. Runs
// without any screen; caught failures of the profile procedures go to the
// sink and the run goes on, anything that makes the results meaningless
// stops it.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/validation.h"
#include "model/messages.h"
#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik {

enum class AnalysisStatus {
    Completed,     // results written into the Project (the sink may hold caught failures)
    Stopped,       // a computation failure stopped the run: StopMessage says why
    InputStopped,  // an input the run found unusable once Em was known: Failure says which
};


// pF: the edge profiles differ at a point when they are further apart than
// this; the first such point gives the governing movement.
constexpr double kGoverningTol = 1e-5;

struct AnalysisOutcome {
    AnalysisStatus Status = AnalysisStatus::Completed;
    // The run's last depth-point index n. The caller stores it as LastPoint
    // after showing the results (only when Completed).
    int16_t LastPoint = 0;
    // Stopped: title, text ("\r" between lines) and icon to show.
    // InputStopped: "Input Error!" and Failure->Message(), no icon.
    Message StopMessage;
    // InputStopped: the failure to present as an input failure (field
    // "txtBHorLength", page 3). Command line: exit code 1.
    std::optional<InputFailure> Failure;

    bool Completed() const { return Status == AnalysisStatus::Completed; }
};

// Runs the analysis on a validated Project (ValidateInputs passed) and writes
// every result field except LastPoint. When the outcome is not Completed the
// results in p are partial and must not be shown.
AnalysisOutcome ComputeAnalysis(Project& p, const LookupLibrary& lib, MessageSink& sink);

// The profile steps ComputeAnalysis starts with: soil parameters, the depth
// grid, both envelopes, the profile at Em, Em, the Em of the run and the
// lateral step. On Completed, LastPoint is the last depth point. The input
// diagrams draw these very profiles.
AnalysisOutcome ComputeProfiles(Project& p, const LookupLibrary& lib, MessageSink& sink);

}  // namespace morvik
