#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

// The one conversion point between the catalogue's Shift-JIS bytes (Windows
// code page 932) and the text the window shows. Decoding is total; encoding
// is strict, so nothing is ever stored mangled.
class ShiftJisCodec {
public:
    // Invalid bytes become U+FFFD; the stored bytes stay as they were.
    // Decoded by a table of the characters code page 932 maps, without a
    // converter call; a text holding anything else goes to the converter.
    static QString Decode(QByteArrayView bytes);
    // The same text as Decode, into a buffer the caller reuses (the collator
    // decodes every line it keys).
    static void DecodeInto(QByteArrayView bytes, std::u16string& out);
    // Decode without the table: one converter call per text. Decode gives
    // exactly this for every input; the tests and the fuzz target check it.
    static QString DecodeByConverter(QByteArrayView bytes);
    // Throws EEncodingError naming the first character code page 932 cannot hold.
    static QByteArray Encode(const QString& text);
    // For search texts only: characters code page 932 cannot hold become a
    // byte sequence that matches nothing stored (never throws).
    static QByteArray EncodeLossy(const QString& text);
    // The text with the characters that Linux input methods and file names
    // write under JIS-style code points (U+301C WAVE DASH for ～ U+FF5E, and
    // six more) in that spelling. Both spellings encode to the same bytes.
    static QString JisStyle(QString text);
};
