#include "QtTranslations.h"
#include "Unit1.h"
#include <core/HeapReuse.h>
#include <forms/TApplication.h>

#include <QApplication>
#include <csignal>

TForm1* Form1 = nullptr;

int main(int argc, char* argv[]) {
    // Reaching a file-size limit while saving must be a write error the user
    // sees, not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
    HeapReuse::Configure();
    QApplication app(argc, argv);
    // Qt's dialogs and the shell views' headers speak the window's language;
    // without the translations they stay English.
    QtTranslations::InstallJapanese();
    Application().SetTitle(QStringLiteral("Fretmara"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QStringLiteral("Fretmara"));

    TForm1 form(TApplication::RealEnvironment(QCoreApplication::applicationFilePath()));
    Form1 = &form;
    form.ShowCentered();
    const int result = QApplication::exec();
    Form1 = nullptr;
    return result;
}
