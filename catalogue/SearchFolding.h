#pragma once

#include <QString>
#include <QStringView>

// The forms in which a Japanese user's typing and a stored text are
// compared, so that a search finds a text however it was typed: full- or
// half-width, upper or lower case, hiragana or katakana, with or without
// the long-vowel mark and small kana, or in Latin letters for kana.
class SearchFolding {
public:
    // Width (NFKC), Unicode case folding, katakana as hiragana; then the
    // marks a user may type either way or not at all: the long-vowel mark
    // and the small "tsu" left out, small kana as large, ぢ and づ as じ
    // and ず.
    static QString Kana(const QString& text);
    // The same appended to out: a record's search text is made from four
    // fields without a string of its own for each.
    static void AppendKana(QString& out, QStringView text);
    // Kana() with voicing marks left out, and つ as す, ち as し: a reading
    // guessed from kanji may be voiced where the name is not (米津: よねつ
    // or よねづ), and "zu" is typed for both ず and づ.
    static QString Loose(const QString& text);
    // Latin letters typed for kana, as Kana() of the kana they stand for
    // ("supitsu", "supittsu" and "sUPITTSU" give すひつ's form); Hepburn
    // and the common kunrei spellings alike. Empty when the text is not
    // wholly Latin letters, blanks and digits, or holds no letter.
    static QString FromRomaji(const QString& text);
};
