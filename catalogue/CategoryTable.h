#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The five categories; a code is the position of its name in both category lists.
class CategoryTable {
public:
    static QStringList Names();
    // The one-character mark shown in the list, in the catalogue's encoding;
    // empty for any other code.
    static QByteArray Abbreviation(qint32 code, TextEncoding encoding = TextEncoding::ShiftJis);
};
