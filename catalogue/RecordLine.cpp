#include "RecordLine.h"

#include "Blanks.h"
#include "CommaText.h"
#include <core/ELineBreakError.h>
#include <core/EStringListError.h>

#include <QList>
#include <QString>

namespace {

constexpr qsizetype kFieldCount = 5;
constexpr char kQuote = '"';
constexpr char kComma = ',';

// The catalogue file splits lines at every CR and LF, so a field holding one
// would break its record apart; it is refused instead.
void RequireOneLine(const QByteArray& text, const QString& fieldName) {
    if (text.contains('\r') || text.contains('\n'))
        throw ELineBreakError(fieldName);
}

} // namespace

QByteArray BuildRecordLine(qint32 category, const QByteArray& artist, const QByteArray& title,
                           const QByteArray& scorePath, const QByteArray& memo) {
    RequireOneLine(artist, QStringLiteral("アーティスト"));
    RequireOneLine(title, QStringLiteral("曲名"));
    RequireOneLine(scorePath, QStringLiteral("楽譜ファイルのパス"));
    RequireOneLine(memo, QStringLiteral("メモ"));
    return JoinCommaText(
        {QByteArray::number(category), artist + ' ', title + ' ', scorePath, memo});
}

std::optional<ScoreRecord> TryParseRecordLine(QByteArrayView line) {
    QList<QByteArray> texts = SplitCommaText(line);
    if (texts.size() < kFieldCount)
        return std::nullopt;
    return ScoreRecord{std::move(texts[0]), std::move(texts[1]), std::move(texts[2]),
                       std::move(texts[3]), std::move(texts[4])};
}

ScoreRecord ParseRecordLine(QByteArrayView line) {
    QList<QByteArray> texts = SplitCommaText(line);
    // Reading the fields one by one stops at the first position the line lacks.
    if (texts.size() < kFieldCount)
        throw EStringListError(static_cast<int>(texts.size()));
    return {std::move(texts[0]), std::move(texts[1]), std::move(texts[2]), std::move(texts[3]),
            std::move(texts[4])};
}

// The steps of SplitCommaText, stopping after the fifth text.
bool ReadRecordFields(QByteArrayView line, std::span<QByteArray, 5> fields) {
    const char* p = line.data();
    const char* const end = p + line.size();
    const auto skipBlanks = [&p, end] {
        while (p < end && Blanks::IsSeparator(*p))
            ++p;
    };
    size_t count = 0;
    skipBlanks();
    while (p < end && count < fields.size()) {
        if (*p == kQuote) {
            fields[count++] = ReadQuotedText(p, end);
        } else {
            const char* start = p;
            while (p < end && !Blanks::IsSeparator(*p) && *p != kComma)
                ++p;
            fields[count++] = QByteArray(start, p - start);
        }
        skipBlanks();
        if (p < end && *p == kComma) {
            // A comma at the very end still announces one (empty) text.
            if (p + 1 == end && count < fields.size())
                fields[count++] = QByteArray();
            ++p;
            skipBlanks();
        }
    }
    return count == fields.size();
}

QByteArray BuildArtistFirstLine(const ScoreRecord& record) {
    return JoinCommaText(
        {record.Artist, record.Title, record.Category, record.ScorePath, record.Memo});
}
