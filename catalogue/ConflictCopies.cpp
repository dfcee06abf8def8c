/*
 * Finds a catalogue's conflict copies, picks the kept version a copy most likely started from, and
 * works out which lines to add to the current catalogue or delete from it. Files are compared as
 * bags of decoded lines: how often a text occurs counts, where it stands does not. The result of
 * BaseFor, which may be nothing, serves Changes as its base; Changes only lists what to do and
 * writes no file.
 */
#include "ConflictCopies.h"

#include "CatalogueFile.h"
#include "FileSnapshot.h"
#include "SyncConflictName.h"
#include "TextCodec.h"

#include <core/Exception.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// How many versions, newest first, are tried as a copy's base.
constexpr qsizetype kBaseCandidates = 30;
// A version kept up to this long after the copy was written may still be
// its base: the two clocks and the copy's time are not exact.
constexpr qint64 kClockSlackMs = 2000;

QHash<QString, int> Counts(const QStringList& texts) {
    QHash<QString, int> counts;
    counts.reserve(texts.size());
    for (const QString& text : texts)
        ++counts[text];
    return counts;
}

// Adds up, over all texts, how far apart their numbers of occurrences are; the second loop covers
// the texts only b has. With x twice and y once in a, and x once and z once in b, the distance is
// 1 + 1 + 1 = 3.
qsizetype Distance(const QHash<QString, int>& a, const QHash<QString, int>& b) {
    qsizetype distance = 0;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        distance += std::abs(it.value() - b.value(it.key(), 0));
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            distance += it.value();
    }
    return distance;
}

} // namespace

ConflictCopies::ConflictCopies(const QString& cataloguePath) {
    const QFileInfo info(cataloguePath);
    folder_ = info.path();
    name_ = info.fileName();
}

QStringList ConflictCopies::Find() const {
    QStringList copies;
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.sync-conflict-*")}, QDir::Files, QDir::Time);
    // QDir::Time sorts the newest first, so the list is walked backwards to give the oldest first.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (SyncConflictName::Original(it->fileName()) == name_)
            copies.append(it->filePath());
    }
    return copies;
}

std::optional<QStringList> ConflictCopies::TextsOf(const QString& path) {
    const FileSnapshot snapshot = FileSnapshot::Take(path);
    if (!snapshot.WasRead())
        return std::nullopt;
    const TextCodec codec(TextEncodingMark::Of(snapshot.Bytes()));
    QStringList texts;
    CatalogueFile::ForEachLine(snapshot.Bytes(),
                               [&](QByteArrayView line) { texts.append(codec.Decode(line)); });
    return texts;
}

std::optional<QStringList>
ConflictCopies::BaseFor(const QString& copyPath, const QList<CatalogueVersions::Entry>& versions) {
    const std::optional<QStringList> copy = TextsOf(copyPath);
    if (!copy)
        return std::nullopt;
    const QHash<QString, int> copyCounts = Counts(*copy);
    const QDateTime written = QFileInfo(copyPath).lastModified().addMSecs(kClockSlackMs);
    std::optional<QStringList> best;
    qsizetype bestDistance = 0;
    qsizetype tried = 0;
    for (const CatalogueVersions::Entry& version : versions) {
        if (!version.Kept.isValid() || version.Kept > written)
            continue;
        // Versions without a valid time or kept too late do not use up a try, but one that cannot
        // be read does, as it is counted before the reading.
        if (++tried > kBaseCandidates)
            break;
        std::optional<QStringList> texts = TextsOf(version.Path);
        if (!texts)
            continue;
        const qsizetype distance = Distance(copyCounts, Counts(*texts));
        // Newest first: a later one must be strictly closer.
        if (!best || distance < bestDistance) {
            best = std::move(texts);
            bestDistance = distance;
        }
    }
    return best;
}

ConflictCopies::Merge
ConflictCopies::Changes(const std::optional<QStringList>& base, const QStringList& copy,
                        const QStringList& current, TextEncoding encoding,
                        const std::function<bool(const QString&)>& accounted) {
    // Without a base the current lines stand in for it, which makes wanted equal to missing below:
    // whatever the copy holds beyond the current lines counts as added.
    const QHash<QString, int> before = base ? Counts(*base) : Counts(current);
    const QHash<QString, int> after = Counts(copy);
    const QHash<QString, int> now = Counts(current);
    const TextCodec codec(encoding);
    Merge merge;
    const auto change = [&](CatalogueChange::Kind kind, const QString& text, int times) {
        QByteArray line;
        try {
            line = codec.Encode(text);
        } catch (const Exception&) {
            return; // the catalogue's encoding cannot hold it; the copy is kept as a version
        }
        for (int i = 0; i < times; ++i) {
            CatalogueChange c;
            c.kind = kind;
            (kind == CatalogueChange::Kind::Add ? c.newLine : c.oldLine) = line;
            merge.changes.append(c);
        }
        (kind == CatalogueChange::Kind::Add ? merge.added : merge.removed) += times;
    };
    // In the copy's order, so that added records stand as the copy had them.
    QHash<QString, int> done;
    for (const QString& text : copy) {
        // A text is dealt with at its first occurrence for all its repeats together; a second pass
        // over it would add the same lines again.
        if (done.contains(text))
            continue;
        done.insert(text, 0);
        const int wanted = after.value(text) - before.value(text, 0);
        const int missing = after.value(text) - now.value(text, 0);
        // The smaller of what the copy added and what the catalogue still lacks. For a line once
        // in the base, three times in the copy and twice now, wanted is 2 and missing is 1, so one
        // is added. Zero or less means there is nothing to add.
        const int times = std::min(wanted, missing);
        if (times > 0 && !accounted(text))
            change(CatalogueChange::Kind::Add, text, times);
    }
    // With no base, a line the copy lacks may just as well be new in the current catalogue, so
    // nothing is deleted.
    if (!base)
        return merge;
    QHash<QString, int> looked;
    for (const QString& text : *base) {
        if (looked.contains(text))
            continue;
        looked.insert(text, 0);
        const int dropped = before.value(text) - after.value(text, 0);
        const int extra = now.value(text, 0) - after.value(text, 0);
        // The same limit for deletions: a line twice in the base, gone from the copy and once in
        // the catalogue has dropped 2 and extra 1, so one is deleted. If the catalogue has lost it
        // too, extra is 0 and nothing happens.
        const int times = std::min(dropped, extra);
        if (times > 0 && !accounted(text))
            change(CatalogueChange::Kind::Delete, text, times);
    }
    return merge;
}
