#include "SearchQuery.h"

#include "SearchFolding.h"
#include "SearchKey.h"

#include <core/HeapReuse.h>

#include <QRegularExpression>

SearchQuery::SearchQuery(const QString& text, bool paths) : text_(text), paths_(paths) {
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{3000}]+"));
    // Control characters (pasted) never match, and would be taken for the
    // search texts' own separators.
    QString clean = text;
    clean.removeIf([](QChar c) { return c.category() == QChar::Other_Control && !c.isSpace(); });
    for (const QString& typed : clean.split(blanks, Qt::SkipEmptyParts)) {
        Word word;
        word.typed = typed;
        word.kana = SearchFolding::Kana(typed);
        const QString romaji = SearchFolding::FromRomaji(typed);
        if (romaji != word.kana)
            word.romaji = romaji;
        word.loose = SearchFolding::Loose(typed);
        if (!word.romaji.isEmpty())
            word.looseRomaji = SearchFolding::Loose(word.romaji);
        // A word only of marks left out (ー, っ) matches everything: no word.
        if (!word.kana.isEmpty())
            words_.append(word);
    }
}

namespace {

// Whether section holds form: the texts are short, where a plain loop
// beats a general search's set-up.
bool Holds(QStringView section, const QString& form) {
    if (form.isEmpty() || form.size() > section.size())
        return false;
    const QChar first = form.front();
    const auto last = section.end() - form.size() + 1;
    for (auto at = section.begin(); at != last; ++at) {
        if (*at == first && std::equal(form.begin() + 1, form.end(), at + 1))
            return true;
    }
    return false;
}

} // namespace

bool SearchQuery::Matches(SearchKey::Sections key, QStringView path) const {
    for (const Word& word : words_) {
        const bool found = Holds(key.fields, word.kana) || Holds(key.fields, word.romaji) ||
                           Holds(key.readings, word.loose) ||
                           Holds(key.readings, word.looseRomaji) ||
                           (paths_ && (Holds(path, word.kana) || Holds(path, word.romaji)));
        if (!found)
            return false;
    }
    return true;
}

QList<qint32> SearchQuery::MatchingRows(const SearchTexts& keys, const SearchTexts& paths,
                                        Marks& marks) const {
    const size_t count = keys.Size();
    marks.all.assign(count, 1);
    marks.word.resize(count);
    for (const Word& w : words_) {
        std::fill(marks.word.begin(), marks.word.end(), 0);
        const SearchTexts::Sought inKeys[] = {
            {w.kana, false}, {w.romaji, false}, {w.loose, true}, {w.looseRomaji, true}};
        keys.Mark(inKeys, marks.word);
        if (paths_ && paths.Size() == count)
            paths.Mark(std::span(inKeys).first(2), marks.word);
        for (size_t r = 0; r < count; ++r)
            marks.all[r] &= marks.word[r];
    }
    // Counted first, to be written once into memory of the right size, and
    // without a branch per row: which rows match follows no pattern a
    // processor could guess.
    size_t found = 0;
    for (const quint8 mark : marks.all)
        found += mark;
    QList<qint32> rows;
    HeapReuse::ReserveLarge(rows, found + 1);
    rows.resize(static_cast<qsizetype>(found + 1));
    size_t at = 0;
    for (size_t r = 0; r < count; ++r) {
        rows[static_cast<qsizetype>(at)] = static_cast<qint32>(r);
        at += marks.all[r];
    }
    rows.resize(static_cast<qsizetype>(found));
    return rows;
}

bool SearchQuery::Widens(const SearchQuery& narrower) const {
    if (paths_ != narrower.paths_ || words_.size() > narrower.words_.size())
        return false;
    // A text that holds the narrower form holds the wider one it holds.
    const auto covered = [](const QString& narrowerForm, const QString& a, const QString& b) {
        return narrowerForm.isEmpty() || (!a.isEmpty() && narrowerForm.contains(a)) ||
               (!b.isEmpty() && narrowerForm.contains(b));
    };
    for (qsizetype i = 0; i < words_.size(); ++i) {
        const Word& wide = words_[i];
        const Word& narrow = narrower.words_[i];
        // The fields (and the path) are compared with kana and romaji, the
        // readings with their loose forms.
        if (!covered(narrow.kana, wide.kana, wide.romaji) ||
            !covered(narrow.romaji, wide.kana, wide.romaji) ||
            !covered(narrow.loose, wide.loose, wide.looseRomaji) ||
            !covered(narrow.looseRomaji, wide.loose, wide.looseRomaji))
            return false;
    }
    return true;
}

QList<std::pair<qsizetype, qsizetype>> SearchQuery::Spans(const QString& shown) const {
    // The shown text folded character by character, each folded character
    // remembering the shown one it came from.
    QString folded;
    QList<qsizetype> from;
    const auto attached = [](QChar c) {
        // Voiced sound marks, half-width or combining, fold with their kana.
        const char16_t u = c.unicode();
        return u == 0xFF9E || u == 0xFF9F || u == 0x3099 || u == 0x309A;
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        qsizetype length = shown[i].isHighSurrogate() && i + 1 < shown.size() ? 2 : 1;
        while (i + length < shown.size() && attached(shown[i + length]))
            ++length;
        const QString part = SearchFolding::Kana(shown.mid(i, length));
        for (const QChar c : part) {
            folded.append(c);
            from.append(i);
        }
        i += length - 1;
    }
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (const Word& word : words_) {
        for (const QString& form : {word.kana, word.romaji}) {
            if (form.isEmpty())
                continue;
            for (qsizetype at = folded.indexOf(form); at >= 0;
                 at = folded.indexOf(form, at + form.size())) {
                const qsizetype start = from[at];
                const qsizetype next = at + form.size();
                const qsizetype end = next < from.size() ? from[next] : shown.size();
                spans.append({start, end - start});
            }
        }
    }
    return spans;
}
