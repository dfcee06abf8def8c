#pragma once

#include "Exception.h"

#include <QList>

// Text that the file's encoding cannot hold (Shift-JIS, code page 932, most
// often): it is refused rather than stored mangled. The message names the
// offending character.
class EEncodingError : public Exception {
public:
    explicit EEncodingError(const QString& character,
                            const QString& encoding = QStringLiteral("Shift-JIS"))
        : Exception(QStringLiteral("「%1」(U+%2) は %3 で保存できない文字です")
                        .arg(character,
                             QString::number(character.toUcs4().value(0), 16)
                                 .toUpper()
                                 .rightJustified(4, QLatin1Char('0')),
                             encoding)),
          character_(character) {}

    const QString& Character() const { return character_; }

private:
    QString character_;
};
