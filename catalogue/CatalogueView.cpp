#include "CatalogueView.h"

#include "CatalogueViewCache.h"
#include "ScoreList.h"

#include <core/TextBytes.h>

#include <QChar>

#include <vector>

namespace {

// Bytes a to z count as A to Z, one byte at a time: the filter knows nothing
// of double-byte characters, so a second byte in that range folds as well.
unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x61 && u <= 0x7A) ? static_cast<unsigned char>(u - 0x20) : u;
}

// The first filter.size() bytes of the artist equal the filter, letters
// folded, no blanks removed; a shorter artist never matches.
bool ArtistStartsWith(QByteArrayView artist, QByteArrayView filter) {
    if (artist.size() < filter.size())
        return false;
    for (qsizetype i = 0; i < filter.size(); ++i) {
        if (Fold(artist[i]) != Fold(filter[i]))
            return false;
    }
    return true;
}

// The code point at pos, pos moved past it. A byte that starts no
// well-formed character stands for itself, apart from every character.
char32_t NextCodePoint(QByteArrayView text, qsizetype& pos) {
    const qsizetype length = TextBytes::CharLength(TextEncoding::Utf8, text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    char32_t u = 0;
    if (length == 1) {
        u = lead < 0x80 ? lead : 0x110000 + lead;
    } else {
        u = lead & (0x7F >> length);
        for (qsizetype i = 1; i < length; ++i)
            u = (u << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    pos += length;
    return u;
}

char32_t CaseFolded(char32_t u) {
    return u < 0x110000 ? QChar::toCaseFolded(u) : u;
}

// In a UTF-8 catalogue the filter counts characters, not bytes: the artist
// begins with as many characters as the filter holds, equal but for case
// (Unicode case folding, so "björk" finds "Björk"). No character is cut.
bool Utf8ArtistStartsWith(QByteArrayView artist, QByteArrayView filter) {
    qsizetype a = 0;
    qsizetype f = 0;
    while (f < filter.size()) {
        if (a >= artist.size())
            return false;
        const auto ab = static_cast<unsigned char>(artist[a]);
        const auto fb = static_cast<unsigned char>(filter[f]);
        if (ab < 0x80 && fb < 0x80) {
            // Most names are ASCII: no decoding for them.
            if (Fold(static_cast<char>(ab)) != Fold(static_cast<char>(fb)))
                return false;
            ++a;
            ++f;
            continue;
        }
        if (CaseFolded(NextCodePoint(artist, a)) != CaseFolded(NextCodePoint(filter, f)))
            return false;
    }
    return true;
}

} // namespace

CatalogueView ComputeCatalogueView(ScoreList& scoreList, bool categoryFilterOn,
                                   qint32 categoryFilterCode, const QByteArray& artistFilter) {
    scoreList.Sort();
    CatalogueView view;
    if (scoreList.Count() == 0) {
        view.Empty = true;
        return view;
    }
    CatalogueViewCache& cache = scoreList.ViewCache();
    const TextEncoding encoding = scoreList.Encoding();
    cache.Update(scoreList.Lines(), scoreList.Version(), scoreList.Collator(), encoding);
    const auto startsWith =
        encoding == TextEncoding::Utf8 ? Utf8ArtistStartsWith : ArtistStartsWith;
    view.Groups = cache.Groups();
    const QList<ListRow>& rows = cache.Rows();
    if (!categoryFilterOn && artistFilter.isEmpty()) {
        // Every record passes: the view shares the cached rows whole.
        view.Rows = ViewRows(rows);
        return view;
    }
    const std::vector<std::optional<qint32>>& codes = cache.Codes();
    QList<qint32> picked;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::optional<qint32>& code = codes[static_cast<size_t>(i)];
        if (categoryFilterOn && (!code || *code != categoryFilterCode))
            continue;
        if (!artistFilter.isEmpty() && !startsWith(rows[i][1], artistFilter))
            continue;
        picked.append(static_cast<qint32>(i));
    }
    view.Rows = ViewRows(rows, std::move(picked));
    return view;
}
