#pragma once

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
    // A list to choose one row from (title, prompt, column headers, rows);
    // the chosen row, or -1 when the user cancels.
    std::function<int(const QString& title, const QString& prompt, const QStringList& headers,
                      const QList<QStringList>& rows)>
        ChooseRow;
};
