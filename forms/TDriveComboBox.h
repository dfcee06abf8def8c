#pragma once

#include "TControl.h"

#include <QComboBox>

class TDirectoryListBox;

// The drive box of the folder board: one entry per mounted real file system.
// Choosing a drive moves the linked directory list to that drive's root; a
// move of the directory list shows here as the drive holding its folder.
class TDriveComboBox : public QComboBox, public TControl {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent);

    // Links both ways: the list reports its moves back to this box.
    void SetDirList(TDirectoryListBox* dirList);
    // The mount point shown.
    QString Drive() const { return currentData().toString(); }
    // Shows the drive holding `folder`; moves nothing.
    void ShowDriveOf(const QString& folder);

protected:
    // Drives mounted since the last look show up when the list opens.
    void showPopup() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ListDrives();
    void DriveChosen(int index);
    TDirectoryListBox* dirList_ = nullptr;
    QString shownDrive_;
};
