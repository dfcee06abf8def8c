/*
 * Builds an Environment whose services log each request in this object's lists and take their
 * answers from its queues, first entry first. The lambdas hold a pointer to this object, so it
 * must outlive each use of an Environment it made, including the one Install gives the
 * application.
 */
#include "RecordingEnvironment.h"

#include <forms/TApplication.h>

#include <QCoreApplication>
#include <QDir>
#include <QThread>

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
    env.ShowList = [this](const ListRequest& request) {
        lists << request.rows;
        requests << request;
        // Runs before the choice is taken, so the callback can still add the answer to choices.
        if (whileListShown)
            whileListShown(request);
        return choices.isEmpty() ? ListChoice() : choices.takeFirst();
    };
    env.ChooseFolder = [this](const QString& title, const QString&) {
        folderTitles << title;
        return folders.isEmpty() ? QString() : folders.takeFirst();
    };
    env.WaitFor = [this](const QString& title, const std::function<bool()>& finished,
                         const std::function<QString()>& progress,
                         const std::function<void()>& cancel) {
        waits << title;
        progress();
        // Cancelling does not end the wait: the loop below still runs until finished() returns
        // true.
        if (cancelWaits)
            cancel();
        while (!finished()) {
            // Delivers queued events, which the work may need in order to finish.
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    };
    return env;
}

void RecordingEnvironment::Install() {
    Application().SetEnvironment(Services());
}
