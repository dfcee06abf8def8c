#pragma once

#include "Exception.h"

// A file that exists but cannot be opened or read whole.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const QString& path)
        : Exception(QStringLiteral("ファイル %1 は開けません").arg(path)) {}
};
