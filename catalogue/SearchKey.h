#pragma once

#include "ViewRows.h"

#include <core/TextEncoding.h>

#include <QString>
#include <QStringView>

// A record's text as a search compares it, made once per record when the
// catalogue is read or the record edited, never per keystroke:
//   Kana() of artist, title and memo | Loose() readings of their kanji
// The sections and fields are apart, so that a typed word never matches
// across them. The score path's Kana() is a text of its own, made only
// once a search asks for paths.
class SearchKey {
public:
    static constexpr QChar kSection = QChar(0x0001);
    static constexpr QChar kField = QChar(0x0002);

    static QString Of(QStringView artist, QStringView title, QStringView memo);
    static QString OfPath(QStringView path);
    // The same of a list row, its fields in that encoding; made in a buffer
    // of the thread's, valid until the thread's next call.
    static QStringView OfRow(const ListRow& row, TextEncoding encoding);
    static QStringView PathOfRow(const ListRow& row, TextEncoding encoding);

    struct Sections {
        QStringView fields;
        QStringView readings;
    };
    static Sections Split(const QString& key);
};
