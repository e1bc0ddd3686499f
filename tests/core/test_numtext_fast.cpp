// The fast number forms against the forms they replace (pattern read for
// every field, digits through snprintf; kept in numtext_reference.h): the
// same text for millions of values from a fixed seed, for every pattern the
// program uses and the pattern kinds the forms allow.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/numtext.h"
#include "numtext_reference.h"

namespace morvik {
namespace {

// Values a table meets: plain magnitudes over many decades, decimal halves
// of every place the patterns round at (and their neighbours one unit in the
// last place away), integers, tiny and huge values, signed zeros, specials.
class ValueSource {
public:
    explicit ValueSource(uint64_t seed) : rng_(seed) {}

    double Next() {
        const int kind = static_cast<int>(rng_() % 8);
        const double sign = rng_() % 2 ? -1.0 : 1.0;
        switch (kind) {
        case 0: return sign * std::pow(10.0, Uniform(-9, 9));
        case 1: return sign * Uniform(0, 10);
        case 2: {  // a decimal half at 0..6 decimals, maybe nudged by an ulp
            const int d = static_cast<int>(rng_() % 7);
            const double units = std::floor(Uniform(0, 1e6));
            double v = (units + 0.5) / std::pow(10.0, d);
            const int nudge = static_cast<int>(rng_() % 3) - 1;
            if (nudge != 0) v = std::nextafter(v, nudge > 0 ? INFINITY : 0.0);
            return sign * v;
        }
        case 3: return sign * std::floor(Uniform(0, 1e7));
        case 4: return sign * std::pow(10.0, Uniform(9, 25));  // beyond 2^52 once scaled
        case 5: return std::bit_cast<double>(rng_());           // any bit pattern
        case 6: {
            const double specials[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, 0.5, 0.05, 0.005,
                                       0.0005, 9.9995, 999.95, 2.675, 1.005, 4503599627370495.5,
                                       std::numeric_limits<double>::denorm_min(),
                                       std::numeric_limits<double>::max()};
            return specials[rng_() % std::size(specials)];
        }
        default: return sign * Uniform(0, 1) * std::pow(10.0, static_cast<int>(rng_() % 6));
        }
    }

private:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    std::mt19937_64 rng_;
};

TEST(NumTextFast, DisplayPatternsGiveTheTextOfTheSnprintfForms)
{
    // Every pattern the program uses, then the other kinds of pattern.
    const std::vector<std::string> patterns = {
        "###0", "##0", "##0.0", "##0.00", "##0.000", "##0.0000", "##0.00000", "#.0", "#.00",
        "#0.0", "#0.00", "#0.000", "0", "0.0", "0.0#", "0.00", "#,##0.0", "#,##0",
        "###,##0.0", "###,##0", "#,##0.00", "#,##0.000", "#,##0.000000", "0.000",
        "0.0 %", "$#,##0.00", "#.##", "0.000000000000", "0.0000000000000000000000000",
        "none"};
    ValueSource values(20261215);
    constexpr int kPerPattern = 100000;  // 3 million values in all
    std::string line;
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(pattern);
        const NumberPattern parsed = ReadNumberPattern(pattern);
        int failures = 0;
        for (int i = 0; i < kPerPattern && failures < 5; ++i) {
            const double v = values.Next();
            const std::string want = reference::FormatNumber(v, pattern);
            const std::string got = FormatNumber(v, pattern);
            line.clear();
            AppendNumberField(line, v, parsed, 12);
            const std::string field = FormatText(want, "@@@@@@@@@@@@");
            if (got != want || line != field) {
                ++failures;
                ADD_FAILURE() << "value " << std::hexfloat << v << std::defaultfloat << " (" << v
                              << "): \"" << got << "\" / field \"" << line << "\", was \"" << want << "\"";
            }
        }
    }
}

TEST(NumTextFast, GeneralFormIsThePrintfForm)
{
    ValueSource values(15122026);
    int failures = 0;
    for (int i = 0; i < 1000000 && failures < 5; ++i) {
        const double v = values.Next();
        const std::string want = reference::GeneralForm(v);
        const std::string got = GeneralForm(v);
        if (got != want) {
            ++failures;
            ADD_FAILURE() << std::hexfloat << v << ": \"" << got << "\", was \"" << want << "\"";
        }
    }
}

}  // namespace
}  // namespace morvik
