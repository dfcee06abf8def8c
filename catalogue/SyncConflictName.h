#pragma once

#include <QString>

#include <optional>

// The names a sync tool gives the copy it keeps when two computers changed
// one file at once: Syncthing's "<name>.sync-conflict-YYYYMMDD-HHMMSS-<its
// device>.<extension>" beside the file it copies.
class SyncConflictName {
public:
    // The name of the file name is a conflict copy of; nothing for any other
    // name.
    static std::optional<QString> Original(const QString& name);
};
