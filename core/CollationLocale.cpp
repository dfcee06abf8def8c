/*
 * Passes the given locale through unless its language is C.
 */
#include "CollationLocale.h"

QLocale CollationLocale(const QLocale& system) {
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Japanese, QLocale::Japan);
    return system;
}
