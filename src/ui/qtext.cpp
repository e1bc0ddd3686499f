#include "ui/qtext.h"

namespace morvik {

namespace {

constexpr char16_t kRawByteBase = 0xDC00;

// A lone low surrogate in the range PathText uses for a raw byte.
bool IsRawByte(const QString& text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < kRawByteBase + 0x80 || c > kRawByteBase + 0xFF) return false;
    return i == 0 || !text[i - 1].isHighSurrogate();
}

// The length of the well-formed UTF-8 sequence at b[i], or 0 when the byte
// there does not start one (overlong forms, surrogates and values beyond
// U+10FFFF are not well formed).
int Utf8Length(const QByteArray& b, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) n = 3;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c >= 0xEE && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else return 0;
    if (i + n > b.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (int k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

QString PathText(const QByteArray& bytes)
{
    QString out;
    qsizetype run = 0;  // start of the UTF-8 run not yet taken
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int n = Utf8Length(bytes, i);
        if (n > 0) {
            i += n;
            continue;
        }
        out += QString::fromUtf8(bytes.constData() + run, i - run);
        out += QChar(char16_t(kRawByteBase + static_cast<unsigned char>(bytes[i])));
        run = ++i;
    }
    out += QString::fromUtf8(bytes.constData() + run, bytes.size() - run);
    return out;
}

QByteArray PathBytes(const QString& path)
{
    QByteArray out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsRawByte(path, i)) continue;
        out += QStringView(path).mid(run, i - run).toUtf8();
        out += static_cast<char>(path[i].unicode() - kRawByteBase);
        run = i + 1;
    }
    out += QStringView(path).mid(run).toUtf8();
    return out;
}

bool PathHasRawBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsRawByte(path, i)) return true;
    return false;
}

QString PathShown(const QString& path)
{
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (IsRawByte(path, i)) out[i] = QChar(QChar::ReplacementCharacter);
    return out;
}

}  // namespace morvik
