#pragma once

#include <QString>
#include <QStringView>

// How a text with kanji reads, as a Japanese morphological analyser (MeCab
// with its IPA dictionary) guesses it, so that a user can search a name by
// how it sounds. A guess: a name the dictionary does not know may read
// wrongly, and the stored text still finds it.
class KanjiReadings {
public:
    // The reading in katakana of a text that holds kanji; empty for one
    // without (nothing to guess), or when no dictionary is installed.
    static QString Of(const QString& text);
    // The readings of each run of kanji (with the kana that follow it) in
    // text, separated by separator: a catalogue's titles share few texts
    // but many such runs, and each run is read once per thread.
    static QString OfRuns(QStringView text, QChar separator);
    static bool HasKanji(const QString& text);
    // Gives back the memory of the dictionary's pages read so far: the
    // kernel keeps the file cached, and a page read again costs a minor
    // fault. Reading a catalogue's names touches tens of megabytes of the
    // dictionary, which would otherwise stay counted to the program.
    static void ReleaseDictionary();
};
