#pragma once

#include <catalogue/CatalogueChange.h>
#include <catalogue/MissingScores.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ScoreList;
class ScoreLocation;

// The commands that work on many records at once: adding a whole folder of
// score files, and finding the records whose score file has gone and
// pointing them at where it is now. The long parts run on another thread
// behind a progress box that can stop them; nothing changes before the user
// has looked the result over and agreed, and then in one save.
class LibraryTools {
public:
    // Saves the changes in one save and refreshes the window; done is what
    // the status bar says afterwards when every change was stored (the
    // commit may leave out a file catalogued meanwhile, and the window then
    // says how many it stored and left out).
    using Saver = std::function<void(const QList<CatalogueChange>& changes, const QString& done)>;
    // Maps a Windows folder to a folder here, once the user agrees.
    using FolderMapper = std::function<void(const QString& windows, const QString& here)>;

    // location: where the records' files are here (the mapped folders).
    LibraryTools(ScoreList& list, Saver save, const ScoreLocation& location, FolderMapper map);

    // 一括登録: start is the folder offered first (the board's).
    void ImportFolder(const QString& start);
    // 楽譜の確認: start is where folder choosers begin.
    void CheckScores(const QString& start);

private:
    void RelinkByFolder(const QList<MissingRecord>& missing, const MissingRecord& chosen,
                        const QString& start);
    void RelinkByName(const QList<MissingRecord>& missing, const QString& start);
    // Which of the chosen record's folders the folder here holds: told by
    // the missing records' files found under it, else asked (question, with
    // the folder for %1). Empty when no file is found, nothing when the
    // user closed the question.
    std::optional<QString> FolderFound(const QList<MissingRecord>& missing,
                                       const MissingRecord& chosen, const QString& here,
                                       const QString& question);
    void ShareWithWindows(const QList<MissingRecord>& missing, const MissingRecord& chosen,
                          const QString& start);
    // Where a stored path's file is here, for the check and the relinks.
    MissingScores::PathResolver Resolver() const;

    ScoreList& list_;
    Saver save_;
    const ScoreLocation& location_;
    FolderMapper map_;
};
