/*
 * Shows the file names of one folder and gives back the selected one as a full path. SetDirectory
 * and Update both read names and pass them to Show, which refills the rows, drops the selection
 * and has Remark apply the catalogue marks. Rows hold only the bare name, so paths are built when
 * needed by joining it to directory_.
 */
#include "TFileListBox.h"

#include "FixedRowDelegate.h"
#include "FolderReader.h"

#include <QDir>

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent), TControl(this) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedRowDelegate(ItemHeight, 0, this));
    InstallMouseHooks();
}

void TFileListBox::SetDirectory(const QString& folder) {
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    if (target == directory_)
        return;
    // Read before directory_ changes, so a throw leaves both the folder and the rows as they were.
    const QStringList names = FolderReader::FileNames(target);
    directory_ = target;
    Show(names);
}

void TFileListBox::Update() {
    if (directory_.isEmpty())
        return;
    QStringList names;
    try {
        names = FolderReader::FileNames(directory_);
    } catch (...) {
        // The names of a vanished folder must not stay to be picked.
        Show({});
        throw;
    }
    Show(names);
}

QString TFileListBox::Items(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

int TFileListBox::ItemIndex() const {
    // Goes by the selection, because a row can be current without being selected.
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void TFileListBox::SetItemIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

QString TFileListBox::FileName() const {
    const int index = ItemIndex();
    return index < 0 ? QString() : FolderReader::Join(directory_, Items(index));
}

int TFileListBox::ItemAtPos(int x, int y) const {
    const QPoint point(x, y);
    // Points outside the viewport are refused first, as indexAt could still match a row scrolled
    // out of view.
    if (!viewport()->rect().contains(point))
        return -1;
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void TFileListBox::Show(const QStringList& names) {
    const QSignalBlocker blocker(this);
    clear();
    addItems(names);
    setCurrentRow(-1);
    Remark();
}

void TFileListBox::SetCatalogueMark(CatalogueMark::Test test) {
    marked_ = std::move(test);
    Remark();
}

void TFileListBox::Remark() {
    if (!marked_)
        return;
    const QFont plain = font();
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        const bool marked = marked_(FolderReader::Join(directory_, entry->text()));
        // Items keep the look they have unless it changes: most files of a
        // freshly read folder stay plain.
        if (marked == entry->data(Qt::ForegroundRole).isValid())
            continue;
        // A valid foreground on the row serves as the record that it is marked; no separate flag
        // is kept.
        if (marked) {
            entry->setForeground(CatalogueMark::Colour());
            entry->setFont(CatalogueMark::Font(plain));
        } else {
            // An invalid QVariant removes the override, so the row follows the list's own look
            // again and the next pass counts it as plain.
            entry->setData(Qt::ForegroundRole, QVariant());
            entry->setData(Qt::FontRole, QVariant());
        }
    }
}
