// Number text forms: the one place where numbers become text and text
// becomes numbers, for files, boxes, tables and reports alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvik {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values outside the range of long long are clamped.
long long RoundToInteger(double v);

// v rounded to n decimals, halves to the even neighbour (n >= 0).
// A half is judged by the decimal value the double stands for: 2.675 is
// stored a little below 2.675, but RoundHalfEven(2.675, 2) == 2.68 as the
// typed value asks. A scaled value within 1e-12 (relative) of a half counts
// as the half. RoundToInteger, by contrast, takes the double exactly.
double RoundHalfEven(double v, int decimals);

// Display pattern: '0' a digit always shown, '#' a digit shown only when
// significant, '.' the decimal point, ',' thousands separators; halves are
// rounded away from zero. FormatNumber(0.7, "#.0") == ".7",
// FormatNumber(1234.56, "#,##0.0") == "1,234.6". Halves are judged by the
// decimal value as in RoundHalfEven (FormatNumber(2.675, "0.00") == "2.68").
// A value that rounds to zero shows no minus sign. Characters before and
// after the number places are copied as they stand ("0.0 %").
std::string FormatNumber(double v, const std::string& pattern);

// A display pattern read once, for callers that write many numbers with the
// same pattern (the result tables): FormatNumber reads its pattern on every
// call.
struct NumberPattern {
    std::string prefix;  // text before the number places (the whole pattern when literal)
    std::string suffix;  // text after them
    bool literal = false;  // no number places: the pattern itself is the text
    bool point = false;
    bool grouping = false;
    int minInt = 0;    // '0' places before the point
    int decimals = 0;  // '0' and '#' places after the point
    int minFrac = 0;   // decimals always shown (up to the last '0')
    bool fast = false;   // short ASCII texts, at most 15 decimals: integer digits
    bool plain = false;  // fast, and no texts, no grouping, every decimal shown
};
NumberPattern ReadNumberPattern(const std::string& pattern);

// Appends FormatNumber(v, pattern) to out.
void AppendNumber(std::string& out, double v, const NumberPattern& pattern);

// Appends FormatText(FormatNumber(v, pattern), width '@' characters) to out,
// then trailing blanks.
void AppendNumberField(std::string& out, double v, const NumberPattern& pattern, int width,
                       int trailing = 0);

// A pattern of n '@' characters right-aligns text in a field of n characters
// (longer text is returned whole).
std::string FormatText(const std::string& text, const std::string& pattern);

// Permissive reading of typed or stored text: leading blanks skipped, the
// longest leading part that reads as a number taken (sign, digits, one
// decimal point, exponent); no number gives 0. "12a" -> 12, "1.2.3" -> 1.2.
double ReadNumber(const std::string& text);

// The number at the start of text as ReadNumber reads it, or nothing when the
// text (after leading blanks and tabs) does not start with one: "" , "abc",
// ".", "-" and "&H10" give nothing; "12 " and "12a" give 12. An exponent
// beyond the range of a double gives an infinity (or 0 for a tiny value).
std::optional<double> ReadLeadingNumber(const std::string& text);

// A number field of a file: the number as ReadLeadingNumber reads it, with
// nothing but blanks and tabs after it ("12 " gives 12; "12a", "2,5",
// "0x10", "2.5.3" and "1e" give nothing).
std::optional<double> ReadWholeNumber(std::string_view text);

// The general form boxes show: at most 15 significant digits, no trailing
// zeros, "0.33"; exponent form below 1E-04 in magnitude ("1E-05") and from
// 1E+15 up ("1E+15").
std::string GeneralForm(double v);

// Appends GeneralForm(v) to out.
void AppendGeneralForm(std::string& out, double v);

// Signed form: a blank for the sign of a non-negative number, no leading
// zero before the point (" 1", "-101", " .33").
std::string SignedForm(double v);

// The project file's forms: the signed form followed by one space
// (" .33 ", "-.5 ", " 1E-05 ", " 1 ", "-101 ").
std::string FileReal(double v);
std::string FileInteger(long long v);

// "mmmm d, yyyy", e.g. "May 8, 2002". month 1..12.
std::string FormatDate(int year, int month, int day);

}  // namespace morvik
