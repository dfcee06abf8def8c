#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ScanControl;

// The files a walk of a folder tree found.
struct ScannedFiles {
    // Paths of the wanted files, sorted; each is the folder walked, the
    // folders below it as the walk entered them, and the name.
    QStringList Files;
    // Wanted files whose path is not UTF-8 on disk (shown with U+FFFD in
    // place of the odd bytes): no path the program holds would name them.
    QStringList NotUtf8;
    // Folders below the root that could not be listed (no permission).
    QStringList UnreadableFolders;
    // The walk was cancelled: the lists hold what was found until then.
    bool Cancelled = false;
};

// Walks a folder tree for the files a filter wants: hidden files and
// folders (a leading ".") are skipped, symbolic links are followed but no
// folder is entered twice, so a link loop ends the walk instead of hanging
// it. Folders entered through a link come after every folder reached
// without one, so a file keeps its own path when a link also leads to it.
// Runs on a worker thread: it checks the control for a cancel after every
// entry and counts folders (Done of Total) and wanted files (Found).
class ScoreFileScan {
public:
    // Decides by the file's name alone (decoded, maybe with U+FFFD).
    using NameFilter = std::function<bool(const QString& name)>;

    // root: absolute or relative; the paths start with it made absolute and
    // clean. Throws EInOutError when root itself cannot be listed.
    static ScannedFiles Run(const QString& root, const NameFilter& wanted, ScanControl& control);
};
