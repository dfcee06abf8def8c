#pragma once

#include "TextItemDelegate.h"

// Draws list entries at a fixed item height, each indented by the level it
// carries in IndentRole (the directory list's path steps).
class FixedRowDelegate : public TextItemDelegate {
    Q_OBJECT
public:
    static constexpr int IndentRole = Qt::UserRole + 1;

    FixedRowDelegate(int itemHeight, int indentStep, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int itemHeight_;
    int indentStep_;
};
