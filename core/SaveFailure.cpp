/*
 * Turns the result of an atomic save into an exception, or returns normally on None. Only the
 * create error carries the path.
 */
#include "SaveFailure.h"

#include "EFCreateError.h"
#include "EWriteError.h"

void SaveFailure::Throw(AtomicFile::Failure failure, const QString& path) {
    switch (failure) {
    case AtomicFile::Failure::None:
        return;
    case AtomicFile::Failure::CannotCreate:
        throw EFCreateError(path);
    case AtomicFile::Failure::WriteFailed:
        throw EWriteError();
    }
}
