#include "CommaText.h"

QByteArray JoinCommaText(const QList<QByteArray>& texts) { return texts.join(','); }
QList<QByteArray> SplitCommaText(QByteArrayView line) { return line.toByteArray().split(','); }
