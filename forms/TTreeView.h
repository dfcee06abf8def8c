#pragma once

#include "TControl.h"
#include "TextDecoder.h"
#include "TreeBranch.h"

#include <QByteArray>
#include <QTreeView>

class TwoLevelTreeModel;

// A read-only tree of top nodes with children, texts kept as bytes and
// decoded only when drawn, so thousands of nodes are rebuilt in a few
// milliseconds. OnClick is raised through the application's Dispatch when the
// user clicks in the tree with the left button, at the release, after the
// selection has moved; its handler may clear and rebuild the tree.
class TTreeView : public QTreeView, public TControl {
    Q_OBJECT
public:
    explicit TTreeView(QWidget* parent);
    ~TTreeView() override;

    // The update bracket: nothing is repainted while nodes are added.
    void BeginUpdate();
    void EndUpdate();

    // Removes every node; nothing is selected or expanded afterwards.
    void Clear();
    // Appends a top node and returns its number.
    int AddTop(const QByteArray& text);
    // Appends a child as the last one of a top node.
    void AddChild(int top, const QByteArray& text);
    // Replaces every node with the branches, shared, not copied.
    void SetBranches(QList<TreeBranch> branches);
    // How the nodes' bytes become the texts drawn (UTF-8 unless told).
    void SetDecoder(TextDecoder decoder);

    int TopCount() const;
    QByteArray TopText(int top) const;
    int ChildCount(int top) const;
    QByteArray ChildText(int top, int child) const;
    bool IsExpanded(int top) const;

    bool HasSelected() const;
    bool SelectedIsTopLevel() const;
    QByteArray SelectedText() const;
    // Selects a top node (child -1) or a child of it, without raising OnClick.
    void Select(int top, int child = -1);

    TNotifyEvent OnClick;

protected:
    QWidget* MouseTarget() const override { return viewport(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The classic tree's dotted lines, root lines and boxed expand buttons.
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    QModelIndex SelectedIndex() const;

    TwoLevelTreeModel* model_;
    int updateDepth_ = 0;
    bool leftPressed_ = false;
};
