#pragma once

#include <QString>

class QTranslator;

// Qt's own texts (the standard dialogs' buttons, the shell views' headers,
// the desktop's names of file types) in Japanese, the program's language,
// whatever the system language is.
class QtTranslations {
public:
    // Installs Qt's Japanese translations from Qt's translations folder on
    // the running application and returns them (owned by the application).
    // Null, and nothing installed, when they are missing: Qt's English texts
    // stay and the program runs on.
    static QTranslator* InstallJapanese();
    // The same from `folder`.
    static QTranslator* InstallJapanese(const QString& folder);
};
