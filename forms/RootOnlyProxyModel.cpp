/*
 * Hides the siblings of one source folder by comparing each row under its parent with the stored
 * index.
 */
#include "RootOnlyProxyModel.h"

RootOnlyProxyModel::RootOnlyProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void RootOnlyProxyModel::SetTop(const QModelIndex& top) {
    top_ = top;
    invalidateRowsFilter();
}

bool RootOnlyProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // Without a valid top, nothing is filtered.
    if (!top_.isValid() || sourceParent != top_.parent())
        return true;
    return sourceModel()->index(sourceRow, 0, sourceParent) == top_;
}
