// Input rules checked before an analysis and before "Calculate Em Now", and
// the silent predicates the input diagrams and the Em button use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/project.h"
#include "profiles/lookuplib.h"

namespace morvik {

// Which cell of a measured point failed.
enum class PointCell : int { None = 0, Depth = 1, Suction = 2 };

// Input pages, numbered as the input screen focuses them.
enum InputPage : int {
    PageGeneral = 1,   // "General Information"
    PageLayers = 2,    // "Layer Properties"
    PageSuction = 3,   // "Suction at Edge of Slab"
    PageEm = 4,        // "Suction at Em"
};

// The first failing input rule: everything needed to bring the offending
// input into view and to show the message.
struct InputFailure {
    int rule = 0;                  // rule number (1..44)
    int layer = -1;                // layer index 0..9, or -1 when none
    int point = -1;                // measured point index 0..9, or -1 when none
    PointCell cell = PointCell::None;  // depth or suction cell of that point
    std::string field;             // control name, e.g. "txtLL", "flgIMSuction"
    int page = 0;                  // InputPage, 1..4
    std::vector<std::string> lines;  // message lines
    std::string separator = "\n";  // "\n" (line feed) or "\r" (carriage return)

    // The message lines joined with the separator, as the message box shows them.
    std::string Message() const;
};

// Rule 44, the horizontal barrier: its length must not be negative (checked
// with the other inputs) and must be shorter than the Em of the run (checked
// by the analysis once Em is known).
constexpr int kRuleHorizontalBarrier = 44;
InputFailure HorizontalBarrierFailure();

// Joins lines with sep ("a", "b" + "\r" -> "a\rb").
std::string JoinLines(const std::vector<std::string>& lines, const std::string& sep);

// The full check run at the start of an analysis, after CalcZones. Returns
// the first failing rule, or nothing when all pass. Writes the chart Gamma100
// (and PIfc, LLfc) of every chart-option layer it reaches (CalcChartGamma).
// A chart gamma the library cannot give (library not loaded, or a chart that
// answers 0) fails rule 9, which asks for a user gamma.
std::optional<InputFailure> ValidateInputs(Project& p, const LookupLibrary& lib);

// The shorter check of "Calculate Em Now". Changes nothing in p: the chart
// gamma of rule 9 is computed on a scratch copy.
std::optional<InputFailure> ValidateEmInputs(const Project& p, const LookupLibrary& lib);

// ---- silent predicates (no message) ----

bool CheckSoilProp(const Project& p);
bool CheckWithinLookUpChart(const Project& p);
bool ValidateFf(const Project& p);
bool CheckSoilRanges(const Project& p);

struct EqSuctionFlags {
    bool suction = false;  // 3.0 <= EqSuction <= 5.5
    bool depth = false;    // 0 < DepthEqSuction < total depth
};
EqSuctionFlags CheckEqSuctionInputs(const Project& p);

struct EnvelopeFlags {
    bool dry = false;
    bool wet = false;
    bool treeSuction = false;
    bool treeDepth = false;
    bool fbSuction = false;
    bool fbDepth = false;
};
EnvelopeFlags CheckIEnvelopeInputs(const Project& p);
EnvelopeFlags CheckFEnvelopeInputs(const Project& p);

struct MeasuredFlags {
    bool count = false;    // at least 2 points
    bool suction = false;  // every suction 1.5..6.5
    int badSuction = -1;   // index of the first suction outside, or -1
    bool depth = false;    // depths increasing and less than total depth
    int badDepth = -1;     // index of the first failing depth, or -1
};
MeasuredFlags CheckIMeasuredPoints(const Project& p);
MeasuredFlags CheckFMeasuredPoints(const Project& p);

bool CheckBarrierInputs(const Project& p);
bool CheckThornthwaite(const Project& p);
bool CheckUserEm(const Project& p);

}  // namespace morvik
