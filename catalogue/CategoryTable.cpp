/*
 * Gives the category texts by position: the full names are built on each call, while the
 * one-character marks are encoded once per encoding and then handed out by code.
 */
#include "CategoryTable.h"

#include "TextCodec.h"

#include <QList>

namespace {

// Must equal the number of marks listed in Abbreviation, as it is the bound that keeps a code from
// indexing past their end.
constexpr qint32 kCategoryCount = 5;

} // namespace

QStringList CategoryTable::Names() {
    return {QStringLiteral("練習中"), QStringLiteral("練習終了"), QStringLiteral("予定曲"),
            QStringLiteral("未着手"), QStringLiteral("その他")};
}

QByteArray CategoryTable::Abbreviation(qint32 code, TextEncoding encoding) {
    // Encoded once; every list row shares these few texts.
    static const auto marksIn = [](TextEncoding in) {
        QList<QByteArray> list;
        for (const QString& mark :
             {QStringLiteral("練"), QStringLiteral("終"), QStringLiteral("予"),
              QStringLiteral("未"), QStringLiteral("他")})
            list.append(TextCodec(in).Encode(mark));
        return list;
    };
    static const QList<QByteArray> shiftJis = marksIn(TextEncoding::ShiftJis);
    static const QList<QByteArray> utf8 = marksIn(TextEncoding::Utf8);
    if (code < 0 || code >= kCategoryCount)
        return {};
    return (encoding == TextEncoding::Utf8 ? utf8 : shiftJis)[code];
}
