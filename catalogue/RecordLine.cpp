#include "RecordLine.h"

#include "Blanks.h"
#include "CommaText.h"
#include "SharedPiece.h"
#include <core/ELineBreakError.h>
#include <core/EStringListError.h>

#include <QList>
#include <QString>

#include <array>
#include <optional>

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

// Where one text of a line stands: from its first byte (an opening quote)
// to behind its last (a closing quote).
struct TextSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Where each of the five texts stands, as ReadRecordFields reads them.
bool FindRecordFields(QByteArrayView line, std::span<TextSpan, kFieldCount> spans) {
    size_t count = 0;
    const char* const begin = line.data();
    return ScanCommaText(
               line, kFieldCount,
               [&](const char*& p, const char* end) {
                   const char* start = p;
                   if (*p != kQuote)
                       ReadPlainText(p, end);
                   else if (!QuotedTextInPlace(p, end))
                       ReadQuotedText(p, end);
                   spans[count++] = {start - begin, p - begin};
               },
               [&] {
                   spans[count++] = {line.size(), line.size()};
               }) == kFieldCount;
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
namespace {

// Reads the five texts; piece(text) makes the field of a text that is one
// piece of the line (no doubled quote to undo), unquoted(f, text) the field
// f of one whose doubled quotes were undone into text.
template <typename Field, typename Piece, typename Unquoted>
bool ReadFields(QByteArrayView line, std::span<Field, 5> fields, Piece piece, Unquoted unquoted) {
    size_t count = 0;
    return ScanCommaText(
               line, kFieldCount,
               [&](const char*& p, const char* end) {
                   if (*p != kQuote) {
                       fields[count] = piece(ReadPlainText(p, end));
                   } else if (const std::optional<QByteArrayView> text =
                                  QuotedTextInPlace(p, end)) {
                       // Null when empty, as the comma text gives it.
                       fields[count] = text->isEmpty() ? Field() : piece(*text);
                   } else {
                       fields[count] = unquoted(count, ReadQuotedText(p, end));
                   }
                   ++count;
               },
               [&] { fields[count++] = Field(); }) == kFieldCount;
}

QByteArray Itself(size_t, QByteArray&& text) {
    return std::move(text);
}

} // namespace

bool ReadRecordFields(QByteArrayView line, std::span<QByteArray, 5> fields) {
    return ReadFields(
        line, fields, [](QByteArrayView text) { return text.toByteArray(); }, Itself);
}

bool ReadRecordFieldsSharing(const QByteArray& line, std::span<QByteArray, 5> fields) {
    return ReadFields(
        line, fields, [&line](QByteArrayView text) { return SharedPiece::Of(line, text); }, Itself);
}

bool ReadRecordFieldViews(QByteArrayView line, std::span<QByteArrayView, 5> fields,
                          std::array<QByteArray, 5>& unquoted) {
    return ReadFields(
        line, fields, [](QByteArrayView text) { return text; },
        [&unquoted](size_t f, QByteArray&& text) {
            unquoted[f] = std::move(text);
            return QByteArrayView(unquoted[f]);
        });
}

QByteArray BuildArtistFirstLine(const ScoreRecord& record) {
    return JoinCommaText(
        {record.Artist, record.Title, record.Category, record.ScorePath, record.Memo});
}

std::optional<QByteArray> ReplaceScorePath(QByteArrayView line, QByteArrayView scorePath) {
    RequireOneLine(scorePath.toByteArray(), QStringLiteral("楽譜ファイルのパス"));
    std::array<TextSpan, kFieldCount> spans;
    if (!FindRecordFields(line, spans))
        return std::nullopt;
    const TextSpan path = spans[3];
    QByteArray text;
    AppendCommaTextItem(text, scorePath);
    // An empty text between its neighbours must still be one text.
    if (text.isEmpty())
        text = QByteArray(2, kQuote);
    // The new text must not run into its neighbours where the old one did
    // without a blank between: after a closing quote, a quote would read as a
    // doubled one; before anything but a blank or a comma, the two would read
    // as one text.
    if (path.begin > 0 && line[path.begin - 1] == kQuote && text.startsWith(kQuote))
        text.prepend(' ');
    if (path.end < line.size() && !Blanks::IsSeparator(line[path.end]) && line[path.end] != kComma)
        text.append(' ');
    QByteArray out;
    out.reserve(line.size() - (path.end - path.begin) + text.size());
    out.append(line.first(path.begin)).append(text).append(line.sliced(path.end));
    return out;
}
