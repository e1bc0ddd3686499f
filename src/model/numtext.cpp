#include "model/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace morvik {

namespace {

// Powers of ten up to 1e22 are exact doubles; dividing by an exact power
// gives the nearest double to the decimal result (268 / 100 == 2.68).
double PowerOfTen(int n)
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

bool IsDecimalHalf(double scaled, double frac)
{
    double tol = kHalfTolerance * std::max(1.0, std::fabs(scaled));
    return std::fabs(frac - 0.5) <= tol;
}

// Largest magnitude below which scaled values still carry a fraction.
constexpr double kNoFraction = 4503599627370496.0;  // 2^52

// Rounds a non-negative scaled value to an integral double, halves (as
// decimals) away from zero.
double RoundScaledAwayFromZero(double scaled)
{
    if (scaled >= kNoFraction) return scaled;
    double fl = std::floor(scaled);
    double frac = scaled - fl;
    if (frac > 0.5 || IsDecimalHalf(scaled, frac)) return fl + 1;
    return fl;
}

std::string FormatFixed(double v, int decimals)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

long long RoundToInteger(double v)
{
    if (std::isnan(v)) return 0;
    // Strictly inside the range of long long every double converts safely.
    constexpr double kTop = 9223372036854775808.0;  // 2^63
    if (v >= kTop) return std::numeric_limits<long long>::max();
    if (v < -kTop) return std::numeric_limits<long long>::min();
    double r = std::nearbyint(v);  // default rounding: halves to even
    if (r >= kTop) return std::numeric_limits<long long>::max();
    return static_cast<long long>(r);
}

double RoundHalfEven(double v, int decimals)
{
    if (!std::isfinite(v)) return v;
    if (decimals < 0) decimals = 0;
    if (decimals > 22) return v;
    double p = PowerOfTen(decimals);
    double scaled = std::fabs(v) * p;
    if (!std::isfinite(scaled) || scaled >= kNoFraction) return v;
    double fl = std::floor(scaled);
    double frac = scaled - fl;
    double r;
    if (IsDecimalHalf(scaled, frac))
        r = (std::fmod(fl, 2.0) == 0) ? fl : fl + 1;
    else
        r = frac > 0.5 ? fl + 1 : fl;
    double result = r / p;
    return v < 0 ? -result : result;
}

std::string FormatNumber(double v, const std::string& pattern)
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
    double p = PowerOfTen(decimals);
    double scaled = mag * p;
    if (std::isfinite(scaled) && scaled < kNoFraction) {
        digits = FormatFixed(RoundScaledAwayFromZero(scaled), 0);
    } else {
        std::string fixed = FormatFixed(mag, decimals);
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

std::string FormatText(const std::string& text, const std::string& pattern)
{
    size_t width = 0;
    for (char c : pattern)
        if (c == '@') ++width;
    // Count characters, not bytes: continuation bytes of UTF-8 take no place.
    size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars >= width) return text;
    return std::string(width - chars, ' ') + text;
}

std::optional<double> ReadLeadingNumber(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    size_t start = i;
    size_t mantDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++mantDigits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++mantDigits;
    }
    if (mantDigits == 0) return std::nullopt;
    size_t end = i;
    std::string number = text.substr(start, end - start);
    // An exponent counts only when at least one digit follows it ("1e" is 1).
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        size_t expStart = j;
        while (j < n && IsDigit(text[j])) ++j;
        if (j > expStart) {
            number += expNegative ? "e-" : "e";
            number += text.substr(expStart, j - expStart);
        }
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero; which one it was
        // shows in the exponent's sign.
        bool tiny = number.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double ReadNumber(const std::string& text)
{
    return ReadLeadingNumber(text).value_or(0.0);
}

std::string GeneralForm(double v)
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

std::string SignedForm(double v)
{
    std::string s = GeneralForm(v);
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    if (s[0] != '-') s.insert(0, " ");
    return s;
}

std::string FileReal(double v) { return SignedForm(v) + " "; }

std::string FileInteger(long long v)
{
    std::string s = std::to_string(v);
    if (v >= 0) s.insert(0, " ");
    return s + " ";
}

std::string FormatDate(int year, int month, int day)
{
    static const char* const kMonths[12] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    return std::string(kMonths[month - 1]) + " " + std::to_string(day) + ", " + std::to_string(year);
}

}  // namespace morvik
