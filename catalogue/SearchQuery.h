#pragma once

#include "SearchKey.h"
#include "SearchTexts.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

// What the user typed in the find bar: words separated by blanks, each of
// which must match some field of a record (SearchKey) as typed, in kana
// for Latin letters, or by the reading of the record's kanji.
class SearchQuery {
public:
    SearchQuery() = default;
    // paths: the score path is searched too.
    SearchQuery(const QString& text, bool paths);

    bool IsEmpty() const { return words_.isEmpty(); }
    const QString& Text() const { return text_; }
    bool Paths() const { return paths_; }
    // key: the sections of the record's SearchKey; path: its path's
    // (SearchKey::OfPath), read only when paths are searched.
    bool Matches(SearchKey::Sections key, QStringView path = {}) const;
    // Where a search through all the texts marks the rows: kept from one
    // search to the next, as a million rows' marks made anew for each
    // keystroke cost more in page faults than the search itself.
    struct Marks {
        std::vector<quint8> all;
        std::vector<quint8> word;
    };
    // The rows whose texts (and paths, when searched) match, in order: each
    // form of each word looked for once through all the texts.
    QList<qint32> MatchingRows(const SearchTexts& keys, const SearchTexts& paths,
                               Marks& marks) const;
    // Whether every record the narrower query passes, this one passes too:
    // each form of each of its words holds a form of this one's word that
    // is compared with the same section.
    bool Widens(const SearchQuery& narrower) const;

    // Where in a shown text (a cell) the words match, as (start, length)
    // of that text, for the highlight.
    QList<std::pair<qsizetype, qsizetype>> Spans(const QString& shown) const;

    bool operator==(const SearchQuery& other) const {
        return text_ == other.text_ && paths_ == other.paths_;
    }

private:
    struct Word {
        QString typed;  // as the user typed it
        QString kana;   // SearchFolding::Kana
        QString romaji; // SearchFolding::FromRomaji, when it differs
        QString loose;  // for the readings
        QString looseRomaji;
    };
    QString text_;
    bool paths_ = false;
    QList<Word> words_;
};
