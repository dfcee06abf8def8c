#pragma once

#include <QIcon>
#include <QString>

// The buttons' 16 x 16 pictures and the window icon, drawn as SVG resources.
class Glyphs {
public:
    // name: a file of the icon resources without ".svg" ("open_score").
    static QIcon Load(const QString& name);
};
