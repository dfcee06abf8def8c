#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// The score paths a catalogue holds, as stored (Shift-JIS bytes), to ask
// whether a file on disk is catalogued without touching the disk. A file is
// catalogued when adding it would store a path some record already has:
// comparing the stored bytes with the file's path encoded is that question
// exactly, and it holds for names that Shift-JIS spells one way and Linux
// file names another (～ and the WAVE DASH encode alike), which comparing
// decoded texts would miss unless every stored path were looked up on disk.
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

    // Whether the path, as an add-save would store it, is in the catalogue.
    // A path the encoding cannot hold is in none.
    bool Contains(const QString& path) const;
    bool ContainsStored(const QByteArray& storedPath) const { return stored_.contains(storedPath); }
    void InsertStored(const QByteArray& storedPath) { ++stored_[storedPath]; }
    // Distinct paths.
    qsizetype Count() const { return stored_.size(); }

private:
    void Take(const QByteArray& line, int count);

    // How many records hold each path.
    QHash<QByteArray, int> stored_;
    TextEncoding encoding_ = TextEncoding::ShiftJis;
    QList<QByteArray> lines_;
};
