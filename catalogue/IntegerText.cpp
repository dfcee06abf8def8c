#include "IntegerText.h"

#include "EConvertError.h"

#include <QByteArray>

qint32 ParseIntegerText(QByteArrayView text) {
    bool ok = false;
    const int v = text.toByteArray().toInt(&ok);
    if (!ok)
        throw EConvertError(QString::fromLatin1(text));
    return v;
}
