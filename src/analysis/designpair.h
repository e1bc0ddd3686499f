// The PTI design parameters of a project: both design cases, centre lift
// (shrink) and edge lift (swell), each with its em and ym. One case is the
// project's own analysis; the other, its counterpart, is the same project
// analysed again on a working copy with the final envelope replaced by the
// Default Wet Design Envelope (when the project's own movement is shrink) or
// the Default Dry Design Envelope (when it is swell), with the project's own
// final dry / wet surface suction and everything else as entered.
#pragma once

#include <optional>
#include <string>

#include "analysis/runanalysis.h"
#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik {

// How the counterpart's analysis went, beyond the row it gives.
struct DesignPairRun {
    RunStatus Status = RunStatus::Completed;
    std::optional<InputFailure> Failure;  // InputFailed: the rule
    Message StopMessage;                  // Stopped: title and text
    MessageSink Messages;                 // failures the counterpart's run caught and went on from
};

// Computes both design cases of p, whose own analysis has just completed
// (PerformAnalysis), into p.Design. Nothing else of p changes: the
// counterpart runs on a copy of its inputs.
DesignPairRun ComputeDesignPair(Project& p, const LookupLibrary& lib);

// The case a project's own analysis gives: edge lift for swell, centre lift
// for shrink.
DesignCase OwnDesignCase(const Project& p);

// The final envelope the counterpart of p is analysed with.
int16_t CounterpartEnvelope(const Project& p);

// "Default Dry Design Envelope", ... by EnvelopeType; "" for another value.
const char* EnvelopeName(int16_t kind);

// "Centre lift" / "Edge lift".
const char* DesignCaseName(DesignCase c);

// em in ft and in cm, ym in inches and in cm (ym as a size: |Ym|).
double DesignEmFt(const Project& p, const DesignRow& r);
double DesignEmCm(const Project& p, const DesignRow& r);
double DesignYmIn(const DesignRow& r);
double DesignYmCm(const DesignRow& r);

// True when the row holds an em and a ym (not for a counterpart that failed
// an input rule or stopped).
bool DesignRowHasValues(const DesignRow& r);

// The row's status in a word or a sentence: "own analysis", "counterpart",
// or its note.
std::string DesignStatusText(const DesignRow& r);

// One line that says how the counterpart was formed, for the report:
// "Edge lift: this project's own analysis. Centre lift: the same project
// with the final envelope replaced by the Default Dry Design Envelope
// (surface suction 4.50 pF), everything else as entered."
std::string DesignCounterpartText(const Project& p);

}  // namespace morvik
