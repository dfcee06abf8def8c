#include "TShellListView.h"

#include "FolderWatch.h"
#include "ShellFileModel.h"
#include "TApplication.h"
#include "TShellTreeView.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <array>

TShellListView::TShellListView(QWidget* parent)
    : QTableView(parent), TControl(this), model_(new ShellFileModel(this)),
      changeTimer_(new QTimer(this)), watch_(new FolderWatch(this)), root_(QStringLiteral("/")) {
    watch_->OnVanished = [this] { Application().Dispatch([this] { FolderVanished(); }); };
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // In-place editing of a name renames the item on disk.
    model_->setReadOnly(false);
    setModel(model_);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setShowGrid(true);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Tab leaves the list for the next control instead of stepping through cells.
    setTabKeyNavigation(false);
    // The selection stays visible when another control has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    // Hot tracking: the row under the pointer is drawn highlighted.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);

    // A burst of watcher notices (a folder being read, a copy in progress)
    // becomes one change event once the burst is handed over.
    changeTimer_->setSingleShot(true);
    changeTimer_->setInterval(0);
    connect(changeTimer_, &QTimer::timeout, this, [this] { Application().Dispatch(OnChange); });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) { ItemsChanged(parent); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent) { ItemsChanged(parent); });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft) { ItemsChanged(topLeft.parent()); });
    connect(model_, &QFileSystemModel::fileRenamed, this, [this](const QString& path) {
        if (path == folder_)
            changeTimer_->start();
    });
    SetFolder(root_);
}

void TShellListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    FitColumns();
}

void TShellListView::FitColumns() {
    // The name always fits the pane; size, type and date follow, in that
    // order, as far as the pane is wide enough for them, so no sideways
    // scrolling is ever needed.
    constexpr int kMinNameWidth = 110;
    constexpr std::array<int, 3> kDetailWidths = {70, 90, 125};
    const int available = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    int name = available;
    for (int column = 1; column <= static_cast<int>(kDetailWidths.size()); ++column) {
        const int detail = kDetailWidths[static_cast<size_t>(column - 1)];
        const bool fits = name - detail >= kMinNameWidth;
        setColumnHidden(column, !fits);
        if (fits) {
            name -= detail;
            setColumnWidth(column, detail);
        }
    }
    setColumnWidth(0, std::max(name, 1));
}

void TShellListView::SetRoot(const QString& folder) {
    root_ = folder;
    SetFolder(folder);
}

void TShellListView::SetFolder(const QString& folder) {
    if (folder == folder_)
        return;
    folder_ = folder;
    watch_->Watch(folder_);
    setRootIndex(model_->setRootPath(folder));
    scrollToTop();
}

void TShellListView::SetTreeView(TShellTreeView* tree) {
    if (tree_ == tree)
        return;
    tree_ = tree;
    if (tree_)
        tree_->SetListView(this);
}

void TShellListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool left = event->button() == Qt::LeftButton;
    // The base handling cancels a pending in-place edit of the clicked name.
    QTableView::mouseDoubleClickEvent(event);
    if (!left)
        return;
    const QString path = index.isValid() ? model_->filePath(index) : QString();
    const bool isFolder = index.isValid() && model_->isDir(index);
    Application().Dispatch([this, path, isFolder] {
        if (!path.isEmpty())
            Activate(path, isFolder);
        if (OnDblClick)
            OnDblClick();
    });
}

void TShellListView::Activate(const QString& path, bool isFolder) {
    if (!isFolder) {
        // The desktop opens the file in its own folder; its name never
        // reaches a shell.
        Application().ShellOpenPath(path, QFileInfo(path).path());
        return;
    }
    SetFolder(path);
    if (tree_)
        tree_->SetPath(path);
}

void TShellListView::FolderVanished() {
    const QString nearest = FolderWatch::NearestExisting(folder_);
    // The tree selects the folder and so brings the list there.
    if (tree_)
        tree_->SetPath(nearest);
    SetFolder(nearest);
}

void TShellListView::ItemsChanged(const QModelIndex& parent) {
    if (parent.isValid() && parent == rootIndex())
        changeTimer_->start();
}

QFileSystemModel* TShellListView::Model() const {
    return model_;
}

void TShellListView::SetCatalogueMark(CatalogueMark::Test test) {
    model_->SetCatalogueMark(std::move(test));
    Remark();
}

void TShellListView::Remark() {
    model_->Remark(rootIndex());
}
