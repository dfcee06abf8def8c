#include "SearchQuery.h"

#include "SearchFolding.h"
#include "SearchKey.h"

#include <QRegularExpression>

SearchQuery::SearchQuery(const QString& text, bool paths) : text_(text), paths_(paths) {
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{3000}]+"));
    for (const QString& typed : text.split(blanks, Qt::SkipEmptyParts)) {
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

bool SearchQuery::Matches(const QString& key, const QString& path) const {
    const SearchKey::Sections sections = SearchKey::Split(key);
    for (const Word& word : words_) {
        const auto in = [&](QStringView section, const QString& form) {
            return !form.isEmpty() && section.contains(form);
        };
        const bool found = in(sections.fields, word.kana) || in(sections.fields, word.romaji) ||
                           in(sections.readings, word.loose) ||
                           in(sections.readings, word.looseRomaji) ||
                           (paths_ && (in(path, word.kana) || in(path, word.romaji)));
        if (!found)
            return false;
    }
    return true;
}

bool SearchQuery::Widens(const SearchQuery& narrower) const {
    if (paths_ != narrower.paths_ || words_.size() > narrower.words_.size())
        return false;
    for (qsizetype i = 0; i < words_.size(); ++i) {
        // Folding a longer text can change its start (a Latin spelling
        // read as other kana): only the exact typed text tells.
        if (!narrower.words_[i].typed.contains(words_[i].typed) ||
            !narrower.words_[i].kana.contains(words_[i].kana))
            return false;
        if (!words_[i].romaji.isEmpty() || !narrower.words_[i].romaji.isEmpty())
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
