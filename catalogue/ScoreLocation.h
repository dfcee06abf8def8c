#pragma once

#include "FolderMapping.h"

#include <QString>

// Where the files that records name are on this computer: a Linux path
// where it stands, a Windows path through the folders the user mapped.
class ScoreLocation {
public:
    explicit ScoreLocation(FolderMapping mapping = {}) : mapping_(std::move(mapping)) {}

    const FolderMapping& Mapping() const { return mapping_; }

    // The Linux path of a decoded stored path, as the disk names it (see
    // PathOnDisk; a Windows path's names ignoring case, as Windows reads
    // them); a path that names no file comes back as the file would be
    // named. Empty when it can name nothing here: a Windows path outside
    // every mapped folder, or text that is no absolute path.
    QString Local(const QString& stored) const;
    // What a record stores for a file here: its Windows form in a mapped
    // folder, else its path.
    QString Stored(const QString& local) const;

private:
    FolderMapping mapping_;
};
