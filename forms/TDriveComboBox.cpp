#include "TDriveComboBox.h"

#include "DriveList.h"
#include "TApplication.h"
#include "TDirectoryListBox.h"

#include <QFileInfo>
#include <QWheelEvent>

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent), TControl(this) {
    setEditable(false);
    // The wheel must not take the focus on its way past (see wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
    ListDrives();
    connect(this, &QComboBox::activated, this, &TDriveComboBox::DriveChosen);
    InstallMouseHooks();
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
    dirList_ = dirList;
    if (dirList_) {
        dirList_->SetDriveCombo(this);
        ShowDriveOf(dirList_->Directory());
    }
}

void TDriveComboBox::ShowDriveOf(const QString& folder) {
    QStringList drives;
    for (int i = 0; i < count(); ++i)
        drives.append(itemData(i).toString());
    shownDrive_ = DriveList::DriveOf(folder, drives);
    const QSignalBlocker blocker(this);
    setCurrentIndex(drives.indexOf(shownDrive_));
}

void TDriveComboBox::showPopup() {
    ListDrives();
    QComboBox::showPopup();
}

void TDriveComboBox::wheelEvent(QWheelEvent* event) {
    // Only the box the user is working in changes drive with the wheel.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TDriveComboBox::ListDrives() {
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& drive : DriveList::MountPoints())
        addItem(drive, drive);
    // The drive of a folder whose mount has gone is now the one holding it.
    ShowDriveOf(dirList_ ? dirList_->Directory() : QStringLiteral("/"));
}

void TDriveComboBox::DriveChosen(int index) {
    const QString drive = itemData(index).toString();
    // Choosing the drive the list is already on keeps its folder, as long as
    // it has one that still exists.
    if (drive == shownDrive_ && dirList_ && QFileInfo(dirList_->Directory()).isDir())
        return;
    Application().Dispatch([this, drive] {
        if (!dirList_)
            return;
        try {
            dirList_->SetDirectory(drive);
        } catch (...) {
            // The box goes back to the drive the list is still on.
            ShowDriveOf(dirList_->Directory());
            throw;
        }
    });
}
