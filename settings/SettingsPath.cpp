#include "SettingsPath.h"

QString SettingsPath(const QString& executablePath) { return executablePath + ".ini"; }
