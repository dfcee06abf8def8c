/*
 * Walks Shift-JIS text character by character, with CharLength as the shared step. Each walk
 * begins at the start of the text, because a byte seen alone does not tell whether it is the
 * second half of a pair.
 */
#include "ShiftJisBytes.h"

namespace ShiftJisBytes {

// pos must lie inside the text. A lead byte at the very end counts as 1, so no walk steps past the
// end.
qsizetype CharLength(QByteArrayView text, qsizetype pos) {
    return IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

namespace {
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool EqualIgnoringAsciiCase(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size();) {
        // The length taken from a serves for b too: if b has another kind of character here, the
        // first bytes differ and the comparison ends.
        const qsizetype len = CharLength(a, i);
        if (len == 2) {
            // Both bytes of a double-byte character must match exactly.
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += len;
    }
    return true;
}

qsizetype LastIndexOfChar(QByteArrayView text, char c) {
    qsizetype found = -1;
    // Second bytes are stepped over, so the 0x5C in the pair 0x95 0x5C is not found as a
    // backslash.
    for (qsizetype i = 0; i < text.size(); i += CharLength(text, i)) {
        if (text[i] == c)
            found = i;
    }
    return found;
}

// A count beyond the text gives all of it, zero gives an empty view. The result points into text's
// own bytes.
QByteArrayView LeftChars(QByteArrayView text, qsizetype count) {
    qsizetype i = 0;
    for (qsizetype n = 0; n < count && i < text.size(); ++n)
        i += CharLength(text, i);
    return text.first(i);
}

} // namespace ShiftJisBytes
