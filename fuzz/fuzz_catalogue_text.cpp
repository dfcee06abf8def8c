// Fuzzes the readers of untrusted bytes: the catalogue file's line
// splitting, the comma text, the two readers of a record line (the view's
// reads the fields without a list of texts and must read what
// ParseRecordLine reads) and the codec's table decoding (which must read
// what the converter reads). Aborts on any broken property.
#include <catalogue/CatalogueFile.h>
#include <catalogue/CommaText.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/EStringListError.h>
#include <core/TextEncoding.h>

#include <QByteArray>
#include <QList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void Require(bool ok) {
    if (!ok)
        std::abort();
}

void CheckLineSplitting(const QByteArray& bytes) {
    QByteArray tail;
    const QList<QByteArray> lines = CatalogueFile::SplitLines(bytes, &tail);
    const qsizetype text = bytes.size() - tail.size();
    Require(tail.isEmpty() || tail.at(0) == '\0');
    Require(!bytes.first(text).contains('\0'));
    qsizetype total = 0;
    for (const QByteArray& line : lines) {
        Require(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'));
        total += line.size();
    }
    Require(total <= text);
    // What a save writes reads back as the same lines and the same tail. The
    // save writes in the encoding the file declared: a UTF-8 file whose
    // first line starts with another mark must keep that line's bytes.
    const QByteArray saved = CatalogueFile::JoinLines(lines, TextEncodingMark::Of(bytes), tail);
    QByteArray tailAgain;
    Require(CatalogueFile::SplitLines(saved, &tailAgain) == lines);
    Require(tailAgain == tail);
}

void CheckCommaText(QByteArrayView bytes) {
    const QList<QByteArray> texts = SplitCommaText(bytes);
    const QByteArray joined = JoinCommaText(texts);
    Require(SplitCommaText(joined) == texts);
}

void CheckRecordReaders(QByteArrayView line) {
    std::optional<ScoreRecord> parsed;
    try {
        parsed = ParseRecordLine(line);
    } catch (const EStringListError&) {
    }
    std::array<QByteArray, 5> fields;
    const bool read = ReadRecordFields(line, fields);
    Require(read == parsed.has_value());
    if (read)
        Require(fields[0] == parsed->Category && fields[1] == parsed->Artist &&
                fields[2] == parsed->Title && fields[3] == parsed->ScorePath &&
                fields[4] == parsed->Memo);
    // A relink changes the path alone: the line read back gives the new path
    // and every other text as it was.
    const QByteArray memo = fields[4].contains('\r') || fields[4].contains('\n') ? "" : fields[4];
    for (const QByteArray& path : {QByteArray(), QByteArray("/s/a \"b\",c.pdf"), memo}) {
        const std::optional<QByteArray> replaced = ReplaceScorePath(line, path);
        Require(replaced.has_value() == read);
        if (!replaced)
            continue;
        std::array<QByteArray, 5> after;
        Require(ReadRecordFields(*replaced, after));
        Require(after[3] == path && after[0] == fields[0] && after[1] == fields[1] &&
                after[2] == fields[2] && after[4] == fields[4]);
    }
}

void CheckDecoding(QByteArrayView bytes) {
    Require(ShiftJisCodec::Decode(bytes) == ShiftJisCodec::DecodeByConverter(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Held as the store holds a file it read, so that the lines are pieces
    // of it as they are there.
    const QByteArray file = bytes.toByteArray();
    CheckLineSplitting(file);
    CheckCommaText(bytes);
    CheckRecordReaders(bytes);
    for (const QByteArray& line : CatalogueFile::SplitLines(file))
        CheckRecordReaders(line);
    CheckDecoding(bytes);
    return 0;
}
