/*
 * Works on the text alone, touching no disk: the kind of a path, told from its first characters,
 * picks its separators and the length of its root. Folder cuts at the last separator but never
 * inside the root, and Folders repeats that cut outward. Below compares Linux paths as a plain
 * prefix, and Windows paths root first, then name by name through WindowsKey.
 */
#include "StoredPath.h"

namespace {

bool IsWindowsSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool IsDriveLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Where the share's name ends in "\\server\share…": the index of the
// separator after it, or the text's end.
qsizetype ShareEnd(const QString& path) {
    // Starts past the two leading backslashes. In "\\NAS\scores\a.pdf" the server's name ends at
    // index 5 and the share's at 12, so RootLength gives 13.
    qsizetype i = 2;
    for (int names = 0; names < 2; ++names) {
        while (i < path.size() && !IsWindowsSeparator(path[i]))
            ++i;
        if (names == 0 && i < path.size())
            ++i;
    }
    return i;
}

QStringList Names(const QString& path, qsizetype from, bool windows) {
    QStringList names;
    QString name;
    // Runs one step past the last character so that the last name is added too; empty names from
    // doubled separators are dropped.
    for (qsizetype i = from; i <= path.size(); ++i) {
        const bool end = i == path.size() ||
                         (windows ? IsWindowsSeparator(path[i]) : path[i] == QLatin1Char('/'));
        if (!end) {
            name += path[i];
        } else if (!name.isEmpty()) {
            names << name;
            name.clear();
        }
    }
    return names;
}

// A Windows root as Windows compares it, without its closing separator.
QString RootKey(QString root) {
    if (!root.isEmpty() && IsWindowsSeparator(root.back()))
        root.chop(1);
    return StoredPath::WindowsKey(root);
}

} // namespace

bool StoredPath::IsWindows(const QString& path) {
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == QLatin1Char(':') &&
        IsWindowsSeparator(path[2]))
        return true;
    return path.size() > 2 && path.startsWith(QStringLiteral("\\\\")) &&
           !IsWindowsSeparator(path[2]);
}

bool StoredPath::IsSeparator(const QString& path, QChar c) {
    return IsWindows(path) ? IsWindowsSeparator(c) : c == QLatin1Char('/');
}

qsizetype StoredPath::RootLength(const QString& path) {
    if (IsLinux(path))
        return 1;
    if (!IsWindows(path))
        return 0;
    if (path[1] == QLatin1Char(':'))
        return 3;
    const qsizetype end = ShareEnd(path);
    return end < path.size() ? end + 1 : end;
}

QString StoredPath::Folder(const QString& path) {
    qsizetype last = path.size() - 1;
    while (last >= 0 && !IsSeparator(path, path[last]))
        --last;
    if (last < 0)
        return {};
    const qsizetype root = RootLength(path);
    if (last < root - 1)
        return {}; // inside the root itself ("\\NAS" of "\\NAS\scores")
    // The root keeps its separator: "D:\a.pdf" gives "D:\", since IsWindows would not know a bare
    // "D:".
    return last == root - 1 ? path.left(root) : path.left(last);
}

QString StoredPath::FileName(const QString& path) {
    qsizetype last = path.size() - 1;
    while (last >= 0 && !IsSeparator(path, path[last]))
        --last;
    return path.mid(last + 1);
}

QStringList StoredPath::Folders(const QString& path) {
    QStringList folders;
    const qsizetype root = RootLength(path);
    const bool windows = IsWindows(path);
    for (QString folder = Folder(path); !folder.isEmpty(); folder = Folder(folder)) {
        // Folder gives a root such as "D:\" back unchanged, so without a break here the walk would
        // never end.
        const bool isRoot = folder.size() <= root;
        if (isRoot && !windows)
            break;
        folders << folder;
        if (isRoot)
            break;
    }
    return folders;
}

std::optional<QString> StoredPath::Below(const QString& path, const QString& folder) {
    if (IsWindows(path) != IsWindows(folder) || folder.isEmpty())
        return std::nullopt;
    if (!IsWindows(path)) {
        QString prefix = folder;
        while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/')))
            prefix.chop(1);
        // Without the closing separator "/ab/c" would count as below "/a".
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('/');
        if (!path.startsWith(prefix))
            return std::nullopt;
        return path.sliced(prefix.size());
    }
    const qsizetype pathRoot = RootLength(path);
    const qsizetype folderRoot = RootLength(folder);
    // A share's root may lack its closing separator and a drive's may be written "d:/", so the
    // roots are compared as keys.
    if (RootKey(path.left(pathRoot)) != RootKey(folder.left(folderRoot)))
        return std::nullopt;
    const QStringList names = Names(path, pathRoot, true);
    const QStringList within = Names(folder, folderRoot, true);
    // Also keeps the loop and the slice below within names.
    if (within.size() > names.size())
        return std::nullopt;
    for (qsizetype i = 0; i < within.size(); ++i) {
        if (WindowsKey(names[i]) != WindowsKey(within[i]))
            return std::nullopt;
    }
    // The names keep path's own letter case, folded only for comparing. A path that names the
    // folder itself gives an empty string.
    return names.sliced(within.size()).join(QLatin1Char('/'));
}

QString StoredPath::WindowsKey(const QString& path) {
    QString key = path.toCaseFolded();
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return key;
}
