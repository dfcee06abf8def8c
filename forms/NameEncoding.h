#pragma once

#include <QString>

// File names on disk are UTF-8. A name that is not (a Latin-1 "caf\xe9.pdf")
// is shown with U+FFFD in place of its odd bytes; used as a path it would
// name another file, so it is refused before it is opened or stored.
class NameEncoding {
public:
    static bool IsFaithful(const QString& path) {
        return !path.contains(QChar(QChar::ReplacementCharacter));
    }
    // Throws an Exception naming the path when it is not faithful.
    static void Require(const QString& path);
};
