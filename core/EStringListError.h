#pragma once

#include "Exception.h"

// A position outside a list of texts (a field of a line, a line of the catalogue).
class EStringListError : public Exception {
public:
    explicit EStringListError(int index)
        : Exception(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(index)) {}
};
