/*
 * Serves a table from three stores: header_ for grid row 0, rows_ for the first kInlineCells
 * columns and wide_ for the columns beyond. When picked_ is set, rows_ is read through its row
 * numbers, and writing a single inline cell first flattens the two with Unpick(). Both AssignRows
 * overloads store through PlaceRows, which adds the model signals and clears leftovers. rows_ may
 * be shorter than dataRows_; the rows past its end read as blank.
 */
#include "StringGridModel.h"

#include <algorithm>

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {
    // headerData() and Cell() index header_ directly, so it has to hold exactly colCount_ entries
    // at all times.
    header_.resize(colCount_);
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataRows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return decoder_(Cell(index.column(), index.row() + 1));
    case Qt::BackgroundRole:
        if (index.column() < fixedCols_)
            return fixedColor_;
        return {};
    default:
        return {};
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= colCount_)
        return {};
    if (role == Qt::DisplayRole)
        return decoder_(header_[section]);
    if (role == Qt::BackgroundRole)
        return fixedColor_;
    return {};
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    // Selectable but never editable: the grid is a list to choose from.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void StringGridModel::SetGridRowCount(int count) {
    // The count includes the header: 5 leaves four data rows, and 1 or less leaves none.
    const int dataRows = std::max(count, 1) - 1;
    const int oldRows = dataRows_;
    if (dataRows > oldRows) {
        beginInsertRows(QModelIndex(), oldRows, dataRows - 1);
        // rows_ is not extended here, since rows past its end already read as blank.
        dataRows_ = dataRows;
        endInsertRows();
    } else if (dataRows < oldRows) {
        beginRemoveRows(QModelIndex(), dataRows, oldRows - 1);
        dataRows_ = dataRows;
        // With rows picked, only the numbers are cut. rows_ keeps its length, because the
        // remaining numbers may point anywhere in it.
        if (picked_ && picked_->size() > dataRows)
            picked_->resize(dataRows);
        else if (!picked_ && rows_.size() > dataRows)
            rows_.resize(dataRows);
        // Wide cells are keyed by grid row: keeping 3 data rows drops those from grid row 4 on.
        // Otherwise they would reappear if the grid grew again.
        DropWideCellsFrom(dataRows + 1);
        endRemoveRows();
    }
}

void StringGridModel::SetColCount(int count) {
    count = std::max(count, 1);
    if (count > colCount_) {
        beginInsertColumns(QModelIndex(), colCount_, count - 1);
        colCount_ = count;
        header_.resize(count);
        endInsertColumns();
    } else if (count < colCount_) {
        beginRemoveColumns(QModelIndex(), count, colCount_ - 1);
        colCount_ = count;
        header_.resize(count);
        // Cells of removed columns are gone, as they would be after re-adding them.
        Unpick();
        // With seven inline cells and a count of 3, cells 3 to 6 of each row are cleared; a count
        // of 7 or more clears nothing here.
        for (auto& row : rows_)
            for (int c = count; c < kInlineCells; ++c)
                row[c].clear();
        // The low 32 bits of a key are its column.
        for (auto it = wide_.begin(); it != wide_.end();)
            it = int(quint32(it.key())) >= count ? wide_.erase(it) : std::next(it);
        endRemoveColumns();
    }
}

QByteArray StringGridModel::Cell(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= GridRowCount())
        return {};
    if (row == 0)
        return header_[col];
    if (col < kInlineCells) {
        const GridRow* stored = StoredRow(row - 1);
        return stored ? (*stored)[col] : QByteArray();
    }
    return wide_.value(WideKey(col, row));
}

void StringGridModel::SetCell(int col, int row, const QByteArray& bytes) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= GridRowCount())
        return;
    if (row == 0) {
        if (header_[col] == bytes)
            return;
        header_[col] = bytes;
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    if (col < kInlineCells) {
        // Comparing through Cell() means that writing an empty value to a blank row neither
        // unpicks the rows nor grows rows_.
        if (Cell(col, row) == bytes)
            return;
        Unpick();
        // Grid row n is stored at n - 1, so writing grid row 10 needs a list of 10 rows; those
        // added in between are blank.
        if (rows_.size() < row)
            rows_.resize(row);
        rows_[row - 1][col] = bytes;
    } else {
        const quint64 key = WideKey(col, row);
        if (wide_.value(key) == bytes)
            return;
        // Empty cells are not kept, as a missing key reads as empty too.
        if (bytes.isEmpty())
            wide_.remove(key);
        else
            wide_.insert(key, bytes);
    }
    const QModelIndex at = index(row - 1, col);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

const GridRow* StringGridModel::StoredRow(int r) const {
    if (r < 0 || r >= StoredRows())
        return nullptr;
    // The pointer leads into rows_ and must not be used after that list changes.
    return &rows_[picked_ ? (*picked_)[r] : r];
}

void StringGridModel::Unpick() {
    if (!picked_)
        return;
    QList<GridRow> rows;
    rows.reserve(picked_->size());
    // Numbers 2, 0, 2 give copies of rows 2, 0 and 2 in that order, after which a data row's
    // number is again its position in rows_.
    for (const qint32 r : std::as_const(*picked_))
        rows.append(rows_[r]);
    rows_ = std::move(rows);
    picked_.reset();
}

template <class Store> void StringGridModel::PlaceRows(int first, int count, Store store) {
    // An empty assignment leaves the grid untouched; it neither clears nor shrinks it.
    if (count == 0)
        return;
    const int oldRows = dataRows_;
    const int end = first + count;
    // Only rows past the old end are announced as inserted. With 4 data rows, first 2 and count 5,
    // end is 7: rows 4 to 6 are inserted, and rows 2 and 3 are reported as changed at the end.
    const bool grows = end > oldRows;
    if (grows)
        beginInsertRows(QModelIndex(), oldRows, end - 1);
    // store() has to leave at least end rows in rows_, since the clean-up below indexes them
    // directly.
    store();
    dataRows_ = std::max(dataRows_, end);
    if (colCount_ < kInlineCells) {
        // Cells past the last column are not part of the grid.
        Unpick();
        for (int r = first; r < end; ++r)
            for (int c = colCount_; c < kInlineCells; ++c)
                rows_[r][c].clear();
    }
    if (!wide_.isEmpty()) {
        for (auto it = wide_.begin(); it != wide_.end();) {
            // Data rows first to end - 1 are grid rows first + 1 to end, hence the shifted bounds.
            // Their old wide cells go because the new rows bring inline cells only.
            const int row = int(it.key() >> 32);
            it = row > first && row <= end ? wide_.erase(it) : std::next(it);
        }
    }
    if (grows)
        endInsertRows();
    const int changedEnd = std::min(end, oldRows);
    if (first < changedEnd)
        emit dataChanged(index(first, 0), index(changedEnd - 1, colCount_ - 1), {Qt::DisplayRole});
}

void StringGridModel::AssignRows(int firstRow, QList<GridRow> rows) {
    const int first = std::max(firstRow, 1) - 1;
    const int count = int(rows.size());
    PlaceRows(first, count, [&] {
        if (first == 0 && count >= StoredRows()) {
            // Every stored row is replaced: take the list over as it is.
            rows_ = std::move(rows);
            picked_.reset();
            return;
        }
        Unpick();
        if (rows_.size() < first + count)
            rows_.resize(first + count);
        std::move(rows.begin(), rows.end(), rows_.begin() + first);
    });
}

void StringGridModel::AssignRows(int firstRow, QList<GridRow> rows, QList<qint32> picked) {
    const int first = std::max(firstRow, 1) - 1;
    const int count = int(picked.size());
    // One list of numbers has to cover all stored rows. A write that would leave some older rows
    // in place therefore copies the chosen rows and takes the plain overload.
    if (first != 0 || count < StoredRows()) {
        QList<GridRow> chosen;
        chosen.reserve(count);
        // Each number must be a valid position in rows, both here and when StoredRow() uses it
        // later.
        for (const qint32 r : std::as_const(picked))
            chosen.append(rows[r]);
        AssignRows(firstRow, std::move(chosen));
        return;
    }
    PlaceRows(0, count, [&] {
        rows_ = std::move(rows);
        picked_ = std::move(picked);
    });
}

void StringGridModel::ClearRows() {
    // When all cells are blank already, views get no signal.
    if (dataRows_ == 0 || (StoredRows() == 0 && wide_.isEmpty()))
        return;
    // Released, not emptied: a list shared with the catalogue's own rows
    // would otherwise be given a new block as large, and the catalogue's
    // next edit of its rows would copy them all.
    rows_ = {};
    picked_.reset();
    wide_ = {};
    emit dataChanged(index(0, 0), index(dataRows_ - 1, colCount_ - 1), {Qt::DisplayRole});
}

void StringGridModel::SetFixedCols(int count) {
    fixedCols_ = count;
    if (dataRows_ > 0)
        emit dataChanged(index(0, 0), index(dataRows_ - 1, colCount_ - 1), {Qt::BackgroundRole});
}

void StringGridModel::SetFixedColor(const QColor& color) {
    fixedColor_ = color;
    if (dataRows_ > 0)
        emit dataChanged(index(0, 0), index(dataRows_ - 1, colCount_ - 1), {Qt::BackgroundRole});
    // The header is painted in the same colour, so it is told even when there are no data rows.
    emit headerDataChanged(Qt::Horizontal, 0, colCount_ - 1);
}

// firstRow is a grid row, matching the high 32 bits of the keys.
void StringGridModel::DropWideCellsFrom(int firstRow) {
    for (auto it = wide_.begin(); it != wide_.end();)
        it = int(it.key() >> 32) >= firstRow ? wide_.erase(it) : std::next(it);
}
