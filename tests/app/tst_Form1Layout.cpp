// The window as the user first sees it: places, sizes, colours, menus, and
// how extra width and height are shared out.
#include "FormFixture.h"

#include <catalogue/ShiftJisCodec.h>

#include <forms/TBitBtn.h>
#include <forms/TCheckBox.h>
#include <forms/TComboBox.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TDriveComboBox.h>
#include <forms/TFileListBox.h>
#include <forms/TLabel.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMainMenu.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TPanel.h>
#include <forms/TPopupMenu.h>
#include <forms/TShellListView.h>
#include <forms/TShellTreeView.h>
#include <forms/TSpeedButton.h>
#include <forms/TSplitter.h>
#include <forms/TStaticText.h>
#include <forms/TStatusBar.h>
#include <forms/TStringGrid.h>
#include <forms/TTreeView.h>

#include <forms/MessageDialogs.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {
// A control of the window by its name, as a newcomer finds it.
QWidget* ByName(TForm1& f, const QString& name) {
    // findChild searches the whole tree of children by objectName, so a control is found however
    // deep its panel lies. It gives null when no widget has the name. places checks for that; the
    // two resize tests dereference the result at once, so a misspelt name there crashes instead of
    // failing.
    return f.findChild<QWidget*>(name);
}
} // namespace

// Each test starts from a window that nothing has touched, since init builds one and cleanup
// destroys it. Tests may therefore resize, drag and refill controls without putting anything back,
// and can run in any order.
class tst_Form1Layout : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and before every data row, so each row of
    // places measures a window of its own. The window must be shown here: isVisible is false for
    // any child of a hidden window, and the label checks would then mean nothing.
    void init() {
        fixture = std::make_unique<FormFixture>();
        fixture->Create().show();
    }
    void cleanup() { fixture.reset(); }

    void clientArea() {
        TForm1& f = fixture->Form();
        QCOMPARE(f.windowTitle(), QStringLiteral("Fretmara"));
        // The size agrees with the places table. Across, 197 + 4 + 473 + 4 + 225 + 4 + 137 = 1044
        // for the columns and their splitters; down, 435 for the columns plus 19 for the status
        // bar = 454.
        QCOMPARE(f.Client()->size(), QSize(1044, 454));
        QCOMPARE(f.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        // pixelSize is -1 for a font set in points, so this also holds the font to a size in
        // pixels, which does not change with the screen's resolution as the fixed places would not
        // either.
        QCOMPARE(f.font().pixelSize(), 12);
    }

    void places_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // Each place is x, y, width, height relative to the control's own parent, not to the
        // window. Controls stacked in a panel must add up inside its one-pixel border: in Panel1,
        // 1 + 172 = 173 starts the grid, 173 + 236 = 409 starts Panel5, and 409 + 25 = 434 leaves
        // the last pixel of 435. A change to one height has to be carried through the rows below
        // it.
        const QList<QPair<QString, QRect>> table = {
            {"TreeView1", {0, 0, 197, 435}},       {"Splitter3", {197, 0, 4, 435}},
            {"Panel1", {201, 0, 473, 435}},        {"Splitter4", {674, 0, 4, 435}},
            {"Panel3", {678, 0, 225, 435}},        {"Splitter1", {903, 0, 4, 435}},
            {"Panel6", {907, 0, 137, 435}},        {"StatusBar1", {0, 435, 1044, 19}},
            {"Panel2", {1, 1, 471, 172}},          {"StringGrid1", {1, 173, 471, 236}},
            {"Panel5", {1, 409, 471, 25}},         {"LabeledEdit1", {80, 2, 285, 20}},
            {"ComboBox1", {368, 2, 81, 20}},       {"LabeledEdit2", {80, 22, 369, 20}},
            {"Label4", {3, 30, 20, 12}},           {"Memo1", {2, 42, 457, 53}},
            {"SpeedButton3", {2, 96, 23, 22}},     {"StaticText1", {28, 96, 431, 45}},
            {"SpeedButton1", {2, 118, 23, 22}},    {"SpeedButton2", {27, 144, 25, 25}},
            {"BitBtn1", {52, 144, 75, 25}},        {"BitBtn2", {127, 144, 75, 25}},
            {"Label1", {392, 148, 33, 12}},        {"CheckBox1", {4, 4, 73, 17}},
            {"ComboBox2", {80, 2, 141, 20}},       {"LabeledEdit3", {288, 2, 153, 20}},
            {"SpeedButton4", {444, 1, 23, 22}},    {"Panel4", {1, 1, 223, 36}},
            {"StaticText2", {0, 0, 223, 16}},      {"DriveComboBox1", {1, 17, 145, 18}},
            {"Label3", {152, 4, 297, 25}},         {"DirectoryListBox1", {1, 37, 223, 84}},
            {"Splitter2", {1, 121, 223, 3}},       {"FileListBox1", {1, 124, 223, 310}},
            {"ShellTreeView1", {1, 1, 135, 193}},  {"Splitter5", {1, 194, 135, 3}},
            {"ShellListView1", {1, 197, 135, 237}}};
        for (const auto& [name, place] : table)
            QTest::newRow(qPrintable(name)) << name << place;
    }
    void places() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QWidget* w = ByName(fixture->Form(), name);
        // A failed QVERIFY returns from the function, so a name that finds nothing is reported
        // here and never reaches the geometry call.
        QVERIFY(w);
        QCOMPARE(w->geometry(), place);
    }

    void labelsSitLeftOfTheirBoxes() {
        TForm1& f = fixture->Form();
        for (TLabeledEdit* e : {f.LabeledEdit1, f.LabeledEdit2, f.LabeledEdit3}) {
            // QRect::right() is the last pixel inside the label, so + 1 gives the first one past
            // it and + 3 is the gap. For LabeledEdit1 at x = 80 the label must end on pixel 76,
            // leaving 77, 78 and 79 free.
            QCOMPARE(e->EditLabel()->geometry().right() + 1 + 3, e->x());
            QVERIFY(e->EditLabel()->isVisible());
        }
        QCOMPARE(f.LabeledEdit1->EditLabel()->text(), QStringLiteral("アーティスト"));
        QCOMPARE(f.LabeledEdit2->EditLabel()->text(), QStringLiteral("曲名"));
        QCOMPARE(f.LabeledEdit3->EditLabel()->text(), QStringLiteral("アーティスト"));
    }

    void gridColumnsAfterStartUp() {
        TStringGrid* g = fixture->Form().StringGrid1;
        QCOMPARE(g->ColCount(), 7);
        // Two rows are the header and one row below it, although init writes no records.
        QCOMPARE(g->RowCount(), 2);
        QCOMPARE(g->FixedCols(), 2);
        QCOMPARE(g->FixedRows(), 1);
        const QStringList headers = {"プライオリティ", "アーティスト", "曲名", "ファイル",
                                     "メモ",           "index",        "分類"};
        // A width of 0 hides a column without removing it: 0, 3 and 5 keep their numbers, so code
        // that reaches cells by column number is not disturbed. The headers are held as Shift_JIS
        // bytes like the other cells, hence the decoding before they are compared.
        const QList<int> widths = {0, 100, 100, 0, 200, 0, 27};
        for (int col = 0; col < 7; ++col) {
            QCOMPARE(ShiftJisCodec::Decode(g->Cells(col, 0)), headers[col]);
            QCOMPARE(g->ColWidths(col), widths[col]);
        }
    }

    void wideningWidensOnlyTheFolderBoard() {
        TForm1& f = fixture->Form();
        // The places are taken before the resize because each check below is a difference from
        // them.
        QMap<QString, QRect> before;
        const QStringList names = {"TreeView1", "Panel1", "Panel3", "Panel6", "StatusBar1"};
        for (const QString& n : names)
            before[n] = ByName(f, n)->geometry();
        f.resize(f.width() + 100, f.height());
        QCOMPARE(ByName(f, "TreeView1")->width(), before["TreeView1"].width());
        QCOMPARE(ByName(f, "Panel1")->width(), before["Panel1"].width());
        QCOMPARE(ByName(f, "Panel6")->width(), before["Panel6"].width());
        // Panel6 keeps its width but lies to the right of Panel3, so it moves by the full 100 that
        // Panel3 gains.
        QCOMPARE(ByName(f, "Panel6")->x(), before["Panel6"].x() + 100);
        QCOMPARE(ByName(f, "Panel3")->width(), before["Panel3"].width() + 100);
        QCOMPARE(ByName(f, "StatusBar1")->width(), before["StatusBar1"].width() + 100);
    }

    void tallerGivesHeightToTheListsOnly() {
        TForm1& f = fixture->Form();
        // One control from each of the four columns. The columns stand side by side, so each of
        // these takes the whole 50 pixels and they do not share it; everything else stacked in the
        // same column must keep its height.
        const QStringList grow = {"TreeView1", "StringGrid1", "FileListBox1", "ShellTreeView1"};
        const QStringList keep = {"Panel2", "Panel5", "DirectoryListBox1", "ShellListView1",
                                  "StatusBar1"};
        QMap<QString, int> before;
        for (const QString& n : grow + keep)
            before[n] = ByName(f, n)->height();
        f.resize(f.width(), f.height() + 50);
        // QVERIFY2 is used so that a failure names the control, which a bare comparison inside the
        // loop would not show.
        for (const QString& n : grow)
            QVERIFY2(ByName(f, n)->height() == before[n] + 50, qPrintable(n));
        for (const QString& n : keep)
            QVERIFY2(ByName(f, n)->height() == before[n], qPrintable(n));
    }

    // Every control of the window carries its name: the 53 components less
    // the menus and menu items, which are no widgets.
    void controlsCarryTheirNames() {
        TForm1& f = fixture->Form();
        // Menus and menu items stand in this table as well, which is why the lookup below asks for
        // QObject and not QWidget as ByName does. Comparing the found object with the member
        // proves that the name leads to that very control and not merely to something of the same
        // name.
        const QList<QPair<const char*, QObject*>> named = {
            {"Panel1", f.Panel1},
            {"StringGrid1", f.StringGrid1},
            {"Panel2", f.Panel2},
            {"Memo1", f.Memo1},
            {"LabeledEdit1", f.LabeledEdit1},
            {"LabeledEdit2", f.LabeledEdit2},
            {"SpeedButton1", f.SpeedButton1},
            {"BitBtn1", f.BitBtn1},
            {"BitBtn2", f.BitBtn2},
            {"Panel3", f.Panel3},
            {"DirectoryListBox1", f.DirectoryListBox1},
            {"Panel4", f.Panel4},
            {"DriveComboBox1", f.DriveComboBox1},
            {"Splitter2", f.Splitter2},
            {"FileListBox1", f.FileListBox1},
            {"MainMenu1", f.MainMenu1},
            {"File1", f.File1},
            {"N1", f.N1},
            {"Label3", f.Label3},
            {"PopupMenu1", f.PopupMenu1},
            {"N2", f.N2},
            {"ComboBox1", f.ComboBox1},
            {"SpeedButton2", f.SpeedButton2},
            {"SpeedButton3", f.SpeedButton3},
            {"Label1", f.Label1},
            {"StatusBar1", f.StatusBar1},
            {"Panel5", f.Panel5},
            {"CheckBox1", f.CheckBox1},
            {"ComboBox2", f.ComboBox2},
            {"LabeledEdit3", f.LabeledEdit3},
            {"PopupMenu2", f.PopupMenu2},
            {"Open1", f.Open1},
            {"N3", f.N3},
            {"Label4", f.Label4},
            {"PopupMenu3", f.PopupMenu3},
            {"N4", f.N4},
            {"N5", f.N5},
            {"Delete1", f.Delete1},
            {"N6", f.N6},
            {"N7", f.N7},
            {"StaticText1", f.StaticText1},
            {"SpeedButton4", f.SpeedButton4},
            {"TreeView1", f.TreeView1},
            {"Splitter3", f.Splitter3},
            {"Panel6", f.Panel6},
            {"ShellTreeView1", f.ShellTreeView1},
            {"ShellListView1", f.ShellListView1},
            {"Splitter4", f.Splitter4},
            {"Splitter1", f.Splitter1},
            {"Splitter5", f.Splitter5},
            {"StaticText2", f.StaticText2},
            {"HELP1", f.HELP1},
            {"N8", f.N8}};
        // Catches a row dropped from the table by accident, which the loop alone would pass over
        // in silence.
        QCOMPARE(named.size(), 53);
        for (const auto& [name, object] : named)
            QVERIFY2(f.findChild<QObject*>(QLatin1String(name)) == object, name);
    }

    void colours() {
        TForm1& f = fixture->Form();
        const QColor olive(128, 128, 0), pale(232, 255, 255);
        QCOMPARE(f.Panel3->Color(), olive);
        for (TSplitter* s : {f.Splitter1, f.Splitter2, f.Splitter3, f.Splitter4, f.Splitter5})
            QCOMPARE(s->Color(), olive);
        QCOMPARE(f.StaticText1->Color(), QColor(192, 220, 192));
        QCOMPARE(f.LabeledEdit1->Color(), pale);
        QCOMPARE(f.LabeledEdit2->Color(), pale);
        QCOMPARE(f.StaticText2->Color(), pale);
        // A panel inside the olive board keeps the button face colour.
        QCOMPARE(f.Panel4->Color(), QApplication::palette().color(QPalette::Button));
        // The button face colour comes from the application palette and can differ between
        // desktops, so it is read at run time, while the colours above are fixed values.
        QCOMPARE(f.Panel1->Color(), QApplication::palette().color(QPalette::Button));
    }

    // The status panels lie edge to edge from the bar's left end.
    void statusPanelsStartAtTheirDesignedPlaces() {
        TForm1& f = fixture->Form();
        QCOMPARE(f.StatusBar1->Panel(0)->x(), 0);
        QCOMPARE(f.StatusBar1->Panel(1)->x(), 300);
        QCOMPARE(f.StatusBar1->Panel(2)->x(), 400);
        // The last panel takes what the first two leave. At the designed width of 1044 its right
        // edge must reach at least pixel 1024; the exact end is left open.
        QVERIFY(f.StatusBar1->Panel(2)->geometry().right() >= f.StatusBar1->width() - 20);
    }

    // At the designed width the shell list shows the names whole, with no
    // sideways scrolling; widening the pane brings in size, type and date.
    void shellListColumnsFitThePane() {
        TForm1& f = fixture->Form();
        QTableView* list = f.ShellListView1;
        // Adds up only the columns on show, so the sum can be held against the viewport after each
        // change of width. The list is captured by pointer and measured afresh on every call.
        auto visibleWidth = [list] {
            int sum = 0;
            for (int c = 0; c < list->model()->columnCount(); ++c)
                sum += list->isColumnHidden(c) ? 0 : list->columnWidth(c);
            return sum;
        };
        QVERIFY(!list->isColumnHidden(0));
        QVERIFY(visibleWidth() <= list->viewport()->width());
        QVERIFY(list->columnWidth(0) >= 100);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // Wider, as a drag of its splitter makes it: size and type come in.
        f.Panel6->SetWidth(f.Panel6->Width() + 230);
        // QTRY_VERIFY keeps the event loop running while it waits, so the columns may come in
        // after the resize instead of during it. The width checks that follow rely on this wait
        // having finished.
        QTRY_VERIFY(!list->isColumnHidden(1) && !list->isColumnHidden(2));
        QVERIFY(visibleWidth() <= list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // A wider window gives room for the date as well.
        f.resize(f.width() + 200, f.height());
        // With the 230 added before, the pane is now asked to be 137 + 230 + 200 = 567 wide. The
        // window grew by the same 200 first, so this step need not be taken from the other
        // columns.
        f.Panel6->SetWidth(f.Panel6->Width() + 200);
        QTRY_VERIFY(!list->isColumnHidden(3));
        QVERIFY(visibleWidth() <= list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    // The window manager shows a box's caption in full only when the box is
    // wide enough; a short message must not make it narrow.
    void messageBoxesAreWideEnoughForTheCaption() {
        int width = 0;
        // The timer has to be queued before the box is opened, because Error does not return until
        // the box is closed; the callback runs inside the box's own event loop. It reads the width
        // before closing, and the captured variable is still alive since this function is waiting.
        // If no box were found, width would stay 0.
        QTimer::singleShot(0, [&width] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            width = box->width();
            box->close();
        });
        MessageDialogs::Error(QStringLiteral("Fretmara"), QStringLiteral("File not found."));
        QVERIFY(width >= 320);
    }

    // Nodes hang from dotted lines with boxed expand buttons, as the
    // desktop's tree control draws them by default.
    void artistTreeDrawsItsLines() {
        TForm1& f = fixture->Form();
        f.TreeView1->BeginUpdate();
        // Two top branches are needed: the line down from A passes the child row only because B
        // follows it. With A alone there would be nothing below to lead to.
        f.TreeView1->SetBranches({{"A ", {"1 "}}, {"B ", {"2 "}}});
        f.TreeView1->EndUpdate();
        f.TreeView1->expand(f.TreeView1->model()->index(0, 0));
        // grab paints the viewport at once, so no waiting is needed. visualRect is in viewport
        // coordinates too, so its numbers serve directly as pixel positions in an image with a
        // device pixel ratio of 1.
        const QImage image = f.TreeView1->viewport()->grab().toImage();
        const QRect first = f.TreeView1->visualRect(f.TreeView1->model()->index(0, 0));
        const QRect child = f.TreeView1->visualRect(
            f.TreeView1->model()->index(0, 0, f.TreeView1->model()->index(0, 0)));
        const QColor base = f.TreeView1->palette().color(QPalette::Base);
        // Counts the pixels of column x from y0 to y1, both ends included, that differ from the
        // background. Any colour other than the base counts as ink, so the test does not depend on
        // the colour of the lines.
        auto inked = [&](int x, int y0, int y1) {
            int n = 0;
            for (int y = y0; y <= y1; ++y)
                n += image.pixelColor(x, y) != base;
            return n;
        };
        // The root line runs down the first column past the child row, to B.
        const int rootX = f.TreeView1->indentation() / 2;
        // A third of the row is enough because a dotted line leaves gaps. In a row 18 pixels high,
        // a dot on every second pixel gives 9, and 18 / 3 = 6 are asked for; a missing line gives
        // 0.
        QVERIFY(inked(rootX, child.top(), child.bottom()) >= child.height() / 3);
        // The child's own line runs across to its text.
        const int childY = child.center().y();
        int across = 0;
        // The scan covers the second indentation step and stops short of the text, so letters are
        // not counted as line. With an indentation of 20 and text from x = 40, it runs from 22 to
        // 38.
        for (int x = f.TreeView1->indentation() + 2; x < child.left() - 1; ++x)
            across += image.pixelColor(x, childY) != base;
        QVERIFY(across >= 3);
        QVERIFY(first.isValid());
    }

    void splittersSnapClosedAtThirtyPixels() {
        TForm1& f = fixture->Form();
        QCOMPARE(f.Splitter3->Neighbour(), static_cast<TControl*>(f.TreeView1));
        // The argument is the distance dragged, added here to the tree's width of 197: 197 + (30 -
        // 197) = 30 closes the pane to 0, while one pixel more stays at 31.
        QCOMPARE(f.Splitter3->SizeAfterDrag(30 - 197), 0);
        QCOMPARE(f.Splitter3->SizeAfterDrag(31 - 197), 31);
        QCOMPARE(f.Splitter1->Neighbour(), static_cast<TControl*>(f.Panel6));
        // Splitter1 sizes the panel on its right, so the sign turns round: 10 pixels to the left
        // make Panel6 137 + 10 = 147 wide.
        QCOMPARE(f.Splitter1->SizeAfterDrag(-10), 147);
        QCOMPARE(f.Splitter2->Neighbour(), static_cast<TControl*>(f.DirectoryListBox1));
        QCOMPARE(f.Splitter5->Neighbour(), static_cast<TControl*>(f.ShellListView1));
        // Dragging the splitter for real applies the size on release.
        QTest::mousePress(f.Splitter3, Qt::LeftButton, {}, QPoint(2, 100));
        QTest::mouseMove(f.Splitter3, QPoint(-40, 100));
        QTest::mouseRelease(f.Splitter3, Qt::LeftButton, {}, QPoint(-40, 100));
        // The press was at x = 2 within the splitter and the release at -40, a drag of -42, so the
        // tree ends at 155. Panel1 follows after the 4-pixel splitter, at 159.
        QCOMPARE(f.TreeView1->width(), 197 - 42);
        QCOMPARE(f.Panel1->x(), 197 - 42 + 4);
    }

    void menus() {
        TForm1& f = fixture->Form();
        QCOMPARE(f.MainMenu1->Count(), 3);
        QCOMPARE(f.MainMenu1->Items(0)->Caption(), QStringLiteral("ファイル(&F)"));
        QCOMPARE(f.MainMenu1->Items(1)->Caption(), QString());
        QCOMPARE(f.MainMenu1->Items(1)->Count(), 0);
        QCOMPARE(f.MainMenu1->Items(2)->Caption(), QStringLiteral("ヘルプ(&H)"));
        // The commands beyond the original window come first, apart from the
        // original three by a separator.
        QCOMPARE(f.File1->Count(), 9);
        // Items are compared by pointer, which fixes the order as well as the presence. Of the
        // nine entries, 0 to 4 are the added commands, 5 is the separator and 6 to 8 are the
        // original ones.
        QCOMPARE(f.File1->Items(0), f.Find1);
        QCOMPARE(f.Find1->Caption(), QStringLiteral("検索(&S)…"));
        QCOMPARE(f.File1->Items(1), f.Import1);
        QCOMPARE(f.Import1->Caption(), QStringLiteral("一括登録…"));
        QCOMPARE(f.File1->Items(2), f.Check1);
        QCOMPARE(f.Check1->Caption(), QStringLiteral("楽譜の確認…"));
        QCOMPARE(f.File1->Items(3), f.Mapping1);
        QCOMPARE(f.Mapping1->Caption(), QStringLiteral("Windows のフォルダー…"));
        QCOMPARE(f.File1->Items(4), f.Restore1);
        QCOMPARE(f.Restore1->Caption(), QStringLiteral("バックアップから復元…"));
        QCOMPARE(f.File1->Items(5)->Caption(), QStringLiteral("-"));
        QCOMPARE(f.File1->Items(6), f.N6);
        QVERIFY(!f.N6->Caption().isEmpty());
        QCOMPARE(f.N7->Caption(), QStringLiteral("-"));
        QCOMPARE(f.N1->Caption(), QStringLiteral("終了"));
        QCOMPARE(f.N8->Caption(), QStringLiteral("使用方法"));
        // The empty slot does nothing when clicked.
        f.MainMenu1->Items(1)->Click();
        // The fixture's two lists show that the click opened nothing and reported nothing, and the
        // visible window shows that it did not quit.
        QVERIFY(fixture->opened.isEmpty());
        QVERIFY(fixture->errors.isEmpty());
        QVERIFY(f.isVisible());
    }

    void popupMenus() {
        TForm1& f = fixture->Form();
        auto captions = [](TPopupMenu* m) {
            QStringList out;
            for (int i = 0; i < m->Count(); ++i)
                out << m->Items(i)->Caption();
            return out;
        };
        // Whole lists are compared, so an added, missing or reordered entry fails here, separators
        // included.
        QCOMPARE(captions(f.PopupMenu1), QStringList({"デフォルトフォルダーに指定"}));
        QCOMPARE(captions(f.PopupMenu2), QStringList({"開く", "この楽譜に変更"}));
        QCOMPARE(captions(f.PopupMenu3), QStringList({"アーティストで探す", "-", "削除"}));
        // With this policy Qt emits customContextMenuRequested in place of a menu of its own,
        // which leaves it to the receiver of that signal to show a popup.
        QCOMPARE(f.StringGrid1->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(f.FileListBox1->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(f.DirectoryListBox1->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void holderLabelsNeverShow() {
        TForm1& f = fixture->Form();
        QVERIFY(!f.Label1->isVisible());
        QVERIFY(!f.Label3->isVisible());
        // Giving the label a new text must not bring it into view either; the caption is changed
        // on a shown window so that the check has meaning.
        f.Label3->SetCaption(QStringLiteral("/somewhere"));
        QVERIFY(!f.Label3->isVisible());
    }

    void hintsAndStatusPanels() {
        TForm1& f = fixture->Form();
        QCOMPARE(f.SpeedButton3->toolTip(), QStringLiteral("楽譜を開く"));
        QCOMPARE(f.SpeedButton1->toolTip(), QStringLiteral("フォルダーOpen"));
        QCOMPARE(f.SpeedButton2->toolTip(), QStringLiteral("新規追加"));
        QCOMPARE(f.SpeedButton4->toolTip(), QStringLiteral("アーティスト検索取消"));
        QCOMPARE(f.StringGrid1->toolTip(), QStringLiteral("右クリック　アーティスト検索　削除"));
        QCOMPARE(f.Memo1->toolTip(), QStringLiteral("メモの改行は空白として保存されます"));
        // Qt passes a tooltip request up to the parent when a widget has no tooltip, so a text on
        // the window would appear over every control without a hint.
        QVERIFY(f.toolTip().isEmpty());
        QCOMPARE(f.StatusBar1->PanelCount(), 3);
        QCOMPARE(f.StatusBar1->PanelText(1), QStringLiteral("Version 1.2"));
        QVERIFY(f.StatusBar1->PanelText(0).contains(QStringLiteral("Copyright")));
        QCOMPARE(f.StatusBar1->Panel(0)->width(), 300);
        QCOMPARE(f.StatusBar1->Panel(1)->width(), 100);
    }

    void firstFocusIsTheList() {
        TForm1& f = fixture->Form();
        f.activateWindow();
        // focusWidget is null until the application has an active window, so the first focus can
        // only be read after this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.StringGrid1));
        // The key goes to the window itself, which moves the focus on from the control that has it
        // now, the list.
        QTest::keyClick(&f, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Memo1));
    }

private:
    // Owns the window through the fixture; the tests borrow it by reference from Form() and must
    // not keep it past cleanup.
    std::unique_ptr<FormFixture> fixture;
};

// Supplies main with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is declared in this .cpp file; without it the class's meta-object
// code would be missing at link time.
QTEST_MAIN(tst_Form1Layout)
#include "tst_Form1Layout.moc"
