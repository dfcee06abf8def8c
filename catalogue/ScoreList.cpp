#include "ScoreList.h"

#include <core/EEncodingError.h>
#include <core/ELineBreakError.h>
#include <core/EStringListError.h>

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
    : file_(QDir(folder).filePath(QStringLiteral("楽譜一覧.csv"))) {}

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
        SaveCatalogue();
        return;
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

void ScoreList::Insert(int index, const QByteArray& line) {
    if (index < 0 || index > lines_.size())
        throw EStringListError(index);
    CheckStorable(line);
    lines_.insert(index, line);
    ++version_;
}

void ScoreList::Sort() {
    if (collator_.Sort(lines_))
        ++version_;
}
