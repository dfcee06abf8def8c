#pragma once

#include "Exception.h"

// A folder path the shell views cannot resolve.
class EInvalidPath : public Exception {
public:
    explicit EInvalidPath(const QString& path)
        : Exception(QStringLiteral("パス設定エラー : \"%1\"").arg(path)) {}
};
