#pragma once

#include <QByteArray>
#include <QString>

// One change of the catalogue as the window makes it, told by line content so
// that it can be applied to the file as another writer left it.
struct CatalogueChange {
    enum class Kind { Add, Replace, Delete };
    Kind kind = Kind::Add;
    QByteArray oldLine; // Replace, Delete: the line as this program last had it
    QByteArray newLine; // Add, Replace
    int indexHint = -1; // where oldLine stood in memory (catalogue index), -1 unknown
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
    // Not empty: the version of the replaced content could not be kept (why,
    // for the user, in Japanese); the save still happened.
    QString versionProblem;
};
