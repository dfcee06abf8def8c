// The shell pane's two views on real temporary folder trees: the tree's root
// and path, the list following the tree, and the list's double-click.
#include "RecordingEnvironment.h"
#include "TestFiles.h"
#include <core/EInvalidPath.h>
#include <forms/TApplication.h>
#include <forms/TFileListBox.h>
#include <forms/TShellListView.h>
#include <forms/TShellTreeView.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {
// By default QVERIFY only returns from the function it stands in, so a failure is recorded here
// while the calling test runs on.
void MakeFile(const QString& path) {
    QVERIFY(TestFiles::MakeFile(path));
}

// The pane as the window builds it, shown so the mouse can reach it.
struct Pane {
    // The host comes first because members are built in order and both views take it as their
    // parent. As their parent it also deletes them, so Pane needs no destructor.
    QWidget host;
    TShellListView* list = new TShellListView(&host);
    TShellTreeView* tree = new TShellTreeView(&host);
    Pane() {
        tree->SetListView(list);
        host.resize(400, 600);
        // The tree fills the upper 300 pixels and the list the lower 300. Mouse tests depend on
        // this: the click at (200, 290) must land below the few rows of the tree.
        tree->setGeometry(0, 0, 400, 300);
        list->setGeometry(0, 300, 400, 300);
    }
    bool Show() {
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }
    // The list's row for a name, once the watcher's reader has delivered it.
    QModelIndex ListRow(const QString& name) const {
        // The search starts at the folder the list shows now, so the same name can give another
        // row, or none, after the list has moved. An invalid result is normal while reading is
        // under way, which is why callers poll with QTRY_VERIFY.
        const QModelIndex parent = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(parent); ++row) {
            const QModelIndex index = list->model()->index(row, 0, parent);
            if (index.data().toString() == name)
                return index;
        }
        return {};
    }
    QModelIndex TreeChild(const QModelIndex& parent, const QString& name) const {
        for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
            const QModelIndex index = tree->model()->index(row, 0, parent);
            if (index.data().toString() == name)
                return index;
        }
        return {};
    }
    QModelIndex TreeTop() const { return tree->model()->index(0, 0, tree->rootIndex()); }
};

// Records every shell open instead of launching anything.
struct OpenRecorder : RecordingEnvironment {
    OpenRecorder() { Install(); }
};
} // namespace

// Qt Test runs the private slots in this order, with init before each test and before each row of
// a _data table. Each test builds its own Pane; only the folders on disk are shared.
class tst_ShellViews : public QObject {
    Q_OBJECT
private slots:
    void init();

    void startsOnDesktop();
    void rootBecomesOnlyTopNodeExpandedAndSelected();
    void sameRootTextChangesNothing_data();
    void sameRootTextChangesNothing();
    void invalidRootKeepsOldRoot_data();
    void invalidRootKeepsOldRoot();
    void setPathUnderRootExpandsAndSelects();
    void setPathOutsideRootLeavesNothingSelected();
    void setPathAlreadySelectedChangesNothing();
    void setPathInvalidThrows();
    void keyboardSelectionMovesListWithoutClick();
    void mouseClickRaisesClick();
    void doubleClickOnFolderNavigatesAndTreeFollows();
    void doubleClickOnFileOpensItAsUrlOnly_data();
    void doubleClickOnFileOpensItAsUrlOnly();
    void changeOfShownFolderRaisesChange();
    void refreshTopKeepsExpansionAndSelection();
    void refreshTopKeepsFolderAtTop();
    void hiddenFolderCanBeRoot();
    void detailsInJapanese();

private:
    // One directory serves the whole run. init rebuilds only top inside it, so outside, top2 and
    // .scores stay once made; top2 is made with mkdir, which fails on an existing folder.
    QTemporaryDir tmp_;
    QString top_;
};

void tst_ShellViews::init() {
    QVERIFY(tmp_.isValid());
    top_ = tmp_.path() + QStringLiteral("/top");
    // Clears what the previous test added, such as the 60 folders of the scrolling test. Exact
    // counts depend on it: two folders under top in the keyboard test, three files in the change
    // test.
    QDir(top_).removeRecursively();
    QDir root(tmp_.path());
    QVERIFY(root.mkpath(QStringLiteral("top/a/b/c")));
    QVERIFY(root.mkpath(QStringLiteral("top/sub")));
    QVERIFY(root.mkpath(QStringLiteral("outside")));
    MakeFile(top_ + QStringLiteral("/score.pdf"));
}

void tst_ShellViews::startsOnDesktop() {
    Pane pane;
    QCOMPARE(pane.tree->Root(), QStringLiteral("rfDesktop"));
    QCOMPARE(pane.tree->Path(), QStringLiteral("/"));
    QCOMPARE(pane.list->Folder(), QStringLiteral("/"));
    QCOMPARE(pane.tree->indentation(), 19);
}

void tst_ShellViews::rootBecomesOnlyTopNodeExpandedAndSelected() {
    Pane pane;
    pane.tree->SetRoot(top_);
    QCOMPARE(pane.tree->Root(), top_);
    // On disk top has a sibling, outside, so a single row proves that the tree leaves out
    // everything beside the chosen folder.
    QCOMPARE(pane.tree->model()->rowCount(pane.tree->rootIndex()), 1);
    const QModelIndex top = pane.TreeTop();
    QCOMPARE(top.data(QFileSystemModel::FilePathRole).toString(), top_);
    // Expansion, path and list are checked before any wait: SetRoot settles them before it
    // returns, and only the folder's contents arrive later through the event loop.
    QVERIFY(pane.tree->isExpanded(top));
    QCOMPARE(pane.tree->Path(), top_);
    QCOMPARE(pane.list->Root(), top_);
    QCOMPARE(pane.list->Folder(), top_);
    // The watcher's reader fills both views with the folder's contents.
    // (The top index is fetched anew after each wait: the proxy may re-sort meanwhile.)
    QTRY_VERIFY(pane.TreeChild(pane.TreeTop(), QStringLiteral("sub")).isValid());
    QTRY_VERIFY(pane.ListRow(QStringLiteral("score.pdf")).isValid());
    QVERIFY(pane.ListRow(QStringLiteral("a")).isValid());
    // Folders only in the tree.
    QVERIFY(!pane.TreeChild(pane.TreeTop(), QStringLiteral("score.pdf")).isValid());
}

void tst_ShellViews::sameRootTextChangesNothing_data() {
    QTest::addColumn<bool>("desktop");
    QTest::newRow("desktop, other case") << true;
    QTest::newRow("same folder") << false;
}

void tst_ShellViews::sameRootTextChangesNothing() {
    QFETCH(bool, desktop);
    Pane pane;
    if (!desktop)
        pane.tree->SetRoot(top_);
    const QString sub = top_ + QStringLiteral("/sub");
    // Moves the selection off the root first. Taking up a root selects its top node, so a SetRoot
    // that did its work again would lose this selection and fail the checks below.
    pane.tree->SetPath(desktop ? tmp_.path() : sub);
    const QString selected = pane.tree->Path();
    QVERIFY(!selected.isEmpty());
    pane.tree->SetRoot(desktop ? QStringLiteral("RFDESKTOP") : top_);
    QCOMPARE(pane.tree->Path(), selected);
    QCOMPARE(pane.list->Folder(), selected);
}

void tst_ShellViews::invalidRootKeepsOldRoot_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << QStringLiteral("/no/such/folder");
    // A marker, not a path: data functions run before init, so top_ may still be empty when the
    // table is built. The test puts the real file path in its place.
    QTest::newRow("a file") << QStringLiteral("FILE");
    QTest::newRow("relative") << QStringLiteral("top");
}

void tst_ShellViews::invalidRootKeepsOldRoot() {
    QFETCH(QString, text);
    if (text == QLatin1String("FILE"))
        text = top_ + QStringLiteral("/score.pdf");
    Pane pane;
    pane.tree->SetRoot(top_);
    try {
        pane.tree->SetRoot(text);
        QFAIL("expected EInvalidPath");
    } catch (const EInvalidPath& e) {
        // The refused text appears unchanged between the quotes; for the empty row the message
        // simply ends with two quotes in a row.
        QCOMPARE(e.Message(), QStringLiteral("パス設定エラー : \"") + text + QLatin1Char('"'));
    }
    // A refused root leaves root, selection and list as they were, so the text has to be checked
    // before any state changes.
    QCOMPARE(pane.tree->Root(), top_);
    QCOMPARE(pane.tree->Path(), top_);
    QCOMPARE(pane.list->Folder(), top_);
}

void tst_ShellViews::setPathUnderRootExpandsAndSelects() {
    Pane pane;
    pane.tree->SetRoot(top_);
    int clicks = 0;
    pane.tree->OnClick = [&clicks] { ++clicks; };
    const QString c = top_ + QStringLiteral("/a/b/c");
    // The folder lies three levels below the root and nothing waits for the reader, so SetPath
    // itself must bring in a and b on the way down.
    pane.tree->SetPath(c);
    QCOMPARE(pane.tree->Path(), c);
    QCOMPARE(pane.list->Folder(), c);
    const QModelIndex a = pane.TreeChild(pane.TreeTop(), QStringLiteral("a"));
    QVERIFY(a.isValid());
    QVERIFY(pane.tree->isExpanded(a));
    QVERIFY(pane.tree->isExpanded(pane.TreeChild(a, QStringLiteral("b"))));
    QCOMPARE(clicks, 0);
}

void tst_ShellViews::setPathOutsideRootLeavesNothingSelected() {
    Pane pane;
    pane.tree->SetRoot(top_);
    pane.tree->SetPath(top_ + QStringLiteral("/sub"));
    // The folder outside exists, so this is no invalid path and nothing is thrown. The tree has no
    // node for it, so the selection is dropped and Path becomes empty, while the list keeps its
    // last folder.
    pane.tree->SetPath(tmp_.path() + QStringLiteral("/outside"));
    QCOMPARE(pane.tree->Path(), QString());
    QCOMPARE(pane.list->Folder(), top_ + QStringLiteral("/sub"));
    // A folder whose name merely starts like the root is outside it too.
    QVERIFY(QDir(tmp_.path()).mkdir(QStringLiteral("top2")));
    // Selecting sub again first makes the empty Path below a result of the top2 call and not a
    // leftover. A bare prefix comparison would take top2 for a folder under top; the separator has
    // to count.
    pane.tree->SetPath(top_ + QStringLiteral("/sub"));
    pane.tree->SetPath(tmp_.path() + QStringLiteral("/top2"));
    QCOMPARE(pane.tree->Path(), QString());
}

void tst_ShellViews::setPathAlreadySelectedChangesNothing() {
    Pane pane;
    pane.tree->SetRoot(top_);
    const QString sub = top_ + QStringLiteral("/sub");
    pane.tree->SetPath(sub);
    // The list wandered on by itself; setting the selected folder again does not move it back.
    pane.list->SetFolder(top_ + QStringLiteral("/a"));
    // The trailing slash names the same folder, and Path still gives it without the slash. Only a
    // real change of selection moves the list.
    pane.tree->SetPath(sub + QLatin1Char('/'));
    QCOMPARE(pane.tree->Path(), sub);
    QCOMPARE(pane.list->Folder(), top_ + QStringLiteral("/a"));
}

void tst_ShellViews::setPathInvalidThrows() {
    Pane pane;
    pane.tree->SetRoot(top_);
    const QString missing = top_ + QStringLiteral("/gone");
    try {
        pane.tree->SetPath(missing);
        QFAIL("expected EInvalidPath");
    } catch (const EInvalidPath& e) {
        QCOMPARE(e.Message(), QStringLiteral("パス設定エラー : \"%1\"").arg(missing));
    }
    QCOMPARE(pane.tree->Path(), top_);
}

void tst_ShellViews::keyboardSelectionMovesListWithoutClick() {
    Pane pane;
    QVERIFY(pane.Show());
    pane.tree->SetRoot(top_);
    int clicks = 0;
    pane.tree->OnClick = [&clicks] { ++clicks; };
    QTRY_VERIFY(pane.TreeChild(pane.TreeTop(), QStringLiteral("sub")).isValid());
    // Folders are sorted by name.
    QTRY_COMPARE(pane.tree->model()->rowCount(pane.TreeTop()), 2);
    // Waiting for the count is not enough: rows can arrive before they are sorted, and the key
    // press below counts on a being first.
    QTRY_COMPARE(pane.tree->model()->index(0, 0, pane.TreeTop()).data().toString(),
                 QStringLiteral("a"));
    pane.tree->setFocus();
    // SetRoot left the expanded top node selected, so one Down goes to its first child, a.
    QTest::keyClick(pane.tree, Qt::Key_Down);
    QCOMPARE(pane.tree->Path(), top_ + QStringLiteral("/a"));
    QCOMPARE(pane.list->Folder(), top_ + QStringLiteral("/a"));
    QCOMPARE(clicks, 0);
}

void tst_ShellViews::mouseClickRaisesClick() {
    Pane pane;
    QVERIFY(pane.Show());
    pane.tree->SetRoot(top_);
    QTRY_VERIFY(pane.TreeChild(pane.TreeTop(), QStringLiteral("sub")).isValid());
    QStringList seen;
    // Storing Path at the moment of the call shows that the selection has already moved when
    // OnClick runs.
    pane.tree->OnClick = [&] { seen << pane.tree->Path(); };
    const QModelIndex sub = pane.TreeChild(pane.TreeTop(), QStringLiteral("sub"));
    QTest::mouseClick(pane.tree->viewport(), Qt::LeftButton, {},
                      pane.tree->visualRect(sub).center());
    QCOMPARE(seen, QStringList{top_ + QStringLiteral("/sub")});
    QCOMPARE(pane.list->Folder(), top_ + QStringLiteral("/sub"));
    // A click on empty space is a click as well.
    QTest::mouseClick(pane.tree->viewport(), Qt::LeftButton, {}, QPoint(200, 290));
    QCOMPARE(seen.size(), 2);
    // A right click selects the node under the pointer but is no click.
    const QModelIndex a = pane.TreeChild(pane.TreeTop(), QStringLiteral("a"));
    QTest::mouseClick(pane.tree->viewport(), Qt::RightButton, {},
                      pane.tree->visualRect(a).center());
    QCOMPARE(pane.tree->Path(), top_ + QStringLiteral("/a"));
    QCOMPARE(seen.size(), 2);
}

void tst_ShellViews::doubleClickOnFolderNavigatesAndTreeFollows() {
    OpenRecorder shell;
    Pane pane;
    QVERIFY(pane.Show());
    pane.tree->SetRoot(top_);
    QTRY_VERIFY(pane.ListRow(QStringLiteral("sub")).isValid());
    QStringList seen;
    pane.list->OnDblClick = [&] { seen << pane.list->Folder() << pane.tree->Path(); };
    const QModelIndex sub = pane.ListRow(QStringLiteral("sub"));
    QTest::mouseDClick(pane.list->viewport(), Qt::LeftButton, {},
                       pane.list->visualRect(sub).center());
    const QString subPath = top_ + QStringLiteral("/sub");
    // Exactly one pair means one call, made after both views had moved. The extra parentheses keep
    // the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(seen, (QStringList{subPath, subPath}));
    QCOMPARE(pane.tree->Path(), subPath);
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(shell.errors.isEmpty());
}

void tst_ShellViews::doubleClickOnFileOpensItAsUrlOnly_data() {
    QTest::addColumn<QString>("name");
    // Run as a command, this name would create a file y, which the test looks for at the end.
    QTest::newRow("command substitution") << QStringLiteral("$(touch y)");
    QTest::newRow("option-like") << QStringLiteral("-x");
    QTest::newRow("command separator") << QStringLiteral("a;b");
    QTest::newRow("spaces and quotes") << QStringLiteral("it's \"a\" score.pdf");
}

void tst_ShellViews::doubleClickOnFileOpensItAsUrlOnly() {
    QFETCH(QString, name);
    OpenRecorder shell;
    const QString path = top_ + QLatin1Char('/') + name;
    MakeFile(path);
    Pane pane;
    QVERIFY(pane.Show());
    pane.tree->SetRoot(top_);
    QTRY_VERIFY(pane.ListRow(name).isValid());
    // The -1 tells a handler that never ran from one that ran before the file was opened, which
    // would store 0.
    int openedBeforeDblClick = -1;
    pane.list->OnDblClick = [&] { openedBeforeDblClick = shell.opened.size(); };
    QTest::mouseDClick(pane.list->viewport(), Qt::LeftButton, {},
                       pane.list->visualRect(pane.ListRow(name)).center());
    QCOMPARE(shell.opened.size(), 1);
    QVERIFY(shell.opened.first().isLocalFile());
    // Converting back to a local path undoes the URL's escapes, so equality shows that spaces,
    // quotes and signs such as $ and ; came through unchanged.
    QCOMPARE(shell.opened.first().toLocalFile(), path);
    // The file opens in its own folder, not in the program's.
    QCOMPARE(shell.openedIn, QStringList{top_});
    QCOMPARE(openedBeforeDblClick, 1);
    QCOMPARE(pane.list->Folder(), top_);
    QVERIFY(!QFile::exists(top_ + QStringLiteral("/y")));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("y"))));
}

// Each change the shell list reports is answered, as the window does, by
// reading the board's folder again. A change made elsewhere, or the re-read
// itself, reports nothing: every change after a quiet point comes from a
// marker file made in the shown folder, so every re-read lists the marker.
void tst_ShellViews::changeOfShownFolderRaisesChange() {
    OpenRecorder shell;
    Pane pane;
    TFileListBox files(nullptr);
    files.SetDirectory(top_);
    QList<QStringList> reread;
    // Each report adds one list of names, taken after the re-read, so reread shows both how often
    // a change came and what the folder held then.
    pane.list->OnChange = [&] {
        files.Update();
        QStringList names;
        for (int i = 0; i < files.Count(); ++i)
            names << files.Items(i);
        reread << names;
    };
    pane.tree->SetRoot(top_);
    QTRY_VERIFY(pane.ListRow(QStringLiteral("score.pdf")).isValid());

    // A new file in the shown folder is a change.
    reread.clear();
    MakeFile(top_ + QStringLiteral("/new.pdf"));
    QTRY_VERIFY(pane.ListRow(QStringLiteral("new.pdf")).isValid());
    QTRY_VERIFY(!reread.isEmpty() && reread.last().contains(QStringLiteral("new.pdf")));

    // A change elsewhere, then a marker in the shown folder: the notices
    // come in order, so a change for the first would be a re-read without
    // the marker.
    reread.clear();
    MakeFile(tmp_.path() + QStringLiteral("/outside/other.pdf"));
    MakeFile(top_ + QStringLiteral("/marker.pdf"));
    QTRY_VERIFY(pane.ListRow(QStringLiteral("marker.pdf")).isValid());
    QTRY_VERIFY(!reread.isEmpty());
    for (const QStringList& names : std::as_const(reread))
        QVERIFY2(names.contains(QStringLiteral("marker.pdf")), qPrintable(names.join(',')));
    // These are score.pdf, new.pdf and marker.pdf; other.pdf lies in outside.
    QCOMPARE(files.Count(), 3);
    QVERIFY(shell.errors.isEmpty());
}

void tst_ShellViews::refreshTopKeepsExpansionAndSelection() {
    Pane pane;
    QVERIFY(pane.Show());
    pane.tree->SetRoot(top_);
    const QString b = top_ + QStringLiteral("/a/b");
    pane.tree->SetPath(b);
    QVERIFY(QDir(top_).mkdir(QStringLiteral("added")));
    pane.tree->RefreshTop();
    QCOMPARE(pane.tree->Path(), b);
    QCOMPARE(pane.list->Folder(), b);
    const QModelIndex a = pane.TreeChild(pane.TreeTop(), QStringLiteral("a"));
    QVERIFY(pane.tree->isExpanded(pane.TreeTop()));
    QVERIFY(pane.tree->isExpanded(a));
    QTRY_VERIFY(pane.TreeChild(pane.TreeTop(), QStringLiteral("added")).isValid());
}

void tst_ShellViews::refreshTopKeepsFolderAtTop() {
    // Two-digit numbers, such as f07, make name order equal number order, and 60 rows are far more
    // than the 300-pixel tree can show, so there is something to scroll.
    for (int i = 0; i < 60; ++i)
        QVERIFY(QDir(top_).mkdir(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'))));
    Pane pane;
    QVERIFY(pane.Show());
    pane.tree->SetRoot(top_);
    QTRY_VERIFY(pane.TreeChild(pane.TreeTop(), QStringLiteral("f59")).isValid());
    const QString f30 = top_ + QStringLiteral("/f30");
    pane.tree->SetPath(f30);
    // The user scrolls f30 to the top.
    pane.tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // scrollTo alone only sets the bar's value. The single step above goes through triggerAction,
    // which emits actionTriggered as a user's scrolling does.
    pane.tree->scrollTo(pane.TreeChild(pane.TreeTop(), QStringLiteral("f30")),
                        QAbstractItemView::PositionAtTop);
    // The point (1, 1) lies in the first visible row, so its path names the folder at the top.
    auto pathAtTop = [&pane] {
        return pane.tree->indexAt(QPoint(1, 1)).data(QFileSystemModel::FilePathRole).toString();
    };
    QCOMPARE(pathAtTop(), f30);
    pane.tree->RefreshTop();
    QTRY_VERIFY(pane.TreeChild(pane.TreeTop(), QStringLiteral("f59")).isValid());
    QTRY_COMPARE(pathAtTop(), f30);
    QCOMPARE(pane.tree->Path(), f30);
}

void tst_ShellViews::hiddenFolderCanBeRoot() {
    const QString hidden = tmp_.path() + QStringLiteral("/.scores");
    QVERIFY(QDir().mkpath(hidden + QStringLiteral("/inner")));
    Pane pane;
    pane.tree->SetRoot(hidden);
    QCOMPARE(pane.TreeTop().data(QFileSystemModel::FilePathRole).toString(), hidden);
    QCOMPARE(pane.tree->Path(), hidden);
    pane.tree->SetPath(hidden + QStringLiteral("/inner"));
    QCOMPARE(pane.tree->Path(), hidden + QStringLiteral("/inner"));
}

// Sizes, dates and a folder's type read the Japanese way whatever the system
// language; the list never needs to scroll sideways to show them.
void tst_ShellViews::detailsInJapanese() {
    const QString file = top_ + QStringLiteral("/big.pdf");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 2500 / 1024 is about 2.44, shown with one decimal as 2.4 KB.
        out.write(QByteArray(2500, 'x'));
        // The data must reach the file before its time is set; a later write from the buffer would
        // replace that time with the current one.
        QVERIFY(out.flush());
        QVERIFY(out.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(3, 15)),
                                QFileDevice::FileModificationTime));
    }
    Pane pane;
    QVERIFY(pane.Show());
    pane.tree->SetRoot(top_);
    QTRY_VERIFY(pane.ListRow(QStringLiteral("big.pdf")).isValid());
    const QAbstractItemModel* model = pane.list->model();
    const QModelIndex row = pane.ListRow(QStringLiteral("big.pdf"));
    // Columns 1, 2 and 3 hold size, type and date. A row can appear by name before its details, so
    // the first detail is polled.
    QTRY_COMPARE(model->index(row.row(), 1, row.parent()).data().toString(),
                 QStringLiteral("2.4 KB"));
    QCOMPARE(model->index(row.row(), 3, row.parent()).data().toString(),
             QStringLiteral("2026/12/16 3:15"));
    const QModelIndex folder = pane.ListRow(QStringLiteral("sub"));
    QVERIFY(folder.isValid());
    QCOMPARE(model->index(folder.row(), 1, folder.parent()).data().toString(), QString());
    QCOMPARE(model->index(folder.row(), 2, folder.parent()).data().toString(),
             QStringLiteral("ファイル フォルダー"));
}

QTEST_MAIN(tst_ShellViews)
#include "tst_ShellViews.moc"
