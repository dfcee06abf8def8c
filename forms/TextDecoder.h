#pragma once

#include <QByteArrayView>
#include <QString>

// The controls that show many texts (the string grid, the two-level tree)
// keep them as the program stores them, in bytes, and decode them only when
// drawn, with the decoder the program gives. Without one they read UTF-8.
using TextDecoder = QString (*)(QByteArrayView bytes);

inline QString DecodeUtf8(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}
