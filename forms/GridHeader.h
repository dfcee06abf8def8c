#pragma once

#include <QColor>
#include <QHeaderView>
#include <functional>

// The header row of a string grid: a fixed row painted in the grid's fixed
// colour with the grid's own font, its texts never bold and never sortable.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent);
    void SetFixedColor(const QColor& color);
    void SetRowHeight(int height);
    // The grid's own mouse path: it sees every event of the header's viewport
    // first and says whether it used it up.
    void SetMouseHandler(std::function<bool(QWidget* source, QEvent* event)> handler) {
        mouseHandler_ = std::move(handler);
    }

protected:
    bool viewportEvent(QEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    QColor fixedColor_{Qt::lightGray};
    int rowHeight_ = 24;
    std::function<bool(QWidget*, QEvent*)> mouseHandler_;
};
