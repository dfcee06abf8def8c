#pragma once

#include <QString>

// Stored paths are Shift-JIS, which gives the same two bytes to ～ (U+FF5E)
// and to the WAVE DASH (U+301C) that Linux file names hold, and likewise for
// six more characters: read back, such a path may name no file. Resolve
// gives the path as the disk names it, each component tried as read and
// then in its JIS-style spelling; names that came from Windows, which
// ignores letter case, then without regard to case, when exactly one entry
// of the folder matches. A path that exists as read, or that no spelling
// makes exist, comes back unchanged.
class PathOnDisk {
public:
    enum class Names { AsStored, IgnoringCase };
    static QString Resolve(const QString& path, Names names = Names::AsStored);
};
