#pragma once

#include "ScoreRecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>
#include <span>

// Builds a record line; one blank is appended to the artist and to the title.
// Throws ELineBreakError when a field holds CR or LF (the line would split).
QByteArray BuildRecordLine(qint32 category, const QByteArray& artist, const QByteArray& title,
                           const QByteArray& scorePath, const QByteArray& memo);
// Throws EStringListError when the line holds fewer than five texts.
ScoreRecord ParseRecordLine(QByteArrayView line);
// The same reading for callers that skip lines that are not records.
std::optional<ScoreRecord> TryParseRecordLine(QByteArrayView line);
// Reads the five fields of a record line into fields exactly as
// ParseRecordLine reads them, without its list of texts and the texts beyond
// the fifth; false (fields then undefined) when the line holds fewer than
// five texts. The view reads every line of the catalogue this way: the
// list's allocations cost as much as the reading.
bool ReadRecordFields(QByteArrayView line, std::span<QByteArray, 5> fields);
// The same texts, but those that are one piece of the line (all but a text
// with a doubled quote) share the line's memory rather than copy it: the
// view holds every field of a large catalogue, which copies would hold twice.
bool ReadRecordFieldsSharing(const QByteArray& line, std::span<QByteArray, 5> fields);
// The same texts as views, for a reader that looks at them and keeps none:
// a text with a doubled quote is undone into unquoted, which its view then
// shows; the others are views of the line. An empty text is an empty view.
bool ReadRecordFieldViews(QByteArrayView line, std::span<QByteArrayView, 5> fields,
                          std::array<QByteArray, 5>& unquoted);
QByteArray BuildArtistFirstLine(const ScoreRecord& record);
// The line with its score path (the fourth text) replaced, quoted as the
// comma text writes it; every other byte stays as it was, so a line written
// by hand with odd quoting or texts beyond the fifth keeps them. nullopt when
// the line holds fewer than five texts. Throws ELineBreakError when the path
// holds CR or LF.
std::optional<QByteArray> ReplaceScorePath(QByteArrayView line, QByteArrayView scorePath);
