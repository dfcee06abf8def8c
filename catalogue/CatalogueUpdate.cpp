#include "CatalogueUpdate.h"

#include "CatalogueFile.h"

#include <core/EFCreateError.h>
#include <core/EFOpenError.h>
#include <core/EWriteError.h>

CatalogueUpdate::CatalogueUpdate(CatalogueFile& file) : file_(file), save_(file.Path()) {
    save_.SetLockWait(kLockWait);
    if (save_.Begin() != AtomicFile::Failure::None)
        throw EFCreateError(file_.Path());
    now_ = FileSnapshot::Take(file_.Path());
    if (now_.Kind() == FileSnapshot::State::Unreadable)
        throw EFOpenError(file_.Path());
    changed_ = now_.WasRead() && !file_.Holds(now_);
}

QList<QByteArray> CatalogueUpdate::Lines(QByteArray* tail) const {
    return CatalogueFile::SplitLines(now_.Bytes(), tail);
}

void CatalogueUpdate::Replace(QByteArrayView bytes, QByteArray tail) {
    switch (save_.Commit(bytes)) {
    case AtomicFile::Failure::None:
        break;
    case AtomicFile::Failure::CannotCreate:
        throw EFCreateError(file_.Path());
    case AtomicFile::Failure::WriteFailed:
        throw EWriteError();
    }
    file_.RememberWritten(save_.Written(), bytes, std::move(tail));
}
