/*
 * Puts one application object between the program and the desktop: dialogs, the folder chooser and
 * the shell are reached through the functions held in env_. The constructor fills them from
 * RealEnvironment, and SetEnvironment replaces the whole set. A function left unset is skipped or
 * gives a neutral result, such as false or an empty string. Failures in dispatched handlers end in
 * ShowException, while RunWithProgress hands a worker's failure back to its caller.
 */
#include "TApplication.h"

#include <atomic>
#include <exception>
#include <thread>

#include "DesktopLauncher.h"
#include "MessageDialogs.h"
#include "NameEncoding.h"
#include <core/Exception.h>

#include <QFileInfo>

// With no path given, ExecutablePath and ProgramFolder stay empty until SetEnvironment supplies
// them.
TApplication::TApplication() : env_(RealEnvironment(QString())) {}

TApplication& TApplication::Instance() {
    static TApplication app;
    return app;
}

void TApplication::SetEnvironment(Environment env) {
    env_ = std::move(env);
}

Environment TApplication::RealEnvironment(const QString& executablePath) {
    Environment env;
    env.ExecutablePath = executablePath;
    env.ProgramFolder =
        executablePath.isEmpty() ? QString() : QFileInfo(executablePath).absolutePath();
    env.ShellOpen = [](const QUrl& url, const QString& workingDirectory) {
        // Application() is looked up when the failure occurs, so the message goes to the error box
        // set at that time.
        DesktopLauncher::Open(url, workingDirectory, [](const QString& item) {
            // The desktop could not open it: saying nothing would pass the
            // failure off as success.
            Application().ShowException(
                Exception(QStringLiteral("%1 を開けませんでした。ファイルがあるか、"
                                         "開くアプリケーションがあるかを確かめてください")
                              .arg(item)));
        });
    };
    env.Confirm = &MessageDialogs::Confirm;
    env.ErrorBox = &MessageDialogs::Error;
    env.InfoBox = &MessageDialogs::Inform;
    env.ShowList = &MessageDialogs::ShowList;
    env.ChooseFolder = &MessageDialogs::ChooseFolder;
    env.WaitFor = &MessageDialogs::WaitFor;
    return env;
}

void TApplication::Dispatch(const TNotifyEvent& handler) {
    if (!handler)
        return;
    try {
        handler();
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        // what() returns plain bytes, read here in the system's local encoding.
        ShowException(Exception(QString::fromLocal8Bit(e.what())));
    }
}

void TApplication::ShowException(const Exception& e) {
    if (env_.ErrorBox)
        env_.ErrorBox(title_, WithFullStop(e.Message()));
}

QString TApplication::WithFullStop(const QString& message) {
    // "Done" becomes "Done.", and so does a text ending in a Japanese character gain the stop; an
    // ending "." or "!" does not sort after "." and stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

bool TApplication::Confirm(const QString& message) const {
    return env_.Confirm && env_.Confirm(message);
}

void TApplication::Inform(const QString& message) const {
    if (env_.InfoBox)
        env_.InfoBox(title_, WithFullStop(message));
}

ListChoice TApplication::ShowList(const ListRequest& request) const {
    return env_.ShowList ? env_.ShowList(request) : ListChoice();
}

int TApplication::ChooseRow(const QString& title, const QString& prompt, const QStringList& headers,
                            const QList<QStringList>& rows, const QString& action) const {
    const ListChoice choice = ShowList({title, prompt, headers, rows, {action}});
    // The single action is button 0; any other button value counts as no choice.
    return choice.button == 0 ? choice.row : -1;
}

QString TApplication::ChooseFolder(const QString& title, const QString& start) const {
    return env_.ChooseFolder ? env_.ChooseFolder(title, start) : QString();
}

void TApplication::RunWithProgress(const QString& title, const std::function<void()>& work,
                                   const std::function<QString()>& progress,
                                   const std::function<void()>& cancel) const {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        // An exception leaving a thread's function would end the program, so it is kept for the
        // calling thread.
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    if (env_.WaitFor)
        env_.WaitFor(
            title, [&done] { return done.load(); }, progress, cancel);
    // The worker refers to locals of this call, so it must finish before they go, even if WaitFor
    // returned early or is unset. Joining also makes failure ready to read.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void TApplication::ShellOpenPath(const QString& path, const QString& workingDirectory) const {
    NameEncoding::Require(path);
    if (env_.ShellOpen)
        env_.ShellOpen(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path), workingDirectory);
}

void TApplication::ShellOpenAddress(const QString& address) const {
    if (env_.ShellOpen)
        env_.ShellOpen(QUrl(address), QString());
}
