#pragma once

#include <QString>

// The Shift-JIS file kept beside a file the user switched to UTF-8, whole
// as it was: "楽譜一覧.csv" -> "楽譜一覧.sjis.csv", "fretmara.ini" ->
// "fretmara.sjis.ini" (the copy keeps its type). Renamed back, it undoes the
// switch. The switch writes it under the lock of the file it copies, so
// that file's saves remove what a switch that died left of it.
class ShiftJisCopy {
public:
    static QString PathOf(const QString& path);
};
