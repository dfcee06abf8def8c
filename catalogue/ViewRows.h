#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

// One row of the list grid: the five fields, the catalogue index, the mark,
// as seven plain byte strings, so a whole list of rows moves into the grid.
using ListRow = std::array<QByteArray, 7>;

// The rows a view shows: all the catalogue's rows, or the ones a filter
// picked from them. A filtered view shares the whole list and costs one
// number per row shown, not a copy of each row.
class ViewRows {
public:
    class const_iterator {
    public:
        using value_type = ListRow;
        using difference_type = qsizetype;
        const_iterator(const ViewRows* rows, qsizetype i) : rows_(rows), i_(i) {}
        const ListRow& operator*() const { return (*rows_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const ViewRows* rows_;
        qsizetype i_;
    };

    ViewRows() = default;
    // Every row of all.
    explicit ViewRows(QList<ListRow> all) : all_(std::move(all)) {}
    // The rows of all that picked names, in that order.
    ViewRows(QList<ListRow> all, QList<qint32> picked)
        : all_(std::move(all)), picked_(std::move(picked)) {}

    qsizetype size() const { return picked_ ? picked_->size() : all_.size(); }
    bool isEmpty() const { return size() == 0; }
    const ListRow& operator[](qsizetype i) const { return picked_ ? all_[(*picked_)[i]] : all_[i]; }
    const ListRow& first() const { return (*this)[0]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The list the rows come from, and which of its rows are shown (all of
    // them when none are named).
    const QList<ListRow>& All() const { return all_; }
    const std::optional<QList<qint32>>& Picked() const { return picked_; }

private:
    QList<ListRow> all_;
    std::optional<QList<qint32>> picked_;
};
