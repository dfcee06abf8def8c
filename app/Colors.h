#pragma once

#include <QColor>

// The window's colours by the names its layout was drawn with.
namespace Colors {
inline const QColor clOlive(128, 128, 0);
inline const QColor clSkyBlue(166, 202, 240);
inline const QColor clMoneyGreen(192, 220, 192);
inline const QColor PaleCyan(232, 255, 255);
} // namespace Colors
