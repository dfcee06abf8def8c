#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A score path as a record stores it, decoded. Records made here hold Linux
// paths ("/home/…/a.pdf"); records made by the program on Windows hold
// Windows paths, on a drive ("D:\楽譜\a.pdf") or a network share
// ("\\NAS\scores\a.pdf"). A Windows path is split at "\" and at "/", which
// Windows takes alike; a Linux path at "/" alone, "\" being a character of
// its names. The text is decoded, so the second byte 0x5C of a double-byte
// character is never there to be taken for a separator.
class StoredPath {
public:
    // "X:\…" or "X:/…" (a drive letter), or "\\server\share…".
    static bool IsWindows(const QString& path);
    // An absolute Linux path: the only kind that names a file here as it
    // stands (relative text would name one in whatever the current folder is).
    static bool IsLinux(const QString& path) { return path.startsWith(QLatin1Char('/')); }

    // The text before the last separator; for a file right in a root, the
    // root with its separator ("/", "D:\", "\\NAS\scores\"); empty when the
    // path has no folder part.
    static QString Folder(const QString& path);
    // The text after the last separator (all of it when there is none).
    static QString FileName(const QString& path);
    // The folders the file lies in, innermost first. A Linux path stops
    // before the root "/"; a Windows path ends with its drive's or share's
    // root, since a whole drive may have been copied.
    static QStringList Folders(const QString& path);
    // The part of path below folder, its names joined by "/", when path lies
    // in folder (of the same kind): a Windows path's names compare ignoring
    // letter case and either separator, as Windows compares them.
    static std::optional<QString> Below(const QString& path, const QString& folder);
    // A Windows name or path as Windows compares it: letter case folded, one
    // separator.
    static QString WindowsKey(const QString& path);

private:
    static bool IsSeparator(const QString& path, QChar c);
    // The length of the root ("/", "D:\", "\\NAS\scores\"); 0 for relative text.
    static qsizetype RootLength(const QString& path);
};
