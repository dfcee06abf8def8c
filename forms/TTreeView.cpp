/*
 * Shows a tree of two levels whose nodes live in a TwoLevelTreeModel, and adds to it the update
 * bracket, selection queries, branch lines and mouse clicks. Node calls go straight to the model,
 * which hands back the indexes that selection and expansion work on. While the model reports a
 * rebuild, the tree reads as having nothing selected or expanded. A left press is remembered in
 * leftPressed_ until the release, which raises OnClick once Qt has handled the click.
 */
#include "TTreeView.h"

#include "TApplication.h"
#include "TextItemDelegate.h"
#include "TwoLevelTreeModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

TTreeView::TTreeView(QWidget* parent)
    : QTreeView(parent), TControl(this), model_(new TwoLevelTreeModel(this)) {
    setModel(model_);
    // The view takes no ownership of a delegate or a model; the parent passed to each is what
    // frees it.
    setItemDelegate(new TextItemDelegate(this));
    setHeaderHidden(true);
    setIndentation(19);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    // Lets Qt measure one row instead of each of them, which counts with thousands of nodes.
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAnimated(false);
    header()->setStretchLastSection(true);
    InstallMouseHooks();
}

TTreeView::~TTreeView() = default;

// Brackets nest: only the outermost pair, depth 0 to 1 and back to 0, reaches the model and the
// repainting.
void TTreeView::BeginUpdate() {
    if (updateDepth_++ == 0) {
        setUpdatesEnabled(false);
        model_->BeginRebuild();
    }
}

void TTreeView::EndUpdate() {
    // An unmatched call is ignored; a depth of -1 would keep the next BeginUpdate from opening its
    // bracket.
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0) {
        // The model finishes before painting is turned on again, so no repaint meets a half-built
        // tree.
        model_->EndRebuild();
        setUpdatesEnabled(true);
    }
}

void TTreeView::SetBranches(QList<TreeBranch> branches) {
    model_->SetBranches(std::move(branches));
}

void TTreeView::SetDecoder(TextDecoder decoder) {
    model_->SetDecoder(decoder);
    viewport()->update();
}

void TTreeView::Clear() {
    model_->Clear();
}

int TTreeView::AddTop(const QByteArray& text) {
    return model_->AddTop(text);
}

void TTreeView::AddChild(int top, const QByteArray& text) {
    model_->AddChild(top, text);
}

int TTreeView::TopCount() const {
    return model_->TopCount();
}

QByteArray TTreeView::TopText(int top) const {
    return model_->TopText(top);
}

int TTreeView::ChildCount(int top) const {
    return model_->ChildCount(top);
}

QByteArray TTreeView::ChildText(int top, int child) const {
    return model_->ChildText(top, child);
}

bool TTreeView::IsExpanded(int top) const {
    return !model_->Rebuilding() && isExpanded(model_->TopIndex(top));
}

QModelIndex TTreeView::SelectedIndex() const {
    // While the tree is being rebuilt the old selection names no node.
    if (model_->Rebuilding())
        return {};
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

bool TTreeView::HasSelected() const {
    return SelectedIndex().isValid();
}

bool TTreeView::SelectedIsTopLevel() const {
    const QModelIndex index = SelectedIndex();
    return index.isValid() && TwoLevelTreeModel::ChildOf(index) < 0;
}

QByteArray TTreeView::SelectedText() const {
    const QModelIndex index = SelectedIndex();
    const int top = TwoLevelTreeModel::TopOf(index);
    const int child = TwoLevelTreeModel::ChildOf(index);
    return child < 0 ? model_->TopText(top) : model_->ChildText(top, child);
}

void TTreeView::Select(int top, int child) {
    const QModelIndex index = child < 0 ? model_->TopIndex(top) : model_->ChildIndex(top, child);
    // A node that doesn't exist leaves the selection as it was.
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const int indent = indentation();
    // The rect spans the indentation of every level, and the node's own column is its rightmost
    // part. For a child with a rect from 0 to 37 and an indent of 19, own starts at 19 and midX is
    // 28; its parent's line then falls at 9.
    const QRect own(rect.right() + 1 - indent, rect.top(), indent, rect.height());
    const int midX = own.left() + indent / 2;
    const int midY = own.top() + own.height() / 2;
    const auto hasNextSibling = [](const QModelIndex& i) {
        return i.sibling(i.row() + 1, 0).isValid();
    };
    painter->save();
    // Width 0 makes a cosmetic pen, one pixel wide at any scale.
    QPen dotted(palette().color(QPalette::Mid), 0);
    dotted.setDashPattern({1, 1});
    painter->setPen(dotted);
    // The line from the node above (none over the very first node), on to
    // the next sibling, and across to the node's text.
    const bool first = !index.parent().isValid() && index.row() == 0;
    // The last sibling's line stops at midY, forming a corner with the line across.
    painter->drawLine(midX, first ? midY : own.top(), midX,
                      hasNextSibling(index) ? own.bottom() : midY);
    painter->drawLine(midX, midY, own.right(), midY);
    // The lines of the levels above that go on below this row.
    int x = midX - indent;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent(), x -= indent) {
        if (hasNextSibling(up))
            painter->drawLine(x, own.top(), x, own.bottom());
    }
    // Drawn after the lines, so that the box's fill covers them where they cross.
    if (model()->hasChildren(index)) {
        // An outline of width 8 reaches from midX - 4 to midX + 4, so the sign sits in its exact
        // middle.
        const QRect box(midX - 4, midY - 4, 8, 8);
        painter->setPen(palette().color(QPalette::Mid));
        painter->fillRect(box, palette().base());
        painter->drawRect(box);
        painter->setPen(palette().color(QPalette::Text));
        painter->drawLine(midX - 2, midY, midX + 2, midY);
        // The upright stroke turns the minus into a plus on a collapsed node.
        if (!isExpanded(index))
            painter->drawLine(midX, midY - 2, midX, midY + 2);
    }
    painter->restore();
}

void TTreeView::mousePressEvent(QMouseEvent* event) {
    // Set for every button, so a right press while the left is held cancels the pending click.
    leftPressed_ = event->button() == Qt::LeftButton;
    // A right click selects nothing, so the next left click acts on the node
    // the user really chose.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // Qt finishes its own handling of the click first, so a handler that
    // clears and rebuilds the tree leaves no half-done work behind it.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !leftPressed_)
        return;
    // Cleared before the handler runs, so one press raises OnClick once at most.
    leftPressed_ = false;
    Application().Dispatch(OnClick);
}
