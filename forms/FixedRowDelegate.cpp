/*
 * Widens and shifts each entry by its indent level times a fixed step, and gives all of them one
 * height.
 */
#include "FixedRowDelegate.h"

FixedRowDelegate::FixedRowDelegate(int itemHeight, int indentStep, QObject* parent)
    : TextItemDelegate(parent), itemHeight_(itemHeight), indentStep_(indentStep) {}

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Room for the shift made in paint: level 2 with a step of 10 adds 20 pixels. An entry without
    // a level counts as 0.
    size.setWidth(size.width() + index.data(IndentRole).toInt() * indentStep_);
    size.setHeight(itemHeight_);
    return size;
}

void FixedRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + index.data(IndentRole).toInt() * indentStep_);
    TextItemDelegate::paint(painter, shifted, index);
}
