#include "ScoreList.h"

#include "CatalogueMerge.h"
#include "CatalogueUpdate.h"
#include "FileSnapshot.h"

#include <core/EEncodingError.h>
#include <core/EFOpenError.h>
#include <core/ELineBreakError.h>
#include <core/EStringListError.h>
#include <core/Exception.h>

#include <QDir>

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

} // namespace

ScoreList::ScoreList(const QString& folder)
    : file_(QDir(folder).filePath(QStringLiteral("楽譜一覧.csv"))), versions_(file_.Path()) {}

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
        if (!update.Now().WasRead()) {
            update.Replace(QByteArrayView(), QByteArray());
            return;
        }
        QByteArray tail;
        lines = update.Lines(&tail);
        file_.RememberRead(update.Now(), std::move(tail));
    }
    lines_ = std::move(*lines);
    ++version_;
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
    QList<QByteArray> next = outcome.tookInChanges ? update.Lines(&tail) : lines_;
    for (const CatalogueChange& change : changes) {
        // Counting the copies costs a pass over the lines: only when the
        // line is not where it stood.
        const int at = change.indexHint;
        const bool inPlace = at >= 0 && at < next.size() && next[at] == change.oldLine;
        const qsizetype copy = inPlace ? 0 : CatalogueMerge::CopyNumber(lines_, change);
        if (!CatalogueMerge::Apply(next, change, change.indexHint, copy))
            outcome.conflict = true;
    }
    if (update.Now().WasRead()) {
        const QString problem = versions_.Keep(update.Now().Bytes());
        if (!problem.isEmpty())
            outcome.versionProblem = problem + QStringLiteral("。楽譜一覧は保存しました");
    }
    update.Replace(CatalogueFile::JoinLines(next) + tail, tail);
    TakeIn(std::move(next));
    return outcome;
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
        CatalogueFile::ForEachLine(kept.Bytes(), [&](QByteArrayView line) {
            ++version.Records;
            const auto it = unmatched.find(line.toByteArray());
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
    if (update.Now().WasRead()) {
        const QString problem = versions_.Keep(update.Now().Bytes());
        if (!problem.isEmpty())
            throw Exception(problem +
                            QStringLiteral("。今の楽譜一覧を残せないため、復元しませんでした"));
    }
    QByteArray tail;
    QList<QByteArray> lines = CatalogueFile::SplitLines(kept.Bytes(), &tail);
    update.Replace(kept.Bytes(), tail);
    TakeIn(std::move(lines));
}
