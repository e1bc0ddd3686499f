/*
 * Checks and decodes raw text bytes, compares a header's version with 1.5, and makes text
 * printable. One UTF-8 decoder, which returns a sequence length or 0, drives both the validity
 * check and the escaping, so the two agree on what counts as a character. The version check stands
 * apart: it trims the line, parses the dotted number and compares it part by part. No state is
 * kept between calls.
 */
#include "model/filetext.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace morvik {

namespace {

// Length of the UTF-8 sequence at text[i], 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    size_t len;
    char32_t c;
    if (b < 0x80) return 1;
    // C0 and C1 could only start overlong two-byte forms, and bytes above F4 only values past
    // U+10FFFF, so the lead byte alone rules them out.
    if (b >= 0xC2 && b <= 0xDF) len = 2, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) len = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) len = 4, c = b & 0x07;
    else return 0;
    // Must come before the loop, which reads text[i + k]; a sequence cut off by the end of the
    // text gives 0.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(text[i + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC runs 0x2, 0x82, 0x20AC.
        c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// A version number "1.5", "2", "10.0.1" as its parts; empty when it is not one.
std::vector<long> VersionParts(const std::string& text)
{
    std::vector<long> parts;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        long v = 0;
        // Six digits per part keep v at 999999 or less, within any long; a seventh digit then
        // fails the '.' test and rejects the whole text.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 6)
            v = v * 10 + (text[i++] - '0');
        if (i == start) return {};
        parts.push_back(v);
        if (i == text.size()) break;
        if (text[i] != '.') return {};
        ++i;
        if (i == text.size()) return {};
    }
    return parts;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t len = Utf8Length(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsUtf8Text(std::string_view line)
{
    return !IsAscii(line) && IsValidUtf8(line);
}

std::optional<std::string> NewerVersionOfHeader(const std::string& firstLine)
{
    std::string line = firstLine;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const std::string name = "MORVIK ";
    if (line.compare(0, name.size(), name) != 0) return std::nullopt;
    size_t at = line.find_first_not_of(' ', name.size());
    if (at == std::string::npos) return std::nullopt;
    const std::string version = line.substr(at);
    const std::vector<long> parts = VersionParts(version);
    if (parts.empty()) return std::nullopt;
    const std::vector<long> current = {1, 5};
    // Vectors compare lexicographically: 1.10 beats 1.5 because 10 > 5, and 1.5.0 counts as newer
    // because it is longer.
    if (parts > current) return version;
    return std::nullopt;
}

std::string VisibleText(std::string_view text, bool keepLineFeeds)
{
    std::string out;
    out.reserve(text.size());
    char buf[8];
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t len = Utf8Length(text, i);
        if (len == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
            // Skips a single byte, so decoding resumes at the next one: C3 41 becomes \xC3A.
            ++i;
        } else if (len == 1) {
            if ((b < 0x20 || b == 0x7F) && !(keepLineFeeds && b == '\n') && b != '\t') {
                std::snprintf(buf, sizeof buf, "\\x%02X", b);
                out += buf;
            } else {
                out += static_cast<char>(b);
            }
            ++i;
        } else if (len == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
            out += buf;
            i += 2;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

}  // namespace morvik
