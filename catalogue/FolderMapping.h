#pragma once

#include <QList>
#include <QString>

#include <optional>

// A folder of the original program's Windows computer and the Linux folder
// that holds the same files here.
struct FolderPair {
    QString Windows; // "D:\楽譜", "\\NAS\scores\"
    QString Linux;   // "/home/ユーザー/楽譜"
    bool operator==(const FolderPair&) const = default;
};

// Which Windows folders are which Linux folders on this computer, so that a
// catalogue shared with the Windows program keeps its Windows paths: a
// record's Windows path names the Linux file through its folder, and a file
// added here under a mapped folder is stored in the Windows form. Text only;
// nothing here looks at the disk.
class FolderMapping {
public:
    FolderMapping() = default;
    explicit FolderMapping(QList<FolderPair> pairs) : pairs_(std::move(pairs)) {}

    const QList<FolderPair>& Pairs() const { return pairs_; }
    bool IsEmpty() const { return pairs_.isEmpty(); }
    // Maps windowsFolder (a Windows path; a trailing separator is dropped
    // but a root's) to linuxFolder (absolute, cleaned), in place of what
    // the same Windows folder was mapped to.
    void Set(const QString& windowsFolder, const QString& linuxFolder);
    void Remove(qsizetype i) { pairs_.removeAt(i); }

    // The Linux path of a Windows path in a mapped folder (the innermost
    // when several hold it), its names below the folder as stored; nothing
    // for any other path.
    std::optional<QString> ToLinux(const QString& stored) const;
    // The Windows path of a Linux path in a mapped folder (the innermost);
    // nothing for any other path, and for a name below the folder that
    // Windows could not hold (\ : * ? " < > | or a control character),
    // which would be read back as another file.
    std::optional<QString> ToWindows(const QString& local) const;

    // A pair as one line of text, "Windows|Linux" (no Windows name holds
    // "|"), and back; nothing for text that is not a pair.
    static QString Text(const FolderPair& pair);
    static std::optional<FolderPair> FromText(const QString& text);

private:
    QList<FolderPair> pairs_;
};
