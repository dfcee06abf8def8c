/*
 * Converts a journal between its text and its entries. Parse cuts the bytes at newlines and each
 * line at blanks, then goes by the first word and the exact count of words; Format writes lines of
 * that same shape. This works because Escape leaves no blank or newline inside a text, and
 * Unescape turns each field back after the cutting.
 */
#include "JournalFile.h"

#include <core/ComputerId.h>

namespace {

constexpr QByteArrayView kHeader = "fretmara-journal 1";

// Null and empty stay apart: null becomes "-", an empty text an empty field. "a b" becomes
// "a%20b".
QByteArray Escape(const QString& text) {
    if (text.isNull())
        return "-";
    const QByteArray utf8 = text.toUtf8();
    if (utf8 == "-")
        return "%2D";
    QByteArray escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        // Unsigned, so that the bytes of non-ASCII characters count as 0x80 and up and are kept as
        // they are.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '%') {
            escaped += '%';
            // Padded to two digits: a newline is "%0A", not "%A".
            escaped += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString Unescape(QByteArrayView field) {
    // Compared before decoding, so that "%2D" comes back as the text "-".
    if (field == "-")
        return QString();
    // Never null: an empty text stays a text.
    QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(field.toByteArray()));
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

std::optional<CatalogueChange::Kind> KindOf(QByteArrayView word) {
    if (word == "add")
        return CatalogueChange::Kind::Add;
    if (word == "replace")
        return CatalogueChange::Kind::Replace;
    if (word == "delete")
        return CatalogueChange::Kind::Delete;
    return std::nullopt;
}

QByteArrayView WordOf(CatalogueChange::Kind kind) {
    switch (kind) {
    case CatalogueChange::Kind::Add:
        return "add";
    case CatalogueChange::Kind::Replace:
        return "replace";
    case CatalogueChange::Kind::Delete:
        return "delete";
    }
    return "add";
}

std::optional<qint64> NumberOf(QByteArrayView word) {
    bool ok = false;
    const qint64 value = word.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<JournalFile> JournalFile::Parse(QByteArrayView bytes) {
    const QList<QByteArray> lines = bytes.toByteArray().split('\n');
    if (lines.isEmpty() || lines.front() != kHeader)
        return std::nullopt;
    JournalFile journal;
    // The newline at the end leaves an empty last line, which matches no word below and is passed
    // over.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        const QByteArray& what = words.front();
        if (what == "next" && words.size() == 2) {
            if (const auto n = NumberOf(words[1]))
                journal.next = std::max<qint64>(*n, 1);
        } else if (what == "seen" && words.size() == 3) {
            const QString computer = QString::fromLatin1(words[1]);
            const auto n = NumberOf(words[2]);
            if (n && ComputerId::IsId(computer))
                journal.seen[computer] = *n;
        } else if (what == "change" && words.size() == 6) {
            const auto number = NumberOf(words[1]);
            const auto time = NumberOf(words[2]);
            const auto kind = KindOf(words[3]);
            if (!number || !time || !kind)
                continue;
            Entry entry{*number, *time, *kind, Unescape(words[4]), Unescape(words[5])};
            // An add needs its after text, a delete its before text, a replace both; an entry
            // lacking one is dropped.
            const bool complete = (*kind == CatalogueChange::Kind::Add || !entry.before.isNull()) &&
                                  (*kind == CatalogueChange::Kind::Delete || !entry.after.isNull());
            if (complete)
                journal.entries.append(std::move(entry));
        }
    }
    // A new change must not reuse a number: with entries 4 and 7, "next 5" is raised to 8.
    for (const Entry& entry : journal.entries)
        journal.next = std::max(journal.next, entry.number + 1);
    return journal;
}

QByteArray JournalFile::Format() const {
    QByteArray text = kHeader.toByteArray() + '\n';
    text += "next " + QByteArray::number(next) + '\n';
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        text += "seen " + it.key().toLatin1() + ' ' + QByteArray::number(it.value()) + '\n';
    for (const Entry& entry : entries) {
        // An empty text leaves two blanks in a row or one at the end; split keeps the empty word,
        // so Parse still counts six.
        text += "change " + QByteArray::number(entry.number) + ' ' +
                QByteArray::number(entry.timeMs) + ' ' + WordOf(entry.kind).toByteArray() + ' ' +
                Escape(entry.before) + ' ' + Escape(entry.after) + '\n';
    }
    return text;
}
