/*
 * Keeps a numbered log of the line changes this computer saved and works out which of them a
 * catalogue lacks. Read loads the logs from disk into own_ and others_; Index then derives
 * removed_ and made_, which Followed and Accounts look up, so Read, Add and Reconcile each run
 * Index after touching entries. Add and Reconcile change memory only, and Write brings the own log
 * to disk. Read must come first: while others_ is empty, Add keeps nothing and Reconcile drops
 * every own entry.
 */
#include "CatalogueJournal.h"

#include "TextCodec.h"

#include <core/AtomicFile.h>
#include <core/ComputerId.h>
#include <core/Exception.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// A line's text, never null: null stands for "no line" in a journal.
QString TextOf(const TextCodec& codec, const QByteArray& line) {
    QString text = codec.Decode(line);
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

} // namespace

CatalogueJournal::CatalogueJournal(const QString& cataloguePath)
    : computer_(ComputerId::Current()), nowMs_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    const QFileInfo info(cataloguePath);
    folder_ = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".journal");
}

QString CatalogueJournal::PathOf(const QString& computer) const {
    return folder_ + QLatin1Char('/') + computer + QStringLiteral(".txt");
}

void CatalogueJournal::Read() {
    own_ = {};
    ownOnDisk_.clear();
    ownExists_ = false;
    others_.clear();
    const qint64 now = nowMs_();
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const QString computer = info.completeBaseName();
        if (!ComputerId::IsId(computer))
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const std::optional<JournalFile> journal = JournalFile::Parse(bytes);
        if (computer == computer_) {
            // Rewritten whole when it cannot be read: what it held is in the
            // catalogue that this computer saved.
            ownExists_ = true;
            ownOnDisk_ = bytes;
            if (journal)
                own_ = *journal;
            continue;
        }
        // Age comes from the file's modification time; 90 * 86,400,000 ms = 7,776,000,000 needs
        // the 64-bit kDayMs. Another computer's journal that does not parse is left out, so it
        // holds back nothing in SeenByAll.
        if (journal && now - info.lastModified().toMSecsSinceEpoch() <= kStaleDays * kDayMs)
            others_.insert(computer, *journal);
    }
    Index();
}

void CatalogueJournal::Index() {
    removed_.clear();
    made_.clear();
    const auto index = [this](const QString& computer, const JournalFile& journal) {
        for (const JournalFile::Entry& entry : journal.entries) {
            const Ref ref{computer, entry.number, entry.timeMs};
            // A Replace of A by B lands in both tables, under removed_[A] and made_[B]; an Add has
            // no old text and a Delete no new one, so each lands in one.
            if (entry.kind != CatalogueChange::Kind::Add)
                removed_[entry.before].append(ref);
            if (entry.kind != CatalogueChange::Kind::Delete)
                made_[entry.after].append(ref);
        }
    };
    index(computer_, own_);
    for (auto it = others_.cbegin(); it != others_.cend(); ++it)
        index(it.key(), it.value());
}

void CatalogueJournal::Add(const QList<CatalogueChange>& saved, TextEncoding encoding) {
    if (others_.isEmpty() || saved.isEmpty())
        return;
    const TextCodec codec(encoding);
    const qint64 now = nowMs_();
    for (const CatalogueChange& change : saved) {
        JournalFile::Entry entry;
        // Numbers rise in the order of the changes, which Followed, Origin and SeenByAll rely on;
        // the time is the same for the whole batch.
        entry.number = own_.next++;
        entry.timeMs = now;
        entry.kind = change.kind;
        if (change.kind != CatalogueChange::Kind::Add)
            entry.before = TextOf(codec, change.oldLine);
        if (change.kind != CatalogueChange::Kind::Delete)
            entry.after = TextOf(codec, change.newLine);
        own_.entries.append(std::move(entry));
    }
    if (own_.entries.size() > kMaxEntries)
        own_.entries.remove(0, own_.entries.size() - kMaxEntries);
    Index();
}

// An Add or Replace is followed when its new text is removed later, a Delete when its old text is
// made again. After an own #5 Replace of A by B, an own #7 Delete of B stands under removed_[B],
// and 7 > 5 makes #5 followed.
bool CatalogueJournal::Followed(const QString& computer, const JournalFile::Entry& entry,
                                bool othersOnly) const {
    // A change of the same computer follows by its number; another's by its
    // time (when it had seen this one, the seen marks tell it anyway).
    const auto later = [&](const Ref& ref) {
        if (ref.computer == computer)
            return !othersOnly && ref.number > entry.number;
        return ref.timeMs > entry.timeMs;
    };
    if (entry.kind == CatalogueChange::Kind::Delete) {
        const QList<Ref> made = made_.value(entry.before);
        return std::any_of(made.cbegin(), made.cend(), later);
    }
    const QList<Ref> removed = removed_.value(entry.after);
    return std::any_of(removed.cbegin(), removed.cend(), later);
}

// Walks the own entries from newest to oldest, stepping back through replacements until holds
// accepts a text. With #1 A to B, #2 B to C and lines that hold only A, entry #2 starts at B,
// meets #1 and gives A. An Add ends the chain; when no text in it is held, the entry's own old
// text comes back.
QString CatalogueJournal::Origin(const JournalFile::Entry& entry,
                                 const std::function<bool(const QString&)>& holds) const {
    QString text = entry.before;
    for (qsizetype i = own_.entries.size() - 1; i >= 0 && !holds(text); --i) {
        const JournalFile::Entry& earlier = own_.entries[i];
        if (earlier.number >= entry.number || earlier.after != text)
            continue;
        if (earlier.kind != CatalogueChange::Kind::Replace)
            break;
        text = earlier.before;
    }
    return holds(text) ? text : entry.before;
}

bool CatalogueJournal::SeenByAll(qint64 number) const {
    return std::all_of(others_.cbegin(), others_.cend(), [&](const JournalFile& other) {
        return other.seen.value(computer_, 0) >= number;
    });
}

QList<CatalogueChange> CatalogueJournal::Reconcile(const QList<QByteArray>& lines,
                                                   TextEncoding encoding) {
    const TextCodec codec(encoding);
    QSet<QByteArray> present;
    bool indexed = false;
    const auto holds = [&](const QString& text) {
        if (!indexed) {
            present = QSet<QByteArray>(lines.cbegin(), lines.cend());
            indexed = true;
        }
        try {
            return present.contains(codec.Encode(text));
        } catch (const Exception&) {
            return false; // a text the catalogue's encoding cannot hold is not in it
        }
    };
    const auto done = [&](const JournalFile::Entry& entry) {
        return entry.kind == CatalogueChange::Kind::Delete ? !holds(entry.before)
                                                           : holds(entry.after);
    };

    for (auto it = others_.cbegin(); it != others_.cend(); ++it) {
        // Starts at the last number that journal gave out and falls back to just before the first
        // change that lines lack: with next 8 and entry 6 missing, seen is 5. A followed change
        // does not hold the mark back.
        qint64 seen = it->next - 1;
        for (const JournalFile::Entry& entry : it->entries) {
            if (!Followed(it.key(), entry) && !done(entry)) {
                seen = std::min(seen, entry.number - 1);
                break;
            }
        }
        own_.seen[it.key()] = std::max(own_.seen.value(it.key(), 0), seen);
    }

    QList<CatalogueChange> again;
    QList<JournalFile::Entry> kept;
    for (const JournalFile::Entry& entry : std::as_const(own_.entries)) {
        // One followed by a later change of this computer stays while that
        // one does: a lost chain of changes is applied again from its start.
        if (Followed(computer_, entry, true) || SeenByAll(entry.number))
            continue;
        // Kept before the test for done: a change that lines hold now may still be missing from
        // the next catalogue that arrives.
        kept.append(entry);
        if (Followed(computer_, entry))
            continue;
        // A record changed, then deleted: the delete is done only when the
        // line it started from is gone too.
        if (entry.kind == CatalogueChange::Kind::Delete ? !holds(Origin(entry, holds))
                                                        : done(entry))
            continue;
        CatalogueChange change;
        change.kind = entry.kind;
        try {
            // Aims at the line still present: with #1 A to B, #2 B to C and only A left, #1 was
            // skipped above as followed and #2 comes back as A to C.
            if (entry.kind != CatalogueChange::Kind::Add)
                change.oldLine = codec.Encode(Origin(entry, holds));
            if (entry.kind != CatalogueChange::Kind::Delete)
                change.newLine = codec.Encode(entry.after);
        } catch (const Exception&) {
            continue; // the catalogue was switched back to an encoding that cannot hold it
        }
        again.append(change);
    }
    // Swapped in only after the loop, because Origin walks own_.entries and may need an entry that
    // kept no longer has.
    own_.entries = kept;
    Index();
    return again;
}

bool CatalogueJournal::Accounts(const QString& text) const {
    return removed_.contains(text) || made_.contains(text);
}

bool CatalogueJournal::MergesCopy(qint64 copyAgeMs) const {
    if (copyAgeMs >= kCopyTurnMs)
        return true;
    const QStringList others = Others();
    // True for an empty list, so a computer without others merges at once, whatever the copy's
    // age.
    return std::all_of(others.cbegin(), others.cend(),
                       [this](const QString& other) { return computer_ < other; });
}

QString CatalogueJournal::Write() {
    const QByteArray bytes = own_.Format();
    if (ownExists_ && bytes == ownOnDisk_)
        return {};
    const QString path = PathOf(computer_);
    if (!QDir().mkpath(folder_) ||
        AtomicFile::WriteUnderCallersLock(path, bytes) != AtomicFile::Failure::None)
        return QStringLiteral("同期の記録 %1 を書き込めません").arg(path);
    // Remembered only after the write succeeded, so that after a failure the next call still sees
    // a difference and tries again.
    ownOnDisk_ = bytes;
    ownExists_ = true;
    return {};
}
