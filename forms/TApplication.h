#pragma once

#include "Environment.h"
#include "TEvents.h"

class Exception;

// The program-wide application object: its title, the desktop services of the
// Environment, and the default exception handler. Every event that comes from
// the user or the system enters the program through Dispatch, so no exception
// ever crosses Qt's signal machinery.
class TApplication {
public:
    static TApplication& Instance();

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    void SetEnvironment(Environment env);
    // The desktop's own services and dialogs for the program at executablePath.
    static Environment RealEnvironment(const QString& executablePath);

    // Runs a handler; an escaping failure goes to the default exception handler.
    void Dispatch(const TNotifyEvent& handler);
    // The default exception handler: an error box titled with the application title.
    void ShowException(const Exception& e);
    // The message as shown: "." appended when its last character sorts after ".".
    static QString WithFullStop(const QString& message);

    bool Confirm(const QString& message) const;
    // An information box titled with the application title.
    void Inform(const QString& message) const;
    ListChoice ShowList(const ListRequest& request) const;
    // A list with one action that needs a row: the row, or -1 when the user
    // closed the list.
    int ChooseRow(const QString& title, const QString& prompt, const QStringList& headers,
                  const QList<QStringList>& rows, const QString& action) const;
    QString ChooseFolder(const QString& title, const QString& start) const;
    // Runs work on another thread behind a progress box showing progress();
    // the box's stop button calls cancel(), after which work should return
    // soon. A failure escaping work is thrown here, on the window's thread.
    // The window keeps painting meanwhile.
    void RunWithProgress(const QString& title, const std::function<void()>& work,
                         const std::function<QString()>& progress,
                         const std::function<void()>& cancel) const;
    // Refuses a path whose name is not UTF-8 on disk before anything opens.
    void ShellOpenPath(const QString& path, const QString& workingDirectory = {}) const;
    void ShellOpenAddress(const QString& address) const;

private:
    TApplication();
    QString title_;
    Environment env_;
};

inline TApplication& Application() {
    return TApplication::Instance();
}
