#include "CatalogueUpdate.h"

#include "CatalogueFile.h"
#include "CatalogueVersions.h"

#include <core/EFCreateError.h>
#include <core/EFOpenError.h>
#include <core/SaveFailure.h>
#include <core/ShiftJisCopy.h>

#include <QFile>

CatalogueUpdate::CatalogueUpdate(CatalogueFile& file) : file_(file), save_(file.Path()) {
    save_.SetLockWait(kLockWait);
    // The switch to UTF-8 writes the copy under this lock.
    save_.CleanUpAfter(ShiftJisCopy::PathOf(file_.Path()));
    if (save_.Begin() != AtomicFile::Failure::None)
        throw EFCreateError(file_.Path());
    // A file that its status, or its bytes hashed as they are read, show
    // unchanged is not held: a large catalogue's megabytes come into memory
    // only when they changed, or when something needs them.
    if (::stat(QFile::encodeName(file_.Path()).constData(), &status_) == 0 &&
        S_ISREG(status_.st_mode) && (file_.SurelyHolds(status_) || file_.StillHolds(&status_))) {
        found_ = true;
        return;
    }
    Read();
    changed_ = now_.WasRead() && !file_.Holds(now_);
}

CatalogueUpdate::~CatalogueUpdate() {
    if (!version_.isEmpty())
        QFile::remove(version_);
}

void CatalogueUpdate::Read() {
    now_ = FileSnapshot::Take(file_.Path());
    if (now_.Kind() == FileSnapshot::State::Unreadable)
        throw EFOpenError(file_.Path());
    read_ = true;
    found_ = now_.WasRead();
    status_ = now_.Status();
}

const FileSnapshot& CatalogueUpdate::Now() {
    if (!read_)
        Read();
    return now_;
}

QList<QByteArray> CatalogueUpdate::Lines(QByteArray* tail) {
    return CatalogueFile::SplitLines(Now().Bytes(), tail);
}

QString CatalogueUpdate::KeepVersion(CatalogueVersions& versions) {
    versions_ = &versions;
    return versions.Keep(
        save_.TargetPath(), status_, [this] { return QByteArrayView(Now().Bytes()); }, &version_);
}

void CatalogueUpdate::ForgetBytes() {
    now_ = {};
    read_ = false;
}

void CatalogueUpdate::Replace(const QList<QByteArray>& lines, TextEncoding encoding,
                              QByteArray tail) {
    FileDigest digest;
    ThrowOn(save_.Commit(
        [&](int fd) { return CatalogueFile::WriteLines(fd, lines, encoding, tail, digest); }));
    file_.RememberWritten(save_.Written(), digest, encoding, std::move(tail));
    Replaced();
}

void CatalogueUpdate::Replace(QByteArrayView bytes, QByteArray tail) {
    ThrowOn(save_.Commit(bytes));
    file_.RememberWritten(save_.Written(), bytes, std::move(tail));
    Replaced();
}

void CatalogueUpdate::Replaced() {
    // The version now holds what the file was, and stays.
    if (!version_.isEmpty())
        versions_->Rotate();
    version_.clear();
}

void CatalogueUpdate::ThrowOn(AtomicFile::Failure failure) const {
    SaveFailure::Throw(failure, file_.Path());
}
