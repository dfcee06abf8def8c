/*
 * Lists the path from the root to the current folder, then its subfolders, and moves as entries
 * are entered. Each move goes through SetDirectory, which reads the new folder first, rebuilds the
 * rows, updates the linked drive box and file list, and calls OnChange last. When the watch
 * reports the folder gone, LeaveVanishedFolder moves up and then throws. User actions run inside
 * Dispatch, while code that calls SetDirectory gets its exceptions directly.
 */
#include "TDirectoryListBox.h"

#include "FixedRowDelegate.h"
#include "FolderReader.h"
#include "FolderWatch.h"
#include "NameEncoding.h"
#include "TApplication.h"
#include "TDriveComboBox.h"
#include "TFileListBox.h"
#include <core/EInOutError.h>

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <cerrno>

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kIndentStep = 8;
} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent), TControl(this), watch_(new FolderWatch(this)) {
    watch_->OnVanished = [this] { FolderVanished(); };
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedRowDelegate(ItemHeight, kIndentStep, this));
    connect(this, &QListWidget::itemClicked, this, [this] { Application().Dispatch(OnClick); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { EnterHighlighted(); });
    InstallMouseHooks();
}

void TDirectoryListBox::SetDirectory(const QString& folder) {
    if (folder.isEmpty())
        return;
    // A relative name starts from the current folder: in /home/a, ".." gives /home and "b" gives
    // /home/a/b. Before the first folder is set it starts from the working directory.
    const QString target =
        QDir::cleanPath(directory_.isEmpty() ? QDir(folder).absolutePath()
                                             : QDir(directory_).absoluteFilePath(folder));
    if (target == directory_)
        return;
    // A name that is not UTF-8 on disk would name another folder.
    NameEncoding::Require(target);
    // Read before changing anything, so a folder that cannot be listed
    // leaves the list where it was.
    FolderReader::CheckReadable(target);
    const QStringList subfolders = FolderReader::SubfolderNames(target);
    Rebuild(target, subfolders);
    // The rows and directory_ are already changed here, so a throw from the file list or OnChange
    // reaches the caller with this list on the new folder.
    if (drives_)
        drives_->ShowDriveOf(directory_);
    if (fileList_)
        fileList_->SetDirectory(directory_);
    if (OnChange)
        OnChange();
}

// A row outside the list, such as -1 for no current row, gives an empty path, which SetDirectory
// ignores.
QString TDirectoryListBox::EntryPath(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(kPathRole).toString() : QString();
}

void TDirectoryListBox::Rebuild(const QString& folder, const QStringList& subfolders) {
    directory_ = folder;
    watch_->Watch(directory_);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QSignalBlocker blocker(this);
    clear();
    auto add = [this](const QIcon& icon, const QString& text, const QString& path, int level) {
        auto* entry = new QListWidgetItem(icon, text, this);
        entry->setData(kPathRole, path);
        entry->setData(FixedRowDelegate::IndentRole, level);
    };
    add(open, QStringLiteral("/"), QStringLiteral("/"), 0);
    QString path;
    int level = 0;
    // For /usr/lib with a subfolder x, the rows are "/" at level 0, usr at 1, lib at 2 and x at 3.
    // The root is added separately because the split drops empty parts.
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        add(open, part, path, ++level);
    }
    // Taken before the subfolders are added, while the last row is still the current folder.
    const int current = count() - 1;
    for (const QString& name : subfolders)
        add(closed, name, FolderReader::Join(folder, name), level + 1);
    setCurrentRow(current);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EnterHighlighted();
        return;
    }
    // Comparing rows keeps keys that do not move the highlight from raising OnClick.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
        Application().Dispatch(OnClick);
}

void TDirectoryListBox::FolderVanished() {
    if (tellingVanished_) {
        // Another part of the same deletion while the user reads the message.
        try {
            LeaveVanishedFolder();
        } catch (const Exception&) {
        }
        return;
    }
    // The rollback resets the flag on leaving, even by an exception, so a later loss is told
    // again.
    const QScopedValueRollback telling(tellingVanished_, true);
    Application().Dispatch([this] { LeaveVanishedFolder(); });
}

void TDirectoryListBox::LeaveVanishedFolder() {
    if (directory_.isEmpty() || QFileInfo(directory_).isDir())
        return;
    // Moves before throwing, so the list already stands on an existing folder when the error is
    // shown.
    MoveUpFrom(directory_);
    throw EInOutError(EInOutError::CodeFromErrno(ENOENT));
}

void TDirectoryListBox::MoveUpFrom(const QString& folder) {
    for (QString candidate = FolderWatch::NearestExisting(folder);;) {
        try {
            SetDirectory(candidate);
            return;
        } catch (const EInOutError&) {
            // If /a/b exists but cannot be listed, /a is tried next. The parent of "/" is "/"
            // itself, which ends the climb by rethrowing.
            const QString up = QFileInfo(candidate).path();
            if (up == candidate)
                throw;
            candidate = FolderWatch::NearestExisting(up);
        }
    }
}

void TDirectoryListBox::mousePressEvent(QMouseEvent* event) {
    // The highlight stays on the current folder under a right click: the
    // popup menu's command acts on the current folder.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TDirectoryListBox::EnterHighlighted() {
    const QString path = EntryPath(currentRow());
    Application().Dispatch([this, path] { SetDirectory(path); });
}
