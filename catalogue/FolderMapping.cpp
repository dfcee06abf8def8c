/*
 * Translates paths between Windows and Linux through a list of folder pairs. Both directions look
 * for the pairs whose folder holds the path, let the longest folder win and join the rest of the
 * path to the folder on the other side. Set replaces the pair of a Windows folder already listed,
 * and Text and FromText turn a pair into one text and back.
 */
#include "FolderMapping.h"

#include "StoredPath.h"

#include <QDir>

namespace {

const QChar kBetween = QLatin1Char('|');

// Goes up to the parent while StoredPath finds no file name at the end of the path. It stops where
// the parent is empty or the path itself, as the loop would otherwise lose the folder or not end.
QString WindowsFolder(QString folder) {
    while (StoredPath::FileName(folder).isEmpty() && StoredPath::Folder(folder) != folder &&
           !StoredPath::Folder(folder).isEmpty())
        folder = StoredPath::Folder(folder);
    return folder;
}

// A Linux name may hold a backslash, which Windows would read as a separator, so it is refused
// along with the other characters Windows forbids.
bool WindowsCanName(const QString& names) {
    for (const QChar c : names) {
        if (c.unicode() < 0x20 || QStringLiteral("\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

// A folder and the names below it, joined with the folder's separator.
QString Joined(const QString& folder, const QString& below, QChar separator) {
    if (below.isEmpty())
        return folder;
    // A root already ends with its separator and must not get a second one: / and a.pdf give
    // /a.pdf.
    const bool closed = folder.endsWith(QLatin1Char('/')) || folder.endsWith(separator);
    return folder + (closed ? QString() : QString(separator)) + below;
}

} // namespace

void FolderMapping::Set(const QString& windowsFolder, const QString& linuxFolder) {
    const FolderPair pair{WindowsFolder(windowsFolder), QDir::cleanPath(linuxFolder)};
    for (FolderPair& p : pairs_) {
        if (StoredPath::WindowsKey(p.Windows) == StoredPath::WindowsKey(pair.Windows)) {
            p = pair;
            return;
        }
    }
    pairs_.append(pair);
}

std::optional<QString> FolderMapping::ToLinux(const QString& stored) const {
    if (!StoredPath::IsWindows(stored))
        return std::nullopt;
    std::optional<QString> best;
    qsizetype longest = -1;
    for (const FolderPair& pair : pairs_) {
        const std::optional<QString> below = StoredPath::Below(stored, pair.Windows);
        // Strictly longer, so of two folders of equal length the one listed first stays.
        if (below && pair.Windows.size() > longest) {
            longest = pair.Windows.size();
            best = Joined(pair.Linux, *below, QLatin1Char('/'));
        }
    }
    return best;
}

std::optional<QString> FolderMapping::ToWindows(const QString& local) const {
    if (!StoredPath::IsLinux(local))
        return std::nullopt;
    std::optional<QString> best;
    qsizetype longest = -1;
    for (const FolderPair& pair : pairs_) {
        const std::optional<QString> below = StoredPath::Below(local, pair.Linux);
        if (below && pair.Linux.size() > longest) {
            QString names = *below;
            names.remove(QLatin1Char('/'));
            longest = pair.Linux.size();
            // The longest folder decides even when Windows cannot name what lies below it: best is
            // then cleared, not left at the answer of a shorter folder.
            best = WindowsCanName(names)
                       ? std::optional(
                             Joined(pair.Windows,
                                    QString(*below).replace(QLatin1Char('/'), QLatin1Char('\\')),
                                    QLatin1Char('\\')))
                       : std::nullopt;
        }
    }
    return best;
}

QString FolderMapping::Text(const FolderPair& pair) {
    return pair.Windows + kBetween + pair.Linux;
}

std::optional<FolderPair> FolderMapping::FromText(const QString& text) {
    // Windows allows no such character in a name, so the first one ends the Windows folder, and
    // the Linux folder may hold more of them.
    const qsizetype between = text.indexOf(kBetween);
    if (between < 0)
        return std::nullopt;
    FolderPair pair{text.left(between), text.sliced(between + 1)};
    if (!StoredPath::IsWindows(pair.Windows) || !StoredPath::IsLinux(pair.Linux))
        return std::nullopt;
    return pair;
}
