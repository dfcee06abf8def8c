#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Makes realistic catalogues for benchmarks: Japanese and Latin artists
// (about 5,000 of them), song titles, score paths, some memos and a few
// lines that are not records. Deterministic for a given seed; every record
// line it makes is distinct, and no two artists differ only in letter case.
class CatalogueGenerator {
public:
    explicit CatalogueGenerator(quint32 seed = 1, int artistCount = 5000);

    // The lines of a catalogue of recordCount records, unsorted, Shift-JIS.
    QList<QByteArray> Lines(int recordCount);
    // One more record line, distinct from every line made before.
    QByteArray NextRecordLine();
    // The order of the lines in a catalogue file: as made (a file written
    // by another tool), or as the program saves it after adding a record
    // (in the order of the last sort, the record added last at the end).
    enum class Order { AsGenerated, AsSaved };
    // Writes a catalogue of recordCount records as the catalogue file in folder.
    void WriteCatalogue(const QString& folder, int recordCount, Order order = Order::AsGenerated);
    // Artist filter texts as a user types them: beginnings of real artist names.
    QList<QByteArray> ArtistFilters(int count);

    const QStringList& Artists() const { return artists_; }

private:
    QString Title();

    QRandomGenerator random_;
    QStringList artists_;
    int serial_ = 0;
};
