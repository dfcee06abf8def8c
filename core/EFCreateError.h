#pragma once

#include "Exception.h"

// A file that cannot be created or replaced (read-only, locked, folder not writable).
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const QString& path)
        : Exception(QStringLiteral("ファイル %1 を作成できません").arg(path)) {}
};
