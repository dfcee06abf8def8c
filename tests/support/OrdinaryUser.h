#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <exception>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a check as an ordinary user. Root passes every permission check, so a
// test started as root runs the check in a child process that has dropped to
// "nobody"; any other user runs it in a child as well, unchanged.
namespace OrdinaryUser {

constexpr uid_t kNobody = 65534;

// Who the check runs as.
inline uid_t Uid() {
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}
inline gid_t Gid() {
    return ::geteuid() == 0 ? kNobody : ::getegid();
}

struct Outcome {
    bool ran = false; // false: no ordinary user could reach the folder
    QString problem;  // what the check found wrong; empty when all held
};

// Runs check() in a child process as the ordinary user, once it can write
// into folder (the caller opens it to others when it runs as root). check
// returns what went wrong, or an empty text.
inline Outcome Run(const QString& folder, const std::function<QString()>& check) {
    constexpr int kCannotRun = 77;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {true, QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kCannotRun);
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            ::_exit(kCannotRun);
        QString problem;
        try {
            problem = check();
        } catch (const std::exception& e) {
            problem = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
        } catch (...) {
            problem = QStringLiteral("unknown exception");
        }
        const QByteArray text = problem.toUtf8();
        [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], text.constData(), text.size());
        ::_exit(problem.isEmpty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return {true, QStringLiteral("no child process")};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun)
        return {false, {}};
    if (!WIFEXITED(status))
        return {true, QStringLiteral("the child died")};
    if (WEXITSTATUS(status) != 0 && text.isEmpty())
        return {true, QStringLiteral("the child failed")};
    return {true, QString::fromUtf8(text)};
}

} // namespace OrdinaryUser
