#pragma once

#include "ListRequest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// What the window needs from the desktop. The real program passes the real
// services (RealEnvironment); tests record the calls and script the answers,
// so no test opens a real dialog or launches an application.
struct Environment {
    // Where the catalogue and the settings file live (the executable's folder).
    QString ProgramFolder;
    // The executable's full path; the settings file's name follows it.
    QString ExecutablePath;
    // Opens a file, folder or web address with the desktop's default
    // application, in the given working folder (empty: the program's own).
    std::function<void(const QUrl&, const QString& workingDirectory)> ShellOpen;
    // The confirmation dialog; true only for Yes.
    std::function<bool(const QString& message)> Confirm;
    // The error message box (caption, text).
    std::function<void(const QString& caption, const QString& message)> ErrorBox;
    // A message box that only informs (caption, text).
    std::function<void(const QString& caption, const QString& message)> InfoBox;
    // A list to look over and act on; what the user did.
    std::function<ListChoice(const ListRequest&)> ShowList;
    // A folder chosen by the user, starting at start; empty when cancelled.
    std::function<QString(const QString& title, const QString& start)> ChooseFolder;
    // Waits until finished() says work running elsewhere (another thread) is
    // done, showing progress() and offering to stop it: cancel() asks the
    // work to stop, and the wait goes on until it has.
    std::function<void(const QString& title, const std::function<bool()>& finished,
                       const std::function<QString()>& progress,
                       const std::function<void()>& cancel)>
        WaitFor;
};
