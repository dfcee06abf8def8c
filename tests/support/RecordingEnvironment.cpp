#include "RecordingEnvironment.h"

#include <forms/TApplication.h>

#include <QDir>

Environment RecordingEnvironment::Services(const QString& programFolder) {
    Environment env;
    env.ProgramFolder = programFolder;
    if (!programFolder.isEmpty())
        env.ExecutablePath = QDir(programFolder).filePath(QStringLiteral("fretmara"));
    env.ShellOpen = [this](const QUrl& url, const QString& workingDirectory) {
        opened << url;
        openedIn << workingDirectory;
    };
    env.Confirm = [this](const QString& message) {
        questions << message;
        return !answers.isEmpty() && answers.takeFirst();
    };
    env.ErrorBox = [this](const QString&, const QString& message) { errors << message; };
    env.InfoBox = [this](const QString&, const QString& message) { informed << message; };
    env.ChooseRow = [this](const QString&, const QString&, const QStringList&,
                           const QList<QStringList>& rows) {
        lists << rows;
        return choices.isEmpty() ? -1 : choices.takeFirst();
    };
    return env;
}

void RecordingEnvironment::Install() {
    Application().SetEnvironment(Services());
}
