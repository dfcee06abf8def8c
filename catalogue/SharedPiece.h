#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A text that is a piece of a larger byte array and shares its memory,
// keeping all of it alive, instead of holding a copy: a hundred thousand
// small texts cut from one block cost no allocation each. The piece's bytes
// are not followed by a NUL, which nothing that reads such texts relies on.
class SharedPiece {
public:
    // piece lies within whole's bytes. A whole over raw bytes owns nothing
    // to share, and an empty piece needs nothing: those are copied.
    static QByteArray Of(const QByteArray& whole, QByteArrayView piece);
};
