#pragma once

#include <QString>
#include <QStringList>

// Reads one folder for the folder board: its visible subfolders or its
// visible ordinary files, sorted for the user's language. A folder that
// cannot be opened fails with the in/out error of the system's reason, so the
// caller can keep its state when the read fails.
class FolderReader {
public:
    // Names of the subfolders not hidden (a leading "."), symlinks to folders included.
    static QStringList SubfolderNames(const QString& folder);
    // Names of the regular files not hidden, symlinks to regular files included.
    static QStringList FileNames(const QString& folder);
    // Fails with EInOutError when the folder cannot be entered and listed.
    static void CheckReadable(const QString& folder);
    // `folder` + "/" + `name`, with no second "/" after the root.
    static QString Join(const QString& folder, const QString& name);

private:
    enum class Kind { Folder, File };
    static QStringList Read(const QString& folder, Kind kind);
};
