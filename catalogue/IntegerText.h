#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Reads a category code or a catalogue index; throws EConvertError.
qint32 ParseIntegerText(QByteArrayView text);
