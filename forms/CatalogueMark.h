#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

// How the file lists show a file that is already in the catalogue: its name
// in green and bold, so a folder shows at a glance what is left to add. The
// lists ask a test for each file's full path; they know nothing else of the
// catalogue.
class CatalogueMark {
public:
    using Test = std::function<bool(const QString& path)>;

    static QColor Colour();
    static QFont Font(QFont base);
    // The line a list's hint adds to explain the mark.
    static QString Legend();
};
