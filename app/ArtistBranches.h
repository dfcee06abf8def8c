#pragma once

#include <catalogue/CatalogueView.h>
#include <forms/TreeBranch.h>

#include <QList>

// The artist groups of a view as the tree's branches: each artist with its
// titles. What the window's refresh hands the artist tree.
QList<TreeBranch> ArtistBranches(const QList<ArtistGroup>& groups);
