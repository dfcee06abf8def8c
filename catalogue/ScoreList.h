#pragma once

#include "CatalogueCollator.h"
#include "CatalogueFile.h"
#include "CatalogueViewCache.h"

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
    // Throws EFOpenError when the file exists but cannot be read whole (the
    // list is then empty and every save of this run fails, so the file is
    // never replaced by a catalogue that lacks its unread lines), and the
    // failures of SaveCatalogue when creating the file fails.
    void LoadOrCreateCatalogue();
    // Throws EFCreateError, EWriteError (the old file then stays whole) or
    // EFOpenError (after a load that could not read the file).
    void SaveCatalogue();

    int Count() const { return lines_.size(); }
    // Get, Put, Delete and Insert throw EStringListError for an index outside the
    // list. Add and Put throw ELineBreakError for a line holding CR or LF and
    // EEncodingError for one holding a NUL byte: either would split or end the
    // line in the file. The list is unchanged after a failure.
    const QByteArray& Get(int index) const;
    void Add(const QByteArray& line);
    void Put(int index, const QByteArray& line);
    void Delete(int index);
    // Puts the line at index (0 to Count), moving the lines from there down;
    // EStringListError outside that range.
    void Insert(int index, const QByteArray& line);
    void Sort();

    const QList<QByteArray>& Lines() const { return lines_; }
    // Changes whenever the lines or their order change; lets views reuse work.
    quint64 Version() const { return version_; }
    CatalogueCollator& Collator() { return collator_; }
    // What the views of the current lines share; kept with the lines it describes.
    CatalogueViewCache& ViewCache() { return viewCache_; }

private:
    CatalogueFile file_;
    QList<QByteArray> lines_;
    quint64 version_ = 0;
    CatalogueCollator collator_;
    CatalogueViewCache viewCache_;
};
