#pragma once

#include "CatalogueChange.h"
#include "FolderMapping.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CataloguedPaths;
class ScanControl;
class ScoreExtensions;

// A file that cannot become a record, and why (for the user, in Japanese).
struct ImportRefusal {
    QString Path;
    QString Reason;
    // Refused only for a character Shift-JIS cannot hold: a UTF-8 catalogue
    // would take it.
    bool Utf8WouldHold = false;
};

// What adding a folder's score files would do; nothing is changed yet.
struct ImportPreview {
    // The record lines to add, in the order of their files' paths, and those
    // paths (Paths[i] is the file of Lines[i]).
    QList<QByteArray> Lines;
    QStringList Paths;
    // Score files whose path a record already has.
    QStringList Catalogued;
    // Score files that cannot be recorded, by path.
    QList<ImportRefusal> Refused;
    // Folders below the chosen one that could not be listed.
    QStringList UnreadableFolders;
    // Cancelled: every list is empty, nothing is to be added.
    bool Cancelled = false;
    // The encoding of the lines: the catalogue's when it was scanned.
    TextEncoding Encoding = TextEncoding::ShiftJis;

    // One Add for each line, to be committed in one save; each is left out
    // when the catalogue has its path by then (another copy may have added
    // the file while the user looked the preview over).
    QList<CatalogueChange> Changes() const;
};

// Adds a whole folder of score files to the catalogue: every score file
// below it that is not catalogued yet becomes exactly the record an add-save
// of that file picked in the folder board stores.
class BatchImport {
public:
    // Walks root (see ScoreFileScan) for files with the extensions, on a
    // worker thread; the control counts folders (Done of Total) and score
    // files (Found). catalogued: the catalogue's paths when the preview
    // starts, a copy of the window's. A file in a folder mapped to a Windows
    // folder is stored in its Windows form. Throws EInOutError when root
    // cannot be listed.
    static ImportPreview Preview(const QString& root, const ScoreExtensions& extensions,
                                 const CataloguedPaths& catalogued, ScanControl& control,
                                 const FolderMapping& mapping = {});
};
