#pragma once

#include <QByteArray>
#include <QList>

// The catalogue comparison: the system locale's collation, letter case
// ignored, over whole lines. Sort keys are computed once per distinct line
// and reused across sorts.
class CatalogueCollator {
public:
    CatalogueCollator();
    ~CatalogueCollator();
    CatalogueCollator(const CatalogueCollator&) = delete;
    CatalogueCollator& operator=(const CatalogueCollator&) = delete;

    // <0, 0, >0 as a sorts before, with, after b.
    int Compare(const QByteArray& a, const QByteArray& b);
    // Ascending, not stable. Returns true when the order changed.
    bool Sort(QList<QByteArray>& lines);

private:
    struct Cache;
    Cache* cache_;
};
