// The folder board and the shell pane following each other, taking a file
// into the editor, the board's context menus and the file and help menus, on
// temporary folder trees.
#include "FormFixture.h"

#include "TestFiles.h"
#include <app/TabSite.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/FolderWatch.h>
#include <forms/TApplication.h>
#include <forms/TBitBtn.h>
#include <forms/TComboBox.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TFileListBox.h>
#include <forms/TLabel.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TPopupMenu.h>
#include <forms/TShellListView.h>
#include <forms/TShellTreeView.h>
#include <forms/TStaticText.h>
#include <forms/TStatusBar.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QMenu>
#include <QScopeGuard>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>

namespace {
using TestFiles::MakeTree;
using TestFiles::ReadBytes;

const QString kAddPrompt = QStringLiteral("右ファイル一覧からダブルクリックで楽譜を選択→");
const QString kFolderPrompt = QStringLiteral("↓右クリックでデフォルトフォルダーに設定");
const QString kStatusPrompt =
    QStringLiteral("登録操作ボードからTAB譜保管フォルダーを設定してください。");
const QString kChangeSuffix = QStringLiteral("に楽譜を変えます");

QStringList Items(const TFileListBox* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i)
        out << list->Items(i);
    return out;
}

QPoint ItemCentre(const QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? QPoint(-1, -1) : list->visualItemRect(found.first()).center();
}

void DoubleClick(QWidget* target, QPoint at) {
    FormFixture::DoubleClick(target, at);
}

void RightClick(QWidget* target, QPoint at) {
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
}

// The shell tree's node for a folder, once the watcher has read it in.
QModelIndex TreeNode(const TShellTreeView* tree, const QString& folder) {
    const QAbstractItemModel* model = tree->model();
    QList<QModelIndex> pending{tree->rootIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            const QString path = child.data(QFileSystemModel::FilePathRole).toString();
            if (path == folder)
                return child;
            if (folder.startsWith(path + QLatin1Char('/')) || path == QLatin1String("/"))
                pending << child;
        }
    }
    return {};
}

// The shell list's row for an item of the folder it shows.
QModelIndex ListItem(const TShellListView* list, const QString& path) {
    const QModelIndex index = list->Model()->index(path);
    return index.isValid() && index.parent() == list->rootIndex() ? index : QModelIndex();
}

QStringList EntryNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
} // namespace

class tst_Form1Browser : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
        boardChanges = 0;
    }
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        fx.reset();
        tree.reset();
    }

    // ------------------------------------------------------------ linkage

    void boardMovesTheShell() {
        MakeTree(T(), {"A/", "A/a1.pdf", "B/"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        QCOMPARE(f.ShellTreeView1->Path(), T());
        QCOMPARE(f.ShellListView1->Folder(), T());
        boardChanges = 0;

        // Entering A with a double-click on its entry in the directory list.
        QWidget* dirs = f.DirectoryListBox1->viewport();
        DoubleClick(dirs, ItemCentre(f.DirectoryListBox1, QStringLiteral("A")));
        QCOMPARE(f.DirectoryListBox1->Directory(), T("A"));
        QCOMPARE(boardChanges, 1);
        QCOMPARE(Items(f.FileListBox1), QStringList{"a1.pdf"});
        QCOMPARE(f.ShellTreeView1->Path(), T("A"));
        QCOMPARE(f.ShellListView1->Folder(), T("A"));
        QVERIFY(fx->errors.isEmpty());
    }

    void treeClickMovesTheBoardOnce() {
        MakeTree(T(), {"A/", "A/a1.pdf", "B/", "b.pdf"});
        TForm1& f = Start(T());
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(f.ShellTreeView1->Root(), T());
        QTRY_VERIFY(TreeNode(f.ShellTreeView1, T("A")).isValid());
        boardChanges = 0;

        ClickTreeNode(f, T("A"));
        QCOMPARE(f.DirectoryListBox1->Directory(), T("A"));
        QCOMPARE(Items(f.FileListBox1), QStringList{"a1.pdf"});
        // The board's change sets the shell path back to A, which the tree
        // already has: one change and no more.
        QCOMPARE(boardChanges, 1);
        QCOMPARE(f.ShellTreeView1->Path(), T("A"));
        QCOMPARE(f.ShellListView1->Folder(), T("A"));

        // A click on the folder the board already shows re-reads the file
        // list (the selection goes) and moves nothing.
        f.FileListBox1->SetItemIndex(0);
        ClickTreeNode(f, T("A"));
        QCOMPARE(boardChanges, 1);
        QCOMPARE(f.FileListBox1->ItemIndex(), -1);
        QVERIFY(fx->errors.isEmpty());
    }

    void keyboardInTheTreeMovesOnlyTheShellList() {
        MakeTree(T(), {"A/"});
        TForm1& f = Start(T());
        QTRY_VERIFY(TreeNode(f.ShellTreeView1, T("A")).isValid());
        f.ShellTreeView1->setFocus();
        QTest::keyClick(f.ShellTreeView1, Qt::Key_Down);
        QCOMPARE(f.ShellTreeView1->Path(), T("A"));
        QCOMPARE(f.ShellListView1->Folder(), T("A"));
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(boardChanges, 0);
    }

    void boardOutsideTheShellRoot() {
        MakeTree(T(), {"A/", "B/"});
        TForm1& f = Start(T("A"));
        QCOMPARE(f.ShellTreeView1->Root(), T("A"));
        f.DirectoryListBox1->SetDirectory(T("B"));
        QCOMPARE(f.ShellTreeView1->Path(), QString());
        QCOMPARE(f.ShellListView1->Folder(), T("A"));

        // A click where no folder is selected: the board stays, the file list
        // is read again.
        MakeTree(T(), {"B/new.pdf"});
        QWidget* viewport = f.ShellTreeView1->viewport();
        const QPoint empty(viewport->width() / 2, viewport->height() - 4);
        QVERIFY(!f.ShellTreeView1->indexAt(empty).isValid());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
        QCOMPARE(f.DirectoryListBox1->Directory(), T("B"));
        QCOMPARE(Items(f.FileListBox1), QStringList{"new.pdf"});
        QCOMPARE(boardChanges, 1);
        QVERIFY(fx->errors.isEmpty());
    }

    void shellListDoubleClickOnAFolderMovesTheBoardIn() {
        MakeTree(T(), {"A/", "A/a1.pdf", "B/"});
        TForm1& f = Start(T());
        QTRY_VERIFY(ListItem(f.ShellListView1, T("A")).isValid());
        boardChanges = 0;
        QWidget* viewport = f.ShellListView1->viewport();
        DoubleClick(viewport,
                    f.ShellListView1->visualRect(ListItem(f.ShellListView1, T("A"))).center());
        QCOMPARE(f.ShellListView1->Folder(), T("A"));
        QCOMPARE(f.ShellTreeView1->Path(), T("A"));
        QCOMPARE(f.DirectoryListBox1->Directory(), T("A"));
        QCOMPARE(Items(f.FileListBox1), QStringList{"a1.pdf"});
        QCOMPARE(boardChanges, 1);
        QVERIFY(fx->opened.isEmpty());
        QVERIFY(fx->errors.isEmpty());
    }

    // A file item is opened by the desktop as that file; the board goes to
    // the tree's folder, where it already is.
    void shellListDoubleClickOnAFileOpensIt() {
        MakeTree(T(), {"A/", "$(touch y).pdf"});
        TForm1& f = Start(T());
        const QString file = T("$(touch y).pdf");
        QTRY_VERIFY(ListItem(f.ShellListView1, file).isValid());
        boardChanges = 0;
        DoubleClick(f.ShellListView1->viewport(),
                    f.ShellListView1->visualRect(ListItem(f.ShellListView1, file)).center());
        QCOMPARE(fx->opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(boardChanges, 0);
        QVERIFY(!QFile::exists(T("y")));
    }

    // The shell list's watcher tells of a new file; the board lists it.
    void shellListChangeRereadsTheFileList() {
        MakeTree(T(), {"a.pdf"});
        TForm1& f = Start(T());
        QTRY_VERIFY(ListItem(f.ShellListView1, T("a.pdf")).isValid());
        f.FileListBox1->SetItemIndex(0);
        MakeTree(T(), {"b.pdf"});
        QTRY_COMPARE_WITH_TIMEOUT(Items(f.FileListBox1), (QStringList{"a.pdf", "b.pdf"}), 10000);
        QCOMPARE(f.FileListBox1->ItemIndex(), -1);
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
    }

    void directoryListClickRereadsWithoutMoving() {
        MakeTree(T(), {"A/", "a.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        boardChanges = 0;
        MakeTree(T(), {"b.pdf"});
        QTest::mouseClick(f.DirectoryListBox1->viewport(), Qt::LeftButton, {},
                          ItemCentre(f.DirectoryListBox1, QStringLiteral("A")));
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(Items(f.FileListBox1), (QStringList{"a.pdf", "b.pdf"}));
        QCOMPARE(boardChanges, 0);
    }

    void focusFollowsThePointer() {
        TForm1& f = Start();
        f.LabeledEdit1->setFocus();
        QTest::mouseMove(f.DirectoryListBox1->viewport(), QPoint(20, 10));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.DirectoryListBox1));
        QTest::mouseMove(f.FileListBox1->viewport(), QPoint(20, 10));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.FileListBox1));
    }

    // ------------------------------------------------------------ deleted folders

    // The click comes before the watch has told: the board leaves the
    // vanished folder for the one above, and the user is told once.
    void directoryListClickOnAVanishedFolder() {
        MakeTree(T(), {"A/", "A/a1.pdf", "t.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T("A"));
        QVERIFY(QDir(T("A")).removeRecursively());
        QTest::mouseClick(f.DirectoryListBox1->viewport(), Qt::LeftButton, {},
                          ItemCentre(f.DirectoryListBox1, QStringLiteral("A")));
        QCOMPARE(fx->errors, QStringList{"File not found."});
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(Items(f.FileListBox1), QStringList{"t.pdf"});
        // The board's watch has had its say, and the shell list its notices.
        QTRY_VERIFY(!Watching(f.DirectoryListBox1));
        QTRY_VERIFY(!ListItem(f.ShellListView1, T("A")).isValid());
        QCOMPARE(fx->errors.size(), 1);
    }

    // The handler is run as the tree's click runs it, before the watcher can
    // take the vanished node out of the tree.
    void treeClickOnAVanishedFolder() {
        MakeTree(T(), {"A/", "A/a1.pdf", "B/", "b.pdf"});
        TForm1& f = Start(T());
        f.ShellTreeView1->SetPath(T("A")); // selected by code: the board stays on T
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QVERIFY(QDir(T("A")).removeRecursively());
        Application().Dispatch(f.ShellTreeView1->OnClick);
        QCOMPARE(fx->errors, QStringList{"File not found."});
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(Items(f.FileListBox1), QStringList{"b.pdf"});
        QCOMPARE(boardChanges, 0);
    }

    void treeClickWhenTheBoardsFolderVanished() {
        MakeTree(T(), {"A/", "B/", "B/b.pdf"});
        TForm1& f = Start(T());
        f.DirectoryListBox1->SetDirectory(T("B"));
        f.ShellTreeView1->SetPath(T("A"));
        boardChanges = 0;
        QVERIFY(QDir(T("B")).removeRecursively());
        Application().Dispatch(f.ShellTreeView1->OnClick);
        QCOMPARE(fx->errors, QStringList{"File not found."});
        // The board leaves the vanished folder for the one above it.
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(f.FileListBox1->Directory(), T());
        QCOMPARE(boardChanges, 1);
    }

    // ------------------------------------------------------------ changed under the window

    // The folder the board and the shell pane show is deleted or renamed
    // (itself or a folder above it) outside the program: both move to the
    // nearest folder above it that still exists, and the user is told once.
    void shownFolderVanishes_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted") << "delete";
        QTest::newRow("renamed") << "rename";
        QTest::newRow("folder above renamed") << "rename above";
        QTest::newRow("folder above deleted") << "delete above";
    }
    void shownFolderVanishes() {
        QFETCH(QString, how);
        MakeTree(T(), {"rock/", "rock/Beatles/", "rock/Beatles/help.pdf", "rock/r.pdf", "t.pdf"});
        TForm1& f = Start(T());
        f.DirectoryListBox1->SetDirectory(T("rock/Beatles"));
        QCOMPARE(f.ShellListView1->Folder(), T("rock/Beatles"));
        QString expected = T("rock");
        if (how == "delete") {
            QVERIFY(QDir(T("rock/Beatles")).removeRecursively());
        } else if (how == "rename") {
            QVERIFY(QDir().rename(T("rock/Beatles"), T("rock/The Beatles")));
        } else if (how == "rename above") {
            QVERIFY(QDir().rename(T("rock"), T("Rock")));
            expected = T();
        } else {
            QVERIFY(QDir(T("rock")).removeRecursively());
            expected = T();
        }
        QTRY_COMPARE(f.DirectoryListBox1->Directory(), expected);
        QCOMPARE(f.FileListBox1->Directory(), expected);
        QTRY_COMPARE(f.ShellListView1->Folder(), expected);
        QCOMPARE(f.ShellTreeView1->Path(), expected);
        QCOMPARE(fx->errors, QStringList{"File not found."});
        // Once every watch has had its say and the shell list shows the
        // folder as it now is, still one message.
        const QString gone = how.endsWith("above") ? T("rock") : T("rock/Beatles");
        const QString renamed = how == "rename" ? T("rock/The Beatles") : T("Rock");
        QTRY_VERIFY(!Watching(f.DirectoryListBox1));
        QTRY_VERIFY(!ListItem(f.ShellListView1, gone).isValid());
        if (how.startsWith("rename"))
            QTRY_VERIFY(ListItem(f.ShellListView1, renamed).isValid());
        QCOMPARE(fx->errors.size(), 1);
    }

    // The shell tree's root, the default folder, goes: the nearest folder
    // above it becomes the root.
    void shellRootVanishes() {
        MakeTree(T(), {"scores/", "scores/A/", "other/"});
        TForm1& f = Start(T("scores"));
        QCOMPARE(f.ShellTreeView1->Root(), T("scores"));
        QVERIFY(QDir(T("scores")).removeRecursively());
        QTRY_COMPARE(f.ShellTreeView1->Root(), T());
        QTRY_COMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(f.ShellTreeView1->Path(), T());
        QCOMPARE(f.ShellListView1->Folder(), T());
        QTRY_VERIFY(ListItem(f.ShellListView1, T("other")).isValid());
        QCOMPARE(fx->errors, QStringList{"File not found."});
    }

    // A file that vanished since the list was read never reaches the editor;
    // the user is told and the list is read again.
    void vanishedFileIsNotTaken() {
        MakeTree(T(), {"Band/", "Band/gone.pdf", "Band/kept.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T("Band"));
        const QStringList before = Editor(f);
        const QPoint at = ItemCentre(f.FileListBox1, "gone.pdf");
        QVERIFY(QFile::remove(T("Band/gone.pdf")));
        DoubleClick(f.FileListBox1->viewport(), at);
        QCOMPARE(Editor(f), before);
        QCOMPARE(fx->errors.size(), 1);
        QVERIFY2(fx->errors[0].contains(T("Band/gone.pdf")), qPrintable(fx->errors[0]));
        QCOMPARE(Items(f.FileListBox1), QStringList{"kept.pdf"});
    }

    // The list is read again while its menu is open (the shell pane saw a
    // change): the commands still act on the file the menu was opened over.
    void menuActsOnTheFileItOpenedOver_data() {
        QTest::addColumn<bool>("fileStays");
        QTest::newRow("file still there") << true;
        QTest::newRow("file gone meanwhile") << false;
    }
    void menuActsOnTheFileItOpenedOver() {
        QFETCH(bool, fileStays);
        MakeTree(T(), {"a.pdf", "b.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        f.StaticText1->SetCaption(T("a.pdf"));
        const QPoint at = ItemCentre(f.FileListBox1, "b.pdf");
        fx->answers = {true};
        RightClick(f.FileListBox1->viewport(), at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                f.FileListBox1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.FileListBox1->viewport(), &event);
        QMenu* menu = f.PopupMenu2->Menu();
        QTRY_VERIFY(menu->isVisible());
        if (!fileStays)
            QVERIFY(QFile::remove(T("b.pdf")));
        f.FileListBox1->Update();
        QCOMPARE(f.FileListBox1->ItemIndex(), -1);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(f.N3->Action()).center());
        QTRY_VERIFY(!menu->isVisible());
        if (fileStays) {
            QCOMPARE(fx->questions, QStringList{"aからb" + kChangeSuffix});
            QCOMPARE(f.StaticText1->Caption(), T("b.pdf"));
        } else {
            QVERIFY(fx->questions.isEmpty());
            QCOMPARE(fx->errors.size(), 1);
            QVERIFY(fx->errors[0].contains(T("b.pdf")));
            QCOMPARE(f.StaticText1->Caption(), T("a.pdf"));
        }
    }

    // A right click on the directory list leaves the highlight on the
    // current folder, which is what "デフォルトフォルダーに指定" stores.
    void rightClickKeepsTheCurrentFolderHighlighted() {
        MakeTree(T(), {"A/", "B/"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        const int current = f.DirectoryListBox1->currentRow();
        QCOMPARE(f.DirectoryListBox1->EntryPath(current), T());
        RightClick(f.DirectoryListBox1->viewport(), ItemCentre(f.DirectoryListBox1, "B"));
        QCOMPARE(f.DirectoryListBox1->currentRow(), current);
        QCOMPARE(f.DirectoryListBox1->selectedItems().size(), 1);
        QCOMPARE(f.DirectoryListBox1->selectedItems().first(), f.DirectoryListBox1->item(current));
    }

    // "/x/rock" and "/x/ROCK" are two folders: each becomes the root.
    void rootsDifferingInCaseAreTwoFolders() {
        MakeTree(T(), {"rock/", "ROCK/", "ROCK/loud.pdf"});
        TForm1& f = Start(T("rock"));
        f.DirectoryListBox1->SetDirectory(T("ROCK"));
        fx->answers = {true};
        ChooseFromDirectoryMenu(f);
        QVERIFY(fx->errors.isEmpty());
        QCOMPARE(f.ShellTreeView1->Root(), T("ROCK"));
        QCOMPARE(f.ShellListView1->Folder(), T("ROCK"));
        QCOMPARE(f.StatusBar1->PanelText(2), T("ROCK"));
    }

    // A move of the board shows its folder selected in the shell tree,
    // scrolled into view, however deep it lies under the top of the file
    // system, while the folders above it are still being read in; also when
    // the move comes from the record loaded at start-up, before the window
    // shows and the first activation reads the tree again.
    void boardMoveScrollsTheTreeToTheFolder_data() {
        QTest::addColumn<bool>("atStartUp");
        QTest::newRow("board moved in the window") << false;
        QTest::newRow("record loaded at start-up") << true;
    }
    void boardMoveScrollsTheTreeToTheFolder() {
        QFETCH(bool, atStartUp);
        QStringList entries;
        for (int i = 0; i < 60; ++i)
            entries << QStringLiteral("f%1/").arg(i, 2, 10, QLatin1Char('0'));
        entries << "f59/deep/"
                << "f59/deep/er/"
                << "f59/deep/er/s.pdf";
        MakeTree(T(), entries);
        if (atStartUp)
            fx->WriteRecords({{"0", "er", "s", T("f59/deep/er/s.pdf"), ""}});
        TForm1& f = Start();
        QCOMPARE(f.ShellTreeView1->Root(), TShellTreeView::DesktopRoot);
        if (!atStartUp)
            f.DirectoryListBox1->SetDirectory(T("f59/deep/er"));
        QCOMPARE(f.ShellTreeView1->Path(), T("f59/deep/er"));
        const auto shown = [&f, this] {
            const QModelIndex node = TreeNode(f.ShellTreeView1, T("f59/deep/er"));
            // The node's row is in view and its name starts inside it.
            const QRect rect = f.ShellTreeView1->visualRect(node);
            return node.isValid() && f.ShellTreeView1->viewport()->rect().contains(
                                         QPoint(rect.left() + 2, rect.center().y()));
        };
        QTRY_VERIFY(shown());
        // Still in view once every folder above has been read in.
        const auto folders = [](const QString& path) {
            return QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).size();
        };
        const QAbstractItemModel* tree = f.ShellTreeView1->model();
        QTRY_COMPARE(tree->rowCount(TreeNode(f.ShellTreeView1, T())), folders(T()));
        QTRY_COMPARE(tree->rowCount(TreeNode(f.ShellTreeView1, QDir::tempPath())),
                     folders(QDir::tempPath()));
        QVERIFY(shown());
    }

    // Names on disk that are not UTF-8 (a Latin-1 "café") are never taken,
    // opened or stored as another path.
    void undecodableNamesAreRefused() {
        const QByteArray folder = QFile::encodeName(T());
        {
            // Made through the raw bytes: no QString holds this name.
            const QByteArray path = folder + "/caf\xe9.pdf";
            FILE* file = std::fopen(path.constData(), "w");
            QVERIFY(file);
            std::fclose(file);
        }
        QVERIFY(::mkdir((folder + "/d\xe9").constData(), 0755) == 0);
        // The temporary folder cannot remove names it cannot decode.
        const auto removeNames = qScopeGuard([&folder] {
            ::unlink((folder + "/caf\xe9.pdf").constData());
            ::rmdir((folder + "/d\xe9").constData());
        });
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        QCOMPARE(f.FileListBox1->Count(), 1);
        const QString shown = f.FileListBox1->Items(0);
        const QStringList before = Editor(f);
        DoubleClick(f.FileListBox1->viewport(), ItemCentre(f.FileListBox1, shown));
        QCOMPARE(Editor(f), before);
        ChooseFromFileMenu(f, f.Open1, ItemCentre(f.FileListBox1, shown));
        fx->answers = {true};
        ChooseFromFileMenu(f, f.N3, ItemCentre(f.FileListBox1, shown));
        QCOMPARE(Editor(f), before);
        QVERIFY(fx->opened.isEmpty());
        QVERIFY(fx->questions.isEmpty());
        QCOMPARE(fx->errors.size(), 3);
        for (const QString& e : std::as_const(fx->errors))
            QVERIFY2(e.contains(QStringLiteral("UTF-8")), qPrintable(e));

        // Nor is a folder of such a name entered.
        const QList<QListWidgetItem*> entries =
            f.DirectoryListBox1->findItems(QFile::decodeName("d\xe9"), Qt::MatchExactly);
        QCOMPARE(entries.size(), 1);
        DoubleClick(f.DirectoryListBox1->viewport(),
                    f.DirectoryListBox1->visualItemRect(entries.first()).center());
        QCOMPARE(f.DirectoryListBox1->Directory(), T());
        QCOMPARE(fx->errors.size(), 4);
        QVERIFY2(fx->errors[3].contains(QStringLiteral("UTF-8")), qPrintable(fx->errors[3]));
    }

    // ------------------------------------------------------------ taking a file

    void doubleClickInAddMode_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("two dots") << "Artist"
                                  << "Song.live.pdf"
                                  << "Song.live";
        QTest::newRow("no extension") << "Artist"
                                      << "README"
                                      << "README";
        QTest::newRow("dotted folder") << "The.Band"
                                       << "a.pdf"
                                       << "a";
        QTest::newRow("0x5C second byte") << "表示"
                                          << "ソ.pdf"
                                          << "ソ";
        QTest::newRow("hostile name") << "-x"
                                      << "-x;$(touch y)"
                                      << "-x;$(touch y)";
    }
    void doubleClickInAddMode() {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, title);
        MakeTree(T(), {folder + "/", folder + "/" + file, folder + "/zz.pdf"});
        TForm1& f = Start();
        QVERIFY(f.BitBtn1->isEnabled());
        f.ComboBox1->SetItemIndex(1);
        f.Memo1->SetText(QStringLiteral("memo"));
        f.DirectoryListBox1->SetDirectory(T(folder));
        DoubleClick(f.FileListBox1->viewport(), ItemCentre(f.FileListBox1, file));
        QCOMPARE(f.StaticText1->Caption(), T(folder + "/" + file));
        QCOMPARE(f.LabeledEdit1->Text(), folder);
        QCOMPARE(f.LabeledEdit2->Text(), title);
        QCOMPARE(f.ComboBox1->ItemIndex(), 1);
        QCOMPARE(f.Memo1->Text(), QStringLiteral("memo"));
        QVERIFY(fx->errors.isEmpty());
    }

    // A name starting with "." (".pdf") is hidden and so never listed; its
    // empty title shows where such a name is read, as the old score's name.
    void hiddenFilesAreNotListed() {
        MakeTree(T(), {".pdf", ".hidden/", "shown.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        QCOMPARE(Items(f.FileListBox1), QStringList{"shown.pdf"});
        QCOMPARE(f.DirectoryListBox1->findItems(".hidden", Qt::MatchExactly).size(), 0);
        f.StaticText1->SetCaption(T(".pdf"));
        ChooseFromFileMenu(f, f.N3, ItemCentre(f.FileListBox1, "shown.pdf"));
        QCOMPARE(fx->questions, QStringList{"から"
                                            "shown" +
                                            kChangeSuffix});
    }

    void doubleClickInTheRootFolder() {
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(QStringLiteral("/"));
        QCOMPARE(f.DirectoryListBox1->Directory(), QStringLiteral("/"));
        f.LabeledEdit1->SetText(QStringLiteral("old"));
        // Nothing selected: the path and the title are emptied, the artist is
        // the root's name, which is empty.
        f.FileListBox1->SetItemIndex(-1);
        QTest::mouseDClick(f.FileListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.StaticText1->Caption(), QString());
        QCOMPARE(f.LabeledEdit1->Text(), QString());
        QCOMPARE(f.LabeledEdit2->Text(), QString());
        if (f.FileListBox1->Count() == 0)
            QSKIP("no visible file in / to take");
        const QString name = f.FileListBox1->Items(0);
        DoubleClick(f.FileListBox1->viewport(), ItemCentre(f.FileListBox1, name));
        QCOMPARE(f.StaticText1->Caption(), "/" + name);
        QCOMPARE(f.LabeledEdit1->Text(), QString());
        QCOMPARE(f.LabeledEdit2->Text(),
                 name.left(name.lastIndexOf('.') > 0 ? name.lastIndexOf('.') : name.size()));
    }

    void doubleClickInChangeModeChangesNothing() {
        MakeTree(T(), {"Band/", "Band/one.pdf", "Band/two.pdf"});
        fx->WriteRecords({{"0", "Band", "One", T("Band/one.pdf"), "memo"}});
        TForm1& f = Start();
        QVERIFY(!f.BitBtn1->isEnabled());
        QCOMPARE(f.DirectoryListBox1->Directory(), T("Band"));
        const QStringList before = Editor(f);
        DoubleClick(f.FileListBox1->viewport(), ItemCentre(f.FileListBox1, "two.pdf"));
        QCOMPARE(f.FileListBox1->FileName(), T("Band/two.pdf"));
        QCOMPARE(Editor(f), before);
        QVERIFY(fx->errors.isEmpty());
    }

    // ------------------------------------------------------------ the file list's menu

    void rightClickSelectsTheFileUnderThePointer() {
        MakeTree(T(), {"a.pdf", "b.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        QWidget* viewport = f.FileListBox1->viewport();
        RightClick(viewport, ItemCentre(f.FileListBox1, "b.pdf"));
        QCOMPARE(f.FileListBox1->FileName(), T("b.pdf"));
        // The left button is left to the list itself.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCentre(f.FileListBox1, "a.pdf"));
        QCOMPARE(f.FileListBox1->FileName(), T("a.pdf"));
        ChooseFromFileMenu(f, f.Open1, ItemCentre(f.FileListBox1, "b.pdf"));
        QCOMPARE(fx->opened, QList<QUrl>{QUrl::fromLocalFile(T("b.pdf"))});
    }

    void rightClickBelowTheLastFile() {
        MakeTree(T(), {"a.pdf", "b.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        f.FileListBox1->SetItemIndex(1);
        const QPoint below(10,
                           f.FileListBox1->visualItemRect(f.FileListBox1->item(1)).bottom() + 8);
        RightClick(f.FileListBox1->viewport(), below);
        QCOMPARE(f.FileListBox1->ItemIndex(), -1);
        QCOMPARE(f.FileListBox1->FileName(), QString());

        ChooseFromFileMenu(f, f.Open1, below);
        QCOMPARE(fx->opened, QList<QUrl>{QUrl()});

        // Add mode: the old name is the whole prompt, the new one empty.
        fx->answers = {true};
        ChooseFromFileMenu(f, f.N3, below);
        QCOMPARE(fx->questions, QStringList{kAddPrompt + "から" + kChangeSuffix});
        QCOMPARE(f.StaticText1->Caption(), QString());
    }

    void changeTheScore_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<bool>("yes");
        QTest::newRow("prompt, yes") << kAddPrompt << kAddPrompt << true;
        QTest::newRow("prompt, no") << kAddPrompt << kAddPrompt << false;
        QTest::newRow("path, yes") << "/scores/Old.Song.pdf"
                                   << "Old.Song" << true;
        QTest::newRow("path, no") << "/scores/Old.Song.pdf"
                                  << "Old.Song" << false;
        QTest::newRow("not found") << "ファイルが見つからない"
                                   << "ファイルが見つからない" << true;
    }
    void changeTheScore() {
        QFETCH(QString, shown);
        QFETCH(QString, oldName);
        QFETCH(bool, yes);
        MakeTree(T(), {"a.pdf", "b.pdf"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        f.StaticText1->SetCaption(shown);
        RightClick(f.FileListBox1->viewport(), ItemCentre(f.FileListBox1, "b.pdf"));
        fx->answers = {yes};
        ChooseFromFileMenu(f, f.N3, ItemCentre(f.FileListBox1, "b.pdf"));
        QCOMPARE(fx->questions, QStringList{oldName + "から" + "b" + kChangeSuffix});
        QCOMPARE(f.StaticText1->Caption(), yes ? T("b.pdf") : shown);
        // Nothing is stored until the editor is saved.
        QCOMPARE(fx->ReadCatalogue(), QByteArray());
    }

    // No command line and no shell: each name reaches the desktop as that
    // file's URL, and nothing else runs.
    void hostileNamesOpenAsThemselves_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("option") << "-x";
        QTest::newRow("command substitution") << "$(touch y)";
        QTest::newRow("command separator") << "a;b";
        QTest::newRow("url characters") << "100% #1?.pdf";
    }
    void hostileNamesOpenAsThemselves() {
        QFETCH(QString, name);
        MakeTree(T(), {name});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T());
        const QStringList before = EntryNames(T());
        RightClick(f.FileListBox1->viewport(), ItemCentre(f.FileListBox1, name));
        ChooseFromFileMenu(f, f.Open1, ItemCentre(f.FileListBox1, name));
        QCOMPARE(fx->opened.size(), 1);
        const QUrl url = fx->opened[0];
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QVERIFY(url.query().isEmpty());
        QVERIFY(url.fragment().isEmpty());
        QCOMPARE(url.toLocalFile(), T(name));
        QCOMPARE(EntryNames(T()), before);
        QVERIFY(!QFile::exists(QDir::current().filePath("y")));
    }

    // ------------------------------------------------------------ names the files cannot hold

    void unstorableNamesNeverReachTheEditor_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("emoji file") << "Band"
                                    << "😀.pdf"
                                    << "Shift-JIS";
        QTest::newRow("hangul folder") << "한국"
                                       << "a.pdf"
                                       << "Shift-JIS";
        QTest::newRow("line break in file") << "Band"
                                            << "a\nb.pdf"
                                            << "改行";
        QTest::newRow("line break in folder") << "x\ry"
                                              << "a.pdf"
                                              << "改行";
    }
    void unstorableNamesNeverReachTheEditor() {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // A name Shift-JIS cannot hold is refused with the offer of UTF-8,
        // answered "No" here; any other is refused outright.
        const bool offered = message == QStringLiteral("Shift-JIS");
        const QStringList& told = offered ? fx->questions : fx->errors;
        MakeTree(T(), {folder + "/", folder + "/" + file});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T(folder));
        QCOMPARE(Items(f.FileListBox1), QStringList{file});
        const QStringList before = Editor(f);
        fx->answers = {false};
        DoubleClick(f.FileListBox1->viewport(), ItemCentre(f.FileListBox1, file));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(message), qPrintable(told[0]));
        QCOMPARE(Editor(f), before);

        // Nor through "この楽譜に変更".
        fx->answers = {offered ? false : true};
        ChooseFromFileMenu(f, f.N3, ItemCentre(f.FileListBox1, file));
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[1].contains(message), qPrintable(told[1]));
        QCOMPARE(Editor(f), before);
        QCOMPARE(fx->errors.size(), offered ? 0 : 2);
        QCOMPARE(f.ScoreList->Encoding(), TextEncoding::ShiftJis);
    }

    void unstorableFolderIsNotMadeTheDefault_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("hangul") << "한국"
                                << "Shift-JIS";
        QTest::newRow("emoji") << "😀"
                               << "Shift-JIS";
        QTest::newRow("line break") << "x\ny"
                                    << "改行";
    }
    void unstorableFolderIsNotMadeTheDefault() {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const bool offered = message == QStringLiteral("Shift-JIS");
        MakeTree(T(), {folder + "/"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T(folder));
        // "No" to the offer of UTF-8; a folder refused outright is refused
        // before the question is asked.
        fx->answers = {false, true};
        ChooseFromDirectoryMenu(f);
        if (offered) {
            QVERIFY(fx->errors.isEmpty());
            QCOMPARE(fx->questions.size(), 1);
            QVERIFY2(fx->questions[0].contains(message), qPrintable(fx->questions[0]));
        } else {
            QCOMPARE(fx->errors.size(), 1);
            QVERIFY2(fx->errors[0].contains(message), qPrintable(fx->errors[0]));
            QVERIFY(fx->questions.isEmpty());
        }
        QVERIFY(!QFile::exists(fx->SettingsFilePath()));
        QCOMPARE(f.Label3->Caption(), kFolderPrompt);
        QCOMPARE(f.StatusBar1->PanelText(2), kStatusPrompt);
        QCOMPARE(f.ShellTreeView1->Root(), TShellTreeView::DesktopRoot);
        QCOMPARE(f.ScoreList->Encoding(), TextEncoding::ShiftJis);
    }

    // ------------------------------------------------------------ the default folder

    void setDefaultFolderYes() {
        MakeTree(T(), {"楽譜/", "楽譜/a.pdf", "楽譜/Sub/"});
        const QString folder = T("楽譜");
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(folder);
        boardChanges = 0;
        fx->answers = {true};
        ChooseFromDirectoryMenu(f);
        QCOMPARE(fx->questions, QStringList{"デフォルトフォルダーに指定:" + folder});
        QVERIFY(fx->errors.isEmpty());
        QCOMPARE(ReadBytes(fx->SettingsFilePath()),
                 "[folder]\r\ndefault=" + ShiftJisCodec::Encode(folder) + "\r\n");
        QCOMPARE(f.Label3->Caption(), folder);
        QCOMPARE(f.ShellTreeView1->Root(), folder);
        QCOMPARE(f.ShellListView1->Root(), folder);
        QCOMPARE(f.ShellListView1->Folder(), folder);
        QCOMPARE(f.StatusBar1->PanelText(2), folder);
        QCOMPARE(f.DirectoryListBox1->Directory(), folder);
        QCOMPARE(boardChanges, 0);

        // The next start comes up in that folder.
        fx->Destroy();
        TForm1& next = Start();
        QCOMPARE(next.DirectoryListBox1->Directory(), folder);
        QCOMPARE(Items(next.FileListBox1), QStringList{"a.pdf"});
        QCOMPARE(next.ShellTreeView1->Root(), folder);
        QCOMPARE(next.ShellTreeView1->Path(), folder);
        QCOMPARE(next.StatusBar1->PanelText(2), folder);
        QCOMPARE(next.Label3->Caption(), folder);
        QVERIFY(fx->errors.isEmpty());
    }

    void setDefaultFolderNo() {
        MakeTree(T(), {"A/"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T("A"));
        fx->answers = {false};
        ChooseFromDirectoryMenu(f);
        QCOMPARE(fx->questions, QStringList{"デフォルトフォルダーに指定:" + T("A")});
        QVERIFY(!QFile::exists(fx->SettingsFilePath()));
        QCOMPARE(f.Label3->Caption(), kFolderPrompt);
        QCOMPARE(f.StatusBar1->PanelText(2), kStatusPrompt);
        QCOMPARE(f.ShellTreeView1->Root(), TShellTreeView::DesktopRoot);
        QVERIFY(fx->errors.isEmpty());
    }

    void setDefaultFolderOnAWriteProtectedFile() {
        MakeTree(T(), {"A/", "B/"});
        fx->WriteDefaultFolder(T("A"));
        const QByteArray stored = ReadBytes(fx->SettingsFilePath());
        QVERIFY(QFile::setPermissions(fx->SettingsFilePath(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T("B"));
        fx->answers = {true};
        ChooseFromDirectoryMenu(f);
        QCOMPARE(fx->errors, QStringList{fx->SettingsFilePath() + " に書き込めません."});
        QCOMPARE(ReadBytes(fx->SettingsFilePath()), stored);
        QCOMPARE(f.Label3->Caption(), T("B"));
        QCOMPARE(f.StatusBar1->PanelText(2), T("A"));
        QCOMPARE(f.ShellTreeView1->Root(), T("A"));
    }

    // The folder is gone by the time the shell tree takes it as its root: it
    // is stored, the path error is shown and the status bar keeps its text.
    void setDefaultFolderThatVanished() {
        MakeTree(T(), {"A/"});
        TForm1& f = Start();
        f.DirectoryListBox1->SetDirectory(T("A"));
        QVERIFY(QDir(T("A")).removeRecursively());
        fx->answers = {true};
        f.N2->Click();
        QCOMPARE(fx->errors, QStringList{"パス設定エラー : \"" + T("A") + "\""});
        QCOMPARE(ReadBytes(fx->SettingsFilePath()),
                 "[folder]\r\ndefault=" + ShiftJisCodec::Encode(T("A")) + "\r\n");
        QCOMPARE(f.StatusBar1->PanelText(2), kStatusPrompt);
        QCOMPARE(f.ShellTreeView1->Root(), TShellTreeView::DesktopRoot);
    }

    // ------------------------------------------------------------ main menu

    void helpOpensTheGuideBesideTheProgram() {
        TForm1& f = Start();
        QCOMPARE(f.N8->Caption(), QStringLiteral("使用方法"));
        f.N8->Action()->trigger();
        QCOMPARE(fx->opened, QList<QUrl>{QUrl::fromLocalFile(
                                 QDir(fx->Folder()).filePath("Fretmara使用方法.pdf"))});
        // A missing guide is the desktop's to report, not the program's.
        QVERIFY(fx->errors.isEmpty());
    }

    void tabSiteOpensItsWebAddress() {
        TForm1& f = Start();
        QCOMPARE(f.N6->Caption(), TabSite::Caption);
        f.N6->Action()->trigger();
        QCOMPARE(fx->opened.size(), 1);
        QCOMPARE(fx->opened[0].scheme(), QStringLiteral("https"));
        QCOMPARE(fx->opened[0], QUrl(TabSite::Address));
        QVERIFY(fx->opened[0].isValid());
        QVERIFY(!fx->opened[0].host().isEmpty());
    }

    void exitClosesTheWindow() {
        MakeTree(T(), {"A/"});
        fx->WriteRecords({{"0", "A", "B", "", ""}});
        fx->WriteDefaultFolder(T("A"));
        const QByteArray catalogue = fx->ReadCatalogue();
        const QByteArray settings = ReadBytes(fx->SettingsFilePath());
        TForm1& f = Start();
        QVERIFY(f.isVisible());
        f.N1->Action()->trigger();
        QVERIFY(!f.isVisible());
        QVERIFY(!f.ScoreList); // FormClose ran
        QVERIFY(fx->questions.isEmpty());
        QCOMPARE(fx->ReadCatalogue(), catalogue);
        QCOMPARE(ReadBytes(fx->SettingsFilePath()), settings);
    }

private:
    QString T(const QString& relative = {}) const {
        return relative.isEmpty() ? tree->path() : QDir(tree->path()).filePath(relative);
    }

    // Creates and shows the window (with a stored default folder when given)
    // and counts the board's change events from then on.
    TForm1& Start(const QString& defaultFolder = {}) {
        if (!defaultFolder.isEmpty())
            fx->WriteDefaultFolder(defaultFolder);
        TForm1& f = fx->CreateShown();
        const TNotifyEvent handler = f.DirectoryListBox1->OnChange;
        f.DirectoryListBox1->OnChange = [this, handler] {
            ++boardChanges;
            handler();
        };
        return f;
    }

    // Whether a control's folder watch waits for notices to settle.
    static bool Watching(QObject* control) {
        const FolderWatch* watch = control->findChild<FolderWatch*>();
        return watch && watch->Settling();
    }

    void ClickTreeNode(TForm1& f, const QString& folder) {
        const QModelIndex node = TreeNode(f.ShellTreeView1, folder);
        QVERIFY(node.isValid());
        f.ShellTreeView1->scrollTo(node);
        QTest::mouseClick(f.ShellTreeView1->viewport(), Qt::LeftButton, {},
                          f.ShellTreeView1->visualRect(node).center());
    }

    // A right click at a point opens the control's context menu there; an
    // entry is then picked with the mouse.
    void ChooseFromFileMenu(TForm1& f, TMenuItem* item, QPoint at) {
        ChooseFromPopup(f.FileListBox1->viewport(), f.PopupMenu2, item, at);
    }
    void ChooseFromDirectoryMenu(TForm1& f) {
        const QPoint at =
            f.DirectoryListBox1->visualItemRect(f.DirectoryListBox1->currentItem()).center();
        ChooseFromPopup(f.DirectoryListBox1->viewport(), f.PopupMenu1, f.N2, at);
    }
    void ChooseFromPopup(QWidget* viewport, TPopupMenu* popup, TMenuItem* item, QPoint at) {
        RightClick(viewport, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QMenu* menu = popup->Menu();
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->Action()).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    static QStringList Editor(const TForm1& f) {
        return {f.StaticText1->Caption(), f.LabeledEdit1->Text(), f.LabeledEdit2->Text(),
                f.Memo1->Text(), QString::number(f.ComboBox1->ItemIndex())};
    }

    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<QTemporaryDir> tree;
    int boardChanges = 0;
};

QTEST_MAIN(tst_Form1Browser)
#include "tst_Form1Browser.moc"
