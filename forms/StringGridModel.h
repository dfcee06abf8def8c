#pragma once

#include "GridRow.h"
#include "TextDecoder.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>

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

    // The first rows_.size() data rows; the rest up to dataRows_ are blank.
    QList<GridRow> rows_;
    int dataRows_ = 4;
    QList<QByteArray> header_;
    QHash<quint64, QByteArray> wide_;
    int colCount_ = 5;
    int fixedCols_ = 1;
    QColor fixedColor_{Qt::lightGray};
    TextDecoder decoder_ = DecodeUtf8;
};
