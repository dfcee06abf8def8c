#pragma once

#include "TextDecoder.h"
#include "TreeBranch.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QList>

// Nodes of a tree two levels deep (top nodes with children), kept as the
// stored bytes and decoded only when drawn. While a rebuild is open
// nodes are added without telling the views, which take the new tree at once
// when it closes.
class TwoLevelTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TwoLevelTreeModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void BeginRebuild();
    void EndRebuild();
    bool Rebuilding() const { return rebuilding_ > 0; }

    void Clear();
    int AddTop(const QByteArray& text);
    void AddChild(int top, const QByteArray& text);
    void SetBranches(QList<TreeBranch> branches);
    void SetDecoder(TextDecoder decoder) { decoder_ = decoder; }

    int TopCount() const { return int(branches_.size()); }
    QByteArray TopText(int top) const;
    int ChildCount(int top) const;
    QByteArray ChildText(int top, int child) const;

    QModelIndex TopIndex(int top) const;
    QModelIndex ChildIndex(int top, int child) const;
    // The top node of an index, and its child number (-1 for a top node).
    static int TopOf(const QModelIndex& index);
    static int ChildOf(const QModelIndex& index);

private:
    QList<TreeBranch> branches_;
    TextDecoder decoder_ = DecodeUtf8;
    int rebuilding_ = 0;
};
