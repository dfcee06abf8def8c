#include "ScoreFileScan.h"

#include "ScanControl.h"
#include <core/EInOutError.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

// The walk reads folders with opendir and readdir rather than QDirIterator:
// it works on the names' bytes, so a folder whose name is not UTF-8 can still
// be entered (its files are reported, not lost), and stat gives the device
// and inode that tell a folder already entered however it was reached.

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

using FolderId = std::pair<dev_t, ino_t>;

QByteArray Join(const QByteArray& folder, const char* name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool IsFaithful(const QString& decoded) {
    return !decoded.contains(QChar(QChar::ReplacementCharacter));
}

class Walk {
public:
    Walk(const ScoreFileScan::NameFilter& wanted, ScanControl& control)
        : wanted_(wanted), control_(control) {}

    ScannedFiles Run(const QByteArray& root) {
        std::unique_ptr<DIR, DirCloser> dir(::opendir(root.constData()));
        if (!dir)
            throw EInOutError(EInOutError::CodeFromErrno(errno));
        dir.reset();
        control_.AddTotal(1);
        real_.push_back(root);
        while (!control_.Cancelled()) {
            QByteArray folder;
            if (!real_.empty()) {
                folder = std::move(real_.back());
                real_.pop_back();
            } else if (!linked_.empty()) {
                folder = std::move(linked_.front());
                linked_.pop_front();
            } else {
                break;
            }
            Read(folder);
            control_.Advance();
        }
        result_.Cancelled = control_.Cancelled();
        std::sort(result_.Files.begin(), result_.Files.end());
        std::sort(result_.NotUtf8.begin(), result_.NotUtf8.end());
        std::sort(result_.UnreadableFolders.begin(), result_.UnreadableFolders.end());
        return std::move(result_);
    }

private:
    void Read(const QByteArray& folder) {
        struct stat st {};
        if (::stat(folder.constData(), &st) != 0)
            return; // gone since it was listed
        if (!visited_.insert({st.st_dev, st.st_ino}).second)
            return;
        std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
        if (!dir) {
            result_.UnreadableFolders.append(QFile::decodeName(folder));
            return;
        }
        const int fd = ::dirfd(dir.get());
        // '/' is ASCII, so the folder decodes alike alone and in a path.
        const QString folderText = QFile::decodeName(folder);
        std::vector<QByteArray> realChildren;
        std::vector<QByteArray> linkedChildren;
        while (const dirent* entry = ::readdir(dir.get())) {
            if (control_.Cancelled())
                return;
            if (entry->d_name[0] == '.')
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            bool throughLink = entry->d_type == DT_LNK;
            if (entry->d_type == DT_UNKNOWN) {
                // Some file systems do not say; ask without following first.
                struct stat own {};
                if (::fstatat(fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                throughLink = S_ISLNK(own.st_mode);
                isFolder = S_ISDIR(own.st_mode);
                isFile = S_ISREG(own.st_mode);
            }
            if (throughLink) {
                // A link counts as what it points to; a dangling one as nothing.
                struct stat target {};
                if (::fstatat(fd, entry->d_name, &target, 0) != 0)
                    continue;
                isFolder = S_ISDIR(target.st_mode);
                isFile = S_ISREG(target.st_mode);
            }
            if (isFolder)
                (throughLink ? linkedChildren : realChildren)
                    .push_back(Join(folder, entry->d_name));
            else if (isFile)
                TakeFile(folderText, entry->d_name);
        }
        // Sorted, so that which path a linked folder is listed under never
        // depends on the order the file system lists names in.
        std::sort(realChildren.begin(), realChildren.end());
        std::sort(linkedChildren.begin(), linkedChildren.end());
        control_.AddTotal(static_cast<int>(realChildren.size() + linkedChildren.size()));
        real_.insert(real_.end(), realChildren.rbegin(), realChildren.rend());
        linked_.insert(linked_.end(), linkedChildren.begin(), linkedChildren.end());
    }

    void TakeFile(const QString& folder, const char* name) {
        const QString decoded = QFile::decodeName(name);
        if (!wanted_(decoded))
            return;
        const QString path = folder.endsWith(QLatin1Char('/'))
                                 ? folder + decoded
                                 : folder + QLatin1Char('/') + decoded;
        (IsFaithful(path) ? result_.Files : result_.NotUtf8).append(path);
        control_.AddFound();
    }

    const ScoreFileScan::NameFilter& wanted_;
    ScanControl& control_;
    ScannedFiles result_;
    std::vector<QByteArray> real_;  // a stack: depth first
    std::deque<QByteArray> linked_; // in the order they were met
    std::set<FolderId> visited_;
};

} // namespace

ScannedFiles ScoreFileScan::Run(const QString& root, const NameFilter& wanted,
                                ScanControl& control) {
    return Walk(wanted, control).Run(QFile::encodeName(QDir::cleanPath(QDir(root).absolutePath())));
}
