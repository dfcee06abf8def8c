#pragma once

#include <QByteArrayView>
#include <QString>
#include <algorithm>

// The blank rules of record texts: bytes 0x01 to 0x20 separate and force
// quoting in comma text; bytes 0x00 to 0x20 are trimmed from a name's ends.
// A full-width blank is text.
namespace Blanks {

inline bool IsSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x01 && u <= 0x20;
}

inline bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// The text without the blanks and control bytes at its ends.
inline QByteArrayView Trim(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// A stored artist or title as it was typed: without the one blank that
// building a record line appends, so saving it again stores it unchanged.
inline QByteArrayView WithoutAppendedBlank(QByteArrayView stored) {
    return stored.endsWith(' ') ? stored.chopped(1) : stored;
}

// True when nothing is left of the text after trimming.
inline bool IsBlankText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

} // namespace Blanks
