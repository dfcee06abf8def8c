#pragma once

#include "CatalogueMark.h"
#include "TControl.h"

#include <QListWidget>

// The file list of the folder board: every visible regular file of its
// folder, sorted, at most one selected. Mouse positions are in the list's
// client (viewport) coordinates.
class TFileListBox : public QListWidget, public TControl {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 16;

    explicit TFileListBox(QWidget* parent);

    QString Directory() const { return directory_; }
    // The folder it has: nothing. Another folder: read it (EInOutError when it
    // cannot be listed, nothing changed).
    void SetDirectory(const QString& folder);
    // Lists the folder again with no item selected. A folder that no longer
    // exists fails with EInOutError and leaves the list empty.
    void Update();

    int Count() const { return count(); }
    QString Items(int index) const;
    int ItemIndex() const;
    // -1 (or any index outside the items) clears the selection.
    void SetItemIndex(int index);
    // Folder + "/" + selected name, one "/" after the root; empty with none.
    QString FileName() const;
    // The item under a client point; -1 below the last item or outside.
    int ItemAtPos(int x, int y) const;
    // The selected file path when the popup menu last opened: what the
    // menu's commands act on, even when the list is read again meanwhile.
    QString MenuFileName() const { return menuFileName_; }

    // Marks the files the test says are catalogued, now and whenever the
    // list is read again.
    void SetCatalogueMark(CatalogueMark::Test test);
    // Asks the test again for every file shown (after the catalogue changed).
    void Remark();

protected:
    QWidget* MouseTarget() const override { return viewport(); }
    void ContextPopup() override { menuFileName_ = FileName(); }

private:
    void Show(const QStringList& names);
    QString directory_;
    QString menuFileName_;
    CatalogueMark::Test marked_;
};
