#include "CatalogueCollator.h"

#include <algorithm>

struct CatalogueCollator::Cache {};

CatalogueCollator::CatalogueCollator() : cache_(new Cache) {}
CatalogueCollator::~CatalogueCollator() { delete cache_; }

int CatalogueCollator::Compare(const QByteArray& a, const QByteArray& b) { return a.compare(b); }

bool CatalogueCollator::Sort(QList<QByteArray>& lines) {
    if (std::is_sorted(lines.begin(), lines.end()))
        return false;
    std::sort(lines.begin(), lines.end());
    return true;
}
