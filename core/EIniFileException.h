#pragma once

#include "Exception.h"

// The settings file could not be written.
class EIniFileException : public Exception {
public:
    explicit EIniFileException(const QString& path)
        : Exception(QStringLiteral("%1 に書き込めません").arg(path)) {}
};
