#pragma once

#include <QString>

// The tablature web site of the file menu: its caption and its home page.
namespace TabSite {
inline const QString Caption = QStringLiteral("www.ultimate-guitar.com");
inline const QString Address = QStringLiteral("https://www.ultimate-guitar.com/");
} // namespace TabSite
