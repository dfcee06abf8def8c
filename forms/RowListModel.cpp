/*
 * Serves a flat, read-only table whose rows and headers are fixed at construction.
 */
#include "RowListModel.h"

RowListModel::RowListModel(QStringList headers, QList<QStringList> rows, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), rows_(std::move(rows)) {}

int RowListModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so any valid parent reports zero rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RowListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // A row shorter than the headers yields an empty text for its missing cells.
    return rows_[index.row()].value(index.column());
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return headers_.value(section);
}
