#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The five categories; a code is the position of its name in both category lists.
class CategoryTable {
public:
    static QStringList Names();
    // The one-character mark shown in the list (Shift-JIS), empty for any other code.
    static QByteArray Abbreviation(qint32 code);
};
