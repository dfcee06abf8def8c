#pragma once

#include <core/TextEncoding.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a user of the window expects, written down without the window: the
// records the catalogue file holds (as the user reads them, whatever the
// file's encoding) and what the editor shows. The random-session test keeps
// it beside the real window and compares the two after every step.
class SessionModel {
public:
    // category, artist, title, score path, memo: as stored, decoded.
    using Record = QStringList;

    static const QString kAddModePrompt;
    static const QString kNotFound;

    // What the editor shows: the five fields and the mode.
    struct Editor {
        int category = -1;
        QString artist;
        QString title;
        QString path;
        QString memo;
        bool add = false;
        bool operator==(const Editor&) const = default;
    };

    QList<Record> catalogue;
    TextEncoding encoding = TextEncoding::ShiftJis;
    bool settingsWritable = true;
    bool settingsUtf8 = false;
    // A switch to UTF-8 goes through when every file it must convert can be
    // written; nothing is converted otherwise.
    bool CanSwitch() const { return settingsUtf8 || settingsWritable; }
    void Switched() {
        encoding = TextEncoding::Utf8;
        settingsUtf8 = true;
    }

    Editor shown;
    // What the last load or new record put into the editor.
    Editor baseline;
    // The record the editor was loaded from, as stored then.
    std::optional<Record> loaded;
    // This window deleted the loaded record: it must not come back.
    bool deletedHere = false;

    // The record a save of the editor stores.
    Record FromEditor() const;
    static Editor ShownFor(const Record& record);
    // The editor holds typing: its fields are not what was loaded (a refresh
    // that only turns a new record to change mode types nothing).
    bool Typing() const {
        Editor fields = shown;
        fields.add = baseline.add;
        return fields != baseline;
    }
    bool Holds(const Record& record) const { return catalogue.contains(record); }
    void Remove(const Record& record) { catalogue.removeOne(record); }
    static bool NeedsUnicode(const Record& record);

    void Load(const Record& record);
    void NewRecord();
    // The editor keeps its fields and turns to change mode, as a refresh
    // whose view has no rows leaves it.
    void KeepInChangeMode() { shown.add = false; }

    // The records a list filtered so shows.
    QList<Record> Filtered(bool byCategory, int category, const QString& artistPrefix) const;
    // A readable form of a record for failure messages.
    static QString Text(const Record& record);
    static QString Text(const Editor& editor);
};
