#pragma once

#include "CatalogueChange.h"

#include <QByteArray>
#include <QList>

// Applies a change to catalogue lines by their content, so that a change made
// against one state of the catalogue lands right in another (the file as
// another writer left it).
class CatalogueMerge {
public:
    // Which of the equal copies of change.oldLine the change means, counted
    // from 0 in before (the lines the change was made against), taken from
    // change.indexHint; 0 when the hint does not point at the line.
    static qsizetype CopyNumber(const QList<QByteArray>& before, const CatalogueChange& change);
    // Applies change to lines. The old line is taken at hint when it stands
    // there, else as its copyNumber-th copy (the last one when there are
    // fewer). Add appends; Replace puts the new line in the old one's place,
    // or appends it when the old line is gone; Delete removes the old line,
    // or does nothing when it is gone. Returns false in the two cases where
    // the old line was gone (a conflict).
    static bool Apply(QList<QByteArray>& lines, const CatalogueChange& change, int hint,
                      qsizetype copyNumber);
};
