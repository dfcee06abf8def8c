#include "EditorModel.h"

#include <catalogue/RecordLine.h>
#include <catalogue/TextCodec.h>
#include <core/Exception.h>

#include <optional>

namespace {

// The same text in another encoding, as the switch to UTF-8 or a restore of
// an older file turns it; none when the other encoding cannot hold it.
std::optional<QByteArray> Transcoded(const QByteArray& bytes, TextEncoding from, TextEncoding to) {
    try {
        return TextCodec::Transcode(bytes, from, to);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

} // namespace

void EditorModel::Load(const QByteArray& line, int index, TextEncoding encoding,
                       const Fields& shown) {
    line_ = line;
    encoding_ = encoding;
    index_ = line.isEmpty() ? -1 : index;
    deletedHere_ = false;
    mode_ = Mode::Change;
    shown_ = baseline_ = shown;
}

void EditorModel::NewRecord(const Fields& shown) {
    ForgetLoaded();
    mode_ = Mode::Add;
    shown_ = baseline_ = shown;
}

void EditorModel::Hold(const QByteArray& line, TextEncoding encoding, const Fields& shown) {
    Load(line, -1, encoding, shown);
}

void EditorModel::ForgetLoaded() {
    line_.clear();
    index_ = -1;
    deletedHere_ = false;
}

void EditorModel::Rebase(const QList<QByteArray>& lines, TextEncoding encoding) {
    if (line_.isEmpty())
        return;
    const std::optional<QByteArray> now = Transcoded(line_, encoding_, encoding);
    if (!now) {
        // Not a line this catalogue can hold: it is gone from it.
        index_ = -1;
        return;
    }
    line_ = *now;
    encoding_ = encoding;
    if (index_ >= 0 && index_ < lines.size() && lines[index_] == line_)
        return;
    index_ = static_cast<int>(lines.indexOf(line_));
}

bool EditorModel::IsLoaded(const QByteArray& line, TextEncoding encoding) const {
    return !line_.isEmpty() && Transcoded(line_, encoding_, encoding) == line;
}

void EditorModel::DeletedHere() {
    if (!line_.isEmpty() && index_ < 0)
        deletedHere_ = true;
}

EditorModel::ChangeSave EditorModel::PlanChangeSave() const {
    if (line_.isEmpty())
        return ChangeSave::NotLoaded;
    if (deletedHere_)
        return ChangeSave::DeletedHere;
    return index_ >= 0 ? ChangeSave::Replace : ChangeSave::KeepBoth;
}

QByteArray EditorModel::StoredPath(TextEncoding encoding) const {
    const std::optional<ScoreRecord> record = TryParseRecordLine(line_);
    if (!record || record->ScorePath.isEmpty())
        return {};
    // Strict: a character the other encoding cannot hold is refused, and the
    // window offers the switch to UTF-8.
    return TextCodec::Transcode(record->ScorePath, encoding_, encoding);
}
