#pragma once

#include <QString>
#include <QtGlobal>

// How far apart two changes of a file must be for its change time to tell
// them apart. The local Linux filesystems keep nanoseconds, set from the
// kernel's clock, which moves at least every ten milliseconds; anything else
// (FAT keeps two seconds, a network or FUSE filesystem takes its server's
// time) is taken to be as coarse as FAT.
class FileTimeResolution {
public:
    static constexpr qint64 kCoarseNs = 2'000'000'000;
    static constexpr qint64 kLocalNs = 50'000'000;

    // For the filesystem holding path; kCoarseNs when it cannot be asked.
    static qint64 Of(const QString& path);
};
