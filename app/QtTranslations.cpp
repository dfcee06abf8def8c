#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* QtTranslations::InstallJapanese() {
    return InstallJapanese(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QTranslator* QtTranslations::InstallJapanese(const QString& folder) {
    // The desktop's names of file types follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Chosen by language, not by the system locale, which may be anything.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
