#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class ScanControl;

// A record whose score file is not on disk.
struct MissingRecord {
    int Index = -1;        // in the catalogue's lines
    QByteArray Line;       // the record line as the catalogue holds it
    QByteArray StoredPath; // its score path, as stored
    QString Path;          // the same path decoded
    // The catalogue's encoding, which a new path is stored in.
    TextEncoding Encoding = TextEncoding::ShiftJis;
};

// What a check of the catalogue found.
struct MissingScoresCheck {
    QList<MissingRecord> Records; // in catalogue order
    int Checked = 0;              // records whose path was looked up
    // Cancelled: Records holds what the first Checked records gave.
    bool Cancelled = false;
};

// A folder of missing records, for the user to pick a moved folder by.
struct MissingFolder {
    QString Folder;
    int Here = 0;    // missing records whose file was right in this folder
    int Beneath = 0; // ... in it or any folder below it
};

// Finds the records whose score file no longer exists. Stored paths are
// Shift-JIS, which spells some characters one way where Linux names spell
// them another, and some were made on Windows; the caller's resolver gives
// the file a path names here (the window's ScoreLocation::Local).
class MissingScores {
public:
    // The path as the disk names it, for a decoded stored path; a path that
    // names no file comes back unchanged, one that can name none here (a
    // Windows path outside the mapped folders) empty. Empty: Linux paths
    // are taken as read, and no other kind names a file.
    using PathResolver = std::function<QString(const QString& path)>;

    // Runs on a worker thread, over a copy of the catalogue's lines the
    // worker holds (implicitly shared, so taking it costs nothing; the window
    // goes on changing its own). Records with an empty score path name no
    // file and are not missing; lines that are not records are skipped. A
    // path counts as there when it names a regular file (a link to one
    // included), as when a record is opened. Done of Total counts lines,
    // Found the missing records.
    static MissingScoresCheck Find(const QList<QByteArray>& lines, const PathResolver& resolve,
                                   ScanControl& control,
                                   TextEncoding encoding = TextEncoding::ShiftJis);

    // Every folder that holds a missing record's file, directly or in a
    // folder below it, with the counts, sorted by folder: the prefixes a
    // moved folder can be relinked by (StoredPath::Folders: the root "/" is
    // none, a Windows drive's is one).
    static QList<MissingFolder> Folders(const QList<MissingRecord>& records);
};
