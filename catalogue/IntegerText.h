#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// Reads a category code or a catalogue index; throws EConvertError.
qint32 ParseIntegerText(QByteArrayView text);
// The same reading without the failure, for callers that only skip bad texts.
std::optional<qint32> TryParseIntegerText(QByteArrayView text);
