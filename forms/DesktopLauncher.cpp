/*
 * Starts xdg-open for a URL as a separate process and reports failure through a callback. Once
 * started, the process object looks after itself: either its finished handler or its
 * failed-to-start handler deletes it, so a caller must not keep the returned pointer beyond that.
 */
#include "DesktopLauncher.h"

#include <QObject>
#include <QProcess>
#include <QStandardPaths>

QProcess* DesktopLauncher::Open(const QUrl& url, const QString& workingDirectory,
                                const Failed& failed) {
    if (url.isEmpty())
        return nullptr;
    const QString item = ItemText(url);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        failed(item);
        return nullptr;
    }
    // No parent: the opener may wait for the viewer it starts, which must
    // outlive this window; the object goes once the opener has finished.
    auto* process = new QProcess;
    process->setProgram(opener);
    // toEncoded yields percent-encoded ASCII, so the Latin-1 conversion loses nothing.
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    // With the null device on all three streams, the opener and what it starts neither read the
    // program's input nor write to its output.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // item and failed are captured by value, as this runs after Open has returned. A crash or a
    // non-zero exit code counts as failure.
    QObject::connect(process, &QProcess::finished, process,
                     [process, item, failed](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             failed(item);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, item, failed](QProcess::ProcessError error) {
                         // A process that failed to start never emits finished, so it is reported
                         // and deleted here. Other errors are left alone: a crash also emits
                         // finished, and handling it here would report it twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         failed(item);
                         process->deleteLater();
                     });
    // Started only after both connections are made, so that an early failure is not missed.
    process->start();
    return process;
}

QString DesktopLauncher::ItemText(const QUrl& url) {
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}
