// Parametric studies: one project analysed over every combination of a few
// of its inputs. The inputs are named as the project record names them
// ("Thornthwaite", "LL@2" for layer 2); each combination runs on its own copy
// of the project through PerformAnalysis, the Analysis command's own path.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/lookuplib.h"
#include "analysis/runanalysis.h"
#include "model/project.h"

namespace morvik {

// Most combinations one sweep may hold.
constexpr size_t kMaxSweepRuns = 1000000;

enum class SweepKind {
    Real,        // a plain number (pF, %, index, factor)
    Length,      // cm or ft, as the project's Units say
    UnitWeight,  // kN/m^3 or lb/ft^3, as the project's Units say
    Integer,     // a whole number within Min..Max
    Choice,      // one of the values Min..Max of a list or a flag
};

// An input of the project record that a sweep can vary.
struct SweepField {
    const char* Name;
    bool Layer;  // a field of each soil layer (named FIELD@N)
    SweepKind Kind;
    int Min, Max;  // Integer and Choice only
    void (*Set)(Project& p, int layer, double value);
};

// The table of every field a sweep can vary, project fields first.
const std::vector<SweepField>& SweepFields();

// One varied field and its values, in the order given.
struct SweepAxis {
    const SweepField* Field = nullptr;
    int Layer = -1;     // 0-based layer of a layer field, -1 otherwise
    std::string Label;  // as written: "Thornthwaite", "LL@2"
    std::vector<double> Values;
};

// The axes of a sweep; the combinations are their Cartesian product with the
// first axis varying slowest (as nested loops in the order given).
struct SweepPlan {
    std::vector<SweepAxis> Axes;
    size_t Runs() const;  // number of combinations
    // Value of each axis in combination `index` (0 <= index < Runs()).
    std::vector<double> Combination(size_t index) const;
};

// Reads "FIELD=VALUES". VALUES is a comma-separated list of numbers
// ("2.8,3.0,3.2") and ranges FROM:TO:STEP, whose values are FROM + k*STEP up
// to TO, TO included when it falls on the step (within rounding; each value is taken at 15
// significant digits, so 0:1:0.1 gives 0.3 and not 0.30000000000000004).
// Returns the reason when the text is not a sweep of a known input.
std::optional<std::string> ParseSweepAxis(const std::string& text, SweepAxis& axis);

// Checks the axes together and against the project before anything runs: no
// field twice, a layer in use (by the project or by a varied LayerCount),
// at most kMaxSweepRuns combinations. Returns the reason when not.
std::optional<std::string> CheckSweepPlan(const SweepPlan& plan, const Project& base);

// The outcome of one combination: what the Analysis command would show.
struct SweepRow {
    RunStatus Status = RunStatus::Completed;
    int16_t IsSwell = 0;
    double YmCm = 0;    // Ym at the slab edge, cm
    double EmUsed = 0;  // cm or ft
    std::optional<InputFailure> Failure;
    Message StopMessage;
    MessageSink Messages;  // failures the computation caught and went on
};

// Writes the values of one combination into p.
void ApplySweepCombination(const SweepPlan& plan, const std::vector<double>& values, Project& p);

// Analyses one combination on `scratch`, which is first made a copy of base.
SweepRow RunSweepCombination(const SweepPlan& plan, size_t index, const Project& base,
                             const LookupLibrary& lib, Project& scratch);

// Runs every combination on `jobs` worker threads (at least 1), each with its
// own copy of the project. emit is called on the calling thread once per
// combination, in the order of the product whatever the scheduling.
void RunSweep(const SweepPlan& plan, const Project& base, const LookupLibrary& lib, int jobs,
              const std::function<void(size_t index, const SweepRow& row)>& emit);

}  // namespace morvik
