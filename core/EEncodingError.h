#pragma once

#include "Exception.h"

#include <QList>

// Text that Shift-JIS (code page 932) cannot hold: it is refused rather than
// stored mangled. The message names the offending character.
class EEncodingError : public Exception {
public:
    explicit EEncodingError(const QString& character)
        : Exception(QStringLiteral("「%1」(U+%2) は Shift-JIS で保存できない文字です")
                        .arg(character, QString::number(character.toUcs4().value(0), 16)
                                            .toUpper()
                                            .rightJustified(4, QLatin1Char('0')))) {}
};
