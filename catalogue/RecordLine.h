#pragma once

#include "ScoreRecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Builds a record line; one blank is appended to the artist and to the title.
// Throws ELineBreakError when a field holds CR or LF (the line would split).
QByteArray BuildRecordLine(qint32 category, const QByteArray& artist, const QByteArray& title,
                           const QByteArray& scorePath, const QByteArray& memo);
// Throws EStringListError when the line holds fewer than five texts.
ScoreRecord ParseRecordLine(QByteArrayView line);
// The same reading for callers that skip lines that are not records.
std::optional<ScoreRecord> TryParseRecordLine(QByteArrayView line);
QByteArray BuildArtistFirstLine(const ScoreRecord& record);
