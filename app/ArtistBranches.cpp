/*
 * Turns artist groups into tree branches one for one, keeping their order.
 */
#include "ArtistBranches.h"

QList<TreeBranch> ArtistBranches(const QList<ArtistGroup>& groups) {
    QList<TreeBranch> branches;
    branches.reserve(groups.size());
    for (const ArtistGroup& group : groups)
        branches.append(TreeBranch{group.Text, group.Titles});
    return branches;
}
