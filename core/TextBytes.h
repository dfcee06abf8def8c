#pragma once

#include "TextEncoding.h"

#include <QByteArrayView>

// Byte rules that step over whole characters, in either encoding: a
// Shift-JIS pair's second byte may look like an ASCII letter or "]", and a
// UTF-8 character spans up to four bytes, so text is never cut inside one.
class TextBytes {
public:
    // The byte length of the character at pos (1 for a byte that starts none).
    static qsizetype CharLength(TextEncoding encoding, QByteArrayView text, qsizetype pos);
    // Equal when the texts differ at most in the case of ASCII letters.
    static bool EqualIgnoringAsciiCase(TextEncoding encoding, QByteArrayView a, QByteArrayView b);
    // The position of the last single-byte character equal to c, or -1.
    static qsizetype LastIndexOfChar(TextEncoding encoding, QByteArrayView text, char c);
    // The first count characters of text.
    static QByteArrayView LeftChars(TextEncoding encoding, QByteArrayView text, qsizetype count);
};
