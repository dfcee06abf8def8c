/*
 * Reads a whole number, decimal or hexadecimal, into a signed 32-bit value. TryParseIntegerText
 * picks the base by the prefix and hands the rest to ReadHex or ReadDecimal, which accept it only
 * whole; ParseIntegerText turns a failed reading into an exception.
 */
#include "IntegerText.h"

#include "ShiftJisCodec.h"
#include <core/EConvertError.h>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One or more hex digits up to the end, fitting in 32 bits, taken as a signed pattern.
std::optional<qint32> ReadHex(QByteArrayView digits) {
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint64>(d);
        // Checked after each digit, so value cannot wrap however long the text is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // "7FFFFFFF" gives 2147483647, "FFFFFFFF" gives -1.
    return static_cast<qint32>(static_cast<quint32>(value));
}

std::optional<qint32> ReadDecimal(QByteArrayView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // The negative side reaches one further: "-2147483648" is read, "2147483648" is not.
    const qint64 limit = negative ? 2147483648LL : 2147483647LL;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -value : value);
}

} // namespace

std::optional<qint32> TryParseIntegerText(QByteArrayView text) {
    qsizetype i = 0;
    // Only blanks in front are skipped; one after the digits makes the reading fail.
    while (i < text.size() && text[i] == ' ')
        ++i;
    text = text.sliced(i);
    if (text.isEmpty())
        return std::nullopt;
    // The prefix must come first: "-$10" goes to ReadDecimal, which stops at "$".
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return ReadHex(text.sliced(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ReadHex(text.sliced(2));
    return ReadDecimal(text);
}

qint32 ParseIntegerText(QByteArrayView text) {
    const std::optional<qint32> value = TryParseIntegerText(text);
    if (!value)
        throw EConvertError(ShiftJisCodec::Decode(text));
    return *value;
}
