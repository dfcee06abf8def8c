/*
 * Computes a catalogue view in one plain pass over the sorted lines. Each line that parses feeds
 * the artist groups, whatever the filters say, and becomes a row only if it passes both filters.
 * Compute reorders the caller's list, and the position stored in each row refers to that new
 * order.
 */
#include "ReferenceCatalogueView.h"

#include <catalogue/CategoryTable.h>
#include <catalogue/CommaText.h>
#include <catalogue/IntegerText.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/CollationLocale.h>
#include <core/EConvertError.h>
#include <core/EStringListError.h>

#include <algorithm>

ReferenceCatalogueView::ReferenceCatalogueView() : collator_(CollationLocale()) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

bool ReferenceCatalogueView::Less(const QByteArray& a, const QByteArray& b) const {
    return collator_.compare(ShiftJisCodec::Decode(a), ShiftJisCodec::Decode(b)) < 0;
}

CatalogueView ReferenceCatalogueView::Compute(QList<QByteArray>& lines, bool categoryFilterOn,
                                              qint32 categoryFilterCode,
                                              const QByteArray& artistFilter) const {
    const auto less = [this](const QByteArray& a, const QByteArray& b) { return Less(a, b); };
    std::sort(lines.begin(), lines.end(), less);
    CatalogueView view;
    // Empty means no lines at all; filters that match nothing leave it unset and give no rows.
    if (lines.isEmpty()) {
        view.Empty = true;
        return view;
    }
    QList<QByteArray> artistFirstLines;
    QList<ListRow> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ScoreRecord record;
        try {
            record = ParseRecordLine(lines[i]);
        } catch (const EStringListError&) {
            // A skipped line still counts in i, so rows keep their true position in lines.
            continue;
        }
        artistFirstLines.append(BuildArtistFirstLine(record));
        if (categoryFilterOn) {
            try {
                if (ParseIntegerText(record.Category) != categoryFilterCode)
                    continue;
            } catch (const EConvertError&) {
                // A category that is not a number matches no filter code.
                continue;
            }
        }
        if (!artistFilter.isEmpty()) {
            const QByteArray prefix = record.Artist.left(artistFilter.size());
            // left() returns less when the artist is shorter than the filter; such a record cannot
            // match.
            if (prefix.size() != artistFilter.size())
                continue;
            bool same = true;
            for (qsizetype b = 0; b < prefix.size() && same; ++b) {
                // Folds bytes and not characters, so the second byte of a Shift-JIS pair folds
                // too: 83 67 matches 83 47.
                auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 0x20) : c; };
                same = fold(prefix[b]) == fold(artistFilter[b]);
            }
            if (!same)
                continue;
        }
        // Stays empty when the category is not a number; the row is still listed.
        QByteArray mark;
        try {
            mark = CategoryTable::Abbreviation(ParseIntegerText(record.Category));
        } catch (const EConvertError&) {
        }
        rows.append(ListRow{{record.Category, record.Artist, record.Title, record.ScorePath,
                             record.Memo, QByteArray::number(i), mark}});
    }
    view.Rows = ViewRows(std::move(rows));
    std::sort(artistFirstLines.begin(), artistFirstLines.end(), less);
    QString openKey;
    for (const QByteArray& line : artistFirstLines) {
        const QList<QByteArray> texts = SplitCommaText(line);
        QByteArray trimmed = texts[0];
        // Trimming by bytes cannot split a character, as the second byte of a Shift-JIS pair is at
        // least 0x40.
        while (!trimmed.isEmpty() && static_cast<unsigned char>(trimmed.front()) <= 0x20)
            trimmed.remove(0, 1);
        while (!trimmed.isEmpty() && static_cast<unsigned char>(trimmed.back()) <= 0x20)
            trimmed.chop(1);
        const QString key = ShiftJisCodec::Decode(trimmed);
        // Comparing with the open group alone is enough because the lines are sorted. The isEmpty
        // test opens a group even for a blank first artist, whose key equals the initial openKey.
        // "The Band " and "the band" share a group, named by the untrimmed text that came first.
        if (view.Groups.isEmpty() || collator_.compare(key, openKey) != 0) {
            view.Groups.append(ArtistGroup{texts[0], {}});
            openKey = key;
        }
        view.Groups.last().Titles.append(texts[1]);
    }
    return view;
}
