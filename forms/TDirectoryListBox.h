#pragma once

#include "TControl.h"

#include <QListWidget>

class FolderWatch;
class TDriveComboBox;
class TFileListBox;

// The directory list of the folder board: the path from "/" down to the
// current folder, then that folder's visible subfolders by name. A click or a
// keyboard move only highlights an entry (OnClick); a double-click or Enter
// enters it. Setting the folder from code raises OnChange directly, so a
// failure of the handler reaches whoever set the folder. When the current
// folder is deleted or renamed outside the program, the list moves to the
// nearest folder above it that still exists and tells the user once.
class TDirectoryListBox : public QListWidget, public TControl {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 16;

    explicit TDirectoryListBox(QWidget* parent);

    QString Directory() const { return directory_; }
    // Empty text or the current folder: nothing. A folder that cannot be
    // entered or listed: EInOutError, nothing changed.
    void SetDirectory(const QString& folder);
    void SetFileList(TFileListBox* fileList) { fileList_ = fileList; }
    void SetDriveCombo(TDriveComboBox* drives) { drives_ = drives; }

    // When the current folder is gone (deleted or renamed outside the
    // program), moves to the nearest folder above it that can be listed and
    // then fails with the in/out error that tells the user. Otherwise nothing.
    void LeaveVanishedFolder();

    // The folder an entry stands for.
    QString EntryPath(int row) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;

protected:
    QWidget* MouseTarget() const override { return viewport(); }
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Rebuild(const QString& folder, const QStringList& subfolders);
    void EnterHighlighted();
    void FolderVanished();
    // From the nearest existing folder upwards, the first that can be listed.
    void MoveUpFrom(const QString& folder);

    QString directory_;
    TFileListBox* fileList_ = nullptr;
    TDriveComboBox* drives_ = nullptr;
    FolderWatch* watch_;
    bool tellingVanished_ = false;
};
