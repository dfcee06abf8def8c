#include "RecordLine.h"

#include "CommaText.h"
#include "EStringListError.h"

QByteArray BuildRecordLine(qint32 category, const QByteArray& artist, const QByteArray& title,
                           const QByteArray& scorePath, const QByteArray& memo) {
    return JoinCommaText({QByteArray::number(category), artist + ' ', title + ' ', scorePath, memo});
}

ScoreRecord ParseRecordLine(QByteArrayView line) {
    const auto t = SplitCommaText(line);
    if (t.size() < 5)
        throw EStringListError(t.size());
    return {t[0], t[1], t[2], t[3], t[4]};
}

QByteArray BuildArtistFirstLine(const ScoreRecord& r) {
    return JoinCommaText({r.Artist, r.Title, r.Category, r.ScorePath, r.Memo});
}
