#include "ShiftJisCodec.h"

#include <QList> // EEncodingError.h needs it

#include <core/EEncodingError.h>
#include <core/ShiftJisBytes.h>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <QtGlobal>

#include <array>
#include <vector>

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

// Shift-JIS to UTF-16 by table for the characters code page 932 maps, the
// table made once from the converter's own reading. A text holding anything
// else (a byte or pair the converter replaces, a lead byte at the end, a
// pair outside the trail bytes) is left to the converter, so the result is
// always exactly what DecodeByConverter gives.
class DecodeTable {
public:
    static const DecodeTable& Get() {
        static const DecodeTable table;
        return table;
    }

    // Writes the text's units to out (room for one unit per byte) and their
    // count to n; false when the converter must read the text.
    bool Decode(QByteArrayView bytes, char16_t* out, qsizetype& n) const {
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        const qsizetype size = bytes.size();
        n = 0;
        bool high = false;             // a byte from 0x80 up: the converter reads the text
        bool converterDiffers = false; // a byte below 0x80 that the converter reads otherwise
        for (qsizetype i = 0; i < size; ++i) {
            const unsigned char byte = in[i];
            if (byte < 0x80) {
                converterDiffers = converterDiffers || single_[byte] != byte;
                out[n++] = byte;
                continue;
            }
            high = true;
            char16_t unit = 0;
            if (ShiftJisBytes::IsLeadByte(byte)) {
                if (i + 1 < size)
                    unit = pairs_[(byte << 8) | in[i + 1]];
                ++i;
            } else {
                unit = single_[byte];
            }
            if (unit == 0)
                return false;
            out[n++] = unit;
        }
        // A text of bytes below 0x80 is read as Latin-1, as done here.
        return !(high && converterDiffers);
    }

private:
    DecodeTable() : pairs_(0x10000, 0) {
        for (int b = 0; b < 0x100; ++b) {
            if (!ShiftJisBytes::IsLeadByte(static_cast<unsigned char>(b))) {
                // After a double-byte character, so the converter reads it.
                const QString decoded =
                    ShiftJisCodec::DecodeByConverter(QByteArray("\x82\xA0") + static_cast<char>(b));
                single_[b] = decoded.size() == 2 && decoded.at(0) == QChar(0x3042) // HIRAGANA A
                                 ? Usable(decoded.at(1).unicode())
                                 : 0;
            }
        }
        std::vector<int> trails;
        for (int t = 0x40; t <= 0xFC; ++t) {
            if (t != 0x7F)
                trails.push_back(t);
        }
        for (int lead = 0; lead < 0x100; ++lead) {
            if (!ShiftJisBytes::IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            QByteArray row;
            for (const int t : trails)
                row.append(static_cast<char>(lead)).append(static_cast<char>(t));
            // Every well-formed pair gives one unit, so a row of the expected
            // length lines up pair by pair; otherwise each pair is asked alone.
            const QString decoded = ShiftJisCodec::DecodeByConverter(row);
            const bool aligned = decoded.size() == static_cast<qsizetype>(trails.size());
            for (size_t k = 0; k < trails.size(); ++k) {
                const char16_t unit =
                    aligned ? Usable(decoded.at(static_cast<qsizetype>(k)).unicode())
                            : Alone(ShiftJisCodec::DecodeByConverter(
                                  QByteArrayView(row).sliced(static_cast<qsizetype>(2 * k), 2)));
                pairs_[(lead << 8) | trails[k]] = unit;
            }
        }
    }

    // A unit that stands for a character the table may hold; 0 for a
    // replacement or a surrogate, which the converter decodes itself.
    static char16_t Usable(char16_t unit) {
        return (unit == 0xFFFD || QChar::isSurrogate(unit)) ? 0 : unit;
    }
    static char16_t Alone(const QString& text) {
        return text.size() == 1 ? Usable(text.at(0).unicode()) : 0;
    }

    std::array<char16_t, 0x100> single_{};
    std::vector<char16_t> pairs_;
};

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
    // Every byte sequence gives at most one UTF-16 unit per byte.
    QString out(bytes.size(), Qt::Uninitialized);
    qsizetype n = 0;
    if (!DecodeTable::Get().Decode(bytes, reinterpret_cast<char16_t*>(out.data()), n))
        return DecodeByConverter(bytes);
    out.truncate(n);
    return out;
}

void ShiftJisCodec::DecodeInto(QByteArrayView bytes, std::u16string& out) {
    out.resize(static_cast<size_t>(bytes.size()));
    qsizetype n = 0;
    if (DecodeTable::Get().Decode(bytes, out.data(), n)) {
        out.resize(static_cast<size_t>(n));
        return;
    }
    const QString text = DecodeByConverter(bytes);
    out.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

QString ShiftJisCodec::DecodeByConverter(QByteArrayView bytes) {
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
