#pragma once

#include "CatalogueChange.h"
#include "CatalogueCollator.h"
#include "CatalogueFile.h"
#include "CatalogueJournal.h"
#include "CatalogueVersion.h"
#include "CatalogueVersions.h"
#include "CatalogueViewCache.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The catalogue: every line of the catalogue file, held in memory for the
// whole run, written back whole after every change. Another copy of the
// program or a sync tool may change the file meanwhile: a commit applies its
// one change to the file as it is then, and keeps what it replaces as a
// version.
class ScoreList {
public:
    // folder: where "楽譜一覧.csv" lives (the executable's folder).
    explicit ScoreList(const QString& folder);

    QString CataloguePath() const;
    // The catalogue file a list of folder reads and writes.
    static QString CataloguePathIn(const QString& folder);
    // Fills the list from the file, creating an empty file when none exists.
    // Throws EFOpenError when the file exists but cannot be read whole (the
    // list is then empty and every save of this run fails, so the file is
    // never replaced by a catalogue that lacks its unread lines), and the
    // failures of SaveCatalogue when creating the file fails.
    void LoadOrCreateCatalogue();
    // Throws EFCreateError, EWriteError (the old file then stays whole) or
    // EFOpenError (after a load that could not read the file).
    void SaveCatalogue();

    int Count() const { return lines_.size(); }
    // Get, Put and Delete throw EStringListError for an index outside the
    // list. Add and Put throw ELineBreakError for a line holding CR or LF and
    // EEncodingError for one holding a NUL byte: either would split or end the
    // line in the file. The list is unchanged after a failure.
    const QByteArray& Get(int index) const;
    void Add(const QByteArray& line);
    void Put(int index, const QByteArray& line);
    void Delete(int index);
    void Sort();

    // Applies one change to the catalogue as the file holds it now (taking in
    // whatever was changed there since this list last read or wrote it),
    // keeps the replaced content as a version and saves. Throws
    // ELineBreakError and EEncodingError for a new line the file cannot hold,
    // and the failures of SaveCatalogue (EFCreateError also when another
    // save holds the file too long); the list and the file are then as they
    // were.
    CommitOutcome Commit(const CatalogueChange& change);
    // The changes in order, in one save; a conflict in any is reported. A
    // change that asks for it is left out, and counted, when another record
    // of the file as the commit finds it, or one an earlier change stored,
    // already has its score path.
    CommitOutcome Commit(const QList<CatalogueChange>& changes);
    // Whether the file no longer holds what this list last read or wrote.
    bool ChangedOnDisk() const { return file_.ChangedOnDisk(); }
    // Whether a sync tool left a conflict copy of the catalogue beside it.
    bool HasConflictCopies() const;
    // Whether other computers share the catalogue (keep journals beside
    // it), or a conflict copy waits: then a change on disk calls for
    // Reconcile, not only Reload.
    bool SharedWithOtherComputers();
    // Brings in what other computers sharing the folder through a sync tool
    // did (CatalogueJournal): takes in the file as it is now, applies again
    // this computer's saved changes that it lost, merges the conflict copies
    // that are this computer's to merge (then moved to the versions), and
    // tells the journals how far this computer has seen the others'
    // changes. Saves when it changed anything, keeping a version first.
    // Throws what Commit throws; the list and the file are then as they
    // were.
    ReconcileOutcome Reconcile();
    // Reads the file again. A missing file leaves the list as it is (the next
    // save writes it back); an unreadable one throws EFOpenError and leaves
    // the list as it is.
    void Reload();

    // The kept versions, newest first, each compared with the list now.
    QList<CatalogueVersion> Versions() const;
    // Replaces the catalogue with a kept version, byte for byte, after
    // keeping the catalogue it replaces as a version (so the restore can be
    // undone). Throws EFOpenError when the version cannot be read, Exception
    // when the catalogue now cannot be kept first, and the failures of
    // SaveCatalogue.
    void Restore(const QString& versionPath);
    // The encoding of the lines: Shift-JIS, or UTF-8 once the user switched.
    TextEncoding Encoding() const { return file_.Encoding(); }
    // Switches a Shift-JIS catalogue to UTF-8 in one save, taking in what was
    // changed elsewhere first: every line holds the same characters after.
    // The Shift-JIS file is kept whole as copyPath (and as a version) before
    // it is replaced. Throws Exception naming a line that is not Shift-JIS
    // text (nothing changed then), EFCreateError when the copy or the
    // catalogue cannot be written, and the failures of SaveCatalogue.
    void SwitchToUtf8(const QString& copyPath);
    // Where versions are kept, and the clock they are named by.
    CatalogueVersions& KeptVersions() { return versions_; }
    // The journals of the computers sharing the catalogue; tests play
    // several computers through it.
    CatalogueJournal& Journal() { return journal_; }

    const QList<QByteArray>& Lines() const { return lines_; }
    // Changes whenever the lines or their order change; lets views reuse work.
    quint64 Version() const { return version_; }
    CatalogueCollator& Collator() { return collator_; }
    // What the views of the current lines share; kept with the lines it describes.
    CatalogueViewCache& ViewCache() { return viewCache_; }

private:
    void TakeIn(QList<QByteArray> lines);
    // Tells the journal what a restore took out of the catalogue (before)
    // and brought back (after).
    void JournalRestore(const QList<QByteArray>& before, TextEncoding beforeEncoding,
                        const QList<QByteArray>& after, TextEncoding afterEncoding);

    CatalogueFile file_;
    CatalogueVersions versions_;
    CatalogueJournal journal_;
    QList<QByteArray> lines_;
    quint64 version_ = 0;
    CatalogueCollator collator_;
    CatalogueViewCache viewCache_;
};
