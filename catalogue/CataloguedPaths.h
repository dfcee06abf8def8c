#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// The score paths a catalogue holds, as stored (Shift-JIS bytes), to ask
// whether a file on disk is catalogued without touching the disk. A file is
// catalogued when adding it would store a path some record already has:
// comparing the stored bytes with the file's path encoded is that question
// exactly, and it holds for names that Shift-JIS spells one way and Linux
// file names another (～ and the WAVE DASH encode alike), which comparing
// decoded texts would miss unless every stored path were looked up on disk.
//
// The paths are not copied: each record with a path costs eight bytes, the
// hash of its path and the number of its line, in hash order, and a lookup
// reads the path again from the few lines whose hash matches. A hundred
// thousand records cost under a megabyte, not the four of a hash of texts.
class CataloguedPaths {
public:
    CataloguedPaths() = default;
    // The score paths of the record lines; lines that are not records are
    // skipped, and so are records without a path.
    explicit CataloguedPaths(const QList<QByteArray>& lines,
                             TextEncoding encoding = TextEncoding::ShiftJis);

    // Brings the paths up to lines, a later state of the lines they were
    // last gathered from: only the lines added or gone since are read. A
    // line is known by its data, which the paths keep a hold of, so no other
    // line can have its address meanwhile.
    // Lines in another encoding than before are all read anew.
    void Update(const QList<QByteArray>& lines, TextEncoding encoding = TextEncoding::ShiftJis);
    // The encoding of the stored paths.
    TextEncoding Encoding() const { return encoding_; }

    // Whether the path, as an add-save would store it, is in the catalogue
    // (a Windows path in any letter case and with either separator). A path
    // the encoding cannot hold is in none.
    bool Contains(const QString& path) const;
    bool ContainsStored(QByteArrayView storedPath) const;
    // Distinct paths.
    qsizetype Count() const;

private:
    struct Entry {
        quint32 hash;
        qint32 line;
        bool operator<(const Entry& other) const {
            return hash != other.hash ? hash < other.hash : line < other.line;
        }
    };
    static quint32 HashOf(QByteArrayView path);
    // What a path is known by: its bytes, or for a Windows path its text as
    // Windows compares it (into folded, which must outlive the view).
    QByteArrayView KeyOf(QByteArrayView path, QByteArray& folded) const;
    // The score path of lines_[line], empty when it has none; a path with a
    // doubled quote is undone into unquoted, which must outlive the view.
    QByteArrayView PathOf(qint32 line, std::array<QByteArray, 5>& unquoted) const;
    // Appends the entry of lines_[line] when it names a path.
    void Take(qint32 line);
    void Gather();

    // In hash order, then line order: one per record with a path.
    std::vector<Entry> entries_;
    TextEncoding encoding_ = TextEncoding::ShiftJis;
    QList<QByteArray> lines_;
};
