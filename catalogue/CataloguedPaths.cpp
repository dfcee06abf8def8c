#include "CataloguedPaths.h"

#include "RecordLine.h"
#include "ShiftJisCodec.h"
#include <core/EEncodingError.h>

#include <array>

CataloguedPaths::CataloguedPaths(const QList<QByteArray>& lines) {
    stored_.reserve(lines.size());
    std::array<QByteArray, 5> fields;
    for (const QByteArray& line : lines) {
        if (ReadRecordFields(line, fields) && !fields[3].isEmpty())
            stored_.insert(fields[3]);
    }
}

bool CataloguedPaths::Contains(const QString& path) const {
    try {
        return stored_.contains(ShiftJisCodec::Encode(path));
    } catch (const EEncodingError&) {
        return false;
    }
}
