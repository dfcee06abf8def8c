#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QString>

#include <optional>

// One change of the catalogue as the window makes it, told by line content so
// that it can be applied to the file as another writer left it.
struct CatalogueChange {
    enum class Kind { Add, Replace, Delete };
    Kind kind = Kind::Add;
    QByteArray oldLine; // Replace, Delete: the line as this program last had it
    QByteArray newLine; // Add, Replace
    int indexHint = -1; // where oldLine stood in memory (catalogue index), -1 unknown
    // Add, Replace: left out when another record already stores the new
    // line's score path, in the file as the commit finds it (earlier changes
    // of the same commit included). A batch of files or relinks asks for
    // this: the user looked the list over a while ago, and one file must
    // never get two records through it.
    bool unlessPathCatalogued = false;
    // The encoding the lines were made in, when not the catalogue's as the
    // commit finds it in memory: a change prepared a while ago (a folder
    // scanned, missing scores checked) may meet a catalogue that was
    // switched to UTF-8 or restored to Shift-JIS meanwhile.
    std::optional<TextEncoding> encoding = std::nullopt;
};

// What a commit found and did besides applying the change.
struct CommitOutcome {
    // The file had been changed elsewhere; those changes are now in memory as
    // well.
    bool tookInChanges = false;
    // Replace whose old line was gone from the file (changed or deleted
    // elsewhere): the new line was added, the other version kept; Delete
    // whose line was already gone.
    bool conflict = false;
    // Changes left out because another record stored their path.
    int leftOut = 0;
    // Not empty: the journal of this computer's changes could not be
    // written (why, for the user); the save still happened.
    QString journalProblem;
    // Not empty: the version of the replaced content could not be kept (why,
    // for the user, in Japanese); the save still happened.
    QString versionProblem;
};

// What a look at the other computers' changes did (ScoreList::Reconcile).
struct ReconcileOutcome {
    // The file had been changed elsewhere; those changes are now in memory.
    bool tookInChanges = false;
    // This computer's saved changes that the file had lost, applied again.
    int reapplied = 0;
    // Conflict copies merged and moved to the versions, and the records
    // they brought in or took out.
    int copiesMerged = 0;
    int copyAdded = 0;
    int copyRemoved = 0;
    // Not empty: the journal could not be written (why, for the user).
    QString problem;
};
