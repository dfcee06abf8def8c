#include "TApplication.h"

#include "Exception.h"
#include "MessageDialogs.h"

#include <QDesktopServices>
#include <QFileInfo>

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
    // No command line and no shell: the desktop opens the file or address itself,
    // so a name such as "-x" or "$(rm x)" is only ever a name.
    env.ShellOpen = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    env.Confirm = &MessageDialogs::Confirm;
    env.ErrorBox = &MessageDialogs::Error;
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
        ShowException(Exception(QString::fromLocal8Bit(e.what())));
    }
}

void TApplication::ShowException(const Exception& e) {
    if (env_.ErrorBox)
        env_.ErrorBox(title_, WithFullStop(e.Message()));
}

QString TApplication::WithFullStop(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

bool TApplication::Confirm(const QString& message) const {
    return env_.Confirm && env_.Confirm(message);
}

void TApplication::ShellOpenPath(const QString& path) const {
    if (env_.ShellOpen)
        env_.ShellOpen(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void TApplication::ShellOpenAddress(const QString& address) const {
    if (env_.ShellOpen)
        env_.ShellOpen(QUrl(address));
}
