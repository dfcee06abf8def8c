#pragma once

#include <QByteArray>
#include <QtGlobal>

// The catalogue is collated in the desktop's locale. Benchmarks measure a
// Japanese desktop (the program's users, and ICU's heavier collation) unless
// LC_ALL names another locale; must run before QLocale is first used.
inline void UseBenchLocale() {
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", "ja_JP.UTF-8");
}
