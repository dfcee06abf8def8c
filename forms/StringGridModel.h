#pragma once

#include "GridRow.h"
#include "TextDecoder.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>

#include <optional>

// The cells of a string grid, kept as the stored bytes and decoded only when
// a cell is drawn. Grid row 0 is the header; model row i is grid
// row i + 1. A row holds its first seven cells inline (the width of a list
// row), so a whole list moves in without copying; cells of wider grids are
// kept aside.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid rows, the header included.
    int GridRowCount() const { return dataRows_ + 1; }
    void SetGridRowCount(int count);
    int ColCount() const { return colCount_; }
    void SetColCount(int count);

    // Cells outside the grid read empty; writes outside it are ignored.
    QByteArray Cell(int col, int row) const;
    void SetCell(int col, int row, const QByteArray& bytes);
    void AssignRows(int firstRow, QList<GridRow> rows);
    // Writes the rows of rows that picked names, in that order, from
    // firstRow down. Given all the rows below the header, the model keeps
    // the list shared and the numbers, not a copy of each row.
    void AssignRows(int firstRow, QList<GridRow> rows, QList<qint32> picked);
    void SetDecoder(TextDecoder decoder) { decoder_ = decoder; }
    // Empties every cell below the header; the row count stays.
    void ClearRows();

    void SetFixedCols(int count);
    void SetFixedColor(const QColor& color);
    const QColor& FixedColor() const { return fixedColor_; }

private:
    static constexpr int kInlineCells = int(std::tuple_size_v<GridRow>);
    static quint64 WideKey(int col, int row) {
        return (quint64(quint32(row)) << 32) | quint32(col);
    }
    void DropWideCellsFrom(int firstRow);
    // Data row r as stored, or null when it is blank.
    const GridRow* StoredRow(int r) const;
    int StoredRows() const { return int(picked_ ? picked_->size() : rows_.size()); }
    // Copies the picked rows into a list of their own, before a cell of
    // them is written.
    void Unpick();
    // Stores count rows from data row first through store(), with the
    // signals and the clean-up that writing rows takes.
    template <class Store> void PlaceRows(int first, int count, Store store);

    // The first StoredRows() data rows; the rest up to dataRows_ are
    // blank. With rows picked, data row r is rows_[(*picked_)[r]].
    QList<GridRow> rows_;
    std::optional<QList<qint32>> picked_;
    int dataRows_ = 4;
    QList<QByteArray> header_;
    QHash<quint64, QByteArray> wide_;
    int colCount_ = 5;
    int fixedCols_ = 1;
    QColor fixedColor_{Qt::lightGray};
    TextDecoder decoder_ = DecodeUtf8;
};
