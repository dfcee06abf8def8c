#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// Rows of texts under headers for a view: a list of a hundred thousand
// missing scores costs one string list per row, not an item per cell.
class RowListModel : public QAbstractTableModel {
public:
    RowListModel(QStringList headers, QList<QStringList> rows, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList headers_;
    QList<QStringList> rows_;
};
