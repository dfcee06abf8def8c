/*
 * Derives a short hexadecimal id from the machine's identity and checks whether a text has the
 * same shape.
 */
#include "ComputerId.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace {

constexpr qsizetype kLength = 8;

QString Make() {
    QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    // Hashed: the machine id is meant to stay on the machine.
    const QByteArray hash =
        QCryptographicHash::hash("fretmara:" + machine, QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(hash.left(kLength));
}

} // namespace

QString ComputerId::Current() {
    // Built on the first call and kept, so later calls neither query the system nor hash again.
    static const QString id = Make();
    return id;
}

// Uppercase is refused because toHex writes lowercase: 0a1b2c3d passes, 0A1B2C3D does not.
bool ComputerId::IsId(QStringView text) {
    if (text.size() != kLength)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}
