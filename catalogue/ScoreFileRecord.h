#pragma once

#include "FolderMapping.h"
#include <core/TextEncoding.h>

#include <QByteArray>
#include <QString>

// The record an add-save stores for a score file picked in the folder
// board: the name of the file's folder as artist, the file name without its
// extension as title, the path, category 未着手 and no memo. A batch of files
// becomes records the same way, so both store the same bytes.
class ScoreFileRecord {
public:
    static constexpr qint32 kCategory = 3; // 未着手

    // The last component of the file's folder ("" for a file in the root).
    static QString Artist(const QString& path);
    // The file name without what follows its last dot: "a.b.pdf" gives
    // "a.b", "README" stays "README".
    static QString Title(const QString& path);
    // The path as a record of a catalogue in encoding stores it: in its
    // Windows form when it lies in a folder mapped to one (the catalogue is
    // shared with the Windows program). Throws Exception when the name is
    // not UTF-8 on disk, ELineBreakError for a line break, EEncodingError
    // naming a character the encoding cannot hold.
    static QByteArray StoredPath(const QString& path,
                                 TextEncoding encoding = TextEncoding::ShiftJis,
                                 const FolderMapping& mapping = {});
    // The record line. Throws as StoredPath, and Exception when the artist or
    // the title would be blank (the editor saves no such record).
    static QByteArray Line(const QString& path, TextEncoding encoding = TextEncoding::ShiftJis,
                           const FolderMapping& mapping = {});
};
