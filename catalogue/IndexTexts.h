#pragma once

#include <QByteArray>

// The decimal texts of the numbers 0, 1, 2, ... as pieces of one block of
// digits ("012345678910..."): the index cells of a hundred thousand rows
// cost half a megabyte and no allocation each.
class IndexTexts {
public:
    // The text of n >= 0. Past the end of the block a larger one is made;
    // texts handed out before keep the old block alive.
    QByteArray Of(qsizetype n);
    // Makes the block hold at least the numbers below count at once, so
    // that texts asked for one by one come from one block.
    void Reserve(qsizetype count);

private:
    QByteArray digits_;
    qsizetype count_ = 0;
};
