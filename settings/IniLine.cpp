#include "IniLine.h"

#include <core/TextBytes.h>

namespace {

// Blank bytes never occur as the second byte of a double-byte character, so
// trimming may look at single bytes.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

qsizetype SkipBlanks(QByteArrayView text, qsizetype from, qsizetype to) {
    while (from < to && IsBlank(text[from]))
        ++from;
    return from;
}

qsizetype TrimEnd(QByteArrayView text, qsizetype from, qsizetype to) {
    while (to > from && IsBlank(text[to - 1]))
        --to;
    return to;
}

QByteArrayView Trimmed(QByteArrayView text, qsizetype from, qsizetype to) {
    from = SkipBlanks(text, from, to);
    return text.sliced(from, TrimEnd(text, from, to) - from);
}

} // namespace

IniLine IniLine::Parse(QByteArrayView content, TextEncoding encoding) {
    IniLine line;
    const qsizetype first = SkipBlanks(content, 0, content.size());
    if (first == content.size())
        return line;
    if (content[first] == ';') {
        line.kind_ = Kind::Comment;
        return line;
    }
    if (content[first] == '[') {
        const qsizetype close = TextBytes::LastIndexOfChar(encoding, content, ']');
        if (close > first) {
            line.kind_ = Kind::Section;
            line.name_ = Trimmed(content, first + 1, close);
            return line;
        }
    }
    // "=" never occurs as the second byte of a double-byte character.
    const qsizetype equals = content.indexOf('=');
    if (equals < 0) {
        line.kind_ = Kind::Other;
        return line;
    }
    line.kind_ = Kind::Key;
    line.name_ = Trimmed(content, first, equals);
    line.valueStart_ = SkipBlanks(content, equals + 1, content.size());
    line.valueEnd_ = TrimEnd(content, line.valueStart_, content.size());
    if (line.valueStart_ == line.valueEnd_)
        line.valueStart_ = line.valueEnd_ = equals + 1; // a new value goes right after "="
    return line;
}
