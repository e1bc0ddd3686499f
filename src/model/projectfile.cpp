// The project file's code page: texts are Windows-1252 on disk unless the
// file is marked as UTF-8. Reading is in projectfile_read.cpp, writing in
// projectfile_write.cpp, the version 1.0 path in projectfile_v10.cpp.
#include "model/projectfile.h"

#include "model/projectfile_p.h"

namespace morvik {

namespace filelayout {

// Windows-1252 characters of the bytes 0x80..0x9F; the five bytes without a
// character map to the same-numbered C1 control.
const char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character at text[i] and the length of its UTF-8 form; 0 when the
// bytes there are not a character (a stray byte, an overlong form, a
// surrogate, a value past U+10FFFF).
size_t DecodeUtf8(const std::string& text, size_t i, char32_t& c)
{
    const size_t n = text.size();
    const unsigned char b = static_cast<unsigned char>(text[i]);
    size_t len;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        c = b & 0x1F;
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        c = b & 0x0F;
        len = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
        c = b & 0x07;
        len = 4;
    } else {
        return 0;
    }
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cb = static_cast<unsigned char>(text[i + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// The Windows-1252 byte of a character, if the code page has one.
std::optional<char> Cp1252Of(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == c) return static_cast<char>(0x80 + k);
    return std::nullopt;
}

}  // namespace filelayout

using namespace filelayout;

std::string Cp1252ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t len = DecodeUtf8(text, i, c);
        i += len == 0 ? 1 : len;
        out += len == 0 ? '?' : Cp1252Of(c).value_or('?');
    }
    return out;
}

}  // namespace morvik
