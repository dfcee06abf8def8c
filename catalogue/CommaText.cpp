/*
 * Writes a list of byte texts as one comma separated line and reads such a line back. Writing
 * quotes a text only where its bytes call for it and doubles the quotes inside; reading walks the
 * line with ScanCommaText and picks the quoted or the plain reader by a text's first byte. The
 * readers share the cursor p and leave it behind what they consumed, which is where the walk goes
 * on.
 */
#include "CommaText.h"

#include "Blanks.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

} // namespace

QByteArray JoinCommaText(const QList<QByteArray>& texts) {
    // The general rule would give the empty line, which reads back as no texts.
    if (texts.size() == 1 && texts.front().isEmpty())
        return QByteArray(2, kQuote);
    QByteArray out;
    qsizetype size = 0;
    // Three more bytes per text cover its comma and two enclosing quotes; doubled quotes inside a
    // text can still make the buffer grow.
    for (const QByteArray& text : texts)
        size += text.size() + 3;
    out.reserve(size);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += kComma;
        AppendCommaTextItem(out, texts[i]);
    }
    return out;
}

// No second byte of a Shift-JIS character is a blank, a quote or a comma, so
// looking at every byte finds the same as stepping over whole characters.
void AppendCommaTextItem(QByteArray& out, QByteArrayView text) {
    const bool quoted = std::any_of(text.begin(), text.end(), [](char c) {
        return Blanks::IsSeparator(c) || c == kQuote || c == kComma;
    });
    if (!quoted) {
        out.append(text);
        return;
    }
    out += kQuote;
    qsizetype from = 0;
    // Each round copies up to and including a quote and then adds a second one, so a"b is written
    // as "a""b".
    for (qsizetype quote; (quote = text.indexOf(kQuote, from)) >= 0; from = quote + 1)
        out.append(text.sliced(from, quote + 1 - from)).append(kQuote);
    out.append(text.sliced(from)).append(kQuote);
}

QList<QByteArray> SplitCommaText(QByteArrayView line) {
    QList<QByteArray> texts;
    // Each text but one announced at the end uses up at least a byte, so n bytes hold at most n +
    // 1 texts and the limit cuts nothing off: a lone comma gives two empty texts.
    ScanCommaText(
        line, line.size() + 1,
        [&texts](const char*& p, const char* end) {
            texts.append(*p == kQuote ? ReadQuotedText(p, end)
                                      : ReadPlainText(p, end).toByteArray());
        },
        [&texts] { texts.append(QByteArray()); });
    return texts;
}

QByteArrayView ReadPlainText(const char*& p, const char* end) {
    const char* start = p;
    while (p < end && !Blanks::IsSeparator(*p) && *p != kComma)
        ++p;
    return QByteArrayView(start, p - start);
}

std::optional<QByteArrayView> QuotedTextInPlace(const char*& p, const char* end) {
    const char* open = p + 1;
    const auto* quote = static_cast<const char*>(std::memchr(open, kQuote, end - open));
    // Two quotes in a row stand for one, which a view of the line cannot show. p has not moved
    // yet, so ReadQuotedText can start over from the opening quote.
    if (quote && quote + 1 != end && quote[1] == kQuote)
        return std::nullopt;
    const char* stop = quote ? quote : end;
    p = quote ? quote + 1 : end;
    return QByteArrayView(open, stop - open);
}

QByteArray ReadQuotedText(const char*& p, const char* end) {
    if (const std::optional<QByteArrayView> piece = QuotedTextInPlace(p, end)) {
        // Null when empty, as the comma text gives it.
        return piece->isEmpty() ? QByteArray() : piece->toByteArray();
    }
    ++p;
    const char* quote = nullptr;
    QByteArray text;
    while (p < end) {
        quote = static_cast<const char*>(std::memchr(p, kQuote, end - p));
        if (!quote) {
            text.append(p, end - p);
            p = end;
            break;
        }
        text.append(p, quote - p);
        p = quote + 1;
        if (p < end && *p == kQuote) {
            text += kQuote;
            ++p;
            continue;
        }
        break;
    }
    return text;
}
