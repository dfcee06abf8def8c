#pragma once

#include <core/TextEncoding.h>

#include <QByteArray>
#include <QList>
#include <QString>

// The record editor's state, without its widgets: the mode, the record the
// fields were loaded from (known by its text, so that a switch of the
// file's encoding does not lose it), what the user typed, and what a
// change-save would do. Whatever changes the catalogue under the editor (a
// save, a reload, a switch, a restore, an import) rebases it on the lines
// as they are then; a rebase keeps the mode and the typing as they were.
class EditorModel {
public:
    enum class Mode { Add, Change };

    // What the editor's controls show.
    struct Fields {
        int category = -1;
        QString artist;
        QString title;
        QString path;
        QString memo;
        bool operator==(const Fields&) const = default;
    };

    // What a change-save of the editor does.
    enum class ChangeSave {
        Replace,     // the loaded record, where it stands now
        KeepBoth,    // the loaded record was changed or deleted elsewhere
        NotLoaded,   // the fields come from no record of the catalogue
        DeletedHere, // this window deleted the loaded record
    };

    Mode CurrentMode() const { return mode_; }
    void SetMode(Mode mode) { mode_ = mode; }

    // A record loaded from the list: its line as the catalogue holds it at
    // index, and what the controls show of it.
    void Load(const QByteArray& line, int index, TextEncoding encoding, const Fields& shown);
    // A new record: nothing loaded, nothing typed yet.
    void NewRecord(const Fields& shown);
    // A change-save stored line (in encoding): the editor now holds that
    // record, as the controls show it.
    void Hold(const QByteArray& line, TextEncoding encoding, const Fields& shown);
    // The editor's record came from nowhere: nothing loaded; the typing and
    // the mode stay.
    void ForgetLoaded();

    // What the controls show now; they hold typing when that differs from
    // what the last load, new record or save left in them.
    void Show(const Fields& shown) { shown_ = shown; }
    bool HoldsTyping() const { return shown_ != baseline_; }

    // The catalogue's lines now, in their encoding: the loaded record is
    // looked for again. Nothing else changes.
    void Rebase(const QList<QByteArray>& lines, TextEncoding encoding);
    // Whether line (of a catalogue in encoding) is the loaded record.
    bool IsLoaded(const QByteArray& line, TextEncoding encoding) const;
    // This window deleted the loaded record: a change-save must not bring
    // it back. Takes effect only when the last rebase found it gone.
    void DeletedHere();

    ChangeSave PlanChangeSave() const;
    bool HasLoaded() const { return !line_.isEmpty(); }
    // Where the loaded record stands in the lines of the last rebase or
    // load; -1 when it is gone or nothing is loaded.
    int LoadedIndex() const { return index_; }
    // The loaded record's line as the catalogue holds it (its encoding as
    // of the last rebase); empty when nothing is loaded.
    const QByteArray& LoadedLine() const { return line_; }
    // Whether the path field shows what the load (or the last save) put
    // there, so that a save keeps the record's stored path.
    bool ShowsLoadedPath(const QString& shown) const {
        return !line_.isEmpty() && shown == baseline_.path;
    }
    // The loaded record's stored score path in encoding, for a save while
    // the path field shows the not-found notice or the path as loaded. Throws EEncodingError when
    // the encoding cannot hold it.
    QByteArray StoredPath(TextEncoding encoding) const;

private:
    Mode mode_ = Mode::Change;
    QByteArray line_;
    TextEncoding encoding_ = TextEncoding::ShiftJis;
    int index_ = -1;
    bool deletedHere_ = false;
    Fields shown_;
    Fields baseline_;
};
