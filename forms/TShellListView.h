#pragma once

#include "CatalogueMark.h"
#include "TControl.h"

#include <QTableView>

class FolderWatch;
class QFileSystemModel;
class ShellFileModel;
class QTimer;
class TShellTreeView;

// The shell's file list in report view (name, size, type, date): the folders
// and files of the folder selected in the linked tree, kept current by the
// file-system watcher. A double-click enters a folder (the tree follows) or
// opens a file with the desktop, and only then raises OnDblClick. OnChange
// reports changes of the shown items, one per burst of changes. A folder
// deleted or renamed under the list gives way to the nearest one above it.
class TShellListView : public QTableView, public TControl {
    Q_OBJECT
public:
    explicit TShellListView(QWidget* parent);

    // The root the tree gave; the list shows it.
    QString Root() const { return root_; }
    void SetRoot(const QString& folder);
    // The folder listed.
    QString Folder() const { return folder_; }
    void SetFolder(const QString& folder);
    // Links both ways: a folder entered here is selected in the tree.
    void SetTreeView(TShellTreeView* tree);
    QFileSystemModel* Model() const;
    // Files the test says are catalogued show marked; Remark asks again for
    // the files shown (after the catalogue changed).
    void SetCatalogueMark(CatalogueMark::Test test);
    void Remark();

    TNotifyEvent OnChange;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ItemsChanged(const QModelIndex& parent);
    void Activate(const QString& path, bool isFolder);
    void FolderVanished();
    void FitColumns();

    ShellFileModel* model_;
    QTimer* changeTimer_;
    TShellTreeView* tree_ = nullptr;
    FolderWatch* watch_;
    QString root_;
    QString folder_;
};
