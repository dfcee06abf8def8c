/*
 * Keeps a second table view, a child of the grid, lined up over the grid's left edge. Everything
 * flows one way: the grid's scroll bar, row heights and column widths are copied here by signals,
 * and nothing is sent back. Columns from fixedCols_ on are hidden, and Relayout sets the widths,
 * place and visibility anew. After a change of the grid's size, frame or header height, Relayout
 * has to be called, as no signal here covers those.
 */
#include "FrozenColumnView.h"

#include "GridHeader.h"
#include "TextItemDelegate.h"

#include <QScrollBar>

FrozenColumnView::FrozenColumnView(QTableView* grid, GridHeader* header)
    : QTableView(grid), grid_(grid) {
    setHorizontalHeader(header);
    setModel(grid->model());
    setItemDelegate(new TextItemDelegate(this));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(grid->verticalScrollMode());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    // Clicks, presses and the wheel belong to the grid underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    // The range goes first, because a scroll bar clamps its value to its range: setting 80 while
    // the maximum is still 50 would leave the rows at 50.
    connect(grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        verticalScrollBar()->setRange(grid_->verticalScrollBar()->minimum(),
                                      grid_->verticalScrollBar()->maximum());
        verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
    });
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { setRowHeight(row, size); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int size) {
                // Columns further right are hidden here, so their widths change nothing.
                if (col < fixedCols_) {
                    setColumnWidth(col, size);
                    Relayout();
                }
            });
    // New columns arrive visible and would otherwise show in the overlay.
    connect(grid->model(), &QAbstractItemModel::columnsInserted, this,
            &FrozenColumnView::HideMovingColumns);
    HideMovingColumns();
}

void FrozenColumnView::SetFixedCols(int count) {
    fixedCols_ = count;
    HideMovingColumns();
    Relayout();
}

int FrozenColumnView::FrozenWidth() const {
    int width = 0;
    // Stops at the model's last column: with three fixed columns and a model of two, two widths
    // are added.
    for (int c = 0; c < fixedCols_ && c < grid_->model()->columnCount(); ++c)
        width += grid_->columnWidth(c);
    return width;
}

void FrozenColumnView::Relayout() {
    const int columns = grid_->model()->columnCount();
    for (int c = 0; c < fixedCols_ && c < columns; ++c)
        setColumnWidth(c, grid_->columnWidth(c));
    const int frame = grid_->frameWidth();
    const int headerHeight = grid_->horizontalHeader()->height();
    horizontalHeader()->setFixedHeight(headerHeight);
    // The offset steps over the grid's frame. The cap at the viewport's width keeps wide fixed
    // columns, say 500 pixels in a view of 300, off the vertical scroll bar.
    setGeometry(frame, frame, std::min(FrozenWidth(), grid_->viewport()->width()),
                headerHeight + grid_->viewport()->height());
    setVisible(FrozenWidth() > 0);
    raise();
}

void FrozenColumnView::HideMovingColumns() {
    const int columns = model()->columnCount();
    for (int c = 0; c < columns; ++c)
        setColumnHidden(c, c >= fixedCols_);
}
