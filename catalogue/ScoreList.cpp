#include "ScoreList.h"

#include "EStringListError.h"

#include <QDir>

ScoreList::ScoreList(const QString& folder)
    : path_(QDir(folder).filePath(QStringLiteral("楽譜一覧.csv"))) {}

QString ScoreList::CataloguePath() const { return path_; }
void ScoreList::LoadOrCreateCatalogue() {}
void ScoreList::SaveCatalogue() {}

const QByteArray& ScoreList::Get(int index) const {
    if (index < 0 || index >= lines_.size())
        throw EStringListError(index);
    return lines_[index];
}

void ScoreList::Add(const QByteArray& line) {
    lines_.append(line);
    ++version_;
}

void ScoreList::Put(int index, const QByteArray& line) {
    Get(index);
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
