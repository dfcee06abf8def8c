#include "TStringGrid.h"

#include "FrozenColumnView.h"
#include "GridHeader.h"
#include "StringGridModel.h"
#include "TApplication.h"
#include "TextItemDelegate.h"
#include <core/Exception.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {
// A press this close to a row's bottom line in the fixed columns drags the line.
constexpr int kRowSizingMargin = 2;

[[noreturn]] void ThrowIndexOutOfRange() {
    throw Exception(QStringLiteral("Grid index out of range"));
}
} // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), TControl(this), model_(new StringGridModel(this)),
      header_(new GridHeader(this)), frozenHeader_(new GridHeader(this)) {
    setHorizontalHeader(header_);
    setModel(model_);
    delegate_ = new TextItemDelegate(this);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    header_->SetRowHeight(defaultRowHeight_);

    frozen_ = new FrozenColumnView(this, frozenHeader_);
    frozen_->setSelectionModel(new QItemSelectionModel(model_, frozen_));

    // Every mouse event of the cells and of the header row takes one path,
    // MouseEvent; the pointer's moves are reported without a button too.
    viewport()->setMouseTracking(true);
    header_->viewport()->setMouseTracking(true);
    header_->SetMouseHandler(
        [this](QWidget* source, QEvent* event) { return MouseEvent(source, event); });

    SetFixedCols(1);
    PlaceCurrent();
}

TStringGrid::~TStringGrid() {
    // The overlay goes first: nothing may lay it out while the grid is taken down.
    delete frozen_;
    frozen_ = nullptr;
}

int TStringGrid::RowCount() const {
    return model_->GridRowCount();
}

void TStringGrid::SetRowCount(int count) {
    count = std::max(count, FixedRows() + 1);
    if (count == RowCount())
        return;
    {
        const QScopedValueRollback guard(placing_, true);
        model_->SetGridRowCount(count);
    }
    // A current row that no longer exists becomes the last row, silently.
    row_ = std::min(row_, count - 1);
    PlaceCurrent();
}

int TStringGrid::ColCount() const {
    return model_->ColCount();
}

void TStringGrid::SetColCount(int count) {
    count = std::max(count, fixedCols_ + 1);
    {
        const QScopedValueRollback guard(placing_, true);
        model_->SetColCount(count);
    }
    col_ = FirstMovableCol();
    frozen_->Relayout();
    PlaceCurrent();
}

void TStringGrid::SetFixedCols(int count) {
    count = std::clamp(count, 0, ColCount() - 1);
    fixedCols_ = count;
    model_->SetFixedCols(count);
    frozen_->SetFixedCols(count);
    col_ = FirstMovableCol();
    PlaceCurrent();
}

QByteArray TStringGrid::Cells(int col, int row) const {
    return model_->Cell(col, row);
}

void TStringGrid::SetCells(int col, int row, const QByteArray& bytes) {
    model_->SetCell(col, row, bytes);
}

void TStringGrid::SetDecoder(TextDecoder decoder) {
    model_->SetDecoder(decoder);
    viewport()->update();
}

void TStringGrid::AssignRows(int firstRow, QList<GridRow> rows) {
    {
        const QScopedValueRollback guard(placing_, true);
        model_->AssignRows(firstRow, std::move(rows));
    }
    PlaceCurrent();
}

void TStringGrid::AssignRows(int firstRow, QList<GridRow> rows, QList<qint32> picked) {
    {
        const QScopedValueRollback guard(placing_, true);
        model_->AssignRows(firstRow, std::move(rows), std::move(picked));
    }
    PlaceCurrent();
}

void TStringGrid::ClearRows() {
    model_->ClearRows();
}

int TStringGrid::ColWidths(int col) const {
    return columnWidth(col);
}

void TStringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount())
        ThrowIndexOutOfRange();
    setColumnWidth(col, std::max(width, 0));
    frozen_->Relayout();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 1);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    frozen_->verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
    header_->SetRowHeight(defaultRowHeight_);
    frozenHeader_->SetRowHeight(defaultRowHeight_);
    updateGeometries();
}

QColor TStringGrid::FixedColor() const {
    return model_->FixedColor();
}

void TStringGrid::SetFixedColor(const QColor& color) {
    model_->SetFixedColor(color);
    header_->SetFixedColor(color);
    frozenHeader_->SetFixedColor(color);
}

void TStringGrid::SetRow(int row) {
    if (row == row_)
        return;
    if (row < FixedRows() || row >= RowCount())
        ThrowIndexOutOfRange();
    row_ = row;
    PlaceCurrent();
    if (OnClick)
        OnClick();
}

void TStringGrid::SetCol(int col) {
    if (col == col_)
        return;
    if (col < 0 || col >= ColCount())
        ThrowIndexOutOfRange();
    // With whole-row selection the current column stays the first movable
    // one; the assignment still counts as a move of the current cell.
    col_ = FirstMovableCol();
    PlaceCurrent();
    if (OnClick)
        OnClick();
}

void TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = -1;
    row = -1;
    if (x >= 0 && x < viewport()->width()) {
        const int frozen = FrozenWidth();
        if (x < frozen) {
            int right = 0;
            for (int c = 0; c < fixedCols_; ++c) {
                right += columnWidth(c);
                if (x < right) {
                    col = c;
                    break;
                }
            }
        } else {
            col = columnAt(x);
        }
    }
    if (y < 0) {
        if (y >= -header_->height())
            row = 0;
    } else if (y < viewport()->height()) {
        const int r = rowAt(y);
        if (r >= 0)
            row = r + 1;
    }
    if (col < 0 || row < 0) {
        col = -1;
        row = -1;
    }
}

bool TStringGrid::IsOverScrolledFrozenColumn(int x) const {
    return horizontalOffset() > 0 && x >= 0 && x < FrozenWidth();
}

int TStringGrid::FrozenWidth() const {
    return frozen_->isVisible() ? std::min(frozen_->FrozenWidth(), viewport()->width()) : 0;
}

int TStringGrid::FirstMovableCol() const {
    return std::min(fixedCols_, ColCount() - 1);
}

bool TStringGrid::IsMovableCell(int col, int row) const {
    return col >= fixedCols_ && col < ColCount() && row >= FixedRows() && row < RowCount();
}

void TStringGrid::MoveSilently(int row) {
    if (row == row_)
        return;
    row_ = row;
    PlaceCurrent();
}

void TStringGrid::MoveByUser(int row) {
    row = std::clamp(row, FixedRows(), RowCount() - 1);
    if (row == row_)
        return;
    MoveSilently(row);
    Application().Dispatch(OnClick);
}

void TStringGrid::PlaceCurrent() {
    if (RowCount() <= FixedRows() || ColCount() <= 0)
        return;
    const QModelIndex current = model_->index(row_ - FixedRows(), std::max(col_, 0));
    const QScopedValueRollback guard(placing_, true);
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    scrollTo(current);
}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (placing_)
        return;
    const int keyTarget = std::exchange(keyTarget_, -1);
    if (keyTarget >= 0 && current.isValid() && current.row() + FixedRows() == keyTarget) {
        // The user moved with the keyboard.
        MoveByUser(keyTarget);
        return;
    }
    // Anything else Qt does on its own (focus, model changes) must not move
    // the current row.
    const QModelIndex wanted = model_->index(row_ - FixedRows(), std::max(col_, 0));
    if (current != wanted)
        PlaceCurrent();
}

void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Rows are whole-row selections: following the current row never scrolls sideways.
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
}

void TStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (frozen_)
        frozen_->Relayout();
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(row_ - 1)) - 1);
    int row = row_;
    switch (action) {
    case MoveUp:
        --row;
        break;
    case MoveDown:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = FixedRows();
        break;
    case MoveEnd:
        row = RowCount() - 1;
        break;
    case MoveLeft:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case MoveRight:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        break;
    }
    row = std::clamp(row, FixedRows(), RowCount() - 1);
    // The current index Qt sets next is the user's move (see currentChanged).
    keyTarget_ = row == row_ ? -1 : row;
    return model_->index(row - FixedRows(), std::max(col_, 0));
}

void TStringGrid::keyboardSearch(const QString&) {
    // No search by typing: a typed letter moves nothing.
}

int TStringGrid::RowResizeHandleAt(const QPoint& pos) const {
    if (pos.x() >= FrozenWidth() || pos.y() < 0)
        return -1;
    const int r = rowAt(pos.y());
    if (r < 0)
        return -1;
    const int top = rowViewportPosition(r);
    if (top + rowHeight(r) - pos.y() <= kRowSizingMargin)
        return r;
    if (pos.y() - top <= kRowSizingMargin && r > 0)
        return r - 1;
    return -1;
}

bool TStringGrid::viewportEvent(QEvent* event) {
    return MouseEvent(viewport(), event) || QTableView::viewportEvent(event);
}

bool TStringGrid::MouseEvent(QWidget* source, QEvent* event) {
    const bool cells = source == viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    case QEvent::Wheel:
        if (!cells)
            return false;
        Wheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::ContextMenu: {
        if (cells)
            return false;
        // The header row is part of the grid: its popup menu opens there too.
        auto* e = static_cast<QContextMenuEvent*>(event);
        QContextMenuEvent forwarded(e->reason(), viewport()->mapFromGlobal(e->globalPos()),
                                    e->globalPos(), e->modifiers());
        QApplication::sendEvent(viewport(), &forwarded);
        return true;
    }
    default:
        return false;
    }
    auto* e = static_cast<QMouseEvent*>(event);
    // In the cells' coordinates: the header row lies above them, at negative y.
    const QPoint at = viewport()->mapFromGlobal(source->mapToGlobal(e->position().toPoint()));
    const auto mods = e->modifiers();
    // First a right press gives the grid the focus, then the window hears of
    // the event, then the grid does its own part.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto button = e->button();
        if (button == Qt::RightButton)
            SetFocus();
        if (OnMouseDown)
            Application().Dispatch(
                [this, button, mods, at] { OnMouseDown(button, mods, at.x(), at.y()); });
        if (cells)
            PressCells(button, at);
        // Over a fixed column scrolled past, the header underneath belongs
        // to another column: it must not be dragged from there.
        return cells || IsOverScrolledFrozenColumn(at.x());
    }
    case QEvent::MouseMove:
        if (OnMouseMove)
            Application().Dispatch([this, mods, at] { OnMouseMove(mods, at.x(), at.y()); });
        if (cells)
            DragCells(e->buttons(), at);
        return cells;
    case QEvent::MouseButtonRelease:
        if (cells)
            ReleaseCells(e->button());
        return cells;
    default: // the double click
        if (OnDblClick)
            Application().Dispatch(OnDblClick);
        if (cells)
            DoubleClickCells();
        // On the header it sizes no column to its contents.
        return true;
    }
}

void TStringGrid::PressCells(Qt::MouseButton button, const QPoint& pos) {
    // Qt's own press handling would select and drag; the grid moves its
    // current cell itself, only on a non-fixed cell and only for the left button.
    if (button != Qt::LeftButton)
        return;
    resizingRow_ = RowResizeHandleAt(pos);
    if (resizingRow_ >= 0)
        return;
    int col = -1;
    int row = -1;
    MouseToCell(pos.x(), pos.y(), col, row);
    if (!IsMovableCell(col, row))
        return;
    rowBeforePress_ = row_;
    leftPressed_ = true;
    MoveSilently(row);
}

void TStringGrid::DragCells(Qt::MouseButtons buttons, const QPoint& pos) {
    if (resizingRow_ >= 0) {
        // The line (the row's last pixel row) follows the pointer.
        setRowHeight(resizingRow_, std::max(1, pos.y() - rowViewportPosition(resizingRow_) + 1));
        return;
    }
    if (!leftPressed_ || !(buttons & Qt::LeftButton))
        return;
    // Dragging with the button down carries the current row along.
    int col = -1;
    int row = -1;
    MouseToCell(std::max(pos.x(), FrozenWidth()), pos.y(), col, row);
    if (row >= FixedRows())
        MoveSilently(row);
}

void TStringGrid::ReleaseCells(Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    resizingRow_ = -1;
    if (!leftPressed_)
        return;
    leftPressed_ = false;
    Application().Dispatch(OnClick);
}

void TStringGrid::DoubleClickCells() {
    // The second press of a double click is no click of its own: it neither
    // moves the current cell nor raises OnClick at its release.
    if (leftPressed_) {
        leftPressed_ = false;
        MoveSilently(rowBeforePress_);
    }
}

void TStringGrid::Wheel(QWheelEvent* event) {
    // Only the list the user is working in moves its current row.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    event->accept();
    // One row per notch; a high-resolution wheel adds up to whole notches.
    constexpr int kNotch = 120;
    wheelAccumulator_ += delta.y();
    while (std::abs(wheelAccumulator_) >= kNotch) {
        const int step = wheelAccumulator_ > 0 ? -1 : 1;
        wheelAccumulator_ += step * kNotch;
        MoveByUser(row_ + step);
    }
}

void TStringGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The header row is a row of cells: it uses the grid's font, whatever
        // the desktop sets for headers.
        header_->setFont(font());
        frozenHeader_->setFont(font());
        frozen_->setFont(font());
    }
}

void TStringGrid::SetHighlighter(TextItemDelegate::Highlighter highlighter) {
    delegate_->SetHighlighter(highlighter);
    if (frozen_)
        if (auto* frozen = qobject_cast<TextItemDelegate*>(frozen_->itemDelegate()))
            frozen->SetHighlighter(highlighter);
    viewport()->update();
    if (frozen_)
        frozen_->viewport()->update();
}
