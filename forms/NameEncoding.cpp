/*
 * Turns the IsFaithful test into an exception, so a caller can guard a path with one statement.
 */
#include "NameEncoding.h"

#include <core/Exception.h>

void NameEncoding::Require(const QString& path) {
    if (!IsFaithful(path))
        throw Exception(QStringLiteral("%1 の名前は UTF-8 で書かれていないため、"
                                       "開くことも登録することもできません。"
                                       "名前を付け直してください")
                            .arg(path));
}
