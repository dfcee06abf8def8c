#include "TextCodec.h"

#include "ShiftJisCodec.h"

#include <QList> // EEncodingError.h needs it

#include <core/EEncodingError.h>
#include <core/Exception.h>

#include <QStringDecoder>

namespace {

// The first character UTF-8 files must not hold: a NUL ends the text of a
// catalogue, and a lone surrogate has no UTF-8 form.
qsizetype FirstUnstorable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull())
            return i;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return i;
    }
    return -1;
}

} // namespace

void TextCodec::DecodeInto(QByteArrayView bytes, std::u16string& out) const {
    if (encoding_ == TextEncoding::ShiftJis) {
        ShiftJisCodec::DecodeInto(bytes, out);
        return;
    }
    // UTF-8 never gives more UTF-16 units than bytes.
    out.resize(static_cast<size_t>(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out.data()), bytes);
    out.resize(static_cast<size_t>(end - reinterpret_cast<const QChar*>(out.data())));
}

QByteArray TextCodec::Encode(const QString& text) const {
    if (encoding_ == TextEncoding::ShiftJis)
        return ShiftJisCodec::Encode(text);
    if (const qsizetype at = FirstUnstorable(text); at >= 0)
        throw EEncodingError(text.mid(at, 1), QStringLiteral("UTF-8"));
    return text.toUtf8();
}

QByteArray TextCodec::EncodeLossy(const QString& text) const {
    if (encoding_ == TextEncoding::ShiftJis)
        return ShiftJisCodec::EncodeLossy(text);
    return text.toUtf8();
}

TextCodec::Decoder TextCodec::DecoderFor(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? &TextCodec::DecodeUtf8 : &ShiftJisCodec::Decode;
}

QString TextCodec::DecodeUtf8(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

bool TextCodec::Utf8CanHold(const QString& character) {
    return !character.isEmpty() && FirstUnstorable(character) < 0;
}

QByteArray TextCodec::Transcode(const QByteArray& bytes, TextEncoding from, TextEncoding to) {
    if (from == to || bytes.isEmpty())
        return bytes;
    if (from == TextEncoding::ShiftJis && to == TextEncoding::Utf8)
        return ShiftJisToUtf8(bytes);
    return TextCodec(to).Encode(TextCodec(from).Decode(bytes));
}

QByteArray TextCodec::ShiftJisToUtf8(QByteArrayView bytes) {
    const QString text = ShiftJisCodec::Decode(bytes);
    // Code page 932 maps nothing to U+FFFD: one in the text is a byte
    // sequence that stands for no character.
    if (const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter)); bad >= 0)
        throw Exception(QStringLiteral("文字として読めないバイト列があります（「%1」のあたり）")
                            .arg(text.mid(qMax<qsizetype>(0, bad - 10), 20)));
    return text.toUtf8();
}
