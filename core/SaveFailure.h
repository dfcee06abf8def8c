#pragma once

#include "AtomicFile.h"

#include <QString>

// How the catalogue's saves tell a failed save: the create error naming the
// file, or the write error.
class SaveFailure {
public:
    // Throws EFCreateError (path) or EWriteError for a failure; nothing for
    // none.
    static void Throw(AtomicFile::Failure failure, const QString& path);
};
