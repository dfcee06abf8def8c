#pragma once

#include <QColor>
#include <QHeaderView>

// The header row of a string grid: a fixed row painted in the grid's fixed
// colour with the grid's own font, its texts never bold and never sortable.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent);
    void SetFixedColor(const QColor& color);
    void SetRowHeight(int height);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;

private:
    QColor fixedColor_{Qt::lightGray};
    int rowHeight_ = 24;
};
