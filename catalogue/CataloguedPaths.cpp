#include "CataloguedPaths.h"

#include "LinesDiff.h"
#include "RecordLine.h"
#include "TextCodec.h"
#include <core/EEncodingError.h>

#include <array>
#include <utility>

CataloguedPaths::CataloguedPaths(const QList<QByteArray>& lines, TextEncoding encoding) {
    Update(lines, encoding);
}

void CataloguedPaths::Take(const QByteArray& line, int count) {
    std::array<QByteArray, 5> fields;
    if (!ReadRecordFieldsSharing(line, fields) || fields[3].isEmpty())
        return;
    int& held = stored_[fields[3]];
    held += count;
    if (held <= 0)
        stored_.remove(fields[3]);
}

void CataloguedPaths::Update(const QList<QByteArray>& lines, TextEncoding encoding) {
    if (encoding != encoding_) {
        encoding_ = encoding;
        lines_ = {};
    }
    if (lines_.isEmpty()) {
        stored_.clear();
        stored_.reserve(lines.size());
        for (const QByteArray& line : lines)
            Take(line, 1);
        lines_ = lines;
        return;
    }
    if (const std::optional<LinesDiff> diff =
            LinesDiff::Between(lines_, lines, lines.size() / 4 + 64)) {
        for (const qint32 j : diff->Removed())
            Take(lines_[j], -1);
        for (const qint32 i : diff->Added())
            Take(lines[i], 1);
        lines_ = lines;
        return;
    }
    // Lines in another order: each old line once per time it stood; a new
    // line that finds one of them is unchanged, the rest are gone.
    using Identity = std::pair<const char*, qsizetype>;
    const auto identity = [](const QByteArray& line) {
        return Identity(line.constData(), line.size());
    };
    QHash<Identity, int> old;
    old.reserve(lines_.size());
    for (const QByteArray& line : std::as_const(lines_))
        ++old[identity(line)];
    for (const QByteArray& line : lines) {
        const auto it = old.find(identity(line));
        if (it != old.end() && *it > 0)
            --*it;
        else
            Take(line, 1);
    }
    for (const QByteArray& line : std::as_const(lines_)) {
        const auto it = old.find(identity(line));
        if (it != old.end() && *it > 0) {
            --*it;
            Take(line, -1);
        }
    }
    lines_ = lines;
}

bool CataloguedPaths::Contains(const QString& path) const {
    try {
        return stored_.contains(TextCodec(encoding_).Encode(path));
    } catch (const EEncodingError&) {
        return false;
    }
}
