// Parametric sweeps: reading FIELD=VALUES, checking a plan, and
// `morvik-cli sweep` run as a program against `morvik-cli analyze` of the
// same project edited by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "analysis/sweep.h"
#include "cli_run.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// The examples are used where they lie in the source tree. What the tests write themselves goes to
// the temporary folder of the SweepCommand fixture, so an example stays the same for the next
// test.
const std::string kExamples = std::string(MORVIK_SOURCE_DIR) + "/examples";

// A quote flips the quoted state and is dropped, so a comma between quotes belongs to the cell:
// a,"b,c" gives the two cells a and b,c. A doubled quote flips the state twice and vanishes, so a
// cell that holds quotes comes back without them.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) cells.push_back(std::move(cell)), cell.clear();
        else cell += c;
    }
    // The last cell has no comma after it and is added here. A line ending in a comma therefore
    // gives an empty last cell, and an empty line gives one empty cell, so the result is not
    // empty.
    cells.push_back(cell);
    return cells;
}

// A newline at the end of the text does not add an empty last line. The tests rely on this when
// they expect exactly one line for the header and one for each run.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- FIELD=VALUES ----

TEST(SweepAxis, ListsAndRangesGiveTheValuesMeant) {
    struct Case {
        const char* text;
        std::vector<double> values;
    };
    // Items keep the order in which they are written, and ranges mix with single numbers:
    // 0,6:9:1.5,20 gives 0, then 6, 7.5, 9, then 20. A negative step counts down, TO is left out
    // when no step lands on it, and FROM equal to TO gives one value.
    const Case cases[] = {
        {"Thornthwaite=2.8,3.0,3.2", {2.8, 3.0, 3.2}},
        {"Thornthwaite=2.8:3.2:0.2", {2.8, 3.0, 3.2}},  // 2.8 + 2*0.2 is not 3.2 in binary
        {"EqSuction=0:1:0.1", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
        {"EqSuction=0:1:0.3", {0, 0.3, 0.6, 0.9}},  // 1 is off the step
        {"Thornthwaite=-30:10:20", {-30, -10, 10}},
        {"Thornthwaite=5:1:-2", {5, 3, 1}},
        {"Thornthwaite=7:7:1", {7}},
        {"LL@2=+50,1e2", {50, 100}},
        {"PTIBand=0:2:1", {0, 1, 2}},
        {"DepthEqSuction=0,6:9:1.5,20", {0, 6, 7.5, 9, 20}},
    };
    // The vectors are compared with ==, without a tolerance. Adding the step up would fail: 0.1 +
    // 0.1 + 0.1 in binary is not the double nearest to 0.3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepAxis axis;
        ASSERT_EQ(ParseSweepAxis(c.text, axis), std::nullopt);
        EXPECT_EQ(axis.Values, c.values);  // exactly the doubles of the decimals
    }
}

TEST(SweepAxis, FieldsAreTheRecordsOwnAndSetThatField) {
    auto p = std::make_unique<Project>();
    // Three layers make LL@3 a valid name when the plan is checked against the project. The number
    // after '@' counts from 1, so LL@3 is read back from Layers[2].
    p->LayerCount = 3;
    struct Case {
        const char* text;
        // The getters read the project's own members and turn whole numbers into doubles, so one
        // comparison serves all cases. An unset PTIBand reads as -1, which cannot pass for the 2
        // that should have been set.
        double (*get)(const Project&);
    };
    const Case cases[] = {
        {"Thornthwaite=12", [](const Project& q) { return q.Thornthwaite; }},
        {"BHorLength=12", [](const Project& q) { return q.BHorLength; }},
        {"FSuctionType=4", [](const Project& q) { return double(q.FSuctionType); }},
        {"PTIBand=2", [](const Project& q) { return double(q.PTIBand.value_or(-1)); }},
        {"Thickness@1=12", [](const Project& q) { return q.Layers[0].Thickness; }},
        {"LL@3=62", [](const Project& q) { return double(q.Layers[2].LL); }},
        {"WUW@2=12", [](const Project& q) { return q.Layers[1].WUW; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepPlan plan;
        plan.Axes.emplace_back();
        ASSERT_EQ(ParseSweepAxis(c.text, plan.Axes[0]), std::nullopt);
        ASSERT_EQ(CheckSweepPlan(plan, *p), std::nullopt);
        // The project is shared by all cases and keeps what the earlier ones set. That does no
        // harm here, because each case names a different field and reads back just that one.
        ApplySweepCombination(plan, plan.Combination(0), *p);
        EXPECT_EQ(c.get(*p), plan.Axes[0].Values[0]);
    }
}

TEST(SweepAxis, BadFieldsAndValuesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        // A part of the message that must appear in it, so the wording around it may change
        // without touching this table.
        const char* reason;
    };
    // The first group is about the field name, the middle one about the shape of the list, and the
    // last about values the field cannot take. Some texts are near misses: 0:2000000:1 would be
    // 2,000,001 values, and 2:1:1 steps up although TO lies below FROM.
    const Case cases[] = {
        {"Thornthwait=0", "unknown field \"Thornthwait\""},
        {"Ym=1", "Ym is computed by the analysis, not an input"},
        {"GammaHMean@1=1", "GammaHMean is computed by the analysis"},
        {"ProjName=1", "ProjName is a text"},
        {"Units=0,1", "Units cannot be varied"},
        {"LL=50", "name the layer, e.g. LL@1"},
        {"LL@11=50", "the layer after '@' must be 1..10"},
        {"LL@0=50", "the layer after '@' must be 1..10"},
        {"LL@x=50", "the layer after '@' must be 1..10"},
        {"Thornthwaite@1=0", "not a layer field"},
        {"Thornthwaite", "is not FIELD=VALUES"},
        {"Thornthwaite=", "no values"},
        {"Thornthwaite=1:2", "not a range FROM:TO:STEP"},
        {"Thornthwaite=1:2:3:4", "not a range FROM:TO:STEP"},
        {"Thornthwaite=1:2:x", "not a range FROM:TO:STEP"},
        {"Thornthwaite=1:2:0", "the step of \"1:2:0\" is 0"},
        {"Thornthwaite=2:1:1", "leads away from TO"},
        {"Thornthwaite=1,,2", "\"\" in \"1,,2\" is not a number"},
        {"Thornthwaite=1,2x", "\"2x\" in \"1,2x\" is not a number"},
        {"Thornthwaite=nan", "is not a number"},
        {"Thornthwaite=0:2000000:1", "gives more than 1000000 values"},
        {"LL@1=50.5", "LL@1 takes whole numbers"},
        {"ISuctionType=6", "ISuctionType takes whole numbers 0..5"},
        {"IVerBarrier=0,2", "IVerBarrier takes whole numbers 0..1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepAxis axis;
        const std::optional<std::string> error = ParseSweepAxis(c.text, axis);
        // This must stop the case when there is no error, because the next line reads the text
        // inside the optional.
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    }
}

TEST(SweepPlan, ProductOrderAndChecksAgainstTheProject) {
    auto p = std::make_unique<Project>();
    p->LayerCount = 2;
    // The lambda returns a plan, so it checks with EXPECT: the ASSERT macros of GoogleTest return
    // without a value and compile only in functions returning void. The same holds for SampledPlan
    // and for the fixture's Read and Write.
    auto plan = [](std::vector<const char*> texts) {
        SweepPlan s;
        for (const char* t : texts) {
            s.Axes.emplace_back();
            EXPECT_EQ(ParseSweepAxis(t, s.Axes.back()), std::nullopt) << t;
        }
        return s;
    };
    // Two values times three give 6 runs. Run k takes value k / 3 of the first field and value k %
    // 3 of the second, so run 2 is (1, 60) and run 5 is (2, 60).
    const SweepPlan grid = plan({"Thornthwaite=1,2", "LL@2=40,50,60"});
    ASSERT_EQ(grid.Runs(), 6u);
    EXPECT_EQ(grid.Combination(0), (std::vector<double>{1, 40}));
    EXPECT_EQ(grid.Combination(2), (std::vector<double>{1, 60}));  // the last field fastest
    EXPECT_EQ(grid.Combination(5), (std::vector<double>{2, 60}));
    EXPECT_EQ(CheckSweepPlan(grid, *p), std::nullopt);

    // The repeated field is found although another one stands between its two uses. LL@2 is the
    // whole name that must not repeat, layer included.
    EXPECT_NE(CheckSweepPlan(plan({"LL@2=1", "Thornthwaite=1", "LL@2=2"}), *p)->find("LL@2 is varied twice"),
              std::string::npos);
    EXPECT_NE(CheckSweepPlan(plan({"LL@3=40"}), *p)->find("LL@3: the project has 2 layers"), std::string::npos);
    // The project has 2 layers, but the plan itself raises LayerCount to 3 in one of its runs, so
    // LL@3 is accepted. The check has to look at the varied layer counts and not just at the
    // project's own.
    EXPECT_EQ(CheckSweepPlan(plan({"LayerCount=2,3", "LL@3=40"}), *p), std::nullopt);
    // 101^3 = 1,030,301 combinations
    const SweepPlan big = plan({"EqSuction=0:100:1", "IDDSuction=0:100:1", "FDWSuction=0:100:1"});
    EXPECT_NE(CheckSweepPlan(big, *p)->find("more than 1000000 combinations"), std::string::npos);
}

TEST(SweepPlan, HugeAndRepeatedListsAreRefusedFromTheirCountsBeforeAnyIsExpanded) {
    // 23 fields of 999,999 values each: refused by the count alone, with no
    // value produced (expanding them would take some 180 MB).
    SweepPlan wide;
    std::optional<std::string> error;
    for (const SweepField& f : SweepFields()) {
        // Layer fields are passed over because their names need a layer after '@'. The count of 23
        // ends the collecting, and the assertion after the loop makes sure that so many fields
        // were found.
        if (f.Layer || wide.Axes.size() == 23) continue;
        wide.Axes.emplace_back();
        // ReadSweepAxis reads and counts the list but leaves Values empty, where ParseSweepAxis
        // also fills them in. A plan can so be measured with CheckSweepSize before memory is spent
        // on it.
        ASSERT_EQ(ReadSweepAxis(std::string(f.Name) + "=0:999998:1", wide.Axes.back()), std::nullopt) << f.Name;
        EXPECT_EQ(wide.Axes.back().Count, 999999u);
        EXPECT_TRUE(wide.Axes.back().Values.empty());
        // One field of 999,999 values is within the limit, and the second brings the product to
        // about 10^12, so the refusal is due there. The first one is kept while the loop goes on
        // to build all 23 fields.
        if (!error) error = CheckSweepSize(wide);
    }
    ASSERT_EQ(wide.Axes.size(), 23u);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("more than 1000000 combinations"), std::string::npos) << *error;

    // The same field twice is refused whatever its lists hold.
    SweepPlan twice;
    // Two such lists also break the limit on combinations. The message expected below is the one
    // about the repeated field, so that check has to come before the product is judged.
    for (int k = 0; k < 2; ++k) {
        twice.Axes.emplace_back();
        ASSERT_EQ(ReadSweepAxis("Thornthwaite=0:999998:1", twice.Axes.back()), std::nullopt);
    }
    EXPECT_NE(CheckSweepSize(twice)->find("Thornthwaite is varied twice"), std::string::npos);

    // A list itself counted: one value past the limit, without producing it.
    SweepAxis axis;
    // The range alone gives 1,000,000 values, which is the limit, and the single 0 after it makes
    // 1,000,001. The count must run over the whole list and not over one item at a time.
    EXPECT_NE(ReadSweepAxis("Thornthwaite=1:1000000:1,0", axis)->find("gives more than 1000000 values"),
              std::string::npos);
}

// The first argument is the number of jobs asked for, the second the number of cores. The result
// is the smaller of the two, except that 0 jobs means as many as there are cores, and 0 cores
// counts as one.
TEST(SweepPlan, JobsAreAtMostOnePerCore) {
    EXPECT_EQ(SweepWorkers(1000, 2), 2);
    EXPECT_EQ(SweepWorkers(2, 2), 2);
    EXPECT_EQ(SweepWorkers(1, 8), 1);
    EXPECT_EQ(SweepWorkers(0, 8), 8);  // the default: one per core
    EXPECT_EQ(SweepWorkers(4, 0), 1);  // cores unknown
}

// ---- Monte Carlo samples ----

SweepPlan SampledPlan(std::vector<const char*> texts, size_t samples, uint64_t seed) {
    SweepPlan plan;
    // Samples has to be set before the size check at the end, which refuses a distribution when
    // there are no samples.
    plan.Samples = samples;
    plan.Seed = seed;
    for (const char* t : texts) {
        plan.Axes.emplace_back();
        EXPECT_EQ(ParseSweepAxis(t, plan.Axes.back()), std::nullopt) << t;
    }
    EXPECT_EQ(CheckSweepSize(plan), std::nullopt);
    return plan;
}

TEST(SweepSamples, DrawsFollowTheirDistributionsInsideTheValidValues) {
    // 100,000 draws of a fixed seed: the mean within 5 standard errors and the
    // spread within 3% (1.5% is some 7 standard errors of a normal spread).
    struct Case {
        const char* vary;
        double mean, sd;
        double lo, hi;       // every value within
        double resampled;    // share drawn again, about
        bool whole;
    };
    // A normal with mean 5.5 and SD 0.5 cut off at its own mean is a half normal. Its mean lies
    // 0.5 * 0.798 below the cut, at about 5.10, and its SD shrinks to about 0.30. The lower bound
    // 3.0 is 5 SD away and changes nothing that the tolerances could see.
    const double halfNormalMean = 5.5 - 0.5 * std::sqrt(2 / 3.14159265358979);
    const double halfNormalSd = 0.5 * std::sqrt(1 - 2 / 3.14159265358979);
    // The expected spreads come from the textbook formulas. The uniform one is its width 60 over
    // the root of 12, about 17.3. The triangular one has the mean (-30 + 0 + 60) / 3 = 10 and the
    // variance (900 + 0 + 3600 + 1800) / 18 = 350.
    const Case cases[] = {
        {"Thornthwaite=normal:10,20", 10, 20, -100, 100, 0, false},
        {"Thornthwaite=uniform:-20,40", 10, 60 / std::sqrt(12.0), -20, 40, 0, false},
        {"Thornthwaite=triangular:-30,0,60", 10, std::sqrt(350.0), -30, 60, 0, false},
        {"UserEmCenter=lognormal:5,2", 5, 2, 0, 1e9, 0, false},  // mean and SD of the value itself
        // Half the normal lies above 5.5 pF, the top of the valid constant suction.
        {"EqSuction=normal:5.5,0.5", halfNormalMean, halfNormalSd, 3.0, 5.5, 0.5, false},
        // Whole numbers; rounding adds 1/12 to the variance.
        {"LL@1=normal:60,10", 60, std::sqrt(100 + 1 / 12.0), 1, 200, 0, true},
    };
    constexpr size_t kDraws = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vary);
        // The fixed seed makes the draws the same in each run of the test, so the statistical
        // bounds below cannot fail by chance on one day and pass on another.
        const SweepPlan plan = SampledPlan({c.vary}, kDraws, 20261215);
        double sum = 0, squares = 0, lo = 1e300, hi = -1e300;
        size_t resampled = 0;
        bool whole = true;
        std::vector<double> values(kDraws);
        for (size_t k = 0; k < kDraws; ++k) {
            // Combination fills this with one flag per field, telling whether the first draw fell
            // outside the valid values and another was taken. The plan has a single field, hence
            // the index 0.
            std::vector<bool> again;
            values[k] = plan.Combination(k, &again)[0];
            resampled += again[0];
            sum += values[k];
            lo = std::min(lo, values[k]), hi = std::max(hi, values[k]);
            whole = whole && values[k] == std::floor(values[k]);
        }
        const double mean = sum / kDraws;
        // The spread needs a second pass, because the deviations are taken from the mean of all
        // draws. The divisor is one less than the number of draws, as for a sample.
        for (double v : values) squares += (v - mean) * (v - mean);
        const double sd = std::sqrt(squares / (kDraws - 1));
        // For normal:10,20 the allowance is 5 * 20 / sqrt(100000), about 0.32, so a mean between
        // 9.68 and 10.32 passes.
        EXPECT_NEAR(mean, c.mean, 5 * c.sd / std::sqrt(double(kDraws)));
        EXPECT_NEAR(sd, c.sd, 0.03 * c.sd);
        EXPECT_GE(lo, c.lo);
        EXPECT_LE(hi, c.hi);
        EXPECT_NEAR(double(resampled) / kDraws, c.resampled, 0.01);
        // This works both ways: a whole-number field must give nothing but whole numbers, and a
        // continuous one must not have been rounded.
        EXPECT_EQ(whole, c.whole);
    }
}

TEST(SweepSamples, EachSampleHasItsOwnStreamAndGridCombinationsShareThem) {
    // Run index = combination * samples + sample. A value depends on the
    // seed, the sample and the field only: not on the order of the runs, the
    // grid value beside it, or the other fields drawn.
    const SweepPlan plan = SampledPlan({"FSuctionType=0,1", "LL@1=normal:60,10", "Per2mic@1=uniform:15,25"}, 50, 7);
    // The same field stands third in the other plans and first here. Equal draws show that its
    // stream does not hang on its place in the list.
    const SweepPlan alone = SampledPlan({"Per2mic@1=uniform:15,25"}, 50, 7);
    const SweepPlan other = SampledPlan({"FSuctionType=0,1", "LL@1=normal:60,10", "Per2mic@1=uniform:15,25"}, 50, 8);
    // A distribution counts as one value in the product, so the grid has the 2 combinations of
    // FSuctionType, and 50 samples of each make 100 runs.
    ASSERT_EQ(plan.Runs(), 100u);
    size_t differs = 0;
    // The runs are asked for backwards, from 49 down to 0, so a draw that relied on state left by
    // an earlier one would show. Testing before decrementing keeps the unsigned index from
    // wrapping below 0.
    for (size_t k = 50; k-- > 0;) {
        // Runs k and 50 + k are the same sample under the two grid values. Sharing the soil draws
        // means that a difference between the two results comes from the grid field and not from
        // chance.
        const std::vector<double> first = plan.Combination(k), second = plan.Combination(50 + k);
        EXPECT_EQ(first[0], 0);
        EXPECT_EQ(second[0], 1);
        EXPECT_EQ(first[1], second[1]);
        EXPECT_EQ(first[2], second[2]);
        EXPECT_EQ(first[2], alone.Combination(k)[0]);
        differs += other.Combination(k)[2] != first[2];
    }
    EXPECT_EQ(differs, 50u);  // another seed, other values
}

TEST(SweepSamples, DistributionsAreReadOrRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;  // nullptr: accepted
    };
    // An SD of 0 is accepted while a uniform of no width is refused. For EqSuction=normal:8,0.5
    // the top valid value 5.5 lies 5 SD below the mean, so drawing again would hardly ever find a
    // valid value.
    const Case cases[] = {
        {"LL@1=normal:45,5", nullptr},
        {"Per200@2=triangular:60,80,100", nullptr},
        {"Thornthwaite=uniform:-20,20", nullptr},
        {"Thornthwaite=normal:0,0", nullptr},  // a constant
        {"Thornthwaite=gauss:0,1", "\"gauss\" is not a distribution"},
        {"Thornthwaite=normal:0", "is not normal:MEAN,SD with numbers"},
        {"Thornthwaite=normal:0,x", "is not normal:MEAN,SD with numbers"},
        {"Thornthwaite=normal:0,-1", "the SD of \"normal:0,-1\" is negative"},
        {"UserEmEdge=lognormal:0,1", "the mean of \"lognormal:0,1\" must be greater than 0"},
        {"Thornthwaite=uniform:5,5", "LOW must be less than HIGH"},
        {"Thornthwaite=triangular:0,5,3", "needs LOW <= MODE <= HIGH"},
        {"FSuctionType=uniform:0,4", "FSuctionType takes a list of values, not a distribution"},
        {"LayerCount=uniform:1,4", "LayerCount takes a list of values"},
        {"EqSuction=normal:8,0.5", "lies almost wholly outside the valid values of EqSuction (at least 3 and at most 5.5)"},
        {"LL@1=uniform:250,300", "outside the valid values of LL (at least 1 and at most 200)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepAxis axis;
        const std::optional<std::string> error = ParseSweepAxis(c.text, axis);
        if (c.reason == nullptr) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_TRUE(axis.Dist.has_value());
            // The count of 1 lets the plan multiply its grid by the number of samples without the
            // distribution itself adding combinations.
            EXPECT_EQ(axis.Count, 1u);
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        }
    }
    // A distribution without samples, and samples times combinations over the limit.
    SweepPlan plan = SampledPlan({"Thornthwaite=normal:0,10"}, 1, 1);
    // SampledPlan expects a plan that passes the size check, so the plan is built with one sample
    // and the count is taken away afterwards.
    plan.Samples = 0;
    EXPECT_NE(CheckSweepSize(plan)->find("Thornthwaite: a distribution needs --samples N"), std::string::npos);
    plan.Samples = 1000;
    plan.Axes.emplace_back();
    ASSERT_EQ(ParseSweepAxis("EqSuction=3:4:0.001", plan.Axes.back()), std::nullopt);  // 1001 values
    // 1001 values times 1000 samples are 1,001,000 analyses. Neither number is near the limit
    // alone, so the samples must be part of the product.
    EXPECT_NE(CheckSweepSize(plan)->find("more than 1000000 analyses"), std::string::npos);
}

TEST(SweepSamples, StatisticsAndPercentilesOfType7) {
    // Type 7 places percentile p at h = (n - 1) * p / 100 and interpolates between the neighbours.
    // With 4 values and p = 90, h is 2.7, which gives 3 + 0.7 * (4 - 3) = 3.7. At p = 100 there is
    // no upper neighbour and the last value is taken.
    const std::vector<double> sorted = {1, 2, 3, 4};
    EXPECT_DOUBLE_EQ(SweepPercentile(sorted, 50), 2.5);
    EXPECT_DOUBLE_EQ(SweepPercentile(sorted, 5), 1.15);  // h = 0.15
    EXPECT_DOUBLE_EQ(SweepPercentile(sorted, 90), 3.7);
    EXPECT_DOUBLE_EQ(SweepPercentile(sorted, 100), 4);
    EXPECT_DOUBLE_EQ(SweepPercentile({7}, 95), 7);
    // The values are given unsorted on purpose, since the statistics have to order them
    // themselves. The second argument is the limit, and 3 and 4 lie above 2.5. The squared
    // deviations add up to 5, which over n - 1 = 3 gives the SD.
    const SweepStats st = ComputeSweepStats({4, 1, 3, 2}, 2.5);
    EXPECT_EQ(st.Count, 4u);
    EXPECT_DOUBLE_EQ(st.Mean, 2.5);
    EXPECT_DOUBLE_EQ(st.SD, std::sqrt(5 / 3.0));
    EXPECT_EQ(st.Min, 1);
    EXPECT_EQ(st.Max, 4);
    EXPECT_DOUBLE_EQ(st.P10, 1.3);
    EXPECT_EQ(st.Exceeding, 2u);
}

// ---- morvik-cli sweep ----

class SweepCommand : public ::testing::Test {
protected:
    // The command runs as a child process and inherits the environment, so pointing XDG_DATA_HOME
    // at the temporary folder gives it these charts in place of the user's own. The process ID in
    // the folder's name keeps test programs running side by side apart.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("morvik_cli_sweep_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "data/morvik/charts");
        // The made-up Em curves of the chart fixtures, as a user's installed tables.
        fs::copy_file(std::string(MORVIK_SOURCE_DIR) + "/tests/core/fixtures/charts/valid/em_pti2.csv",
                      dir_ / "data/morvik/charts/em_pti2.csv");
        const char* old = std::getenv("XDG_DATA_HOME");
        hadData_ = old != nullptr;
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // no longer hold it afterwards.
        if (hadData_) oldData_ = old;
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    // The environment belongs to the whole test program, so it is put back for the tests that
    // follow. A variable that was not set is removed again, which is not the same as setting it to
    // an empty text.
    void TearDown() override {
        if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        fs::remove_all(dir_);
    }

    std::unique_ptr<Project> Read(const std::string& path) {
        auto p = std::make_unique<Project>();
        MessageSink sink;
        EXPECT_FALSE(ReadProjectFile(path, SectionWhole, *p, sink).error) << path;
        return p;
    }
    // A file of the same name from an earlier call is written over. The row-for-row test uses this
    // to write edited.mvk anew for each combination.
    std::string Write(const Project& p, const std::string& name) {
        const std::string path = (dir_ / name).string();
        EXPECT_FALSE(WriteProjectFile(path, SectionWhole, p)) << path;
        return path;
    }

    fs::path dir_;
    // Tells a variable that was unset from one that was set but empty, which oldData_ alone could
    // not.
    bool hadData_ = false;
    std::string oldData_;
};

TEST_F(SweepCommand, OneFieldReproducesAnalyzeOfTheEditedProjectRowForRow) {
    // English and metric lengths, a layer field, a choice, and the
    // Thornthwaite index through the PTI 2nd edition Em charts.
    struct Case {
        const char* example;
        const char* vary;
        void (*prepare)(Project&);
    };
    const Case cases[] = {
        {"dallas-residence.mvk", "DepthEqSuction=6:9:1.5", nullptr},          // ft
        {"metric-tree.mvk", "DepthEqSuction=250:400:50", nullptr},           // cm
        {"metric-tree.mvk", "Thickness@2=100,120.5,150", nullptr},           // cm, layer field
        {"dallas-residence.mvk", "LL@2=45:75:15", nullptr},
        {"measured-barrier.mvk", "BHorLength=0,1.5,3", nullptr},            // ft
        {"dallas-residence.mvk", "FSuctionType=0,1,4", nullptr},
        {"dallas-residence.mvk", "Thornthwaite=-40:40:20",
         [](Project& p) { p.EmOption = EmPTI2nd; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.vary);
        auto base = Read(kExamples + "/" + c.example);
        if (c.prepare) c.prepare(*base);
        // The project is written out even when nothing was changed, so the sweep and the edited
        // copies start from the same file and any rounding in writing it is common to both.
        const std::string basePath = Write(*base, "base.mvk");
        SweepPlan plan;
        plan.Axes.emplace_back();
        ASSERT_EQ(ParseSweepAxis(c.vary, plan.Axes[0]), std::nullopt);

        // The path is quoted for the shell because a folder may hold spaces. The field texts of
        // this table hold no character that the shell treats specially.
        const CliRun sweep = RunCli("sweep '" + basePath + "' --vary " + c.vary);
        ASSERT_EQ(sweep.exitCode, 0) << sweep.out;
        const std::vector<std::string> rows = Lines(sweep.out);
        ASSERT_EQ(rows.size(), plan.Runs() + 1) << sweep.out;
        EXPECT_EQ(rows[0], "file," + plan.Axes[0].Label + ",movement,Ym_cm,Ym_in,EmUsed,EmUnit,status");
        int completed = 0;
        for (size_t k = 0; k < plan.Runs(); ++k) {
            // The project is read afresh for each combination, so nothing set for the one before
            // can linger in it.
            auto edited = Read(basePath);
            ApplySweepCombination(plan, plan.Combination(k), *edited);
            const std::string path = Write(*edited, "edited.mvk");
            const CliRun analyze = RunCli("analyze --csv '" + path + "'");
            // Row 0 is the header and row 1 the result. With at(), an analyze that printed no
            // result throws and fails the test instead of reading past the end.
            const std::vector<std::string> a = SplitCsv(Lines(analyze.out).at(1));
            std::vector<std::string> s = SplitCsv(rows[k + 1]);
            ASSERT_FALSE(s.empty());
            EXPECT_EQ(s[0], basePath);  // the file, first
            // Without the file name the sweep's cells are the value at 0, the movement at 1, Ym in
            // cm and in at 2 and 3, Em used and its unit at 4 and 5, and the status at 6. From 1
            // to 5 they then stand at the same places as analyze's.
            s.erase(s.begin());
            ASSERT_GE(a.size(), 6u);  // analyze adds Em used in ft and cm after these
            ASSERT_EQ(s.size(), 7u) << rows[k + 1];
            if (analyze.exitCode == 0) {
                ++completed;
                // movement, Ym in cm and in, Em used and its unit
                EXPECT_EQ(std::vector<std::string>(s.begin() + 1, s.end() - 1),
                          std::vector<std::string>(a.begin() + 1, a.begin() + 6));
                EXPECT_EQ(s[6].substr(0, 2), "ok");  // with any failure the run caught
            } else {
                EXPECT_EQ(s[1], "");
                // rfind with position 0 looks at the start of the text alone, so this asks whether
                // the status begins with the prefix. The sweep leaves the movement empty on a
                // failure, while analyze writes the kind of failure there, which chooses the
                // prefix.
                EXPECT_EQ(s[6].rfind(a[1] == "Input Error" ? "Input Error! rule " : "Stopped: ", 0), 0u) << s[6];
            }
            EXPECT_EQ(s[6], a.back());  // analyze's status column says the same
        }
        EXPECT_GE(completed, 2);  // the sweep shows a response, not only failures
    }
}

TEST_F(SweepCommand, AFailingCombinationShowsItsRuleAndTheOthersRun) {
    // Depth to constant suction 0 fails its input rule; 30 ft lies below the soil.
    const CliRun run =
        RunCli("sweep '" + kExamples + "/dallas-residence.mvk' --vary DepthEqSuction=0,7,30,8");
    // Two of the four depths fail and the exit code is still 0, because at least one combination
    // gave a result.
    ASSERT_EQ(run.exitCode, 0);
    std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    const std::string file = kExamples + "/dallas-residence.mvk,";
    for (std::string& row : rows) {
        // The header is recognised by its address and left alone. The other rows lose the file
        // name once it has been checked, so the texts below can begin with the depth.
        if (&row == &rows[0]) continue;
        EXPECT_EQ(row.rfind(file, 0), 0u) << row;
        row.erase(0, file.size());
    }
    // The five empty cells between the depth and the status are the movement, both Ym values, Em
    // used and its unit.
    EXPECT_EQ(rows[1].rfind("0,,,,,,Input Error! rule 17: Depth to constant suction must be : 1. Greater than 0 2. ", 0), 0u) << rows[1];
    EXPECT_NE(rows[2].find(",ok"), std::string::npos) << rows[2];
    EXPECT_EQ(rows[3].rfind("30,,,,,,", 0), 0u) << rows[3];
    EXPECT_NE(rows[3].find("Input Error! rule "), std::string::npos) << rows[3];
    // The rows keep the order of the list and are not sorted by value, so 8 comes after 30.
    EXPECT_NE(rows[4].find(",ok"), std::string::npos) << rows[4];

    // Every combination failing is exit code 1.
    EXPECT_EQ(RunCli("sweep '" + kExamples + "/dallas-residence.mvk' --vary DepthEqSuction=0").exitCode, 1);
}

TEST_F(SweepCommand, OutputIsTheSameOnOneThreadAndOnFour) {
    // Nine depths, four liquid limits and two suctions make 72 combinations, enough for several
    // threads to finish out of order. The outputs are compared as whole texts, so the rows must
    // still come out in the order of the plan.
    const std::string args = "sweep '" + kExamples +
                             "/metric-tree.mvk' --vary DepthEqSuction=0:400:50 --vary LL@1=40:70:10 "
                             "--vary FDWSuction=2.5,2.9";
    for (const char* form : {"--csv", "--json"}) {
        SCOPED_TRACE(form);
        const CliRun one = RunCli(args + " --jobs 1 " + form);
        const CliRun four = RunCli(args + " --jobs=4 " + form);
        const CliRun many = RunCli(args + " --jobs 1000 " + form);  // cut to one per core
        ASSERT_EQ(one.exitCode, 0);
        EXPECT_EQ(four.exitCode, 0);
        EXPECT_EQ(one.out, four.out);
        EXPECT_EQ(many.exitCode, 0);
        EXPECT_EQ(one.out, many.out);
        if (std::string(form) == "--json") {
            const nlohmann::json doc = nlohmann::json::parse(one.out);
            EXPECT_EQ(doc["command"], "sweep");
            // nlohmann reads a list of pairs that begin with a text as an object, and the plain
            // list of texts below as an array. EmUsed is in cm because this project is metric,
            // whereas the two Ym units are fixed by their names.
            EXPECT_EQ(doc["units"], nlohmann::json({{"Ym_cm", "cm"}, {"Ym_in", "in"}, {"EmUsed", "cm"},
                                                    {"DepthEqSuction", "cm"}, {"LL@1", "%"}, {"FDWSuction", "pF"}}));
            EXPECT_EQ(doc["fields"], nlohmann::json({"DepthEqSuction", "LL@1", "FDWSuction"}));
            ASSERT_EQ(doc["rows"].size(), 9u * 4 * 2);
            const nlohmann::json& first = doc["rows"][0];  // depth 0: rule 17
            EXPECT_EQ(first["DepthEqSuction"], 0.0);
            EXPECT_EQ(first["failure"]["kind"], "input");
            EXPECT_EQ(first["failure"]["rule"], 17);
            // The row index follows the plan with the last field fastest: depth number 6 is 300,
            // each depth takes 4 * 2 rows, and the + 1 moves to the second suction, 2.9, with LL
            // still at its first value, 40.
            const nlohmann::json& ok = doc["rows"][6 * 4 * 2 + 1];
            EXPECT_EQ(ok["DepthEqSuction"], 300.0);
            EXPECT_EQ(ok["LL@1"], 40.0);
            EXPECT_EQ(ok["FDWSuction"], 2.9);
            EXPECT_EQ(ok["status"], "ok");
            EXPECT_DOUBLE_EQ(ok["Ym_in"].get<double>(), ok["Ym_cm"].get<double>() / 2.54);
        }
    }
}

TEST_F(SweepCommand, UsageErrorsExitTwoBeforeAnythingRuns) {
    const std::string file = "'" + kExamples + "/dallas-residence.mvk'";
    // The list covers missing arguments, unknown or computed fields, faulty ranges, option values,
    // standard input named twice, a file that does not exist, and pictures of an unsupported kind
    // or with two fields of several values. An empty standard output shows that no row was printed
    // before the refusal.
    const std::string cases[] = {
        "sweep",
        "sweep " + file,
        "sweep --vary Thornthwaite=0",
        "sweep " + file + " --vary",
        "sweep " + file + " --vary Nonesuch=1",
        "sweep " + file + " --vary Ym=1",
        "sweep " + file + " --vary Thornthwaite=1:2",
        "sweep " + file + " --vary LL@9=50",  // the example has 4 layers
        "sweep " + file + " --vary Thornthwaite=1 --vary Thornthwaite=2",
        "sweep " + file + " --vary EqSuction=0:100:1 --vary IDDSuction=0:100:1 --vary FDWSuction=0:100:1",
        "sweep " + file + " --vary Thornthwaite=0 --jobs 0",
        "sweep " + file + " --vary Thornthwaite=0 --jobs x",
        "sweep " + file + " --vary Thornthwaite=0 --csv --json",
        "sweep " + file + " --vary Thornthwaite=0 --frobnicate",
        "sweep " + file + " - - --vary Thornthwaite=0",
        "sweep '" + (dir_ / "missing.mvk").string() + "' --vary Thornthwaite=0",
        "sweep " + file + " --vary Thornthwaite=0,1 --plot '" + (dir_ / "p.gif").string() + "'",
        "sweep " + file + " --vary Thornthwaite=0,1 --vary LL@1=50,60 --plot '" + (dir_ / "p.svg").string() + "'",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir_ / "p.svg"));

    // Lists too large or repeated are refused from their sizes, at once:
    // 23 fields of 999,999 values, and one field named 60 times.
    std::string wide = "sweep " + file, repeated = "sweep " + file;
    size_t fields = 0;
    // The loop skips layer fields, which would need a layer number, and the comma operator counts
    // a field in the same statement that adds it.
    for (const SweepField& f : SweepFields())
        if (!f.Layer && fields < 23) wide += " --vary " + std::string(f.Name) + "=0:999998:1", ++fields;
    for (int k = 0; k < 60; ++k) repeated += " --vary Thornthwaite=0:999998:1";
    const CliRun tooMany = RunCli(wide);
    EXPECT_EQ(tooMany.exitCode, 2);
    // Multiplied out, the 23 counts would be about 10^138, far beyond a 64-bit integer, so the
    // product has to be stopped at the limit and not computed first and compared later.
    EXPECT_NE(tooMany.err.find("more than 1000000 combinations"), std::string::npos) << tooMany.err;
    const CliRun twice = RunCli(repeated);
    // Here the 60 lists would break the limit as well, and again the repeated field is what must
    // be reported.
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_NE(twice.err.find("Thornthwaite is varied twice"), std::string::npos) << twice.err;
    const CliRun help = RunCli("sweep --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Thornthwaite"), std::string::npos);
    EXPECT_NE(help.out.find("FROM:TO:STEP"), std::string::npos);
    EXPECT_NE(help.out.find("more than the cores"), std::string::npos);
}

TEST_F(SweepCommand, PlotIsWrittenAsTheExtensionSays) {
    // Final dry envelope over an initial wet one: shrink; 3.5 pF fails its rule.
    // The drawing itself is checked on the recording page; here each kind of
    // file is written whole, with the texts an SVG keeps readable.
    struct Case {
        const char* name;
        std::string magic;
    };
    // These are the first bytes of each format, compared with the start of the file. The
    // upper-case .PNG shows that the extension is matched whatever its case. The hex escape ends
    // at the P, which is not a hex digit.
    const Case cases[] = {{"shrink.svg", "<?xml"}, {"shrink.PNG", "\x89PNG"}, {"shrink.pdf", "%PDF-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = (dir_ / c.name).string();
        const CliRun run = RunCli("sweep '" + kExamples +
                                  "/dallas-residence.mvk' --vary ISuctionType=1 --vary FSuctionType=0 "
                                  "--vary FDDSuction=3.5,4,4.5,5 --plot '" + out + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos);
        std::ifstream in(out, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
        if (c.magic == "<?xml") {
            EXPECT_NE(bytes.find("Residence at 4127 Belmont Avenue"), std::string::npos);
            // The fields with a single value go into the caption, and the one with four values
            // becomes the axis with its unit.
            EXPECT_NE(bytes.find("(ISuctionType = 1, FSuctionType = 0)"), std::string::npos);
            EXPECT_NE(bytes.find(">FDDSuction (pF)<"), std::string::npos);
        }
    }

    // A picture that cannot be written: exit 2 and nothing left behind.
    const fs::path missing = dir_ / "no-such-folder" / "p.png";
    const CliRun run = RunCli("sweep '" + kExamples + "/dallas-residence.mvk' --vary FDWSuction=2.5,3 --plot '" +
                              missing.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot write: Path not found"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");  // refused before the sweep ran
    // The missing folder is not made on the way to the error either.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

// The picture takes the place of nothing the user owns (the project read, a
// file that exists without --force, a pipe, a read-only file), and a write
// that fails halfway leaves no picture: exit code 2 in every case.
TEST_F(SweepCommand, ThePictureReplacesNothingItMustNot) {
    // The project's bytes are copied unchanged, so the copy is a readable project although its
    // name ends like a picture's.
    const std::string project = [] {
        std::ifstream in(kExamples + "/dallas-residence.mvk", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before any command reads it.
    std::ofstream(dir_ / "proj.svg", std::ios::binary) << project;  // a project under a picture's name
    std::ofstream(dir_ / "old.png") << "old";
    std::ofstream(dir_ / "readonly.svg") << "old";
    fs::permissions(dir_ / "readonly.svg", fs::perms(0444));
    // Opening a pipe for writing waits until someone reads from it, and nobody does here. The
    // command has to see what kind of file this is before it opens it, or the test would hang.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.svg").c_str(), 0644), 0);
    const std::string sweep = "sweep '" + kExamples + "/dallas-residence.mvk' --vary FDWSuction=2.5,3 ";
    auto q = [this](const char* name) { return "'" + (dir_ / name).string() + "'"; };
    struct Case {
        std::string args;
        const char* says;
    };
    // --force lifts the refusal for an ordinary existing file, but not for the project being read,
    // the pipe or the read-only file. The two cases in parentheses limit the size of a written
    // file to two blocks, so the picture outgrows it partway through.
    const Case cases[] = {
        {"sweep " + q("proj.svg") + " --vary FDWSuction=2.5,3 --force --plot " + q("proj.svg"),
         "a file this command reads"},
        {sweep + "--plot " + q("old.png"), "already exists; use --force"},
        {sweep + "--force --plot " + q("pipe.svg"), "is not a regular file"},
        {sweep + "--force --plot " + q("readonly.svg"), "is read-only"},
        {"(ulimit -f 2; exec '" + std::string(MORVIK_BIN_DIR) + "/morvik-cli' " + sweep + "--force --plot " +
             q("old.png") + ")",
         "cannot write: Disk full"},
        {"(ulimit -f 2; exec '" + std::string(MORVIK_BIN_DIR) + "/morvik-cli' " + sweep + "--plot " + q("new.svg") + ")",
         "cannot write: Disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A case that starts with a parenthesis is a whole shell command naming the program
        // itself, because the size limit must be set in the shell that then becomes the program.
        // The others are plain arguments for RunCli.
        const bool shell = c.args[0] == '(';
        const std::string err = (dir_ / "err").string();
        const int status = shell ? std::system((c.args + " >/dev/null 2>'" + err + "'").c_str()) : -1;
        const CliRun run = shell ? CliRun{} : RunCli(c.args);
        // A program ended by a signal has no exit code and gives -1 here, so being killed at the
        // size limit does not pass for a refusal with code 2.
        const int code = shell ? (WIFEXITED(status) ? WEXITSTATUS(status) : -1) : run.exitCode;
        std::string text = run.err;
        if (shell) {
            std::ifstream in(err);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // The capture file lies in the folder listed below and would otherwise appear there as
            // something left behind.
            fs::remove(err);
        }
        EXPECT_EQ(code, 2);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before the comparison.
    // The exact list also catches a new.svg or a temporary file that a failed write did not clean
    // up.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "old.png", "pipe.svg", "proj.svg", "readonly.svg"}));
    std::ifstream old(dir_ / "old.png");
    // One of the failed writes was forced onto this file. Its old content must survive, which
    // means that it may not be emptied before the new picture is complete.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), "old");
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.svg"));
}

// Percentile p (type 7) of values, as the summary should have it.
double Type7(std::vector<double> values, double p) {
    // The values are passed by copy, so sorting leaves the caller's order alone. At least one
    // value is needed, since the rank below is counted from the size less one.
    std::sort(values.begin(), values.end());
    const double h = (values.size() - 1) * p / 100;
    const size_t i = static_cast<size_t>(h);
    // The whole part of h picks the value and the rest is the share of the way to the next one.
    // When no next one exists, as at p = 100, the largest value is the answer.
    return i + 1 < values.size() ? values[i] + (h - i) * (values[i + 1] - values[i]) : values.back();
}

TEST_F(SweepCommand, SamplesAreTheSameForAnyJobsAndTheSummaryMatchesTheRows) {
    // A grid of two final envelopes, each with 300 samples of three soil
    // inputs; PL above LL now and then fails its rule.
    const std::string args = "sweep '" + kExamples +
                             "/dallas-residence.mvk' --samples 300 --seed 42 --vary FDWSuction=2.7,3.1 "
                             "--vary LL@2=normal:60,12 --vary PL@2=uniform:20,40 --vary Per2mic@2=triangular:30,45,70 "
                             "--limit 2in";
    const CliRun one = RunCli(args + " --jobs 1 --json --summary");
    const CliRun two = RunCli(args + " --jobs 2 --json --summary");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, two.out);
    const CliRun csv1 = RunCli(args + " --jobs 1");
    const CliRun csv2 = RunCli(args + " --jobs 2");
    EXPECT_EQ(csv1.out, csv2.out);
    EXPECT_EQ(csv1.err, csv2.err);  // the summary, on standard error without --summary
    EXPECT_NE(csv1.err.find("Samples: 300 (seed 42) at FDWSuction = 2.7"), std::string::npos) << csv1.err;
    EXPECT_NE(RunCli(args + " --seed 43").out, csv1.out);
    const std::vector<std::string> lines = Lines(csv1.out);
    ASSERT_EQ(lines.size(), 601u);
    EXPECT_EQ(lines[0], "file,sample,FDWSuction,LL@2,PL@2,Per2mic@2,movement,Ym_cm,Ym_in,EmUsed,EmUnit,status");
    const std::string file = kExamples + "/dallas-residence.mvk,";
    EXPECT_EQ(lines[1].rfind(file + "1,2.7,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[301].rfind(file + "1,3.1,", 0), 0u) << lines[301];

    const nlohmann::json doc = nlohmann::json::parse(one.out);
    EXPECT_EQ(doc["samples"], 300);
    EXPECT_EQ(doc["seed"], 42);
    ASSERT_EQ(doc["rows"].size(), 600u);
    ASSERT_EQ(doc["summary"].size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        std::vector<double> swell, shrink;
        size_t inputFailed = 0, exceeding = 0;
        for (size_t k = 0; k < 300; ++k) {
            const nlohmann::json& row = doc["rows"][g * 300 + k];
            EXPECT_EQ(row["sample"], k + 1);
            const double ll = row["LL@2"], pl = row["PL@2"];
            // LL and PL are whole-number fields, so their draws arrive rounded even from a uniform
            // distribution.
            EXPECT_EQ(ll, std::floor(ll));
            EXPECT_EQ(pl, std::floor(pl));
            if (row.contains("failure")) {
                // Any failure is counted as an input failure here. The check below that none was
                // stopped is what makes this count comparable with the summary's.
                ++inputFailed;
                continue;
            }
            // Swell and shrink are summarised by size, so the sign is dropped and IsSwell decides
            // which group the value joins.
            const double ym = std::fabs(row["Ym_cm"].get<double>());
            (row["IsSwell"] == 1 ? swell : shrink).push_back(ym);
            // The limit of 2in is 5.08 cm in the unit of the rows. Just the swelling samples count
            // towards it, however large a shrinkage is.
            exceeding += row["IsSwell"] == 1 && ym > 2 * 2.54;
        }
        const nlohmann::json& sum = doc["summary"][g];
        EXPECT_EQ(sum["FDWSuction"], g == 0 ? 2.7 : 3.1);
        EXPECT_EQ(sum["inputFailed"], inputFailed);
        // This makes sure that the draws did produce failures, as otherwise the count above would
        // be compared at zero and prove little.
        EXPECT_GT(inputFailed, 0u);  // PL >= LL now and then
        EXPECT_EQ(sum["stopped"], 0);
        ASSERT_GT(swell.size(), 100u);
        const nlohmann::json& s = sum["swell"];
        EXPECT_EQ(s["count"], swell.size());
        EXPECT_EQ(sum["shrink"]["count"], shrink.size());
        const std::pair<const char*, double> percentiles[] = {
            {"p5_cm", 5}, {"p10_cm", 10}, {"p50_cm", 50}, {"p90_cm", 90}, {"p95_cm", 95}, {"min_cm", 0}, {"max_cm", 100}};
        // The smallest and largest values are percentiles 0 and 100, so one formula checks all
        // seven numbers.
        for (const auto& [name, p] : percentiles) EXPECT_DOUBLE_EQ(s[name].get<double>(), Type7(swell, p)) << name;
        double mean = 0;
        for (double v : swell) mean += v / swell.size();
        // The mean here is summed from values already divided by their number, which may round
        // differently from the program's own sum, hence a relative tolerance in place of
        // EXPECT_DOUBLE_EQ.
        EXPECT_NEAR(s["mean_cm"].get<double>(), mean, 1e-12 * mean);
        EXPECT_EQ(s["exceeding"], exceeding);
        // The probability is taken over the samples that gave a movement, swell and shrink
        // together. Failed samples are in neither group and so do not lower it.
        EXPECT_DOUBLE_EQ(s["probabilityExceeding"].get<double>(), double(exceeding) / (swell.size() + shrink.size()));
    }
}

TEST_F(SweepCommand, SamplesThatAllFailExitOneWithTheirReason) {
    // The Dallas soil is far shallower than 100 ft: rule 17 for every sample.
    const CliRun run = RunCli("sweep '" + kExamples +
                              "/dallas-residence.mvk' --samples 20 --vary DepthEqSuction=uniform:100,200");
    EXPECT_EQ(run.exitCode, 1);
    // The rows are printed even though the command fails: 20 samples and the header.
    EXPECT_EQ(Lines(run.out).size(), 21u);
    EXPECT_NE(run.err.find("every sample failed; the most frequent reason (20 of 20): Input Error! rule 17: "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("failed: 20 (input rule 20, stopped 0)"), std::string::npos) << run.err;
}

TEST_F(SweepCommand, SampleUsageErrorsExitTwo) {
    const std::string file = "'" + kExamples + "/dallas-residence.mvk'";
    // The cases pair each option with what it needs: a distribution with samples, the options for
    // samples with --samples, a limit in a unit it accepts, and a plot with a single grid
    // combination. In the last case two suctions would mean two distributions in one picture.
    const std::pair<std::string, const char*> cases[] = {
        {"--vary LL@2=normal:60,5", "a distribution needs --samples N"},
        {"--samples 10 --vary FSuctionType=uniform:0,4", "takes a list of values"},
        {"--samples 10 --vary EqSuction=normal:9,0.1", "lies almost wholly outside"},
        {"--samples 0 --vary LL@2=normal:60,5", "--samples needs a whole number"},
        {"--samples 10 --seed -1 --vary LL@2=normal:60,5", "--seed needs a whole number"},
        {"--summary --vary LL@2=60", "--seed, --summary and --limit go with --samples N"},
        {"--seed 3 --vary LL@2=60", "--seed, --summary and --limit go with --samples N"},
        {"--samples 10 --limit 2ft --vary LL@2=normal:60,5", "--limit needs a Ym"},
        {"--samples 10 --vary LL@2=normal:60,5 --vary FDWSuction=2.7,3.1 --plot '" + (dir_ / "p.svg").string() + "'",
         "--plot draws the samples of one combination"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(args);
        const CliRun run = RunCli("sweep " + file + " " + args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    }
}

TEST_F(SweepCommand, SamplesPlotIsWritten) {
    const std::string out = (dir_ / "mc.svg").string();
    const CliRun run = RunCli("sweep '" + kExamples +
                              "/dallas-residence.mvk' --samples 200 --vary LL@2=normal:60,10 --vary FDWSuction=2.9 "
                              "--limit 2in --plot '" + out + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 5), "<?xml");
    EXPECT_NE(bytes.find("Distribution of the vertical movement"), std::string::npos);
    // No seed is given on the command line, so the caption shows the default of 1. FDWSuction has
    // one value, which leaves a single combination to draw and lets the plot be accepted.
    EXPECT_NE(bytes.find("(LL@2 = normal:60,10, FDWSuction = 2.9, 200 samples, seed 1)"), std::string::npos);
    EXPECT_NE(bytes.find("limit 2.00 in"), std::string::npos);
}


// Several files sweep one after the other under one CSV header, each row
// led by its file; a file that cannot be read is named on stderr and the
// others still run.
TEST_F(SweepCommand, SeveralFilesShareOneHeaderAndEachRowNamesItsFile) {
    const std::string dallas = kExamples + "/dallas-residence.mvk", metric = kExamples + "/metric-tree.mvk";
    const std::string missing = (dir_ / "missing.mvk").string();
    // The missing file stands between two good ones, so the rows of the last show that the sweep
    // went on after it. The lone - stands for standard input, which the shell feeds from the
    // metric example.
    const CliRun run = RunCli("sweep --vary FDWSuction=2.7,3.1 '" + dallas + "' '" + missing + "' - <'" + metric + "'");
    EXPECT_EQ(run.exitCode, 2);
    // The whole error text is compared, so the two files that were read must not have added
    // anything to it.
    EXPECT_EQ(run.err, "morvik-cli: " + missing + ": File not found (error 53)\n");
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_EQ(rows[0], "file,FDWSuction,movement,Ym_cm,Ym_in,EmUsed,EmUnit,status");
    // The first entry belongs to the header and is not used. Rows from standard input are led by -
    // because the command has no path to name.
    const char* const lead[] = {"", "dallas-residence.mvk,2.7,", "dallas-residence.mvk,3.1,", "-,2.7,", "-,3.1,"};
    for (size_t k = 1; k < rows.size(); ++k) {
        const std::string want = (k <= 2 ? kExamples + "/" : std::string()) + lead[k];
        EXPECT_EQ(rows[k].rfind(want, 0), 0u) << rows[k];
        // The unit of Em follows each project, feet for the first and cm for the second, although
        // both share one header.
        EXPECT_NE(rows[k].find(k <= 2 ? ",ft," : ",cm,"), std::string::npos) << rows[k];
    }
    // The same rows as the files swept one by one.
    const CliRun alone = RunCli("sweep --vary FDWSuction=2.7,3.1 '" + dallas + "'");
    EXPECT_EQ(Lines(alone.out)[1], rows[1]);
    EXPECT_EQ(Lines(alone.out)[2], rows[2]);
    // Several files in JSON: one document, the files' documents in its "files".
    const CliRun json = RunCli("sweep --json --vary FDWSuction=2.7 '" + dallas + "' '" + metric + "'");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json docs = nlohmann::json::parse(json.out);
    EXPECT_EQ(docs["command"], "sweep");
    ASSERT_TRUE(docs["files"].is_array());
    ASSERT_EQ(docs["files"].size(), 2u);
    // The documents stand in the order of the command line, and each carries its own file name, by
    // which a reader can tell them apart.
    EXPECT_EQ(docs["files"][0]["file"], dallas);
    EXPECT_EQ(docs["files"][1]["file"], metric);
}

}  // namespace
}  // namespace morvik
