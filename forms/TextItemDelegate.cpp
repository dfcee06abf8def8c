#include "TextItemDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

bool OneLineOfText(const QStyleOptionViewItem& item) {
    constexpr auto kOther = QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    return !(item.features & kOther) && !(item.state & QStyle::State_Editing) &&
           !item.text.contains(QChar::LineSeparator);
}

// The text a cell of width shows. A cell shows a few hundred characters at
// most, and eliding the whole of a long text (a memo of a megabyte) would lay
// all of it out on every repaint: a prefix that already overflows the cell
// elides to the same text.
QString ShownText(const QStyleOptionViewItem& item, int width) {
    const qsizetype bound = 4 * qsizetype(qMax(width, 0)) + 64;
    if (item.text.size() > bound && item.textElideMode == Qt::ElideRight) {
        const QString prefix = item.text.left(bound);
        // Characters of no width (joiners, marks) could leave it inside the
        // cell: then the whole text it is.
        if (item.fontMetrics.horizontalAdvance(prefix) > width)
            return item.fontMetrics.elidedText(prefix, Qt::ElideRight, width);
    }
    return item.fontMetrics.elidedText(item.text, item.textElideMode, width);
}

QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& item) {
    if (!(item.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return item.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

void TextItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    if (!OneLineOfText(item)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QPalette::ColorGroup group = ColorGroupOf(item);
    const bool selected = item.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(item.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    if (!item.text.isEmpty()) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = item.rect.adjusted(margin, 0, -margin, 0);
        painter->setFont(item.font);
        const QString shown = ShownText(item, textRect.width());
        if (highlighter_)
            PaintMarks(painter, item, textRect, shown, index.column());
        painter->setPen(
            item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect,
                          int(QStyle::visualAlignment(item.direction, item.displayAlignment)) |
                              Qt::TextSingleLine,
                          shown);
    }
    if (item.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(item);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &item, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            item.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

void TextItemDelegate::PaintMarks(QPainter* painter, const QStyleOptionViewItem& item,
                                  const QRect& textRect, const QString& shown, int column) const {
    // Marked in left-aligned cells only, where the text starts at the left.
    if (QStyle::visualAlignment(item.direction, item.displayAlignment) &
        (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify))
        return;
    const QFontMetrics& metrics = item.fontMetrics;
    for (const auto& [start, length] : highlighter_(column, shown)) {
        const int left = metrics.horizontalAdvance(shown.left(start));
        const int width = metrics.horizontalAdvance(shown.mid(start, length));
        // On a selected row the text is light: a darker mark keeps it legible.
        painter->fillRect(
            QRect(textRect.left() + left, textRect.top() + 1, width, textRect.height() - 2),
            item.state & QStyle::State_Selected ? QColor(176, 112, 0) : QColor(255, 230, 100));
    }
}
