#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

// Texts of a catalogue or settings file in the encoding the file declares:
// Shift-JIS through ShiftJisCodec, or UTF-8. Decoding is total (bad bytes
// show as U+FFFD, the stored bytes stay as they were); encoding is strict.
class TextCodec {
public:
    using Decoder = QString (*)(QByteArrayView bytes);

    explicit TextCodec(TextEncoding encoding = TextEncoding::ShiftJis) : encoding_(encoding) {}
    TextEncoding Encoding() const { return encoding_; }

    QString Decode(QByteArrayView bytes) const { return DecoderFor(encoding_)(bytes); }
    void DecodeInto(QByteArrayView bytes, std::u16string& out) const;
    // Throws EEncodingError naming the first character the encoding cannot
    // hold (for UTF-8 only a NUL or a lone surrogate, which no file name or
    // typed text holds).
    QByteArray Encode(const QString& text) const;
    // For search texts only: a character the encoding cannot hold becomes a
    // byte sequence that matches nothing stored (never throws).
    QByteArray EncodeLossy(const QString& text) const;

    // The decoding of the encoding, for the controls that decode as they draw.
    static Decoder DecoderFor(TextEncoding encoding);
    static QString DecodeUtf8(QByteArrayView bytes);
    // Whether a UTF-8 file can hold the character that a Shift-JIS file refused.
    static bool Utf8CanHold(const QString& character);
    // A Shift-JIS text as UTF-8, every character kept. Throws Exception when
    // some byte sequence stands for no character, which UTF-8 could only
    // show as U+FFFD.
    static QByteArray ShiftJisToUtf8(QByteArrayView bytes);
    // The same text in another encoding, as the switch to UTF-8 (or a
    // restore of a Shift-JIS version) turns it. Throws what ShiftJisToUtf8
    // throws, and EEncodingError for a character the target cannot hold.
    static QByteArray Transcode(const QByteArray& bytes, TextEncoding from, TextEncoding to);

private:
    TextEncoding encoding_;
};
