#include "model/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

NumberPattern ReadNumberPattern(const std::string& pattern)
{
    NumberPattern f;
    // The number part runs from the first to the last of "0#.,"; anything
    // before or after it is copied as it stands.
    auto isPlace = [](char c) { return c == '0' || c == '#' || c == '.' || c == ','; };
    size_t first = 0;
    while (first < pattern.size() && !isPlace(pattern[first])) ++first;
    if (first == pattern.size()) {
        f.literal = true;
        f.prefix = pattern;
        return f;
    }
    size_t last = pattern.size();
    while (!isPlace(pattern[last - 1])) --last;
    f.prefix = pattern.substr(0, first);
    f.suffix = pattern.substr(last);
    const std::string body = pattern.substr(first, last - first);

    const size_t point = body.find('.');
    const std::string intPat = body.substr(0, point);
    const std::string fracPat = point == std::string::npos ? "" : body.substr(point + 1);
    f.point = point != std::string::npos;
    f.grouping = intPat.find(',') != std::string::npos;
    for (char c : intPat)
        if (c == '0') ++f.minInt;
    for (char c : fracPat) {
        if (c == '0' || c == '#') ++f.decimals;
        if (c == '0') f.minFrac = f.decimals;
    }
    const auto ascii = [](const std::string& t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    f.fast = f.decimals <= 15 && f.minInt <= 64 && f.prefix.size() + f.suffix.size() <= 32 &&
             ascii(f.prefix) && ascii(f.suffix);
    f.plain = f.fast && f.prefix.empty() && f.suffix.empty() && !f.grouping &&
              f.minFrac == f.decimals;
    return f;
}

namespace {

// Powers of ten that are exact doubles, as PowerOfTen computes them.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double ScaleOf(int decimals)
{
    return decimals <= 22 ? kExactPowers[decimals] : PowerOfTen(decimals);
}

// The rounded magnitude's digits without a point into buf (at least
// decimals + 1 of them, leading zeros added): the integer arithmetic of the
// usual case, or the printf form of a magnitude too large for it.
void RoundedDigits(double mag, int decimals, std::string& buf)
{
    buf.clear();
    const double scaled = mag * ScaleOf(decimals);
    if (std::isfinite(scaled) && scaled < kNoFraction) {
        // An integral double below 2^53: exact in 64-bit integer arithmetic.
        auto u = static_cast<uint64_t>(RoundScaledAwayFromZero(scaled));
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (n < decimals + 1) buf.append(decimals + 1 - n, '0');
        for (int i = n - 1; i >= 0; --i) buf += tmp[i];
        return;
    }
    for (char c : FormatFixed(mag, decimals))
        if (c != '.') buf += c;
    if (static_cast<int>(buf.size()) < decimals + 1) buf.insert(0, decimals + 1 - buf.size(), '0');
}

}  // namespace

namespace {

constexpr int kFastBuffer = 256;
constexpr int kFastMaxPadding = 64;  // widths and trailing blanks the fast path takes

// The usual case with integer arithmetic, written backwards so that it ends
// at end: blanks up to width, the number, then trailing blanks. For a finite
// value whose scaled magnitude is below 2^52 and a pattern marked fast.
// Returns the start of the text, or nullptr for the general path.
char* FormatFast(char* end, double v, const NumberPattern& f, int width, int trailing)
{
    if (!f.fast || width > kFastMaxPadding || trailing > kFastMaxPadding) return nullptr;
    const double scaled = std::fabs(v) * kExactPowers[f.decimals];
    if (!(scaled < kNoFraction)) return nullptr;  // also NaN and infinities
    // RoundScaledAwayFromZero in integers: below 2^52 the truncation of a
    // non-negative value is its floor.
    const auto whole = static_cast<int64_t>(scaled);  // below 2^52: exact
    const double frac = scaled - static_cast<double>(whole);
    const auto u = static_cast<uint64_t>(whole + ((frac > 0.5 || IsDecimalHalf(scaled, frac)) ? 1 : 0));

    // Blanks go in eight at a time: the text written after them (backwards)
    // covers those not wanted. The buffer holds room for that below the text.
    static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    const auto blanksBefore = [&](char* at, char* stop) {
        while (at > stop) {
            at -= 8;
            std::memcpy(at, kBlanks, 8);
        }
        return stop;
    };
    char* o = blanksBefore(end, end - trailing);
    if (f.plain) {
        // The table patterns ("##0.000"): every decimal shown, then the
        // integer digits, two at a time.
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        uint64_t x = u;
        int j = f.decimals;
        for (; j >= 2; j -= 2) {
            const auto r = static_cast<unsigned>(x % 100);
            x /= 100;
            o -= 2;
            o[0] = kPairs[2 * r];
            o[1] = kPairs[2 * r + 1];
        }
        if (j == 1) {
            *--o = static_cast<char>('0' + x % 10);
            x /= 10;
        }
        if (f.point) *--o = '.';
        int count = 0;  // the last pair written is 10..99: no leading zero
        for (; x >= 10; count += 2) {
            const auto r = static_cast<unsigned>(x % 100);
            x /= 100;
            o -= 2;
            o[0] = kPairs[2 * r];
            o[1] = kPairs[2 * r + 1];
        }
        if (x != 0) {
            *--o = static_cast<char>('0' + x);
            ++count;
        }
        for (; count < f.minInt; ++count) *--o = '0';
        if (std::signbit(v) && u != 0) *--o = '-';
        const char* fieldStart = end - trailing - width;
        return o > fieldStart ? blanksBefore(o, end - trailing - width) : o;
    }
    o -= f.suffix.size();
    std::copy(f.suffix.begin(), f.suffix.end(), o);

    // Fraction digits, least significant first; '#' places after the point
    // drop trailing zeros (a digit is left out while the places still shown
    // would exceed those always shown).
    uint64_t ip = u;
    bool trimming = true;
    for (int j = 0; j < f.decimals; ++j) {
        const auto digit = static_cast<char>(ip % 10);
        ip /= 10;
        if (trimming && digit == 0 && f.decimals - j > f.minFrac) continue;
        trimming = false;
        *--o = static_cast<char>('0' + digit);
    }
    if (f.point) *--o = '.';

    // Leading zeros of the integer part are shown only as '0' places ask;
    // with grouping a comma goes before every third digit from the right.
    int count = 0;
    while (ip != 0 || count < f.minInt) {
        if (f.grouping && count > 0 && count % 3 == 0) *--o = ',';
        *--o = static_cast<char>('0' + ip % 10);
        ip /= 10;
        ++count;
    }
    o -= f.prefix.size();
    std::copy(f.prefix.begin(), f.prefix.end(), o);
    if (std::signbit(v) && u != 0) *--o = '-';  // no "-0.0"
    const char* fieldStart = end - trailing - width;
    return o > fieldStart ? blanksBefore(o, end - trailing - width) : o;
}

void AppendNumberGeneral(std::string& out, double v, const NumberPattern& f)
{
    if (f.literal) {
        out += f.prefix;
        return;
    }
    bool negative = std::signbit(v) && !std::isnan(v);
    const double mag = std::fabs(v);
    if (!std::isfinite(mag)) {
        out += std::isnan(v) ? "NaN" : (negative ? "-Inf" : "Inf");
        return;
    }
    std::string digits;
    RoundedDigits(mag, f.decimals, digits);
    const size_t intLen = digits.size() - f.decimals;

    if (digits.find_first_not_of('0') == std::string::npos) negative = false;  // no "-0.0"

    size_t nz = 0;
    while (nz < intLen && digits[nz] == '0') ++nz;
    const int shown = static_cast<int>(intLen - nz);
    const int pad = f.minInt > shown ? f.minInt - shown : 0;

    int fracLen = f.decimals;
    while (fracLen > f.minFrac && digits[intLen + fracLen - 1] == '0') --fracLen;

    if (negative) out += '-';
    out += f.prefix;
    const int n = pad + shown;
    for (int i = 0; i < n; ++i) {
        if (f.grouping && i > 0 && (n - i) % 3 == 0) out += ',';
        out += i < pad ? '0' : digits[nz + (i - pad)];
    }
    if (f.point) out += '.';
    out.append(digits, intLen, fracLen);
    out += f.suffix;
}

}  // namespace

void AppendNumber(std::string& out, double v, const NumberPattern& f)
{
    char buf[kFastBuffer];
    char* end = buf + kFastBuffer;
    if (const char* start = FormatFast(end, v, f, 0, 0)) out.append(start, end - start);
    else AppendNumberGeneral(out, v, f);
}

void AppendNumberField(std::string& out, double v, const NumberPattern& f, int width, int trailing)
{
    char buf[kFastBuffer];
    char* end = buf + kFastBuffer;
    if (const char* start = FormatFast(end, v, f, width, trailing)) {
        out.append(start, end - start);
        return;
    }
    std::string text;
    AppendNumberGeneral(text, v, f);
    out += FormatText(text, std::string(width > 0 ? width : 0, '@'));
    if (trailing > 0) out.append(trailing, ' ');
}

std::string FormatNumber(double v, const std::string& pattern)
{
    // Most callers use one pattern many times in a row: read it once.
    thread_local std::string lastPattern;
    thread_local NumberPattern last = ReadNumberPattern("");
    if (pattern != lastPattern) {
        last = ReadNumberPattern(pattern);
        lastPattern = pattern;
    }
    std::string out;
    AppendNumber(out, v, last);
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

namespace {

// The number at the start of text and where it ends (the index of the first
// character after it, exponent included).
std::optional<double> ReadNumberAt(std::string_view text, size_t& end)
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
    std::string number(text.substr(start, i - start));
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
            i = j;
        }
    }
    end = i;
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

}  // namespace

std::optional<double> ReadLeadingNumber(const std::string& text)
{
    size_t end = 0;
    return ReadNumberAt(text, end);
}

std::optional<double> ReadWholeNumber(std::string_view text)
{
    size_t end = 0;
    std::optional<double> v = ReadNumberAt(text, end);
    if (!v) return v;
    for (size_t i = end; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t') return std::nullopt;
    return v;
}

double ReadNumber(const std::string& text)
{
    return ReadLeadingNumber(text).value_or(0.0);
}

void AppendGeneralForm(std::string& out, double v)
{
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Inf" : "Inf";
        return;
    }
    if (v == 0) {  // also -0
        out += '0';
        return;
    }
    // The %.15g form: exponent form below 1E-04 and from 1E+15 up, trailing
    // zeros dropped; only the exponent letter differs.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    for (char* c = buf; c != res.ptr; ++c)
        out += *c == 'e' ? 'E' : *c;
}

std::string GeneralForm(double v)
{
    std::string s;
    AppendGeneralForm(s, v);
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
