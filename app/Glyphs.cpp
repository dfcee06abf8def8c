/*
 * Renders a named SVG resource into a QIcon at three sizes, registering the resources before the
 * first lookup.
 */
#include "Glyphs.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Stays outside any namespace, because Q_INIT_RESOURCE cannot be used inside one.
static void InitIconResources() {
    // The pictures live in a static library, whose resources must be registered by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon Glyphs::Load(const QString& name) {
    InitIconResources();
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    // A name without a picture gives an empty icon, not an error.
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
