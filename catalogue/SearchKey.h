#pragma once

#include <QString>
#include <QStringView>

// A record's text as a search compares it, made once per record when the
// catalogue is read or the record edited, never per keystroke:
//   Kana() of artist, title and memo | Loose() readings of their kanji |
//   Kana() of the score path
// The sections are apart, so that a typed word never matches across them.
class SearchKey {
public:
    static constexpr QChar kSection = QChar(0x0001);
    static constexpr QChar kField = QChar(0x0002);

    static QString Of(const QString& artist, const QString& title, const QString& memo,
                      const QString& path);

    struct Sections {
        QStringView fields;
        QStringView readings;
        QStringView path;
    };
    static Sections Split(const QString& key);
};
