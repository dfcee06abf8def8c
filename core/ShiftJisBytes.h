#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Byte-level helpers for Shift-JIS (code page 932) text. The second byte of a
// double-byte character may equal an ASCII letter, "[", "\" or "]", so text
// is always walked character by character, never byte by byte.
namespace ShiftJisBytes {

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC. Inline: the
// codec's table decoding asks it for every byte of every text.
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
constexpr bool IsLeadByte(char byte) {
    return IsLeadByte(static_cast<unsigned char>(byte));
}
// The byte length of the character at pos: 2 for a lead byte that has a
// second byte after it, else 1.
qsizetype CharLength(QByteArrayView text, qsizetype pos);
// Equal when the texts differ at most in the case of single-byte ASCII letters.
bool EqualIgnoringAsciiCase(QByteArrayView a, QByteArrayView b);
// The position of the last single-byte character equal to c, or -1.
qsizetype LastIndexOfChar(QByteArrayView text, char c);
// The first count characters of text (a double-byte character counts as one).
QByteArrayView LeftChars(QByteArrayView text, qsizetype count);

} // namespace ShiftJisBytes
