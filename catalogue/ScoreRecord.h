#pragma once

#include <QByteArray>

// One catalogue entry, its five fields in record-line order (Shift-JIS bytes).
struct ScoreRecord {
    QByteArray Category;
    QByteArray Artist;
    QByteArray Title;
    QByteArray ScorePath;
    QByteArray Memo;
};
