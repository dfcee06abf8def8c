#include "TShellTreeView.h"

#include "FolderWatch.h"
#include "RootOnlyProxyModel.h"
#include "TApplication.h"
#include "TShellListView.h"
#include <core/EInvalidPath.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

const QString TShellTreeView::DesktopRoot = QStringLiteral("rfDesktop");

TShellTreeView::TShellTreeView(QWidget* parent)
    : QTreeView(parent), TControl(this), rootText_(DesktopRoot), rootFolder_(QStringLiteral("/")),
      rootWatch_(new FolderWatch(this)), fitColumn_(new QTimer(this)) {
    rootWatch_->OnVanished = [this] { Application().Dispatch([this] { RootVanished(); }); };
    setIndentation(IndentWidth);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { StopKeepingInView(); });
    // Long folder names scroll sideways instead of being cut off. The width
    // follows the names once the view has settled: a width worked out while
    // the watcher takes a deleted folder's node away would read that node.
    header()->setStretchLastSection(false);
    fitColumn_->setSingleShot(true);
    fitColumn_->setInterval(0);
    connect(fitColumn_, &QTimer::timeout, this, [this] { resizeColumnToContents(0); });
    connect(this, &QTreeView::expanded, fitColumn_, qOverload<>(&QTimer::start));
    connect(this, &QTreeView::collapsed, fitColumn_, qOverload<>(&QTimer::start));
    Build();
    const QModelIndex top = ViewIndexOf(rootFolder_);
    expand(top);
    Select(top);
}

bool TShellTreeView::IsDesktop(const QString& text) {
    return text.compare(DesktopRoot, Qt::CaseInsensitive) == 0;
}

QString TShellTreeView::ExistingFolder(const QString& text) {
    if (IsDesktop(text))
        return QStringLiteral("/");
    const QFileInfo info(text);
    if (text.isEmpty() || !info.isAbsolute() || !info.isDir())
        return QString();
    return QDir::cleanPath(info.absoluteFilePath());
}

void TShellTreeView::SetRoot(const QString& text) {
    // Folder names are compared exactly: "/x/rock" and "/x/ROCK" are two
    // folders. Only the name of the top of the file system ignores case.
    if (text == rootText_ || (IsDesktop(text) && IsDesktop(rootText_)))
        return;
    const QString folder = ExistingFolder(text);
    if (folder.isEmpty())
        throw EInvalidPath(text);
    rootText_ = text;
    rootFolder_ = folder;
    Build();
    if (list_)
        list_->SetRoot(folder);
    const QModelIndex top = ViewIndexOf(folder);
    expand(top);
    Select(top);
}

QString TShellTreeView::Path() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : PathOf(rows.first());
}

void TShellTreeView::SetPath(const QString& text) {
    const QString folder = ExistingFolder(text);
    if (folder.isEmpty())
        throw EInvalidPath(text);
    // The root may have gone before its watch has told.
    if (!QFileInfo(rootFolder_).isDir())
        RootVanished();
    if (folder == Path())
        return;
    StopKeepingInView();
    const QModelIndex target = IsUnderRoot(folder) ? ViewIndexOf(folder) : QModelIndex();
    if (!target.isValid()) {
        // The tree has no node for it: nothing selected, the list stays.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    for (QModelIndex up = target.parent(); up.isValid() && up != rootIndex(); up = up.parent())
        expand(up);
    Select(target);
    // The folders above arrive one by one from the reader and push the
    // node down; it is kept in view until they have all arrived.
    keepInView_ = folder;
    keepHint_ = PositionAtCenter;
    KeepInView();
}

void TShellTreeView::RootVanished() {
    if (!QFileInfo(rootFolder_).isDir())
        SetRoot(FolderWatch::NearestExisting(rootFolder_));
}

void TShellTreeView::RefreshTop() {
    QStringList expanded;
    CollectExpanded(rootIndex(), expanded);
    const QString selected = Path();
    // A folder chosen by the program stays in view until the user scrolls;
    // otherwise the folder shown at the top stays there.
    const QString keep = keepInView_.isEmpty() ? PathOf(indexAt(QPoint(1, 1))) : keepInView_;
    const ScrollHint hint = keepInView_.isEmpty() ? PositionAtTop : keepHint_;
    Build();
    // Parents first, so each folder's node exists before its children expand.
    std::sort(expanded.begin(), expanded.end(),
              [](const QString& a, const QString& b) { return a.size() < b.size(); });
    for (const QString& folder : expanded) {
        const QModelIndex index = ViewIndexOf(folder);
        if (index.isValid())
            expand(index);
    }
    const QModelIndex chosen = selected.isEmpty() ? QModelIndex() : ViewIndexOf(selected);
    if (chosen.isValid())
        Select(chosen);
    keepInView_ = keep;
    keepHint_ = hint;
    KeepInView();
}

void TShellTreeView::SetListView(TShellListView* list) {
    if (list_ == list)
        return;
    list_ = list;
    if (list_) {
        list_->SetTreeView(this);
        list_->SetRoot(rootFolder_);
        const QString selected = Path();
        if (!selected.isEmpty())
            list_->SetFolder(selected);
    }
}

void TShellTreeView::mousePressEvent(QMouseEvent* event) {
    StopKeepingInView();
    leftPressed_ = event->button() == Qt::LeftButton;
    QTreeView::mousePressEvent(event);
}

void TShellTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    const bool click = leftPressed_ && event->button() == Qt::LeftButton &&
                       viewport()->rect().contains(event->position().toPoint());
    leftPressed_ = false;
    if (click)
        Application().Dispatch(OnClick);
}

void TShellTreeView::keyPressEvent(QKeyEvent* event) {
    StopKeepingInView();
    QTreeView::keyPressEvent(event);
}

void TShellTreeView::wheelEvent(QWheelEvent* event) {
    StopKeepingInView();
    QTreeView::wheelEvent(event);
}

void TShellTreeView::Build() {
    auto* model = new QFileSystemModel(this);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setReadOnly(true);
    model->setRootPath(rootFolder_);
    rootWatch_->Watch(rootFolder_);
    // By name, as the folders arrive from the reader.
    model->sort(0, Qt::AscendingOrder);
    auto* proxy = new RootOnlyProxyModel(this);
    proxy->setSourceModel(model);
    proxy->SetTop(model->index(rootFolder_));

    QItemSelectionModel* oldSelection = selectionModel();
    setModel(proxy);
    delete oldSelection;
    delete proxy_;
    delete model_;
    model_ = model;
    proxy_ = proxy;
    keepInView_.clear();

    for (int column = 1; column < model_->columnCount(); ++column)
        hideColumn(column);
    setRootIndex(proxy_->TopParent());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (list_ && current.isValid())
                    list_->SetFolder(PathOf(current));
            });
    // Rows arrive and get sorted after the rebuild; each time the kept folder
    // goes back to the top.
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, &TShellTreeView::KeepInView);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, &TShellTreeView::KeepInView);
    connect(model_, &QFileSystemModel::directoryLoaded, this, &TShellTreeView::KeepInView);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(proxy_, signal, fitColumn_, qOverload<>(&QTimer::start));
    connect(proxy_, &QAbstractItemModel::layoutChanged, fitColumn_, qOverload<>(&QTimer::start));
}

bool TShellTreeView::IsUnderRoot(const QString& folder) const {
    if (rootFolder_ == QLatin1String("/"))
        return true;
    return folder == rootFolder_ || folder.startsWith(rootFolder_ + QLatin1Char('/'));
}

QModelIndex TShellTreeView::ViewIndexOf(const QString& folder) const {
    return proxy_->mapFromSource(model_->index(folder));
}

QString TShellTreeView::PathOf(const QModelIndex& viewIndex) const {
    if (!viewIndex.isValid())
        return QString();
    return model_->filePath(proxy_->mapToSource(viewIndex));
}

void TShellTreeView::Select(const QModelIndex& viewIndex) {
    selectionModel()->setCurrentIndex(viewIndex, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
}

void TShellTreeView::CollectExpanded(const QModelIndex& parent, QStringList& paths) const {
    for (int row = 0; row < proxy_->rowCount(parent); ++row) {
        const QModelIndex child = proxy_->index(row, 0, parent);
        if (isExpanded(child)) {
            paths.append(PathOf(child));
            CollectExpanded(child, paths);
        }
    }
}

void TShellTreeView::KeepInView() {
    if (keepInView_.isEmpty())
        return;
    const QModelIndex index = ViewIndexOf(keepInView_);
    if (!index.isValid())
        return;
    scrollTo(index, keepHint_);
    // Sideways, the start of the name shows, with its expand button: a deep
    // folder's name is wider than the pane.
    const int left = visualRect(index).left();
    if (left < 0 || left > viewport()->width() - indentation())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - indentation());
}

void TShellTreeView::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    // A folder chosen before the window was shown is brought into view now
    // that the view has its size.
    KeepInView();
}
