#include "FolderReader.h"

#include <core/CollationLocale.h>
#include <core/EInOutError.h>

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes the folder on every way out of the read.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
} // namespace

QStringList FolderReader::SubfolderNames(const QString& folder) {
    return Read(folder, Kind::Folder);
}

QStringList FolderReader::FileNames(const QString& folder) {
    return Read(folder, Kind::File);
}

void FolderReader::CheckReadable(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // Listing needs the folder to open (a file fails here as "not a folder");
    // entering it needs search permission as well.
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.constData()));
    if (!dir)
        throw EInOutError(EInOutError::CodeFromErrno(errno));
    if (::access(path.constData(), X_OK) != 0)
        throw EInOutError(EInOutError::CodeFromErrno(errno));
}

QString FolderReader::Join(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QStringList FolderReader::Read(const QString& folder, Kind kind) {
    const QByteArray path = QFile::encodeName(folder);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.constData()));
    if (!dir)
        throw EInOutError(EInOutError::CodeFromErrno(errno));
    QStringList names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                throw EInOutError(EInOutError::CodeFromErrno(errno));
            break;
        }
        const QByteArray raw(entry->d_name);
        if (raw.startsWith('.'))
            continue;
        // stat follows symlinks: a link counts as what it points to, a
        // dangling one as nothing.
        struct stat st {};
        const QByteArray full = path.endsWith('/') ? path + raw : path + '/' + raw;
        if (::stat(full.constData(), &st) != 0)
            continue;
        const bool wanted = kind == Kind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
        if (wanted)
            names.append(QFile::decodeName(raw));
    }
    QCollator collator(CollationLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // Names equal but for case still get a fixed order.
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}
