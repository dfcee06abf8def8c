#pragma once

#include <QTableView>

class GridHeader;

// The fixed columns of a string grid drawn over its left edge, so they stay in
// place while the grid scrolls sideways. It shares the grid's model, follows
// its rows and scrolling, and lets every mouse event through to the grid.
class FrozenColumnView : public QTableView {
    Q_OBJECT
public:
    FrozenColumnView(QTableView* grid, GridHeader* header);
    void SetFixedCols(int count);
    int FixedCols() const { return fixedCols_; }
    // Width of the fixed columns together.
    int FrozenWidth() const;
    void Relayout();

private:
    void HideMovingColumns();

    QTableView* grid_;
    int fixedCols_ = 1;
};
