#include "CategoryTable.h"

QStringList CategoryTable::Names() {
    return {QStringLiteral("練習中"), QStringLiteral("練習終了"), QStringLiteral("予定曲"),
            QStringLiteral("未着手"), QStringLiteral("その他")};
}

QByteArray CategoryTable::Abbreviation(qint32) { return {}; }
