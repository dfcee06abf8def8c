#pragma once

#include "Exception.h"

// A text that must stay on one line of a file (a catalogue field, a settings
// value, a file name taken into a record) holds a line break.
class ELineBreakError : public Exception {
public:
    explicit ELineBreakError(const QString& what)
        : Exception(QStringLiteral("%1に改行を含めることはできません").arg(what)) {}
};
