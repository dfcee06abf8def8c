// Fuzzes the two readers of untrusted bytes: the catalogue file's line
// splitting and the comma text. Aborts on any broken property.
#include "CatalogueFile.h"
#include "CommaText.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ok) {
    if (!ok)
        std::abort();
}

void CheckLineSplitting(QByteArrayView bytes) {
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
    // What a save writes reads back as the same lines and the same tail.
    const QByteArray saved = CatalogueFile::JoinLines(lines) + tail;
    QByteArray tailAgain;
    Require(CatalogueFile::SplitLines(saved, &tailAgain) == lines);
    Require(tailAgain == tail);
}

void CheckCommaText(QByteArrayView bytes) {
    const QList<QByteArray> texts = SplitCommaText(bytes);
    const QByteArray joined = JoinCommaText(texts);
    Require(SplitCommaText(joined) == texts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckLineSplitting(bytes);
    CheckCommaText(bytes);
    return 0;
}
