#pragma once

#include <QDateTime>
#include <QString>

// One kept version of the catalogue, as the restore dialog lists it.
struct CatalogueVersion {
    QString Path;    // the version file
    QDateTime Time;  // when it was kept (local time, from its name)
    int Records = 0; // its lines, one record each
    int Added =
        0; // records restoring it would bring back: in the version, not in the catalogue now
    int Removed =
        0; // records restoring it would take away: in the catalogue now, not in the version
};
