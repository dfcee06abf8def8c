#pragma once

#include "CatalogueView.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What every view of one state of the catalogue shares: the records in
// catalogue order with their list cells, and the artist tree. Rebuilt only
// when the catalogue's lines or their order change, so a filter keystroke
// costs no more than the filter pass itself.
class CatalogueViewCache {
public:
    struct Record {
        ListRow Row;                // cells 0 to 6, as every filter shows them
        std::optional<qint32> Code; // the category code, when Category reads as one
    };

    // Brings the cache up to the given (sorted) lines of that version.
    void Update(const QList<QByteArray>& lines, quint64 version);
    const QList<Record>& Records() const { return records_; }
    const QList<ArtistGroup>& Groups() const { return groups_; }

private:
    void Rebuild(const QList<QByteArray>& lines);
    void BuildGroups(const QList<QByteArray>& artistFirstLines);

    bool valid_ = false;
    quint64 version_ = 0;
    // Shares the catalogue's list: a change of it detaches, so a change that
    // the version would miss is still seen.
    QList<QByteArray> lines_;
    QList<Record> records_;
    QList<ArtistGroup> groups_;
};
