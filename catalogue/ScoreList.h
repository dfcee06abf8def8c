#pragma once

#include "CatalogueCollator.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The catalogue: every line of the catalogue file, held in memory for the
// whole run, written back whole after every change.
class ScoreList {
public:
    // folder: where "楽譜一覧.csv" lives (the executable's folder).
    explicit ScoreList(const QString& folder);

    QString CataloguePath() const;
    // Fills the list from the file, creating an empty file when none exists.
    void LoadOrCreateCatalogue();
    void SaveCatalogue();

    int Count() const { return lines_.size(); }
    const QByteArray& Get(int index) const;
    void Add(const QByteArray& line);
    void Put(int index, const QByteArray& line);
    void Delete(int index);
    void Sort();

    const QList<QByteArray>& Lines() const { return lines_; }
    // Changes whenever the lines or their order change; lets views reuse work.
    quint64 Version() const { return version_; }
    CatalogueCollator& Collator() { return collator_; }

private:
    QString path_;
    QList<QByteArray> lines_;
    quint64 version_ = 0;
    CatalogueCollator collator_;
};
