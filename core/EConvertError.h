#pragma once

#include "Exception.h"

// A text that does not read as a 32-bit integer.
class EConvertError : public Exception {
public:
    explicit EConvertError(const QString& text)
        : Exception(QStringLiteral("'%1' is not a valid integer value").arg(text)) {}
};
