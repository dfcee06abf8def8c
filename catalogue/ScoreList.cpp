#include "ScoreList.h"

#include "CatalogueMerge.h"
#include "CatalogueUpdate.h"
#include "ConflictCopies.h"
#include "FileSnapshot.h"
#include "StoredPathCount.h"
#include "TextCodec.h"

#include <core/AtomicFile.h>
#include <core/EEncodingError.h>
#include <core/EFCreateError.h>
#include <core/EFOpenError.h>
#include <core/ELineBreakError.h>
#include <core/EStringListError.h>
#include <core/Exception.h>
#include <core/HeapReuse.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// A line must stay one line of the file: a line break would split it into
// two records and a NUL byte would hide every line behind it.
void CheckStorable(const QByteArray& line) {
    for (const char c : line) {
        if (c == '\r' || c == '\n')
            throw ELineBreakError(QStringLiteral("楽譜一覧の行"));
        if (c == '\0')
            throw EEncodingError(QString(QChar(u'\0')));
    }
}

// The change's lines in the encoding of the file it is applied to: another
// copy may have switched the file since this list read it.
CatalogueChange InEncoding(CatalogueChange change, TextEncoding from, TextEncoding to) {
    change.oldLine = TextCodec::Transcode(change.oldLine, from, to);
    change.newLine = TextCodec::Transcode(change.newLine, from, to);
    return change;
}

} // namespace

ScoreList::ScoreList(const QString& folder)
    : file_(CataloguePathIn(folder)), versions_(file_.Path()), journal_(file_.Path()) {}

QString ScoreList::CataloguePathIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("楽譜一覧.csv"));
}

QString ScoreList::CataloguePath() const {
    return file_.Path();
}

void ScoreList::LoadOrCreateCatalogue() {
    if (!lines_.isEmpty()) {
        lines_.clear();
        ++version_;
    }
    std::optional<QList<QByteArray>> lines = file_.Load();
    if (!lines) {
        // Another copy starting at the same moment may be creating it too:
        // under the lock, whichever comes second reads what the first made.
        CatalogueUpdate update(file_);
        if (!update.Found()) {
            update.Replace(QByteArrayView(), QByteArray());
            return;
        }
        QByteArray tail;
        lines = update.Lines(&tail);
        file_.RememberRead(update.Now(), std::move(tail));
    }
    TakeIn(std::move(*lines));
}

void ScoreList::SaveCatalogue() {
    file_.Save(lines_);
}

const QByteArray& ScoreList::Get(int index) const {
    if (index < 0 || index >= lines_.size())
        throw EStringListError(index);
    return lines_[index];
}

void ScoreList::Add(const QByteArray& line) {
    CheckStorable(line);
    lines_.append(line);
    ++version_;
}

void ScoreList::Put(int index, const QByteArray& line) {
    Get(index);
    CheckStorable(line);
    lines_[index] = line;
    ++version_;
}

void ScoreList::Delete(int index) {
    Get(index);
    lines_.removeAt(index);
    ++version_;
}

void ScoreList::Sort() {
    if (collator_.Sort(lines_))
        ++version_;
}

void ScoreList::TakeIn(QList<QByteArray> lines) {
    lines_ = std::move(lines);
    collator_.SetEncoding(file_.Encoding());
    ++version_;
}

CommitOutcome ScoreList::Commit(const CatalogueChange& change) {
    return Commit(QList<CatalogueChange>{change});
}

CommitOutcome ScoreList::Commit(const QList<CatalogueChange>& changes) {
    for (const CatalogueChange& change : changes) {
        if (change.kind != CatalogueChange::Kind::Delete)
            CheckStorable(change.newLine);
    }
    CommitOutcome outcome;
    CatalogueUpdate update(file_);
    outcome.tookInChanges = update.ChangedElsewhere();
    QByteArray tail = file_.Tail();
    // The copy made to size: appending to the shared list would copy it
    // into a block of twice the room.
    QList<QByteArray> next;
    if (outcome.tookInChanges) {
        next = update.Lines(&tail);
        next.reserve(next.size() + changes.size());
    } else {
        HeapReuse::ReserveLarge(next, static_cast<size_t>(lines_.size() + changes.size()));
        next.append(lines_);
    }
    const TextEncoding encoding =
        outcome.tookInChanges ? TextEncodingMark::Of(update.Now().Bytes()) : Encoding();
    QList<CatalogueChange> inFile;
    inFile.reserve(changes.size());
    for (const CatalogueChange& given : changes)
        inFile.append(InEncoding(given, given.encoding.value_or(Encoding()), encoding));
    // Checked here, under the lock, against the lines as they are written:
    // a check before the commit misses what comes between.
    StoredPathCount paths(next, inFile);
    QList<CatalogueChange> applied;
    applied.reserve(inFile.size());
    for (qsizetype i = 0; i < inFile.size(); ++i) {
        const CatalogueChange& change = inFile[i];
        if (change.unlessPathCatalogued && paths.Taken(change)) {
            ++outcome.leftOut;
            continue;
        }
        applied.append(change);
        // Counting the copies costs a pass over the lines: only when the
        // line is not where it stood.
        const int at = change.indexHint;
        const bool inPlace = at >= 0 && at < next.size() && next[at] == change.oldLine;
        const qsizetype copy = inPlace ? 0 : CatalogueMerge::CopyNumber(lines_, changes[i]);
        const bool applied = CatalogueMerge::Apply(next, change, change.indexHint, copy);
        if (!applied)
            outcome.conflict = true;
        paths.Applied(change, applied);
    }
    if (update.Found()) {
        const QString problem = update.KeepVersion(versions_);
        if (!problem.isEmpty())
            outcome.versionProblem = problem + QStringLiteral("。楽譜一覧は保存しました");
    }
    update.ForgetBytes();
    update.Replace(next, encoding, std::move(tail));
    TakeIn(std::move(next));
    // Once saved, under the same lock: a change whose save failed must
    // never be applied again.
    journal_.Read();
    journal_.Add(applied, encoding);
    if (!journal_.Others().isEmpty())
        outcome.journalProblem = journal_.Write();
    return outcome;
}

bool ScoreList::HasConflictCopies() const {
    return !ConflictCopies(file_.Path()).Find().isEmpty();
}

bool ScoreList::SharedWithOtherComputers() {
    journal_.Read();
    return !journal_.Others().isEmpty() || HasConflictCopies();
}

ReconcileOutcome ScoreList::Reconcile() {
    ReconcileOutcome outcome;
    CatalogueUpdate update(file_);
    outcome.tookInChanges = update.ChangedElsewhere();
    QByteArray tail = file_.Tail();
    QList<QByteArray> lines = outcome.tookInChanges ? update.Lines(&tail) : lines_;
    const TextEncoding encoding =
        outcome.tookInChanges ? TextEncodingMark::Of(update.Now().Bytes()) : Encoding();
    journal_.Read();
    const QList<CatalogueChange> changes = journal_.Reconcile(lines, encoding);
    outcome.reapplied = int(changes.size());
    for (const CatalogueChange& change : changes)
        CatalogueMerge::Apply(lines, change, -1, 0);

    // Conflict copies, one after another: what each changed that no
    // journal looks after.
    QStringList merged;
    QList<CatalogueChange> fromCopies;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const TextCodec codec(encoding);
    for (const QString& copy : ConflictCopies(file_.Path()).Find()) {
        const qint64 age = now - QFileInfo(copy).lastModified().toMSecsSinceEpoch();
        if (!journal_.MergesCopy(age))
            continue;
        const std::optional<QStringList> texts = ConflictCopies::TextsOf(copy);
        if (!texts)
            continue;
        QStringList current;
        current.reserve(lines.size());
        for (const QByteArray& line : std::as_const(lines))
            current.append(codec.Decode(line));
        const ConflictCopies::Merge merge = ConflictCopies::Changes(
            ConflictCopies::BaseFor(copy, versions_.List()), *texts, current, encoding,
            [this](const QString& text) { return journal_.Accounts(text); });
        for (const CatalogueChange& change : merge.changes)
            CatalogueMerge::Apply(lines, change, -1, 0);
        fromCopies.append(merge.changes);
        outcome.copyAdded += merge.added;
        outcome.copyRemoved += merge.removed;
        merged.append(copy);
    }
    outcome.copiesMerged = int(merged.size());

    if (!changes.isEmpty() || !fromCopies.isEmpty()) {
        if (update.Found()) {
            const QString problem = update.KeepVersion(versions_);
            if (!problem.isEmpty())
                outcome.problem = problem;
        }
        update.ForgetBytes();
        update.Replace(lines, encoding, std::move(tail));
        TakeIn(std::move(lines));
    } else if (outcome.tookInChanges) {
        file_.RememberRead(update.Now(), std::move(tail));
        TakeIn(std::move(lines));
    }
    for (const QString& copy : std::as_const(merged))
        versions_.Adopt(copy);
    // The merge is this computer's change: its journal looks after it.
    journal_.Add(fromCopies, encoding);
    const QString problem = journal_.Write();
    if (!problem.isEmpty())
        outcome.problem = problem;
    return outcome;
}

void ScoreList::SwitchToUtf8(const QString& copyPath) {
    CatalogueUpdate update(file_);
    QByteArray tail = file_.Tail();
    QList<QByteArray> lines = update.ChangedElsewhere() ? update.Lines(&tail) : lines_;
    if (update.Found() && TextEncodingMark::Of(update.Now().Bytes()) == TextEncoding::Utf8) {
        // Another copy switched it already.
        file_.RememberRead(update.Now(), std::move(tail));
        TakeIn(std::move(lines));
        return;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            lines[i] = TextCodec::ShiftJisToUtf8(lines[i]);
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("楽譜一覧の %1 行目: %2。この行を直すか削除してから、"
                                           "もう一度切り替えてください")
                                .arg(i + 1)
                                .arg(e.Message()));
        }
    }
    if (update.Found()) {
        // The Shift-JIS file, whole, beside the catalogue: written under the
        // catalogue's lock, before the catalogue is replaced.
        if (AtomicFile::WriteUnderCallersLock(copyPath, update.Now().Bytes()) !=
            AtomicFile::Failure::None)
            throw EFCreateError(copyPath);
        // Kept as a version too, so that a restore can go back; when it
        // cannot be, the copy beside the catalogue still holds the bytes.
        update.KeepVersion(versions_);
    }
    update.Replace(lines, TextEncoding::Utf8, std::move(tail));
    TakeIn(std::move(lines));
}

void ScoreList::Reload() {
    const FileSnapshot now = FileSnapshot::Take(file_.Path());
    switch (now.Kind()) {
    case FileSnapshot::State::Missing:
        return;
    case FileSnapshot::State::Unreadable:
        throw EFOpenError(file_.Path());
    case FileSnapshot::State::Read:
        break;
    }
    QByteArray tail;
    QList<QByteArray> lines = CatalogueFile::SplitLines(now.Bytes(), &tail);
    file_.RememberRead(now, std::move(tail));
    TakeIn(std::move(lines));
}

QList<CatalogueVersion> ScoreList::Versions() const {
    // How often each line stands in the catalogue now; each version is
    // compared against it as a multiset, since a line may stand twice.
    QHash<QByteArray, int> current;
    current.reserve(lines_.size());
    for (const QByteArray& line : lines_)
        ++current[line];
    QList<CatalogueVersion> versions;
    for (const CatalogueVersions::Entry& entry : versions_.List()) {
        const FileSnapshot kept = FileSnapshot::Take(entry.Path);
        if (!kept.WasRead())
            continue;
        CatalogueVersion version{entry.Path, entry.Time};
        QHash<QByteArray, int> unmatched = current;
        // A version kept before the switch to UTF-8 is compared by its
        // characters, not its bytes.
        const TextEncoding keptEncoding = TextEncodingMark::Of(kept.Bytes());
        const TextCodec keptCodec(keptEncoding);
        const TextCodec codec(Encoding());
        CatalogueFile::ForEachLine(kept.Bytes(), [&](QByteArrayView line) {
            ++version.Records;
            const auto it = unmatched.find(keptEncoding == Encoding()
                                               ? line.toByteArray()
                                               : codec.EncodeLossy(keptCodec.Decode(line)));
            if (it == unmatched.end() || *it == 0)
                ++version.Added;
            else
                --*it;
        });
        version.Removed = int(lines_.size()) - (version.Records - version.Added);
        versions.append(version);
    }
    return versions;
}

void ScoreList::Restore(const QString& versionPath) {
    const FileSnapshot kept = FileSnapshot::Take(versionPath);
    if (!kept.WasRead())
        throw EFOpenError(versionPath);
    CatalogueUpdate update(file_);
    if (update.Found()) {
        const QString problem = update.KeepVersion(versions_);
        if (!problem.isEmpty())
            throw Exception(problem +
                            QStringLiteral("。今の楽譜一覧を残せないため、復元しませんでした"));
    }
    QByteArray tail;
    QList<QByteArray> lines = CatalogueFile::SplitLines(kept.Bytes(), &tail);
    // What the restore takes out and brings back, for the journal: without
    // it, a change of this computer or another that the restore took out
    // would be saved again as lost.
    const bool changed = update.ChangedElsewhere();
    const TextEncoding nowEncoding =
        changed ? TextEncodingMark::Of(update.Now().Bytes()) : Encoding();
    const QList<QByteArray> now = changed ? update.Lines(nullptr) : lines_;
    const TextEncoding keptEncoding = TextEncodingMark::Of(kept.Bytes());
    update.Replace(kept.Bytes(), tail);
    JournalRestore(now, nowEncoding, lines, keptEncoding);
    TakeIn(std::move(lines));
}

void ScoreList::JournalRestore(const QList<QByteArray>& before, TextEncoding beforeEncoding,
                               const QList<QByteArray>& after, TextEncoding afterEncoding) {
    journal_.Read();
    if (journal_.Others().isEmpty())
        return;
    const TextCodec beforeCodec(beforeEncoding);
    const TextCodec afterCodec(afterEncoding);
    QHash<QString, int> count;
    for (const QByteArray& line : after)
        ++count[afterCodec.Decode(line)];
    QList<CatalogueChange> removed;
    for (const QByteArray& line : before) {
        int& left = count[beforeCodec.Decode(line)];
        if (left > 0)
            --left;
        else
            removed.append({CatalogueChange::Kind::Delete, line, {}});
    }
    QList<CatalogueChange> added;
    for (const QByteArray& line : after) {
        int& left = count[afterCodec.Decode(line)];
        if (left > 0) {
            --left;
            added.append({CatalogueChange::Kind::Add, {}, line});
        }
    }
    journal_.Add(removed, beforeEncoding);
    journal_.Add(added, afterEncoding);
    journal_.Write();
}
