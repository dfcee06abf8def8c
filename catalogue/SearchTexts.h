#pragma once

#include "SearchKey.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <span>
#include <vector>

// The search texts of a list's rows (SearchKey), one per row, in a single
// block of characters: a million texts as strings of their own would take
// a third more memory, spread over the heap where a search reads them
// slower, and one block can be searched through at once. The sections of
// each are found once, as it is added.
class SearchTexts {
public:
    // The texts of all those rows, in that encoding.
    static SearchTexts OfRows(const QList<ListRow>& rows, TextEncoding encoding);
    void Reserve(size_t rows, qsizetype characters);
    void Clear();
    size_t Size() const { return spans_.size(); }
    bool IsEmpty() const { return spans_.empty(); }
    // The memory they take.
    size_t Bytes() const;
    SearchKey::Sections At(size_t row) const {
        const Span& span = spans_[row];
        const QStringView text = QStringView(chars_).sliced(span.start, span.size);
        return {text.first(span.fields), text.sliced(std::min(span.fields + 1, span.size))};
    }
    void Append(QStringView text);
    // Those of more rows, after these.
    void Append(const SearchTexts& more);
    void Insert(size_t row, QStringView text);
    void Erase(size_t row);

    // A text looked for in the fields or in the readings, a text without
    // the sections' separators.
    struct Sought {
        QStringView text;
        bool readings = false;
    };
    // Sets marks[row] for each row that holds one of the texts sought (at
    // most kMostSought) where it is looked for: one pass through the block.
    static constexpr size_t kMostSought = 8;
    void Mark(std::span<const Sought> sought, std::vector<quint8>& marks) const;

private:
    struct Span {
        qsizetype start = 0;
        quint32 fields = 0; // the length of the fields' section
        quint32 size = 0;
    };
    void Add(QStringView text);
    // Drops the characters of texts erased, once they are as many as
    // those in use.
    void CompactIfSparse();

    // The texts, each followed by a separator, so that no text searched
    // for runs from one into the next.
    QString chars_;
    std::vector<Span> spans_;
    // The rows in the order of their texts in the block: an edit adds its
    // text at the end, where a search through the block finds it last.
    std::vector<quint32> byStart_;
    qsizetype unused_ = 0;
};
