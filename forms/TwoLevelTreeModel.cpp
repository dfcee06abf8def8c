/*
 * Answers a view's questions from a list of branches, with no node objects behind the indexes. An
 * index carries its place in its internal id: 0 marks a top node, and any other value is the
 * number of the child's top node plus one. Lookups go through the bounds-checked text and count
 * methods, so a row out of range gives an empty text or a count of 0. Changes to the list are
 * announced to the views row by row or as a reset, unless an open rebuild already covers them.
 */
#include "TwoLevelTreeModel.h"

TwoLevelTreeModel::TwoLevelTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

QModelIndex TwoLevelTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < TopCount() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0)
        return {};
    const int top = parent.row();
    // The plus one keeps children of top node 0 apart from top nodes: child 4 of top node 2 gets
    // row 4 and id 3, and parent() turns id 3 back into row 2.
    return row < ChildCount(top) ? createIndex(row, 0, quintptr(top) + 1) : QModelIndex();
}

QModelIndex TwoLevelTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TwoLevelTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return TopCount();
    // A child is a leaf, which ends the tree at two levels.
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return ChildCount(parent.row());
}

int TwoLevelTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TwoLevelTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TwoLevelTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.internalId() == 0)
        return decoder_(TopText(index.row()));
    return decoder_(ChildText(int(index.internalId() - 1), index.row()));
}

Qt::ItemFlags TwoLevelTreeModel::flags(const QModelIndex& index) const {
    // Node texts are never edited in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TwoLevelTreeModel::BeginRebuild() {
    // Rebuilds may nest: only the outermost pair starts and ends the model reset.
    if (rebuilding_++ == 0)
        beginResetModel();
}

void TwoLevelTreeModel::EndRebuild() {
    // An end without a begin is ignored, so the count never drops below zero.
    if (rebuilding_ == 0)
        return;
    if (--rebuilding_ == 0)
        endResetModel();
}

void TwoLevelTreeModel::Clear() {
    SetBranches({});
}

void TwoLevelTreeModel::SetBranches(QList<TreeBranch> branches) {
    // The reset opened by BeginRebuild covers this change, and a second one must not start inside
    // it.
    if (Rebuilding()) {
        branches_ = std::move(branches);
        return;
    }
    beginResetModel();
    branches_ = std::move(branches);
    endResetModel();
}

int TwoLevelTreeModel::AddTop(const QByteArray& text) {
    const int top = TopCount();
    if (Rebuilding()) {
        branches_.append(TreeBranch{text, {}});
        return top;
    }
    // The new row is announced before the list grows, as Qt requires; the number returned can go
    // straight to AddChild.
    beginInsertRows(QModelIndex(), top, top);
    branches_.append(TreeBranch{text, {}});
    endInsertRows();
    return top;
}

void TwoLevelTreeModel::AddChild(int top, const QByteArray& text) {
    if (top < 0 || top >= TopCount())
        return;
    if (Rebuilding()) {
        branches_[top].Children.append(text);
        return;
    }
    // The count before the append is the new child's row.
    const int row = ChildCount(top);
    beginInsertRows(TopIndex(top), row, row);
    branches_[top].Children.append(text);
    endInsertRows();
}

QByteArray TwoLevelTreeModel::TopText(int top) const {
    return top >= 0 && top < TopCount() ? branches_[top].Text : QByteArray();
}

int TwoLevelTreeModel::ChildCount(int top) const {
    return top >= 0 && top < TopCount() ? int(branches_[top].Children.size()) : 0;
}

QByteArray TwoLevelTreeModel::ChildText(int top, int child) const {
    if (child < 0 || child >= ChildCount(top))
        return {};
    return branches_[top].Children[child];
}

QModelIndex TwoLevelTreeModel::TopIndex(int top) const {
    return index(top, 0);
}

QModelIndex TwoLevelTreeModel::ChildIndex(int top, int child) const {
    return index(child, 0, TopIndex(top));
}

int TwoLevelTreeModel::TopOf(const QModelIndex& index) {
    if (!index.isValid())
        return -1;
    // A child's row is its place among its siblings, so its top node comes from the id.
    return index.internalId() == 0 ? index.row() : int(index.internalId() - 1);
}

int TwoLevelTreeModel::ChildOf(const QModelIndex& index) {
    return index.isValid() && index.internalId() != 0 ? index.row() : -1;
}
