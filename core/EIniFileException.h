#pragma once

#include "Exception.h"

// The settings file was not written: it cannot be written, or the value
// given is one it cannot give back.
class EIniFileException : public Exception {
public:
    explicit EIniFileException(const QString& path)
        : Exception(QStringLiteral("%1 に書き込めません").arg(path)) {}

    // A value longer than reading gives back (maxChars characters), refused
    // before anything is written.
    static EIniFileException ValueTooLong(qsizetype maxChars) {
        return EIniFileException(
            Text{QStringLiteral("設定の値が長すぎます（%1 文字まで）").arg(maxChars)});
    }

private:
    struct Text {
        QString message;
    };
    explicit EIniFileException(Text text) : Exception(std::move(text.message)) {}
};
