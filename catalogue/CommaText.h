#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// The one-line form of a list of texts: comma separated, quoted where a text
// holds a blank, a control byte, a quote or a comma.
QByteArray JoinCommaText(const QList<QByteArray>& texts);
QList<QByteArray> SplitCommaText(QByteArrayView line);
// Appends one text as the comma text writes it, quoted when it must be (the
// separators are the caller's). The view writes its sort lines with it.
void AppendCommaTextItem(QByteArray& out, QByteArrayView text);
// Reads one quoted text from its opening quote at p on and leaves p behind its
// closing quote: a doubled quote stands for one quote, and a text without a
// closing quote runs to the end. The view's field reader shares it.
QByteArray ReadQuotedText(const char*& p, const char* end);
// The quoted text at p (its opening quote) when it holds no doubled quote,
// so that it is one piece of the line, p then moved as ReadQuotedText moves
// it; nothing, p unmoved, for a text that must be unquoted into a copy.
std::optional<QByteArrayView> QuotedTextInPlace(const char*& p, const char* end);
