#include "analysis/sweep.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace morvik {

namespace {

// One line of the field table per input; the setter writes the value into
// the record as the input screen would (whole numbers into 16-bit fields).
#define PROJECT_REAL(f, kind) {#f, false, kind, 0, 0, [](Project& p, int, double v) { p.f = v; }}
#define PROJECT_INT(f, kind, lo, hi) \
    {#f, false, kind, lo, hi, [](Project& p, int, double v) { p.f = static_cast<int16_t>(v); }}
#define LAYER_REAL(f, kind) {#f, true, kind, 0, 0, [](Project& p, int i, double v) { p.Layers[i].f = v; }}
#define LAYER_INT(f, kind, lo, hi) \
    {#f, true, kind, lo, hi, [](Project& p, int i, double v) { p.Layers[i].f = static_cast<int16_t>(v); }}

using K = SweepKind;

const std::vector<SweepField> kFields = {
    PROJECT_INT(LayerCount, K::Integer, 1, kMaxLayers),
    PROJECT_REAL(EqSuction, K::Real),
    PROJECT_REAL(DepthEqSuction, K::Length),
    PROJECT_INT(ISuctionType, K::Choice, 0, 5),
    PROJECT_REAL(IDDSuction, K::Real),
    PROJECT_REAL(IDWSuction, K::Real),
    PROJECT_REAL(ITreeSuction, K::Real),
    PROJECT_REAL(ITreeDepth, K::Length),
    PROJECT_REAL(ITreeDist, K::Length),
    PROJECT_REAL(IFBSuction, K::Real),
    PROJECT_REAL(IFBDepth, K::Length),
    PROJECT_REAL(IFBDist, K::Length),
    PROJECT_INT(FSuctionType, K::Choice, 0, 5),
    PROJECT_REAL(FDDSuction, K::Real),
    PROJECT_REAL(FDWSuction, K::Real),
    PROJECT_REAL(FTreeSuction, K::Real),
    PROJECT_REAL(FTreeDepth, K::Length),
    PROJECT_REAL(FTreeDist, K::Length),
    PROJECT_REAL(FFBSuction, K::Real),
    PROJECT_REAL(FFBDepth, K::Length),
    PROJECT_REAL(FFBDist, K::Length),
    PROJECT_REAL(BVerDepth, K::Length),
    PROJECT_INT(IVerBarrier, K::Choice, 0, 1),
    PROJECT_INT(FVerBarrier, K::Choice, 0, 1),
    PROJECT_REAL(BHorLength, K::Length),
    PROJECT_INT(EmFSuctionType, K::Choice, 0, 2),
    PROJECT_INT(EmOption, K::Choice, 0, 2),
    PROJECT_REAL(UserEmCenter, K::Length),
    PROJECT_REAL(UserEmEdge, K::Length),
    PROJECT_INT(PTIBand, K::Choice, 0, 2),
    PROJECT_REAL(Thornthwaite, K::Real),
    LAYER_REAL(Thickness, K::Length),
    LAYER_INT(LL, K::Integer, -32768, 32767),
    LAYER_INT(PL, K::Integer, -32768, 32767),
    LAYER_REAL(Per200, K::Real),
    LAYER_REAL(Per2mic, K::Real),
    LAYER_REAL(DUW, K::UnitWeight),
    LAYER_INT(Gamma100Option, K::Choice, 0, 1),
    LAYER_REAL(Gamma100, K::Real),
    LAYER_INT(Gamma100PTI, K::Choice, 0, 1),
    LAYER_REAL(KoDrying, K::Real),
    LAYER_REAL(KoWetting, K::Real),
    LAYER_REAL(Ff, K::Real),
    LAYER_INT(CoarseSoil, K::Choice, 0, 1),
    LAYER_REAL(Per10, K::Real),
    LAYER_REAL(Gs, K::Real),
    LAYER_REAL(WUW, K::UnitWeight),
};

#undef PROJECT_REAL
#undef PROJECT_INT
#undef LAYER_REAL
#undef LAYER_INT

// Names of the record that are not inputs a sweep can set, and why.
struct OtherName {
    const char* name;
    const char* reason;
};
const char* const kResult = "is computed by the analysis, not an input";
const char* const kText = "is a text, not a number";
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
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [ptr, ec] = std::from_chars(b, e, value, std::chars_format::general);
    return ec == std::errc() && ptr == e && std::isfinite(value);
}

// x at 15 significant digits: the decimal a range step means, without the
// binary remainder of FROM + k*STEP.
double Decimal15(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", x);
    return std::strtod(buf, nullptr);
}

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

// A range FROM:TO:STEP appended to values.
std::optional<std::string> ReadRange(const std::string& text, std::vector<double>& values) {
    const std::vector<std::string> parts = Split(text, ':');
    double from = 0, to = 0, step = 0;
    if (parts.size() != 3 || !ReadNumber(parts[0], from) || !ReadNumber(parts[1], to) ||
        !ReadNumber(parts[2], step))
        return "\"" + text + "\" is not a range FROM:TO:STEP of three numbers";
    if (step == 0) return "the step of \"" + text + "\" is 0";
    const double steps = (to - from) / step;
    if (!std::isfinite(steps)) return "the range \"" + text + "\" is too large";
    if (steps < 0) return "the step of \"" + text + "\" leads away from TO";
    // TO is on the step when it is within rounding of a whole number of steps.
    const double last = std::floor(steps + 1e-9 * std::max(1.0, steps));
    if (last + static_cast<double>(values.size()) >= static_cast<double>(kMaxSweepRuns))
        return "\"" + text + "\" gives more than " + std::to_string(kMaxSweepRuns) + " values";
    const size_t count = static_cast<size_t>(last) + 1;
    for (size_t k = 0; k < count; ++k) {
        double v = Decimal15(from + static_cast<double>(k) * step);
        if (k + 1 == count && std::fabs(v - to) <= 1e-9 * std::max(std::fabs(step), std::fabs(to))) v = to;
        values.push_back(v);
    }
    return std::nullopt;
}

// A comma-separated list of numbers and ranges.
std::optional<std::string> ReadValues(const std::string& text, std::vector<double>& values) {
    if (text.empty()) return "no values after '='";
    values.clear();
    for (const std::string& item : Split(text, ',')) {
        if (item.find(':') != std::string::npos) {
            if (std::optional<std::string> error = ReadRange(item, values)) return error;
            continue;
        }
        double v = 0;
        if (!ReadNumber(item, v)) return "\"" + item + "\" in \"" + text + "\" is not a number";
        values.push_back(v);
    }
    return std::nullopt;
}

}  // namespace

const std::vector<SweepField>& SweepFields() { return kFields; }

size_t SweepPlan::Runs() const {
    size_t runs = 1;
    for (const SweepAxis& a : Axes) {
        if (a.Values.empty()) return 0;
        if (runs > kMaxSweepRuns) return runs;  // already too many; keep clear of overflow
        runs *= a.Values.size();
    }
    return runs;
}

std::vector<double> SweepPlan::Combination(size_t index) const {
    std::vector<double> values(Axes.size());
    for (size_t k = Axes.size(); k-- > 0;) {
        const size_t n = Axes[k].Values.size();
        values[k] = Axes[k].Values[index % n];
        index /= n;
    }
    return values;
}

std::optional<std::string> ParseSweepAxis(const std::string& text, SweepAxis& axis) {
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
        if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() || n < 1 ||
            n > kMaxLayers)
            return "\"" + label + "\": the layer after '@' must be 1.." + std::to_string(kMaxLayers);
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

    std::vector<double> values;
    if (std::optional<std::string> error = ReadValues(text.substr(eq + 1), values))
        return label + ": " + *error;
    if (field->Kind == SweepKind::Integer || field->Kind == SweepKind::Choice) {
        for (double v : values)
            if (v != std::floor(v) || v < field->Min || v > field->Max)
                return label + " takes whole numbers " + std::to_string(field->Min) + ".." +
                       std::to_string(field->Max);
    }
    axis.Field = field;
    axis.Layer = layer;
    axis.Label = label;
    axis.Values = std::move(values);
    return std::nullopt;
}

std::optional<std::string> CheckSweepPlan(const SweepPlan& plan, const Project& base) {
    int maxLayers = base.LayerCount;
    for (const SweepAxis& a : plan.Axes)
        if (std::string_view(a.Field->Name) == "LayerCount")
            for (double v : a.Values) maxLayers = std::max(maxLayers, static_cast<int>(v));
    for (size_t k = 0; k < plan.Axes.size(); ++k) {
        const SweepAxis& a = plan.Axes[k];
        for (size_t j = 0; j < k; ++j)
            if (plan.Axes[j].Field == a.Field && plan.Axes[j].Layer == a.Layer)
                return a.Label + " is varied twice";
        if (a.Layer >= maxLayers)
            return a.Label + ": the project has " + std::to_string(base.LayerCount) + " layer" +
                   (base.LayerCount == 1 ? "" : "s");
    }
    if (plan.Runs() > kMaxSweepRuns)
        return "the sweep has more than " + std::to_string(kMaxSweepRuns) + " combinations";
    return std::nullopt;
}

void ApplySweepCombination(const SweepPlan& plan, const std::vector<double>& values, Project& p) {
    for (size_t k = 0; k < plan.Axes.size(); ++k) {
        const SweepAxis& a = plan.Axes[k];
        a.Field->Set(p, a.Layer, values[k]);
    }
}

SweepRow RunSweepCombination(const SweepPlan& plan, size_t index, const Project& base,
                             const LookupLibrary& lib, Project& scratch) {
    scratch = base;
    ApplySweepCombination(plan, plan.Combination(index), scratch);
    SweepRow row;
    try {
        AnalysisRun run = PerformAnalysis(scratch, lib);
        row.Status = run.Status;
        row.Failure = std::move(run.Failure);
        row.StopMessage = std::move(run.StopMessage);
        row.Messages = std::move(run.Messages);
    } catch (const std::exception& e) {
        row.Status = RunStatus::Stopped;
        row.StopMessage = {"Analysis Error", e.what(), MessageIcon::Critical};
    }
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
    const size_t workers = std::min<size_t>(std::max(jobs, 1), runs);
    // Workers take combinations in order and run at most kWindow ahead of
    // the row written last, so a slow reader of the output holds memory down.
    constexpr size_t kWindow = 4096;
    std::mutex mutex;
    std::condition_variable rowReady, spaceFree;
    std::map<size_t, SweepRow> done;
    size_t next = 0, emitted = 0;

    auto work = [&] {
        auto scratch = std::make_unique<Project>();  // about 200 KB: on the heap
        for (;;) {
            size_t index;
            {
                std::unique_lock lock(mutex);
                spaceFree.wait(lock, [&] { return next >= runs || next < emitted + kWindow; });
                if (next >= runs) return;
                index = next++;
            }
            SweepRow row = RunSweepCombination(plan, index, base, lib, *scratch);
            {
                std::lock_guard lock(mutex);
                done.emplace(index, std::move(row));
            }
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
            emitted = k + 1;
        }
        spaceFree.notify_all();
        emit(k, row);
    }
    for (std::thread& t : threads) t.join();
}

}  // namespace morvik
