#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The one-line form of a list of texts: comma separated, quoted where a text
// holds a blank, a control byte, a quote or a comma.
QByteArray JoinCommaText(const QList<QByteArray>& texts);
QList<QByteArray> SplitCommaText(QByteArrayView line);
