#pragma once

#include "GridRow.h"
#include "TControl.h"
#include "TextDecoder.h"
#include "TextItemDelegate.h"

#include <QByteArray>
#include <QColor>
#include <QTableView>

class FrozenColumnView;
class GridHeader;
class StringGridModel;

// A grid of byte-string texts with a header row and fixed columns on the left,
// whole-row selection and no editing. Cells are kept as bytes and decoded only
// when drawn, so a list of 100,000 rows is replaced in a few milliseconds.
//
// The current cell moves, and OnClick is raised, when the user presses a
// non-fixed cell (raised at the release), navigates with the keyboard or turns
// the mouse wheel (raised at once, through the application's Dispatch), and
// when the program assigns Row or Col a different value (raised directly, so a
// failure reaches the assigner). A change of RowCount raises nothing.
class TStringGrid : public QTableView, public TControl {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent);
    ~TStringGrid() override;

    // Rows and columns of the grid, the header row and the fixed columns included.
    int RowCount() const;
    void SetRowCount(int count);
    int ColCount() const;
    void SetColCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    // The header is the one fixed row.
    int FixedRows() const { return 1; }

    // Row 0 is the header row. Cells outside the grid read empty.
    QByteArray Cells(int col, int row) const;
    void SetCells(int col, int row, const QByteArray& bytes);
    // Writes the rows from firstRow down, growing RowCount as needed.
    void AssignRows(int firstRow, QList<GridRow> rows);
    // Writes the rows of rows that picked names, in that order; given every
    // row below the header, the grid shares rows rather than copying them.
    void AssignRows(int firstRow, QList<GridRow> rows, QList<qint32> picked);
    // How the cells' bytes become the texts drawn (UTF-8 unless told).
    void SetDecoder(TextDecoder decoder);
    // Marks what a search found in the cells; none when empty.
    void SetHighlighter(TextItemDelegate::Highlighter highlighter);
    // Empties every cell below the header at once; RowCount stays.
    void ClearRows();

    // A width of 0 hides a column; its cells keep their values.
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    void SetDefaultRowHeight(int height);
    QColor FixedColor() const;
    void SetFixedColor(const QColor& color);

    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);

    // The cell at a point of the viewport (the header row lies above it, at
    // negative y); -1 and -1 outside the cells.
    void MouseToCell(int x, int y, int& col, int& row) const;
    // Whether x lies over a fixed column while the grid is scrolled sideways.
    bool IsOverScrolledFrozenColumn(int x) const;

    TNotifyEvent OnClick;

protected:
    QWidget* MouseTarget() const override { return viewport(); }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;
    // The keys move the current row (raised at once); Left and Right scroll.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyboardSearch(const QString& search) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The one path of the mouse over the cells and the header row, in this
    // order: a right press takes the focus, the window's mouse events are
    // raised, then the grid's own handling. True when the event is used up.
    bool MouseEvent(QWidget* source, QEvent* event);
    void PressCells(Qt::MouseButton button, const QPoint& pos);
    void DragCells(Qt::MouseButtons buttons, const QPoint& pos);
    void ReleaseCells(Qt::MouseButton button);
    void DoubleClickCells();
    void Wheel(QWheelEvent* event);
    int FrozenWidth() const;
    int FirstMovableCol() const;
    bool IsMovableCell(int col, int row) const;
    // Moves the current row without raising OnClick.
    void MoveSilently(int row);
    // Moves the current row as the user asked and raises OnClick through Dispatch.
    void MoveByUser(int row);
    // Shows row_ as the current, selected row.
    void PlaceCurrent();
    int RowResizeHandleAt(const QPoint& pos) const;

    StringGridModel* model_;
    GridHeader* header_;
    GridHeader* frozenHeader_;
    FrozenColumnView* frozen_ = nullptr;
    TextItemDelegate* delegate_ = nullptr;
    int fixedCols_ = 1;
    int defaultRowHeight_ = 24;
    int row_ = 1;
    int col_ = 1;
    bool placing_ = false;
    bool leftPressed_ = false;
    int rowBeforePress_ = 1;
    int resizingRow_ = -1;
    int wheelAccumulator_ = 0;
    // The row the keyboard asked for, until Qt makes it current.
    int keyTarget_ = -1;
};
