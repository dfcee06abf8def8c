#pragma once

#include "TestFiles.h"
#include <core/Exception.h>

#include <QByteArray>
#include <QList>
#include <QString>

// Small helpers shared by the catalogue store's tests and their helper program.
namespace StoreTest {

using TestFiles::ReadBytes;
using TestFiles::WriteBytes;

// The message of the exception of type E that f throws; a marker text when f
// throws nothing or something else.
template <class E, class F> QString ThrownMessage(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    } catch (const Exception& e) {
        return QStringLiteral("<other exception: %1>").arg(e.Message());
    }
    return QStringLiteral("<nothing thrown>");
}

// A catalogue of count lines that looks like the real thing: Shift-JIS
// artists, paths, memos. variant makes two catalogues of the same size differ.
inline QList<QByteArray> SampleLines(int count, char variant) {
    static const QByteArray artists[] = {"\x8A\x79\x95\x88", "The Band", "\x83\x65\x83\x58\x83\x67",
                                         "Blue Trio"};
    QList<QByteArray> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        lines.append(QByteArray::number(i % 5) + ",\"" + artists[i % 4] + " \",\"Song " + n +
                     variant + " \",/home/user/scores/" + n + ".pdf,\"memo " + variant + n + "\"");
    }
    return lines;
}

} // namespace StoreTest
