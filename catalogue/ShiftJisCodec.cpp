#include "ShiftJisCodec.h"

#include <QList> // EEncodingError.h needs it

#include "EEncodingError.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <QtGlobal>

#include <array>

namespace {

// Shows every byte sequence code page 932 does not define as U+FFFD (ICU
// would give U+001A for some single bytes), so a bad byte is visible.
void ReplaceWithFffd(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                     UConverterCallbackReason reason, UErrorCode* err) {
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// ICU converters keep conversion state, so each thread has its own.
class Converter {
public:
    Converter() {
        UErrorCode err = U_ZERO_ERROR;
        cnv_ = ucnv_open("windows-31j", &err);
        if (U_FAILURE(err))
            qFatal("Shift-JIS converter unavailable: %s", u_errorName(err));
        ucnv_setToUCallBack(cnv_, ReplaceWithFffd, nullptr, nullptr, nullptr, &err);
        ucnv_setFromUCallBack(cnv_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        ucnv_setFallback(cnv_, false);
    }
    ~Converter() { ucnv_close(cnv_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    UConverter* Get() const { return cnv_; }

private:
    UConverter* cnv_ = nullptr;
};

UConverter* ThreadConverter() {
    thread_local Converter converter;
    return converter.Get();
}

bool IsAscii(QByteArrayView bytes) {
    // No early exit: the loop vectorises, and almost every text is short.
    unsigned char seen = 0;
    for (const char c : bytes)
        seen |= static_cast<unsigned char>(c);
    return seen < 0x80;
}

bool IsAscii(const QString& text) {
    char16_t seen = 0;
    for (const QChar c : text)
        seen |= c.unicode();
    return seen < 0x80;
}

// ICU's table for code page 932 rotates three control characters (0x1A,
// 0x1C, 0x7F) as IBM's code page does; Windows keeps every byte below 0x80
// as the same code point, and so must the catalogue.
char16_t ControlFromIcu(char16_t u) {
    switch (u) {
    case 0x1C:
        return 0x1A;
    case 0x7F:
        return 0x1C;
    case 0x1A:
        return 0x7F;
    default:
        return u;
    }
}

// Linux input methods and file names give the JIS-style code points of a
// few characters that code page 932 holds under another code point (～ is
// U+FF5E there, U+301C WAVE DASH elsewhere): each pair is (JIS style, code
// page 932). Both take the same bytes; decoding keeps code page 932's code
// points, as Windows does.
struct Spelling {
    char16_t jisStyle;
    char16_t codePage;
};
constexpr std::array<Spelling, 7> kSpellings = {{
    {0x00A2, 0xFFE0}, // CENT SIGN
    {0x00A3, 0xFFE1}, // POUND SIGN
    {0x00AC, 0xFFE2}, // NOT SIGN
    {0x2014, 0x2015}, // EM DASH
    {0x2016, 0x2225}, // DOUBLE VERTICAL LINE
    {0x2212, 0xFF0D}, // MINUS SIGN
    {0x301C, 0xFF5E}, // WAVE DASH
}};

// What ICU's table must be given for a character to get the bytes Windows
// stores for it.
char16_t ToIcu(char16_t u) {
    switch (u) {
    case 0x1A:
        return 0x1C;
    case 0x1C:
        return 0x7F;
    case 0x7F:
        return 0x1A;
    default:
        break;
    }
    for (const Spelling& s : kSpellings) {
        if (s.jisStyle == u)
            return s.codePage;
    }
    return u;
}

// Encodes strictly; returns false when some character has no code page 932 form.
bool TryEncode(QStringView original, QByteArray& out) {
    QString text = original.toString();
    for (QChar& c : text)
        c = QChar(ToIcu(c.unicode()));
    UConverter* cnv = ThreadConverter();
    ucnv_resetFromUnicode(cnv);
    // Code page 932 needs at most two bytes per UTF-16 unit.
    out.resize(text.size() * 2);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      static_cast<int32_t>(text.size()), &err);
    if (U_FAILURE(err))
        return false;
    out.truncate(n);
    return true;
}

// The code points of text, each as its own string (surrogate pairs kept together).
template <typename Visit> void ForEachCharacter(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        visit(QStringView(text).mid(i, len));
        i += len;
    }
}

} // namespace

QString ShiftJisCodec::JisStyle(QString text) {
    for (QChar& c : text) {
        for (const Spelling& s : kSpellings) {
            if (s.codePage == c.unicode())
                c = QChar(s.jisStyle);
        }
    }
    return text;
}

QString ShiftJisCodec::Decode(QByteArrayView bytes) {
    // Code page 932 maps 0x00-0x7F to the same code points (0x5C is the backslash).
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    UConverter* cnv = ThreadConverter();
    ucnv_resetToUnicode(cnv);
    // Every byte sequence gives at most one UTF-16 unit per byte.
    QString out(bytes.size(), Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n =
        ucnv_toUChars(cnv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &err);
    if (U_FAILURE(err))
        return QString(bytes.size(), QChar(0xFFFD));
    out.truncate(n);
    for (QChar& c : out)
        c = QChar(ControlFromIcu(c.unicode()));
    return out;
}

QByteArray ShiftJisCodec::Encode(const QString& text) {
    if (IsAscii(text))
        return text.toLatin1();
    QByteArray out;
    if (TryEncode(text, out))
        return out;
    ForEachCharacter(text, [](QStringView character) {
        QByteArray ignored;
        if (!TryEncode(character, ignored))
            throw EEncodingError(character.toString());
    });
    throw EEncodingError(text);
}

QByteArray ShiftJisCodec::EncodeLossy(const QString& text) {
    if (IsAscii(text))
        return text.toLatin1();
    QByteArray out;
    if (TryEncode(text, out))
        return out;
    // A NUL byte never occurs in a stored text, so it matches nothing.
    out.clear();
    ForEachCharacter(text, [&out](QStringView character) {
        QByteArray bytes;
        out += TryEncode(character, bytes) ? bytes : QByteArray(1, '\0');
    });
    return out;
}
