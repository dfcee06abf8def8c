#include "CataloguedPaths.h"

#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/Exception.h>

bool CataloguedPaths::Stale(const ScoreList& list) const {
    return !gathered_ || version_ != list.Version();
}

bool CataloguedPaths::Contains(ScoreList& list, const QString& path) {
    if (Stale(list)) {
        // The view's rows hold every record's fields already read.
        CatalogueViewCache& cache = list.ViewCache();
        cache.Update(list.Lines(), list.Version(), list.Collator());
        paths_.clear();
        paths_.reserve(cache.Rows().size());
        for (const ListRow& row : cache.Rows())
            paths_.insert(row[3]);
        version_ = list.Version();
        gathered_ = true;
    }
    try {
        return paths_.contains(ShiftJisCodec::Encode(path));
    } catch (const Exception&) {
        return false; // a name the catalogue cannot hold is in no record
    }
}
