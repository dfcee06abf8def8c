#pragma once

#include <QList>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

// Draws an item that shows one line of text as the style draws any item:
// its panel (background, selection), the text elided to the cell in the
// item's colours, the focus frame. The text is laid out twice (to elide it
// and to draw it); the style's generic path lays it out three times (to
// place it as well), and the grid and the tree repaint dozens of cells on
// every keystroke and every save. Items with an icon, a check box or more than
// one line are drawn by the style itself. A long text is elided from a
// prefix the cell cannot show whole, not laid out to its end.
class TextItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where in a cell's shown text of a column something searched for
    // stands, as (start, length); drawn marked behind the text.
    using Highlighter =
        std::function<QList<std::pair<qsizetype, qsizetype>>(int column, const QString& shown)>;
    void SetHighlighter(Highlighter highlighter) { highlighter_ = std::move(highlighter); }
    const Highlighter& CurrentHighlighter() const { return highlighter_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintMarks(QPainter* painter, const QStyleOptionViewItem& item, const QRect& textRect,
                    const QString& shown, int column) const;

    Highlighter highlighter_;
};
