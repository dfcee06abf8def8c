#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QProcess;

// Hands a file, folder or web address to the desktop's opener (xdg-open) as
// one argument, with no shell in between, so a name such as "-x" or
// "$(rm x)" is only ever a name. The opener runs on its own and may wait for
// the application it starts; when it reports that nothing could open the
// item, or it cannot be started at all, `failed` is told, later, on the GUI
// thread.
class DesktopLauncher {
public:
    using Failed = std::function<void(const QString& item)>;
    // An empty URL names nothing and opens nothing. An empty working folder
    // leaves the program's own. Gives the opener's process while it runs (it
    // goes once it has finished), null when none was started.
    static QProcess* Open(const QUrl& url, const QString& workingDirectory, const Failed& failed);
    // How the item is named to the user: a local path, or the address.
    static QString ItemText(const QUrl& url);
};
