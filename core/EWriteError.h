#pragma once

#include "Exception.h"

// A write that did not take all its bytes (disk full, file size limit).
class EWriteError : public Exception {
public:
    EWriteError() : Exception(QStringLiteral("ストリームへの書き込みエラー")) {}
};
