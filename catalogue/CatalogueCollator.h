#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>

#include <memory>

// The catalogue comparison: the system locale's collation, letter case
// ignored, over whole lines. Sort keys are computed once per distinct line
// and reused across sorts; keys of lines no longer sorted are dropped.
class CatalogueCollator {
public:
    explicit CatalogueCollator(const QLocale& locale = QLocale::system());
    ~CatalogueCollator();
    CatalogueCollator(const CatalogueCollator&) = delete;
    CatalogueCollator& operator=(const CatalogueCollator&) = delete;

    // <0, 0, >0 as a sorts before, with, after b.
    int Compare(const QByteArray& a, const QByteArray& b);
    // Ascending, not stable. Returns true when the order changed.
    bool Sort(QList<QByteArray>& lines);
    // The positions of lines in ascending order, the lines left as they are.
    QList<qsizetype> Order(const QList<QByteArray>& lines);

    qsizetype CachedKeyCount() const;

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};
