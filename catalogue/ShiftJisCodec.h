#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one conversion point between the catalogue's Shift-JIS bytes (Windows
// code page 932) and the text the window shows. Decoding is total; encoding
// is strict, so nothing is ever stored mangled.
class ShiftJisCodec {
public:
    // Invalid bytes become U+FFFD; the stored bytes stay as they were.
    static QString Decode(QByteArrayView bytes);
    // Throws EEncodingError naming the first character code page 932 cannot hold.
    static QByteArray Encode(const QString& text);
    // For search texts only: characters code page 932 cannot hold become a
    // byte sequence that matches nothing stored (never throws).
    static QByteArray EncodeLossy(const QString& text);
};
