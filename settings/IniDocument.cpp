#include "IniDocument.h"

#include "IniLine.h"
#include <core/TextBytes.h>

namespace {

constexpr QByteArrayView kCrLf = "\r\n";

// One line of the file: its text runs from start to contentEnd, its line end
// (CR LF, LF, CR or none at the end of the file) from contentEnd to end.
struct LineSpan {
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

LineSpan NextLine(QByteArrayView bytes, qsizetype start) {
    LineSpan span{start, start, start};
    while (span.contentEnd < bytes.size() && bytes[span.contentEnd] != '\r' &&
           bytes[span.contentEnd] != '\n')
        ++span.contentEnd;
    span.end = span.contentEnd;
    if (span.end < bytes.size() && bytes[span.end] == '\r')
        ++span.end;
    if (span.end < bytes.size() && bytes[span.end] == '\n')
        ++span.end;
    return span;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

QByteArrayView Unquoted(QByteArrayView value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// Blanks and control bytes: reading trims blanks and tabs, and other readers
// of the file trim more. No second byte of a double-byte character is one,
// nor a quote, so the ends may be looked at as single bytes.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// The value as the file holds it: in double quotes when reading it as it is
// would trim its ends or take a pair of quotes off them. Reading removes one
// pair of quotes, so the quotes inside need no escape.
QByteArray Stored(QByteArrayView value) {
    const bool quoted =
        !value.isEmpty() && (IsBlankOrControl(value.front()) || IsBlankOrControl(value.back()) ||
                             Unquoted(value).size() != value.size());
    if (!quoted)
        return value.toByteArray();
    QByteArray stored;
    stored.reserve(value.size() + 2);
    return stored.append('"').append(value).append('"');
}

} // namespace

struct IniDocument::Found {
    bool section = false;
    // After the last line of the section that is not blank or a comment: where
    // a new key goes, with whether that line lacks a line end.
    qsizetype keyInsertAt = 0;
    bool insertNeedsLineEnd = false;
    bool key = false;
    qsizetype valueStart = 0; // in the file
    qsizetype valueEnd = 0;
};

IniDocument::IniDocument(QByteArray bytes, TextEncoding encoding)
    : bytes_(std::move(bytes)), encoding_(encoding) {}

IniDocument::Found IniDocument::Find(QByteArrayView section, QByteArrayView key) const {
    Found found;
    const QByteArrayView all(bytes_);
    for (qsizetype pos = 0; pos < all.size();) {
        const LineSpan span = NextLine(all, pos);
        pos = span.end;
        const IniLine line =
            IniLine::Parse(all.sliced(span.start, span.contentEnd - span.start), encoding_);
        if (line.kind() == IniLine::Kind::Section) {
            if (found.section)
                break; // only the first matching section counts
            found.section = TextBytes::EqualIgnoringAsciiCase(encoding_, line.name(), section);
        }
        if (!found.section)
            continue;
        if (line.kind() == IniLine::Kind::Blank || line.kind() == IniLine::Kind::Comment)
            continue;
        found.keyInsertAt = span.end;
        found.insertNeedsLineEnd = span.end == span.contentEnd;
        if (line.kind() == IniLine::Kind::Key &&
            TextBytes::EqualIgnoringAsciiCase(encoding_, line.name(), key)) {
            found.key = true;
            found.valueStart = span.start + line.valueStart();
            found.valueEnd = span.start + line.valueEnd();
            break;
        }
    }
    return found;
}

std::optional<QByteArray> IniDocument::Value(QByteArrayView section, QByteArrayView key) const {
    const Found found = Find(section, key);
    if (!found.key)
        return std::nullopt;
    return Unquoted(
               QByteArrayView(bytes_).sliced(found.valueStart, found.valueEnd - found.valueStart))
        .toByteArray();
}

void IniDocument::SetValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    const QByteArray stored = Stored(value);
    const Found found = Find(section, key);
    if (found.key) {
        bytes_.replace(found.valueStart, found.valueEnd - found.valueStart, stored);
        return;
    }
    QByteArray keyLine = key.toByteArray();
    keyLine.append('=').append(stored).append(kCrLf);
    if (found.section) {
        if (found.insertNeedsLineEnd)
            keyLine.prepend(kCrLf);
        bytes_.insert(found.keyInsertAt, keyLine);
        return;
    }
    if (!bytes_.isEmpty() && !bytes_.endsWith('\n') && !bytes_.endsWith('\r'))
        bytes_.append(kCrLf);
    bytes_.append('[').append(section).append(']').append(kCrLf).append(keyLine);
}
