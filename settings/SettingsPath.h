#pragma once

#include <QString>

// The settings file sits beside the executable: its path with the extension
// replaced by ".ini" ("/opt/fretmara/fretmara" -> "/opt/fretmara/fretmara.ini").
QString SettingsPath(const QString& executablePath);
