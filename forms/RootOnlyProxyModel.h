#pragma once

#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>

// Shows one folder of a file-system model as the only top node: of the
// folder's siblings, only the folder passes; its subtree passes whole.
class RootOnlyProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit RootOnlyProxyModel(QObject* parent);

    // `top` is a source index; the view's root index is then TopParent().
    void SetTop(const QModelIndex& top);
    QModelIndex TopParent() const { return mapFromSource(top_.parent()); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QPersistentModelIndex top_;
};
