#pragma once

#include "TControl.h"

#include <QTreeView>

class FolderWatch;
class QTimer;
class QFileSystemModel;
class RootOnlyProxyModel;
class TShellListView;

// The shell's folder tree: its root folder as the only top node, kept
// current by the file-system watcher. Selecting a folder, by code, mouse or
// keyboard, shows it in the linked list; only the user's mouse clicks raise
// OnClick.
class TShellTreeView : public QTreeView, public TControl {
    Q_OBJECT
public:
    static constexpr int IndentWidth = 19;
    // The name that stands for the top of the file system.
    static const QString DesktopRoot;

    explicit TShellTreeView(QWidget* parent);

    QString Root() const { return rootText_; }
    // The text it holds (any case): nothing. Not an existing folder:
    // EInvalidPath, the old root kept. Otherwise the folder becomes the only
    // top node, expanded and selected, and the linked list shows it.
    void SetRoot(const QString& text);
    // The selected folder; empty with none.
    QString Path() const;
    // Not an existing folder: EInvalidPath. Already selected: nothing. Under
    // the root: expands down to it and selects it. Elsewhere: no node stays
    // selected and the list keeps its folder. Raises no click.
    void SetPath(const QString& text);
    // Reads the top node's subtree again, keeping the expanded folders, the
    // selection and the folder scrolled to the top.
    void RefreshTop();
    void SetListView(TShellListView* list);

    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static bool IsDesktop(const QString& text);
    static QString ExistingFolder(const QString& text);
    void Build();
    bool IsUnderRoot(const QString& folder) const;
    QModelIndex ViewIndexOf(const QString& folder) const;
    QString PathOf(const QModelIndex& viewIndex) const;
    void Select(const QModelIndex& viewIndex);
    void CollectExpanded(const QModelIndex& parent, QStringList& paths) const;
    void KeepInView();
    void StopKeepingInView() { keepInView_.clear(); }
    // A root deleted or renamed outside the program: the nearest folder
    // above it that still exists becomes the root.
    void RootVanished();

    QFileSystemModel* model_ = nullptr;
    RootOnlyProxyModel* proxy_ = nullptr;
    TShellListView* list_ = nullptr;
    QString rootText_;
    QString rootFolder_;
    bool leftPressed_ = false;
    // The folder kept in view (after a refresh: at the top) while the
    // folders are read, until the user scrolls or another folder is chosen.
    QString keepInView_;
    ScrollHint keepHint_ = EnsureVisible;
    FolderWatch* rootWatch_;
    QTimer* fitColumn_;
};
