/*
 * Checks number, text and date formatting against tables of inputs with the exact result wanted.
 * Rounding, pattern output and permissive reading are tested apart; then the file forms are
 * written and read back through ReadNumber to show that the two directions agree. Loops name the
 * current row with SCOPED_TRACE, so a failure says which input caused it.
 */
#include "model/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace morvik;

namespace {

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The value counts as stored, so
// 2.5000001 is past the tie and gives 3. Results beyond long long stop at its limits, and NaN
// gives 0.
TEST(NumText, RoundToIntegerHalvesToEven)
{
    struct Case { double v; long long expected; };
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
        {2.4999999, 2}, {2.5000001, 3}, {-0.4, 0}, {7, 7},
        // The double is taken exactly: 10.05 / 0.1 is 100.49999999999999.
        {10.05 / 0.1, 100},
        {1e300, std::numeric_limits<long long>::max()},
        {-1e300, std::numeric_limits<long long>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(RoundToInteger(c.v), c.expected);
    }
}

TEST(NumText, RoundHalfEvenJudgesTheDecimalValue)
{
    struct Case { double v; int decimals; double expected; };
    const Case cases[] = {
        {2.675, 2, 2.68},  // stored as 2.67499999..., a half as typed
        {2.665, 2, 2.66},
        {1.005, 2, 1.0},
        {0.25, 1, 0.2},
        {0.35, 1, 0.4},
        {-0.25, 1, -0.2},
        {-0.35, 1, -0.4},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {7.62 / 30.48, 1, 0.2},     // a half reached by arithmetic
        {30 / 30.48, 1, 1.0},       // 0.984...
        {150 / 30.48, 1, 4.9},      // 4.921...
        {1234.5005, 0, 1235},
        {0.123456, 4, 0.1235},
        {0.12345, 4, 0.1234},
        {1e20, 2, 1e20},            // no fraction left to round
        {5, -1, 5},                 // negative decimals count as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " to " << c.decimals);
        EXPECT_EQ(RoundHalfEven(c.v, c.decimals), c.expected);
    }
}

// Pattern output rounds ties away from zero, unlike RoundHalfEven: 12.25 becomes 12.3. A # place
// prints no padding zero, so 0.7 with #.0 gives .7, and a value rounded to zero loses its minus
// sign.
TEST(NumText, FormatNumberPatterns)
{
    struct Case { double v; const char* pattern; const char* expected; };
    const Case cases[] = {
        {1234.56, "#,##0.0", "1,234.6"},
        {1234567.891, "#,##0.0", "1,234,567.9"},
        {12.34, "#,##0.0", "12.3"},
        {0.04, "#,##0.0", "0.0"},
        {-1234.56, "#,##0.0", "-1,234.6"},
        {0.7, "#.0", ".7"},
        {0, "#.0", ".0"},
        {12.25, "#.0", "12.3"},          // halves away from zero
        {-12.25, "#.0", "-12.3"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.4, "0", "0"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {3, "0.00", "3.00"},
        {1.2345, "##0.000", "1.235"},
        {123.4567, "##0.000", "123.457"},
        {0.0005, "##0.000", "0.001"},
        {12.3456, "0.0000", "12.3456"},
        {0.00004, "0.0000", "0.0000"},
        {-0.00004, "0.0000", "0.0000"},  // no "-0.0000"
        {999.96, "0.0", "1000.0"},
        {0.05, "0.0", "0.1"},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {45.2, "0.0 %", "45.2 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " with " << c.pattern);
        EXPECT_EQ(FormatNumber(c.v, c.pattern), c.expected);
    }
}

// Padding counts characters, not bytes, and longer text is kept whole: five characters in a field
// of four come back uncut.
TEST(NumText, FormatTextRightAligns)
{
    struct Case { const char* text; const char* pattern; const char* expected; };
    const Case cases[] = {
        {"12", "@@@@", "  12"},
        {"", "@@@@", "    "},
        {"1234", "@@@@", "1234"},
        {"12345", "@@@@", "12345"},
        {"\xC3\xA9", "@@@", "  \xC3\xA9"},  // one character, two bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatText(c.text, c.pattern), c.expected);
    }
}

// The longest numeric start counts and the rest is ignored: 1e reads as 1 because the exponent has
// no digits, and D works as an exponent letter, so 2D2 is 200. Text without a number gives 0.
TEST(NumText, ReadNumberIsPermissive)
{
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        {"12a", 12}, {"1.2.3", 1.2}, {"", 0}, {"  -3.5e2x", -350}, {"1e", 1},
        {".", 0}, {"-", 0}, {"&", 0}, {"&H10", 0}, {"abc", 0}, {"e5", 0},
        {" .33 ", 0.33}, {"-.5 ", -0.5}, {" 1E-05 ", 1e-5}, {"-101 ", -101},
        {"+7", 7}, {"1e+3", 1000}, {"1E-", 1}, {"5.", 5}, {"\t4.5", 4.5},
        {"1.5E+20", 1.5e20}, {"2D2", 200}, {"1e-400", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadNumber(c.text), c.expected);
    }
    EXPECT_TRUE(std::isinf(ReadNumber("1e400")));
}

// ReadNumber returns 0 both for abc and for 0; the optional keeps the two apart.
TEST(NumText, ReadLeadingNumberTellsNoNumberFromZero)
{
    for (const char* text : {"", "   ", "abc", ".", "-", "+", "&H10", "e5", "-.e"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadLeadingNumber(text).has_value());
    }
    struct Case { const char* text; double expected; };
    for (const Case& c : {Case{"0", 0}, Case{" 0 ", 0}, Case{"12 ", 12}, Case{"-.0", 0}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(ReadLeadingNumber(c.text).has_value());
        EXPECT_EQ(*ReadLeadingNumber(c.text), c.expected);
    }
}

// Fifteen significant digits are kept, so 0.1 + 0.2 prints as 0.3, and 1e15 switches to exponent
// form where 999999999999999 does not. The file form drops the zero before the point, puts a blank
// in place of a plus sign and ends with a blank.
TEST(NumText, GeneralAndSignedForms)
{
    struct Case { double v; const char* general; const char* file; };
    const Case cases[] = {
        {0.33, "0.33", " .33 "},
        {-0.5, "-0.5", "-.5 "},
        {1, "1", " 1 "},
        {-101, "-101", "-101 "},
        {0, "0", " 0 "},
        {-0.0, "0", " 0 "},
        {1e-5, "1E-05", " 1E-05 "},
        {0.0001, "0.0001", " .0001 "},
        {0.00012, "0.00012", " .00012 "},
        {1e15, "1E+15", " 1E+15 "},
        {999999999999999, "999999999999999", " 999999999999999 "},
        {1.5e20, "1.5E+20", " 1.5E+20 "},
        {-1.23456789012346e-05, "-1.23456789012346E-05", "-1.23456789012346E-05 "},
        {1.0 / 3, "0.333333333333333", " .333333333333333 "},
        {0.1 + 0.2, "0.3", " .3 "},
        {2.65, "2.65", " 2.65 "},
        {108.215, "108.215", " 108.215 "},
        {1e100, "1E+100", " 1E+100 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(GeneralForm(c.v), c.general);
        EXPECT_EQ(FileReal(c.v), c.file);
        // SignedForm has the sign column but no closing blank, so adding one must give the file
        // form.
        EXPECT_EQ(SignedForm(c.v) + " ", c.file);
    }
}

// These values need at most 15 digits, so the file text names the same double again.
TEST(NumText, FileFormsReadBackToTheSameValue)
{
    for (double v : {0.33, -0.5, 1e-5, 1.5e20, 17.0, 0.157087464013620, 4.9, -101.0, 3.8}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ReadNumber(FileReal(v)), v);
    }
}

TEST(NumText, FileIntegerForm)
{
    EXPECT_EQ(FileInteger(1), " 1 ");
    EXPECT_EQ(FileInteger(0), " 0 ");
    EXPECT_EQ(FileInteger(-101), "-101 ");
    EXPECT_EQ(FileInteger(32767), " 32767 ");
}

TEST(NumText, FormatDateWritesTheMonthName)
{
    EXPECT_EQ(FormatDate(2002, 5, 8), "May 8, 2002");
    EXPECT_EQ(FormatDate(2024, 12, 31), "December 31, 2024");
    EXPECT_EQ(FormatDate(1999, 1, 1), "January 1, 1999");
}

}  // namespace
