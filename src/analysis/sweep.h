// Parametric studies: one project analysed over every combination of a few
// of its inputs. The inputs are named as the project record names them
// ("Thornthwaite", "LL@2" for layer 2); each combination runs on its own copy
// of the project through PerformAnalysis, the Analysis command's own path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/runanalysis.h"
#include "model/project.h"
#include "profiles/lookuplib.h"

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

// The values an input rule accepts for a field on its own (rules that relate
// two fields, as PL < LL, are left to the input rules). Sampled values are
// kept inside it.
struct SweepRange {
    double Lo, Hi;
    bool LoIn, HiIn;  // whether Lo and Hi themselves are valid
    bool Holds(double v) const { return (LoIn ? v >= Lo : v > Lo) && (HiIn ? v <= Hi : v < Hi); }
};

// An input of the project record that a sweep can vary.
struct SweepField {
    const char* Name;
    bool Layer;  // a field of each soil layer (named FIELD@N)
    SweepKind Kind;
    int Min, Max;  // Integer and Choice only
    void (*Set)(Project& p, int layer, double value);
    SweepRange Valid;
};

// "at least 1 and at most 200", "above 0", ...
std::string SweepRangeText(const SweepRange& r);

// A distribution a Monte Carlo sweep draws a field's values from.
enum class SweepDistKind {
    Normal,      // A mean, B standard deviation
    LogNormal,   // A mean, B standard deviation of the value itself (not of its log)
    Uniform,     // A low, B high
    Triangular,  // A low, B mode, C high
};

struct SweepDist {
    SweepDistKind Kind = SweepDistKind::Normal;
    double A = 0, B = 0, C = 0;
};

// The table of every field a sweep can vary, project fields first.
const std::vector<SweepField>& SweepFields();

// One varied field and its values, in the order given.
struct SweepAxis {
    const SweepField* Field = nullptr;
    int Layer = -1;     // 0-based layer of a layer field, -1 otherwise
    std::string Label;  // as written: "Thornthwaite", "LL@2"
    std::string Text;   // VALUES as written
    size_t Count = 0;   // how many values Text holds, known before they are produced
    std::vector<double> Values;  // empty until ExpandSweepAxis
    std::optional<SweepDist> Dist;  // drawn for each sample instead of Values (Count 1)
};

// The axes of a sweep; the combinations are their Cartesian product with the
// first axis varying slowest (as nested loops in the order given). With
// Samples > 0 each combination of the listed values is run Samples times, the
// axes with a distribution drawn anew for each sample: run `index` is sample
// index % Samples of grid combination index / Samples.
struct SweepPlan {
    std::vector<SweepAxis> Axes;
    size_t Samples = 0;  // 0: a plain grid
    uint64_t Seed = 1;
    size_t Runs() const;  // number of analyses
    size_t GridRuns() const;  // number of combinations of the listed values
    // Value of each axis in run `index` (0 <= index < Runs()); for each drawn
    // axis, resampled (when given) tells whether a draw fell outside the
    // field's valid range and was drawn again.
    std::vector<double> Combination(size_t index, std::vector<bool>* resampled = nullptr) const;
};

// A value of a distribution axis for sample `sample`, drawn from its own
// counter-based stream keyed by (seed, sample, field and layer): the same
// seed gives the same values whatever the order the samples are run in, and
// sample k of every grid combination gets the same draws. A draw outside the
// field's valid range is drawn again from the same stream (the distribution is
// truncated, not piled up at the bound); integer fields are rounded to the
// nearest whole number (halves to even) before the check.
struct SweepDraw {
    double Value = 0;
    bool Resampled = false;  // at least one draw fell outside and was redrawn
};
SweepDraw DrawSweepValue(const SweepAxis& axis, uint64_t seed, size_t sample);

// The share of a distribution that lies in range (0..1), for refusing one
// that lies almost wholly outside the field's valid values.
double SweepDistMass(const SweepDist& d, const SweepRange& range);

// Reads "FIELD=VALUES": the field, and the list of values checked and
// counted but not produced, so a plan of huge lists is refused by
// CheckSweepSize before it costs memory. Returns the reason when the text is
// not a sweep of a known input.
std::optional<std::string> ReadSweepAxis(const std::string& text, SweepAxis& axis);

// Produces the values of an axis read by ReadSweepAxis; refuses a value that
// is not a whole number in range for an integer or a choice.
std::optional<std::string> ExpandSweepAxis(SweepAxis& axis);

// VALUES may instead be one distribution: normal:MEAN,SD, lognormal:MEAN,SD
// (of the value), uniform:LOW,HIGH or triangular:LOW,MODE,HIGH; such an axis
// needs Samples > 0 (checked by CheckSweepSize) and is refused for a choice
// and for LayerCount, and when less than 0.1% of it lies in the field's
// valid range.
//
// ReadSweepAxis and ExpandSweepAxis together. VALUES is a comma-separated list of numbers
// ("2.8,3.0,3.2") and ranges FROM:TO:STEP, whose values are FROM + k*STEP up
// to TO, TO included when it falls on the step (within rounding; each value is taken at 15
// significant digits, so 0:1:0.1 gives 0.3 and not 0.30000000000000004).
// Returns the reason when the text is not a sweep of a known input.
std::optional<std::string> ParseSweepAxis(const std::string& text, SweepAxis& axis);

// Checks the axes together from their counts alone: no field twice, at most
// kMaxSweepRuns analyses, a distribution only with samples. Returns the
// reason when not.
std::optional<std::string> CheckSweepSize(const SweepPlan& plan);

// CheckSweepSize, then the expanded axes against the project: a layer in use
// (by the project or by a varied LayerCount). Returns the reason when not.
std::optional<std::string> CheckSweepPlan(const SweepPlan& plan, const Project& base);

// Worker threads for a requested number: at most one per core (more only
// share the cores and cost memory); 0 or less means one per core.
int SweepWorkers(int requested, unsigned cores);

// The outcome of one combination: what the Analysis command would show.
struct SweepRow {
    std::vector<double> Values;  // of each axis, as Combination gives them
    std::vector<bool> Resampled;  // of each axis, as Combination gives them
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

// Runs every combination on SweepWorkers(jobs) threads, each with its
// own copy of the project. emit is called on the calling thread once per
// combination, in the order of the product whatever the scheduling.
void RunSweep(const SweepPlan& plan, const Project& base, const LookupLibrary& lib, int jobs,
              const std::function<void(size_t index, const SweepRow& row)>& emit);

}  // namespace morvik

namespace morvik {

// Statistics of the movements of one kind (swell or shrink) over samples.
// Percentiles interpolate linearly between the sorted values: P = x[h] with
// h = (n - 1) p / 100 taken between its neighbours (Hyndman and Fan's type 7,
// as PERCENTILE.INC of spreadsheets). SD is the sample standard deviation
// (n - 1); 0 for one value.
struct SweepStats {
    size_t Count = 0;
    double Mean = 0, SD = 0, Min = 0, Max = 0;
    double P5 = 0, P10 = 0, P50 = 0, P90 = 0, P95 = 0;
    size_t Exceeding = 0;  // values above the limit
};

// Percentile p (0..100) of sorted values (not empty), type 7.
double SweepPercentile(const std::vector<double>& sorted, double p);

// Statistics of values (sorted here); values above limit count as exceeding.
SweepStats ComputeSweepStats(std::vector<double> values, double limit);

}  // namespace morvik
