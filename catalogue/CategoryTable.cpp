#include "CategoryTable.h"

#include "ShiftJisCodec.h"

#include <QList>

namespace {

constexpr qint32 kCategoryCount = 5;

} // namespace

QStringList CategoryTable::Names() {
    return {QStringLiteral("練習中"), QStringLiteral("練習終了"), QStringLiteral("予定曲"),
            QStringLiteral("未着手"), QStringLiteral("その他")};
}

QByteArray CategoryTable::Abbreviation(qint32 code) {
    // Encoded once; every list row shares these few texts.
    static const QList<QByteArray> marks = [] {
        QList<QByteArray> list;
        for (const QString& mark :
             {QStringLiteral("練"), QStringLiteral("終"), QStringLiteral("予"),
              QStringLiteral("未"), QStringLiteral("他")})
            list.append(ShiftJisCodec::Encode(mark));
        return list;
    }();
    if (code < 0 || code >= kCategoryCount)
        return {};
    return marks[code];
}
