#pragma once

#include "Blanks.h"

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
// The text at p that is not quoted: up to a blank or a comma; p is left
// behind it.
QByteArrayView ReadPlainText(const char*& p, const char* end);

// The one walk over a comma text, for every reader of one: blanks around the
// texts are skipped, a comma ends a text, and a comma at the very end
// announces one more, empty text. take(p, end) reads one text from its first
// byte at p (a quote opens a quoted one) and leaves p behind it; empty()
// gives the text a comma at the end announces. Stops after at most max
// texts; returns how many there were.
template <typename Take, typename Empty>
qsizetype ScanCommaText(QByteArrayView line, qsizetype max, Take take, Empty empty) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const auto skipBlanks = [&p, end] {
        while (p < end && Blanks::IsSeparator(*p))
            ++p;
    };
    qsizetype count = 0;
    skipBlanks();
    while (p < end && count < max) {
        take(p, end);
        ++count;
        skipBlanks();
        if (p < end && *p == ',') {
            if (p + 1 == end && count < max) {
                empty();
                ++count;
            }
            ++p;
            skipBlanks();
        }
    }
    return count;
}
