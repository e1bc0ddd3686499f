/*
 * Turns texts of the form FIELD=VALUES into axes, checks them together as a plan, and analyses the
 * project once for every run of that plan. An axis is read and counted first, then expanded, so
 * the size check can come between the two; the layer check needs the expanded values. A run number
 * alone decides its input values, listed or drawn, so threads can take runs in any scheduling and
 * still give the same rows. The field table ties these steps together: axes point into it, setters
 * write through it and random draws are keyed by position in it. Sample statistics are computed
 * separately at the end.
 */
#include "analysis/sweep.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace morvik {

namespace {

// The valid values of a field by its input rule.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Both ends are infinite and excluded, so Holds accepts every finite number.
constexpr SweepRange kAny{-kInf, kInf, false, false};
constexpr SweepRange kPositive{0, kInf, false, false};
constexpr SweepRange kNotNegative{0, kInf, true, false};
constexpr SweepRange kSuction{1.5, 6.5, true, true};  // the valid suction range, pF
constexpr SweepRange kPercent{0, 100, false, true};
constexpr SweepRange kKo{0, 1, true, true};
// Holds is false for every number here, since none is both above and below 0. A field with this
// range could not be drawn from a distribution, which is why ReadSweepAxis refuses choices and
// LayerCount there.
constexpr SweepRange kNone{0, 0, false, false};  // choices: listed values only

// One line of the field table per input; the setter writes the value into
// the record as the input screen would (whole numbers into 16-bit fields).
#define PROJECT_REAL(f, kind, valid) {#f, false, kind, 0, 0, [](Project& p, int, double v) { p.f = v; }, valid}
// #f makes the name from the same token as the member the setter writes, so the two cannot drift
// apart. The lambda captures nothing, which lets it convert to the plain function pointer in
// SweepField. A SweepRange written out in the table needs parentheses around it, or its commas
// would split the macro arguments.
#define PROJECT_INT(f, kind, lo, hi) \
    {#f, false, kind, lo, hi, [](Project& p, int, double v) { p.f = static_cast<int16_t>(v); }, kNone}
// The setter indexes Layers without a check of its own; CheckSweepPlan is what rejects a layer
// beyond those in use.
#define LAYER_REAL(f, kind, valid) \
    {#f, true, kind, 0, 0, [](Project& p, int i, double v) { p.Layers[i].f = v; }, valid}
// lo..hi limits listed values in ExpandSweepAxis and so keeps the 16-bit cast in range, while
// valid applies to drawn values. LL=300 in a list therefore passes here, but a drawn 300 is drawn
// again.
#define LAYER_INT(f, kind, lo, hi, valid) \
    {#f, true, kind, lo, hi, [](Project& p, int i, double v) { p.Layers[i].f = static_cast<int16_t>(v); }, valid}

using K = SweepKind;

// The order matters: DrawSweepValue uses an entry's position as part of its random key, so
// inserting or moving an entry changes the values a given seed produces for the fields after it.
// Axes keep pointers to these entries, so the vector must stay unchanged after it is built.
const std::vector<SweepField> kFields = {
    PROJECT_INT(LayerCount, K::Integer, 1, kMaxLayers),
    PROJECT_REAL(EqSuction, K::Real, (SweepRange{3.0, 5.5, true, true})),
    PROJECT_REAL(DepthEqSuction, K::Length, kPositive),
    PROJECT_INT(ISuctionType, K::Choice, 0, 5),
    PROJECT_REAL(IDDSuction, K::Real, kSuction),
    PROJECT_REAL(IDWSuction, K::Real, kSuction),
    PROJECT_REAL(ITreeSuction, K::Real, kSuction),
    PROJECT_REAL(ITreeDepth, K::Length, kNotNegative),
    PROJECT_REAL(ITreeDist, K::Length, kAny),
    PROJECT_REAL(IFBSuction, K::Real, kSuction),
    PROJECT_REAL(IFBDepth, K::Length, kNotNegative),
    PROJECT_REAL(IFBDist, K::Length, kAny),
    PROJECT_INT(FSuctionType, K::Choice, 0, 5),
    PROJECT_REAL(FDDSuction, K::Real, kSuction),
    PROJECT_REAL(FDWSuction, K::Real, kSuction),
    PROJECT_REAL(FTreeSuction, K::Real, kSuction),
    PROJECT_REAL(FTreeDepth, K::Length, kNotNegative),
    PROJECT_REAL(FTreeDist, K::Length, kAny),
    PROJECT_REAL(FFBSuction, K::Real, kSuction),
    PROJECT_REAL(FFBDepth, K::Length, kNotNegative),
    PROJECT_REAL(FFBDist, K::Length, kAny),
    PROJECT_REAL(BVerDepth, K::Length, kNotNegative),
    PROJECT_INT(IVerBarrier, K::Choice, 0, 1),
    PROJECT_INT(FVerBarrier, K::Choice, 0, 1),
    PROJECT_REAL(BHorLength, K::Length, kNotNegative),
    PROJECT_INT(EmFSuctionType, K::Choice, 0, 2),
    PROJECT_INT(EmOption, K::Choice, 0, 2),
    PROJECT_REAL(UserEmCenter, K::Length, kPositive),
    PROJECT_REAL(UserEmEdge, K::Length, kPositive),
    PROJECT_INT(PTIBand, K::Choice, 0, 2),
    PROJECT_REAL(Thornthwaite, K::Real, (SweepRange{-100, 100, true, true})),
    LAYER_REAL(Thickness, K::Length, kPositive),
    LAYER_INT(LL, K::Integer, -32768, 32767, (SweepRange{1, 200, true, true})),
    LAYER_INT(PL, K::Integer, -32768, 32767, (SweepRange{1, 99, true, true})),
    LAYER_REAL(Per200, K::Real, kPercent),
    LAYER_REAL(Per2mic, K::Real, kPercent),
    LAYER_REAL(DUW, K::UnitWeight, (SweepRange{0, 175, false, false})),
    LAYER_INT(Gamma100Option, K::Choice, 0, 1, kNone),
    LAYER_REAL(Gamma100, K::Real, kPositive),
    LAYER_INT(Gamma100PTI, K::Choice, 0, 1, kNone),
    LAYER_REAL(KoDrying, K::Real, kKo),
    LAYER_REAL(KoWetting, K::Real, kKo),
    LAYER_REAL(Ff, K::Real, (SweepRange{1.0, 1.4, true, true})),
    LAYER_INT(CoarseSoil, K::Choice, 0, 1, kNone),
    LAYER_REAL(Per10, K::Real, (SweepRange{0, 100, true, false})),
    LAYER_REAL(Gs, K::Real, kPositive),
    LAYER_REAL(WUW, K::UnitWeight, kPositive),
};

#undef PROJECT_REAL
#undef PROJECT_INT
#undef LAYER_REAL
#undef LAYER_INT

// Names of the record that are not inputs a sweep can set, and why.
struct OtherName {
    const char* name;
    // Written after the name and a space, so it must read on from it: "Ym is computed by the
    // analysis, not an input".
    const char* reason;
};
const char* const kResult = "is computed by the analysis, not an input";
const char* const kText = "is a text, not a number";
// Looked up after a name is missing from kFields, to give a better message than "unknown field".
const OtherName kOtherNames[] = {
    {"ProjName", kText}, {"ProjDate", kText}, {"ProjNum", kText}, {"ProjEng", kText},
    {"ProjGeoRep", kText}, {"ProjGeoNum", kText}, {"ProjGeoDate", kText}, {"LayerDesc", kText},
    {"Units", "cannot be varied: lengths and unit weights are read in the project's unit system"},
    {"IMPoints", "(the measured points) cannot be varied"},
    {"FMPoints", "(the measured points) cannot be varied"},
    {"PIfc", kResult}, {"LLfc", kResult}, {"ZoneChart", kResult}, {"CoarseFactor", kResult},
    {"GammaHMean", kResult}, {"GammaHSwell", kResult}, {"GammaHShrink", kResult}, {"S", kResult},
    {"AlphaMean", kResult}, {"AlphaSwell", kResult}, {"AlphaShrink", kResult}, {"P", kResult},
    {"KoHo", kResult}, {"EmCenter", kResult}, {"EmEdge", kResult}, {"EmCenterTMI", kResult},
    {"EmEdgeTMI", kResult}, {"EmCenterUD", kResult}, {"EmEdgeUD", kResult}, {"LastPoint", kResult},
    {"PointDepth", kResult}, {"EqProfile", kResult}, {"IEdgeProfile", kResult},
    {"FEdgeProfile", kResult}, {"IAddProfile", kResult}, {"FAddProfile", kResult},
    {"EmProfile", kResult}, {"IVx", kResult}, {"FVx", kResult}, {"IStationProfiles", kResult},
    {"FStationProfiles", kResult}, {"StationX", kResult}, {"Ym", kResult}, {"DeltaZ", kResult},
    {"EmUsed", kResult}, {"IsSwell", kResult},
};

// The whole text must be one finite number ("12", "-3.5", "1e-3", "+2").
bool ReadNumber(const std::string& text, double& value) {
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars takes a leading minus but not a plus, so the plus is stepped over by hand.
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [ptr, ec] = std::from_chars(b, e, value, std::chars_format::general);
    // Reaching the end refuses trailing text such as "12x", and the finite test refuses "inf" and
    // "nan", which from_chars accepts as numbers.
    return ec == std::errc() && ptr == e && std::isfinite(value);
}

// x at 15 significant digits: the decimal a range step means, without the
// binary remainder of FROM + k*STEP.
double Decimal15(double x) {
    char buf[40];
    // For example 7 * 0.1 is 0.7000000000000001 in binary and comes back as 0.7. The longest
    // output, with sign, point and exponent, fits well within the buffer.
    std::snprintf(buf, sizeof buf, "%.15g", x);
    return std::strtod(buf, nullptr);
}

// For messages: %g drops trailing zeros, so 200 prints as "200" and 1.4 as "1.4".
std::string Shortest15(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", x);
    return buf;
}

// Empty parts are kept, so "1::2" gives three parts and ReadNumber can refuse the middle one; an
// empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The values of a range FROM:TO:STEP: FROM + k*STEP for k = 0..last.
struct Range {
    double from = 0, to = 0, step = 0;
    size_t count = 0;
};

// Reads a range and counts its values without producing them; `before` is
// the number of values the list holds ahead of it.
std::optional<std::string> ReadRange(const std::string& text, size_t before, Range& r) {
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() != 3 || !ReadNumber(parts[0], r.from) || !ReadNumber(parts[1], r.to) ||
        !ReadNumber(parts[2], r.step))
        return "\"" + text + "\" is not a range FROM:TO:STEP of three numbers";
    if (r.step == 0) return "the step of \"" + text + "\" is 0";
    // Positive or zero when the step leads from FROM towards TO, also downwards: 5:1:-2 gives 2.
    // Rounding can leave it just short of a whole number: 0:0.3:0.1 gives 2.9999999999999996,
    // which floor alone would cut to 2 and so lose the value 0.3; the allowance below brings it to
    // 3.
    const double steps = (r.to - r.from) / r.step;
    if (!std::isfinite(steps)) return "the range \"" + text + "\" is too large";
    if (steps < 0) return "the step of \"" + text + "\" leads away from TO";
    // TO is on the step when it is within rounding of a whole number of steps.
    const double last = std::floor(steps + 1e-9 * std::max(1.0, steps));
    // Compared as doubles before the cast, because a huge quotient would not fit size_t. The range
    // holds last + 1 values, hence >=: with nothing before it, last = 999999 still passes and
    // 1000000 does not.
    if (last + static_cast<double>(before) >= static_cast<double>(kMaxSweepRuns))
        return "\"" + text + "\" gives more than " + std::to_string(kMaxSweepRuns) + " values";
    r.count = static_cast<size_t>(last) + 1;
    return std::nullopt;
}

void AppendRange(const Range& r, std::vector<double>& values) {
    for (size_t k = 0; k < r.count; ++k) {
        // Each value is computed from k rather than by adding the step repeatedly, so rounding
        // errors do not build up along the range.
        double v = Decimal15(r.from + static_cast<double>(k) * r.step);
        // The last value becomes exactly TO when TO lies on the step. In 0:1:0.3 the last value is
        // 0.9, too far from 1, and stays as it is.
        if (k + 1 == r.count && std::fabs(v - r.to) <= 1e-9 * std::max(std::fabs(r.step), std::fabs(r.to))) v = r.to;
        values.push_back(v);
    }
}

// A comma-separated list of numbers and ranges: checked and counted, or with
// `values` also produced. Counting costs no memory however long the ranges.
std::optional<std::string> ReadValues(const std::string& text, size_t& count, std::vector<double>* values) {
    // On an error count and values may be left part way through the list, so the caller must not
    // use them then.
    if (text.empty()) return "no values after '='";
    count = 0;
    if (values != nullptr) values->clear();
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(',', start);
        const std::string item = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (item.find(':') != std::string::npos) {
            Range r;
            // Passing the count so far makes the limit apply to the whole list, and the check
            // comes before AppendRange allocates anything.
            if (std::optional<std::string> error = ReadRange(item, count, r)) return error;
            count += r.count;
            if (values != nullptr) AppendRange(r, *values);
        } else {
            double v = 0;
            // An empty item, from "1,,2" or a trailing comma, ends here too.
            if (!ReadNumber(item, v)) return "\"" + item + "\" in \"" + text + "\" is not a number";
            if (++count > kMaxSweepRuns)
                return "\"" + text + "\" gives more than " + std::to_string(kMaxSweepRuns) + " values";
            if (values != nullptr) values->push_back(v);
        }
        if (at == std::string::npos) return std::nullopt;
        start = at + 1;
    }
}

// "normal:MEAN,SD" and the other distributions; the reason when not one.
std::optional<std::string> ReadDist(const std::string& text, SweepDist& d) {
    struct Form {
        const char* name;
        SweepDistKind kind;
        size_t params;
        // The expected form, quoted in the error message.
        const char* shape;
    };
    static const Form kForms[] = {
        {"normal", SweepDistKind::Normal, 2, "normal:MEAN,SD"},
        {"lognormal", SweepDistKind::LogNormal, 2, "lognormal:MEAN,SD"},
        {"uniform", SweepDistKind::Uniform, 2, "uniform:LOW,HIGH"},
        {"triangular", SweepDistKind::Triangular, 3, "triangular:LOW,MODE,HIGH"},
    };
    const size_t colon = text.find(':');
    // Without a colon find gives npos and the whole text is taken as the name.
    const std::string name = text.substr(0, colon);
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if (name == f.name) form = &f;
    if (form == nullptr)
        return "\"" + name +
               "\" is not a distribution: write normal:MEAN,SD, lognormal:MEAN,SD, uniform:LOW,HIGH or "
               "triangular:LOW,MODE,HIGH";
    // With no colon there are no parameters, so the count test below fails and the message shows
    // the expected form.
    const std::vector<std::string> parts =
        colon == std::string::npos ? std::vector<std::string>{} : Split(text.substr(colon + 1), ',');
    double v[3] = {0, 0, 0};
    bool ok = parts.size() == form->params;
    for (size_t k = 0; ok && k < parts.size(); ++k) ok = ReadNumber(parts[k], v[k]);
    if (!ok) return "\"" + text + "\" is not " + form->shape + " with numbers";
    // For the two-parameter forms C stays 0 and is not read.
    d = {form->kind, v[0], v[1], v[2]};
    switch (d.Kind) {
        case SweepDistKind::Normal:
            // An SD of 0 is accepted; DistCdf treats it as a single step at the mean.
            if (d.B < 0) return "the SD of \"" + text + "\" is negative";
            break;
        case SweepDistKind::LogNormal:
            // LogNormalParams divides by the mean and takes its logarithm.
            if (d.A <= 0) return "the mean of \"" + text + "\" must be greater than 0";
            if (d.B < 0) return "the SD of \"" + text + "\" is negative";
            break;
        case SweepDistKind::Uniform:
            // Equal bounds are refused because DistCdf divides by HIGH - LOW.
            if (!(d.A < d.B)) return "LOW must be less than HIGH in \"" + text + "\"";
            break;
        case SweepDistKind::Triangular:
            // The mode may sit on either bound, but not both, since the width HIGH - LOW is a
            // divisor.
            if (!(d.A <= d.B && d.B <= d.C && d.A < d.C))
                return "\"" + text + "\" needs LOW <= MODE <= HIGH and LOW < HIGH";
            break;
    }
    return std::nullopt;
}

// The log-space parameters of a lognormal distribution of the given mean and
// standard deviation of the value.
void LogNormalParams(const SweepDist& d, double& mu, double& sigma) {
    // From sigma^2 = ln(1 + (SD/mean)^2) and mu = ln(mean) - sigma^2/2. Mean 10 and SD 5 give cv =
    // 0.5, sigma^2 = ln 1.25 = 0.223, sigma = 0.472 and mu = 2.303 - 0.112 = 2.191. log1p keeps
    // its precision when cv is small.
    const double cv = d.B / d.A;
    sigma = std::sqrt(std::log1p(cv * cv));
    mu = std::log(d.A) - sigma * sigma / 2;
}

// erfc keeps small lower-tail shares accurate, where subtracting a value near 1 from 1 would lose
// them.
double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Share of d below x.
double DistCdf(const SweepDist& d, double x) {
    switch (d.Kind) {
        case SweepDistKind::Normal:
            // Avoids a division by 0; the whole share sits at the mean.
            if (d.B == 0) return x < d.A ? 0 : 1;
            return NormalCdf((x - d.A) / d.B);
        case SweepDistKind::LogNormal: {
            // A lognormal value is above 0, and the logarithm below needs x > 0.
            if (x <= 0) return 0;
            double mu = 0, sigma = 0;
            LogNormalParams(d, mu, sigma);
            if (sigma == 0) return x < d.A ? 0 : 1;
            return NormalCdf((std::log(x) - mu) / sigma);
        }
        case SweepDistKind::Uniform:
            return std::clamp((x - d.A) / (d.B - d.A), 0.0, 1.0);
        case SweepDistKind::Triangular:
            if (x <= d.A) return 0;
            if (x >= d.C) return 1;
            // The area of the triangle left of x. With LOW 0, MODE 2, HIGH 10 and x = 1 it is 1 /
            // (10 * 2) = 0.05. When MODE equals LOW this line is not reached, as x is already
            // above LOW, so B - A = 0 is not divided by.
            if (x <= d.B) return (x - d.A) * (x - d.A) / ((d.C - d.A) * (d.B - d.A));
            // One minus the area right of x: in the same example x = 5 gives 1 - 25 / (10 * 8) =
            // 0.6875.
            return 1 - (d.C - x) * (d.C - x) / ((d.C - d.A) * (d.C - d.B));
    }
    return 0;
}

// SplitMix64's mixing function: a counter passed through it gives a stream
// of well-spread 64-bit values.
uint64_t Mix64(uint64_t z) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. Each
    // step can be undone, so different inputs give different outputs.
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A stream of uniform numbers in (0, 1): value n is Mix64(key + n * golden
// ratio), so any value of any stream can be had without the ones before it.
class DrawStream {
public:
    explicit DrawStream(uint64_t key) : key_(key) {}
    double Uniform() {
        const uint64_t x = Mix64(key_ + 0x9e3779b97f4a7c15ULL * counter_++);
        // The shift keeps 53 bits, as many as a double's mantissa holds. Adding one half keeps the
        // result above 0, which the logarithm in Normal needs.
        return (static_cast<double>(x >> 11) + 0.5) * 0x1.0p-53;
    }
    double Normal() {  // Box-Muller: two uniforms, one standard normal value
        // Declared one after the other so that u1 takes the earlier value of the stream; two calls
        // inside one expression would have no fixed order and could change the draws between
        // compilers.
        const double u1 = Uniform(), u2 = Uniform();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979323846 * u2);
    }

private:
    uint64_t key_;
    // Grows by one per uniform value, so a redraw from the same stream continues with fresh
    // numbers.
    uint64_t counter_ = 0;
};

// Takes two stream values for a normal or lognormal draw and one for the others. The result is not
// limited to the field's range; DrawSweepValue sees to that.
double DrawDist(const SweepDist& d, DrawStream& stream) {
    switch (d.Kind) {
        case SweepDistKind::Normal:
            return d.A + d.B * stream.Normal();
        case SweepDistKind::LogNormal: {
            double mu = 0, sigma = 0;
            LogNormalParams(d, mu, sigma);
            return std::exp(mu + sigma * stream.Normal());
        }
        case SweepDistKind::Uniform:
            return d.A + (d.B - d.A) * stream.Uniform();
        case SweepDistKind::Triangular: {  // the inverse of the distribution function
            const double u = stream.Uniform();
            // The share below the mode. With LOW 0, MODE 2, HIGH 10 it is 0.2: u = 0.05 gives
            // sqrt(0.05 * 10 * 2) = 1, and u = 0.6875 gives 10 - sqrt(0.3125 * 10 * 8) = 5, the
            // reverse of DistCdf.
            const double split = (d.B - d.A) / (d.C - d.A);
            if (u < split) return d.A + std::sqrt(u * (d.C - d.A) * (d.B - d.A));
            return d.C - std::sqrt((1 - u) * (d.C - d.A) * (d.C - d.B));
        }
    }
    return d.A;
}

// Least share of a distribution that must lie in the field's valid range:
// below it nearly every draw would be redrawn.
constexpr double kMinValidShare = 0.001;
// Draws per value before giving up and taking the nearest valid value; with
// at least kMinValidShare inside, the chance of reaching it is below 1e-40.
constexpr int kMaxDraws = 100000;

}  // namespace

const std::vector<SweepField>& SweepFields() { return kFields; }

size_t SweepPlan::GridRuns() const {
    // With no axes the product stays 1: the project as it is.
    size_t runs = 1;
    for (const SweepAxis& a : Axes) {
        if (a.Count == 0) return 0;
        // Tested before multiplying. ReadValues limits a count to 10^6, so a product of such
        // counts stays within 10^12.
        if (runs > kMaxSweepRuns) return runs;  // already too many; keep clear of overflow
        runs *= a.Count;
    }
    return runs;
}

// Above kMaxSweepRuns the result tells that there are too many, not necessarily how many.
size_t SweepPlan::Runs() const {
    const size_t grid = GridRuns();
    if (Samples == 0 || grid > kMaxSweepRuns) return grid;
    if (Samples > kMaxSweepRuns) return Samples;
    return grid * Samples;  // both at most 10^6: no overflow
}

// Reads index as a number with one digit per listed axis, the last axis changing fastest. With
// axes of 2 and 3 values, index 4 gives 4 % 3 = 1 for the second and 4 / 3 = 1 for the first, so
// the second value of each. The axes must have been expanded, or the remainder would be taken by
// 0.
std::vector<double> SweepPlan::Combination(size_t index, std::vector<bool>* resampled) const {
    std::vector<double> values(Axes.size());
    if (resampled != nullptr) resampled->assign(Axes.size(), false);
    size_t sample = 0;
    // The sample is the fastest digit of all: with 10 samples, index 47 is sample 7 of grid
    // combination 4.
    if (Samples > 0) sample = index % Samples, index /= Samples;
    for (size_t k = Axes.size(); k-- > 0;) {
        const SweepAxis& a = Axes[k];
        // A drawn axis uses no digit of index, in line with its Count of 1.
        if (a.Dist) {
            const SweepDraw draw = DrawSweepValue(a, Seed, sample);
            values[k] = draw.Value;
            if (resampled != nullptr) (*resampled)[k] = draw.Resampled;
            continue;
        }
        const size_t n = a.Values.size();
        values[k] = a.Values[index % n];
        index /= n;
    }
    return values;
}

// For example "above 0 and at most 100"; a range without finite ends gives "any value".
std::string SweepRangeText(const SweepRange& r) {
    const bool lo = std::isfinite(r.Lo), hi = std::isfinite(r.Hi);
    std::string t;
    if (lo) t += (r.LoIn ? "at least " : "above ") + Shortest15(r.Lo);
    if (lo && hi) t += " and ";
    if (hi) t += (r.HiIn ? "at most " : "below ") + Shortest15(r.Hi);
    return t.empty() ? "any value" : t;
}

SweepDraw DrawSweepValue(const SweepAxis& axis, uint64_t seed, size_t sample) {
    const SweepField& f = *axis.Field;
    // One key for each field and layer: the position in the table times 16, plus 0 for a project
    // field or the 1-based layer number. EqSuction, at position 1, gives 16. Field must point into
    // kFields, and keys stay distinct while the layer number is below 16.
    const uint64_t field = static_cast<uint64_t>(&f - kFields.data()) * 16 + static_cast<uint64_t>(axis.Layer + 1);
    // Mixing between the steps keeps the parts from cancelling: a plain seed ^ sample would give
    // seed 1, sample 2 the same stream as seed 2, sample 1.
    DrawStream stream(Mix64(Mix64(Mix64(seed) ^ sample) ^ field));
    const bool whole = f.Kind == SweepKind::Integer;
    SweepDraw draw;
    for (int n = 0; n < kMaxDraws; ++n) {
        double v = DrawDist(*axis.Dist, stream);
        // Rounded before the check so that the tested value is the one written; the setter's cast
        // would otherwise cut 35.9 to 35.
        if (whole) v = std::nearbyint(v);
        if (f.Valid.Holds(v)) {
            draw.Value = v;
            return draw;
        }
        draw.Resampled = true;
    }
    // Not reached for a distribution with kMinValidShare inside: the nearest
    // valid value.
    const SweepRange& r = f.Valid;
    // The middle of the range when both ends are finite, otherwise the distribution's A, brought
    // inside the range below.
    const double mid = std::isfinite(r.Lo) && std::isfinite(r.Hi) ? (r.Lo + r.Hi) / 2 : axis.Dist->A;
    draw.Value = std::clamp(mid, r.Lo, r.Hi);
    return draw;
}

// The share below the upper end less the share below the lower one; an infinite end counts as 1 or
// 0. For uniform:0,10 within 1.5 to 6.5 this is 0.65 - 0.15 = 0.5. Whether the ends themselves are
// valid is not considered.
double SweepDistMass(const SweepDist& d, const SweepRange& range) {
    const double hi = std::isfinite(range.Hi) ? DistCdf(d, range.Hi) : 1.0;
    const double lo = std::isfinite(range.Lo) ? DistCdf(d, range.Lo) : 0.0;
    return std::max(0.0, hi - lo);
}

// axis is written at the very end, so an error leaves it unchanged.
std::optional<std::string> ReadSweepAxis(const std::string& text, SweepAxis& axis) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return "\"" + text + "\" is not FIELD=VALUES";
    const std::string label = text.substr(0, eq);
    std::string name = label;
    int layer = -1;
    if (const size_t at = label.find('@'); at != std::string::npos) {
        name = label.substr(0, at);
        const std::string number = label.substr(at + 1);
        int n = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        // The end test refuses text after the number, as in "LL@2x".
        if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() || n < 1 ||
            n > kMaxLayers)
            return "\"" + label + "\": the layer after '@' must be 1.." + std::to_string(kMaxLayers);
        // Written from 1, stored from 0: "LL@2" gives layer 1.
        layer = n - 1;
    }
    const SweepField* field = nullptr;
    for (const SweepField& f : kFields)
        if (name == f.Name) field = &f;
    if (field == nullptr) {
        for (const OtherName& o : kOtherNames)
            if (name == o.name) return name + " " + o.reason;
        return "unknown field \"" + name + "\"";
    }
    if (field->Layer && layer < 0)
        return name + " is a field of each soil layer: name the layer, e.g. " + name + "@1";
    if (!field->Layer && layer >= 0) return name + " is not a layer field: write it without '@'";

    size_t count = 0;
    const std::string values = text.substr(eq + 1);
    std::optional<SweepDist> dist;
    // A distribution is told from a range by its first letter: "normal:3,1" against "0:1:0.1". The
    // cast is needed because isalpha is undefined for negative char values.
    if (!values.empty() && std::isalpha(static_cast<unsigned char>(values[0])) && values.find(':') != std::string::npos) {
        SweepDist d;
        if (std::optional<std::string> error = ReadDist(values, d)) return label + ": " + *error;
        // A drawn LayerCount would also leave CheckSweepPlan without values from which to find the
        // highest layer in use.
        if (field->Kind == SweepKind::Choice || name == "LayerCount")
            return label + " takes a list of values, not a distribution";
        // Whole-number fields take the values that round into the range.
        SweepRange range = field->Valid;
        // PL, valid from 1 to 99, gives 0.5 to 99.5, since a draw of 0.6 is rounded to 1 before it
        // is checked.
        if (field->Kind == SweepKind::Integer) range = {range.Lo - 0.5, range.Hi + 0.5, true, true};
        // This refusal is what keeps the redraw loop in DrawSweepValue short.
        if (SweepDistMass(d, range) < kMinValidShare)
            return label + ": \"" + values + "\" lies almost wholly outside the valid values of " + name + " (" +
                   SweepRangeText(field->Valid) + ")";
        dist = d;
        // Counts as one value, so it leaves the number of grid combinations unchanged.
        count = 1;
    } else if (std::optional<std::string> error = ReadValues(values, count, nullptr)) {
        return label + ": " + *error;
    }
    axis.Field = field;
    axis.Layer = layer;
    axis.Label = label;
    axis.Text = values;
    axis.Count = count;
    // Drops the values of an earlier use of the same axis, which would not match the new Count.
    axis.Values.clear();
    axis.Dist = dist;
    return std::nullopt;
}

// Reads Text a second time, now storing the values. Run it after CheckSweepSize when several axes
// may be large.
std::optional<std::string> ExpandSweepAxis(SweepAxis& axis) {
    if (axis.Dist) return std::nullopt;  // drawn per sample
    size_t count = 0;
    if (std::optional<std::string> error = ReadValues(axis.Text, count, &axis.Values))
        return axis.Label + ": " + *error;
    const SweepField& field = *axis.Field;
    if (field.Kind == SweepKind::Integer || field.Kind == SweepKind::Choice) {
        // Keeps fractions and values too large for the setter's 16-bit cast out of the record.
        // Listed values of the other kinds are not range-checked here.
        for (double v : axis.Values)
            if (v != std::floor(v) || v < field.Min || v > field.Max)
                return axis.Label + " takes whole numbers " + std::to_string(field.Min) + ".." +
                       std::to_string(field.Max);
    }
    return std::nullopt;
}

std::optional<std::string> ParseSweepAxis(const std::string& text, SweepAxis& axis) {
    // Read into a local axis so that the caller's stays unchanged if either step fails.
    SweepAxis read;
    if (std::optional<std::string> error = ReadSweepAxis(text, read)) return error;
    if (std::optional<std::string> error = ExpandSweepAxis(read)) return error;
    axis = std::move(read);
    return std::nullopt;
}

std::optional<std::string> CheckSweepSize(const SweepPlan& plan) {
    // Compares field and layer rather than labels, so LL@1 and LL@01 count as the same while LL@1
    // and LL@2 do not.
    for (size_t k = 0; k < plan.Axes.size(); ++k)
        for (size_t j = 0; j < k; ++j)
            if (plan.Axes[j].Field == plan.Axes[k].Field && plan.Axes[j].Layer == plan.Axes[k].Layer)
                return plan.Axes[k].Label + " is varied twice";
    if (plan.Runs() > kMaxSweepRuns)
        return "the sweep has more than " + std::to_string(kMaxSweepRuns) +
               (plan.Samples > 0 ? " analyses (combinations times samples)" : " combinations");
    if (plan.Samples == 0)
        for (const SweepAxis& a : plan.Axes)
            if (a.Dist) return a.Label + ": a distribution needs --samples N";
    return std::nullopt;
}

std::optional<std::string> CheckSweepPlan(const SweepPlan& plan, const Project& base) {
    if (std::optional<std::string> error = CheckSweepSize(plan)) return error;
    // The largest layer count of any run. With a 2-layer project and LayerCount=2,4, Thickness@4
    // is accepted, although the runs with 2 layers do not use it. Project fields have layer -1 and
    // pass.
    int maxLayers = base.LayerCount;
    for (const SweepAxis& a : plan.Axes)
        if (std::string_view(a.Field->Name) == "LayerCount")
            for (double v : a.Values) maxLayers = std::max(maxLayers, static_cast<int>(v));
    for (const SweepAxis& a : plan.Axes)
        if (a.Layer >= maxLayers)
            return a.Label + ": the project has " + std::to_string(base.LayerCount) + " layer" +
                   (base.LayerCount == 1 ? "" : "s");
    return std::nullopt;
}

int SweepWorkers(int requested, unsigned cores) {
    // hardware_concurrency may return 0 when the number of cores is unknown; one worker is used
    // then.
    const int most = static_cast<int>(std::max(1u, cores));
    return requested <= 0 ? most : std::min(requested, most);
}

// values must hold one entry per axis, in the order of plan.Axes, as Combination returns them.
void ApplySweepCombination(const SweepPlan& plan, const std::vector<double>& values, Project& p) {
    for (size_t k = 0; k < plan.Axes.size(); ++k) {
        const SweepAxis& a = plan.Axes[k];
        a.Field->Set(p, a.Layer, values[k]);
    }
}

SweepRow RunSweepCombination(const SweepPlan& plan, size_t index, const Project& base,
                             const LookupLibrary& lib, Project& scratch) {
    // Clears the inputs and results that the previous run left in the reused scratch project.
    scratch = base;
    SweepRow row;
    row.Values = plan.Combination(index, &row.Resampled);
    ApplySweepCombination(plan, row.Values, scratch);
    AnalysisRun run = PerformAnalysisCaught(scratch, lib);
    row.Status = run.Status;
    row.Failure = std::move(run.Failure);
    row.StopMessage = std::move(run.StopMessage);
    row.Messages = std::move(run.Messages);
    // A run that did not complete keeps the zeros of SweepRow, so partial results in scratch are
    // not taken for an outcome.
    if (row.Status == RunStatus::Completed) {
        row.IsSwell = scratch.IsSwell;
        row.YmCm = scratch.Ym[0];
        row.EmUsed = scratch.EmUsed;
    }
    return row;
}

void RunSweep(const SweepPlan& plan, const Project& base, const LookupLibrary& lib, int jobs,
              const std::function<void(size_t index, const SweepRow& row)>& emit) {
    const size_t runs = plan.Runs();
    if (runs == 0) return;
    const size_t workers = std::min<size_t>(SweepWorkers(jobs, std::thread::hardware_concurrency()), runs);
    // Workers take combinations in order and run at most kWindow ahead of
    // the row written last, so a slow reader of the output holds memory down.
    constexpr size_t kWindow = 4096;
    // Guards done, next and emitted, which the workers and the calling thread share.
    std::mutex mutex;
    std::condition_variable rowReady, spaceFree;
    // Finished rows waiting for their turn, keyed by index because runs may finish out of order.
    std::map<size_t, SweepRow> done;
    size_t next = 0, emitted = 0;

    auto work = [&] {
        auto scratch = std::make_unique<Project>();  // about 200 KB: on the heap
        for (;;) {
            size_t index;
            {
                std::unique_lock lock(mutex);
                // Also wakes when no runs are left, so that the worker can end. This cannot lock
                // up: the row awaited next is within the window, so it is either already taken or
                // free to be taken.
                spaceFree.wait(lock, [&] { return next >= runs || next < emitted + kWindow; });
                if (next >= runs) return;
                index = next++;
            }
            // Runs without the lock, so analyses proceed side by side; plan, base and lib are
            // shared and read through const references.
            SweepRow row = RunSweepCombination(plan, index, base, lib, *scratch);
            {
                std::lock_guard lock(mutex);
                done.emplace(index, std::move(row));
            }
            // One waiter at most, the calling thread, so notify_one is enough.
            rowReady.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t k = 0; k < workers; ++k) threads.emplace_back(work);

    for (size_t k = 0; k < runs; ++k) {
        SweepRow row;
        {
            std::unique_lock lock(mutex);
            rowReady.wait(lock, [&] { return done.count(k) != 0; });
            auto it = done.find(k);
            row = std::move(it->second);
            done.erase(it);
            // Moves the window on as soon as the row is taken out, before emit has handled it.
            emitted = k + 1;
        }
        // All workers are woken because several may be waiting, and each must see when the runs
        // are used up.
        spaceFree.notify_all();
        // Called without the lock, so a slow emit does not keep workers from storing their rows.
        emit(k, row);
    }
    // Every index has been handed out and emitted by now, so each worker finds no runs left and
    // returns.
    for (std::thread& t : threads) t.join();
}

}  // namespace morvik

namespace morvik {

double SweepPercentile(const std::vector<double>& sorted, double p) {
    // For 10, 20, 30, 40 and p = 90, h = 3 * 0.9 = 2.7, which gives 30 + 0.7 * 10 = 37.
    const double h = (static_cast<double>(sorted.size()) - 1) * p / 100;
    const size_t lo = static_cast<size_t>(std::floor(h));
    // Reached for p = 100 or a single value, where there is no upper neighbour.
    if (lo + 1 >= sorted.size()) return sorted.back();
    return sorted[lo] + (h - static_cast<double>(lo)) * (sorted[lo + 1] - sorted[lo]);
}

SweepStats ComputeSweepStats(std::vector<double> values, double limit) {
    SweepStats s;
    s.Count = values.size();
    // Without values all statistics stay 0, and SweepPercentile is not called on an empty list.
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) sum += v;
    s.Mean = sum / static_cast<double>(s.Count);
    double squares = 0;  // about the mean: no cancellation
    for (double v : values) squares += (v - s.Mean) * (v - s.Mean);
    // For 2, 4, 6 the mean is 4, the squares add up to 8 and the SD is sqrt(8 / 2) = 2.
    s.SD = s.Count > 1 ? std::sqrt(squares / static_cast<double>(s.Count - 1)) : 0;
    s.Min = values.front();
    s.Max = values.back();
    s.P5 = SweepPercentile(values, 5);
    s.P10 = SweepPercentile(values, 10);
    s.P50 = SweepPercentile(values, 50);
    s.P90 = SweepPercentile(values, 90);
    s.P95 = SweepPercentile(values, 95);
    // Adds 1 for each value strictly above the limit; one equal to it does not count.
    for (double v : values) s.Exceeding += v > limit;
    return s;
}

}  // namespace morvik
