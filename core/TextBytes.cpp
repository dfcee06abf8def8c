#include "TextBytes.h"

#include "ShiftJisBytes.h"

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A well-formed sequence's length from its first byte; 1 for a byte that
// starts none (a stray continuation or an invalid lead), so a broken text
// still moves on byte by byte.
qsizetype Utf8Length(QByteArrayView text, qsizetype pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    qsizetype length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (pos + length > text.size())
        return 1;
    for (qsizetype i = 1; i < length; ++i) {
        if (!IsContinuation(text[pos + i]))
            return 1;
    }
    return length;
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

qsizetype TextBytes::CharLength(TextEncoding encoding, QByteArrayView text, qsizetype pos) {
    return encoding == TextEncoding::Utf8 ? Utf8Length(text, pos)
                                          : ShiftJisBytes::CharLength(text, pos);
}

bool TextBytes::EqualIgnoringAsciiCase(TextEncoding encoding, QByteArrayView a, QByteArrayView b) {
    if (encoding == TextEncoding::ShiftJis)
        return ShiftJisBytes::EqualIgnoringAsciiCase(a, b);
    // No byte of a UTF-8 sequence is below 0x80, so bytes compare one by one.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

qsizetype TextBytes::LastIndexOfChar(TextEncoding encoding, QByteArrayView text, char c) {
    if (encoding == TextEncoding::ShiftJis)
        return ShiftJisBytes::LastIndexOfChar(text, c);
    return text.lastIndexOf(c);
}

QByteArrayView TextBytes::LeftChars(TextEncoding encoding, QByteArrayView text, qsizetype count) {
    if (encoding == TextEncoding::ShiftJis)
        return ShiftJisBytes::LeftChars(text, count);
    qsizetype i = 0;
    for (qsizetype n = 0; n < count && i < text.size(); ++n)
        i += Utf8Length(text, i);
    return text.first(i);
}
