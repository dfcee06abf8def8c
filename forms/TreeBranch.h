#pragma once

#include <QByteArray>
#include <QList>

// A top node of a two-level tree with the texts of its children.
struct TreeBranch {
    QByteArray Text;
    QList<QByteArray> Children;
};
