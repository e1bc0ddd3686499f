// The number forms as they were before the fast path: patterns parsed for
// every field and digits through snprintf. The tests hold the fast forms to
// these on millions of values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace morvik::reference {

namespace detail {

// Powers of ten up to 1e22 are exact doubles; dividing by an exact power
// gives the nearest double to the decimal result (268 / 100 == 2.68).
inline double PowerOfTen(int n)
{
    double p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// A scaled value whose fraction lies this close to one half (relative to the
// scaled value) is taken as an exact decimal half. 2.675 is stored as
// 2.67499999999999982236431605997495353221893310546875, and 2.675 * 100 as
// 267.49999999999997; the typed value was a half and rounds as one. The
// margin covers a few thousand units in the last place of any double, far
// above the error of one conversion or multiplication, yet far below any
// digit a person types (15 significant digits).
constexpr double kHalfTolerance = 1e-12;

inline bool IsDecimalHalf(double scaled, double frac)
{
    double tol = kHalfTolerance * std::max(1.0, std::fabs(scaled));
    return std::fabs(frac - 0.5) <= tol;
}

// Largest magnitude below which scaled values still carry a fraction.
constexpr double kNoFraction = 4503599627370496.0;  // 2^52

// Rounds a non-negative scaled value to an integral double, halves (as
// decimals) away from zero.
inline double RoundScaledAwayFromZero(double scaled)
{
    if (scaled >= kNoFraction) return scaled;
    double fl = std::floor(scaled);
    double frac = scaled - fl;
    if (frac > 0.5 || IsDecimalHalf(scaled, frac)) return fl + 1;
    return fl;
}

inline std::string FormatFixed(double v, int decimals)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace detail

inline std::string FormatNumber(double v, const std::string& pattern)
{
    // The number part runs from the first to the last of "0#.,"; anything
    // before or after it is copied as it stands.
    auto isPlace = [](char c) { return c == '0' || c == '#' || c == '.' || c == ','; };
    size_t first = 0;
    while (first < pattern.size() && !isPlace(pattern[first])) ++first;
    if (first == pattern.size()) return pattern;
    size_t last = pattern.size();
    while (!isPlace(pattern[last - 1])) --last;
    std::string prefix = pattern.substr(0, first);
    std::string suffix = pattern.substr(last);
    std::string body = pattern.substr(first, last - first);

    size_t point = body.find('.');
    std::string intPat = body.substr(0, point);
    std::string fracPat = point == std::string::npos ? "" : body.substr(point + 1);
    bool grouping = intPat.find(',') != std::string::npos;
    int minInt = 0;
    for (char c : intPat)
        if (c == '0') ++minInt;
    int decimals = 0;
    int minFrac = 0;  // decimals up to the last '0' are always shown
    for (char c : fracPat) {
        if (c == '0' || c == '#') ++decimals;
        if (c == '0') minFrac = decimals;
    }

    std::string digits;  // the rounded magnitude without a point
    bool negative = std::signbit(v) && !std::isnan(v);
    double mag = std::fabs(v);
    if (!std::isfinite(mag)) return std::isnan(v) ? "NaN" : (negative ? "-Inf" : "Inf");
    double p = detail::PowerOfTen(decimals);
    double scaled = mag * p;
    if (std::isfinite(scaled) && scaled < detail::kNoFraction) {
        digits = detail::FormatFixed(detail::RoundScaledAwayFromZero(scaled), 0);
    } else {
        std::string fixed = detail::FormatFixed(mag, decimals);
        for (char c : fixed)
            if (c != '.') digits += c;
    }
    if (static_cast<int>(digits.size()) < decimals + 1)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string intDigits = digits.substr(0, digits.size() - decimals);
    std::string fracDigits = digits.substr(digits.size() - decimals);

    bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (zero) negative = false;  // no "-0.0"

    // Leading zeros of the integer part are shown only as '0' places ask.
    size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? "" : intDigits.substr(nz);
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, minInt - intDigits.size(), '0');
    if (grouping) {
        std::string grouped;
        int n = static_cast<int>(intDigits.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += ',';
            grouped += intDigits[i];
        }
        intDigits = grouped;
    }
    // '#' places after the point drop trailing zeros.
    while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();

    std::string out = negative ? "-" : "";
    out += prefix;
    out += intDigits;
    if (point != std::string::npos) out += '.';
    out += fracDigits;
    out += suffix;
    return out;
}

inline std::string GeneralForm(double v)
{
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    if (v == 0) return "0";  // also -0
    char buf[64];
    // %.15g already switches to exponent form below 1E-04 and from 1E+15 up
    // and drops trailing zeros; only the exponent letter differs.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

}  // namespace morvik::reference
