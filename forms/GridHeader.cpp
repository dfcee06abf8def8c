/*
 * Paints a plain header row of a set height and offers its mouse traffic to a handler first.
 * SetRowHeight, the fixed height and sizeHint share rowHeight_, so they agree whatever height the
 * style would choose.
 */
#include "GridHeader.h"

#include <QPainter>

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // Lets a column be narrowed down to nothing.
    setMinimumSectionSize(0);
    setDefaultSectionSize(64);
    setFixedHeight(rowHeight_);
}

void GridHeader::SetFixedColor(const QColor& color) {
    fixedColor_ = color;
    viewport()->update();
}

void GridHeader::SetRowHeight(int height) {
    rowHeight_ = height;
    setFixedHeight(height);
    updateGeometry();
}

bool GridHeader::viewportEvent(QEvent* event) {
    // An event the handler uses up stops here, so QHeaderView neither resizes nor drags with it.
    // Without a handler everything goes on to the base class.
    if (mouseHandler_ && mouseHandler_(viewport(), event))
        return true;
    return QHeaderView::viewportEvent(event);
}

QSize GridHeader::sizeHint() const {
    return QSize(QHeaderView::sizeHint().width(), rowHeight_);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, fixedColor_);
    // The grid lines of the fixed row, as between the cells below it.
    painter->setPen(palette().color(QPalette::Dark));
    // The right and bottom lines lie on the section's last pixels; the clip set below leaves those
    // out, so a long text cannot run over them.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    painter->setClipRect(rect.adjusted(0, 0, -1, -1));
    painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}
