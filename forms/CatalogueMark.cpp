/*
 * Supplies the mark's colour, font and legend; the legend's wording names the green and bold set
 * here, so they change together.
 */
#include "CatalogueMark.h"

QColor CatalogueMark::Colour() {
    return QColor(0, 120, 0);
}

QFont CatalogueMark::Font(QFont base) {
    base.setBold(true);
    return base;
}

QString CatalogueMark::Legend() {
    return QStringLiteral("緑の太字: 楽譜一覧に登録済みのファイル");
}
