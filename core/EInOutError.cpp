/*
 * Turns an error code into the exception's message and maps errno values onto the codes the
 * message table knows. The constructor does not translate, so an errno has to go through
 * CodeFromErrno first: EACCES becomes 5, which reads "File access denied".
 */
#include "EInOutError.h"

#include <cerrno>

EInOutError::EInOutError(int code) : Exception(MessageFor(code)), code_(code) {}

QString EInOutError::MessageFor(int code) {
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    // A code without an entry still shows its number: 39 reads "I/O error 39".
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

int EInOutError::CodeFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
        return 5;
    case ENOSPC:
        return 101;
    default:
        return err;
    }
}
