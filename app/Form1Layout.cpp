/*
 * Creates the window's controls and stores them in fields of the form, where later steps and the
 * window's handlers find them. The columns and their panels are made first, then the editor, the
 * filter bar, the folder board, the shell pane, the menus and last the tab order. That order
 * matters: a control needs its parent panel, the popup menus attach to lists made earlier, and the
 * tab order needs the controls it names. Bounds are pixels within the parent, and docked
 * neighbours are given edges that meet.
 */
#include "Form1Layout.h"

#include "Colors.h"
#include "Glyphs.h"
#include "TabSite.h"
#include "Unit1.h"
#include <QAction>
#include <QKeySequence>
#include <catalogue/CategoryTable.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/EInOutError.h>
#include <forms/CatalogueMark.h>
#include <forms/FindBar.h>
#include <forms/TApplication.h>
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

#include <QDir>
#include <QFont>
#include <QMenuBar>

#include <cerrno>

namespace {
// The family is matched by this text, so its full-width letters must stay as they are. The
// substitution and the font both use this one constant.
const QString kFontName = QStringLiteral("ＭＳ Ｐゴシック");

// A control or menu object, named as the window names it.
template <typename T> T* Named(T* object, const char* name) {
    // The conversion reads the name as Latin-1. Returning the same pointer lets a control be made,
    // named and stored in one statement.
    object->setObjectName(QLatin1String(name));
    return object;
}
} // namespace

void Form1Layout::Build(TForm1& f) {
    CreateControls(f);
}

void Form1Layout::CreateControls(TForm1& f) {
    // Registered before the font is used: where the first family is not installed, Qt takes
    // IPAPGothic in its place.
    QFont::insertSubstitution(kFontName, QStringLiteral("IPAPGothic"));
    QFont font(kFontName);
    // Pixels rather than points, so that the text keeps its size against the fixed pixel bounds
    // below whatever the screen's DPI.
    font.setPixelSize(12);
    f.setFont(font);
    f.SetCaption(QStringLiteral("Fretmara"));
    f.setWindowIcon(Glyphs::Load(QStringLiteral("app")));

    TPanel* client = f.Client();

    f.StatusBar1 = Named(new TStatusBar(client), "StatusBar1");
    f.StatusBar1->SetAlign(TAlign::alBottom);
    f.StatusBar1->SetBounds(0, 435, 1044, 19);
    f.StatusBar1->AddPanel(300, QStringLiteral("Copyright © 2026 Fretmara developers"));
    // FRETMARA_VERSION must be a string literal, because the two texts are joined at compile time.
    f.StatusBar1->AddPanel(100, QStringLiteral("Version " FRETMARA_VERSION));
    f.StatusBar1->AddPanel(50, QStringLiteral("root"));

    f.TreeView1 = Named(new TTreeView(client), "TreeView1");
    f.TreeView1->SetAlign(TAlign::alLeft);
    // The columns run left to right without gaps: the tree to 197, a splitter to 201, Panel1 to
    // 674, a splitter to 678, Panel3 to 903, a splitter to 907 and Panel6 to 1044. A new width for
    // one must be carried through the left edges after it.
    f.TreeView1->SetBounds(0, 0, 197, 435);
    // Reads bytes as Shift-JIS. A catalogue in UTF-8 needs another decoder, here and on the grid.
    f.TreeView1->SetDecoder(&ShiftJisCodec::Decode);

    f.Splitter3 = Named(new TSplitter(client), "Splitter3");
    f.Splitter3->SetAlign(TAlign::alLeft);
    f.Splitter3->SetBounds(197, 0, 4, 435);

    f.Panel1 = Named(new TPanel(client), "Panel1");
    f.Panel1->SetAlign(TAlign::alLeft);
    f.Panel1->SetBounds(201, 0, 473, 435);

    f.Splitter4 = Named(new TSplitter(client), "Splitter4");
    f.Splitter4->SetAlign(TAlign::alLeft);
    f.Splitter4->SetBounds(674, 0, 4, 435);

    f.Panel3 = Named(new TPanel(client), "Panel3");
    // Takes what the columns docked left and right leave over, so this is the column that grows
    // with the window.
    f.Panel3->SetAlign(TAlign::alClient);
    f.Panel3->SetBounds(678, 0, 225, 435);
    f.Panel3->SetColor(Colors::clOlive);

    f.Splitter1 = Named(new TSplitter(client), "Splitter1");
    f.Splitter1->SetAlign(TAlign::alRight);
    f.Splitter1->SetBounds(903, 0, 4, 435);

    f.Panel6 = Named(new TPanel(client), "Panel6");
    f.Panel6->SetAlign(TAlign::alRight);
    f.Panel6->SetBounds(907, 0, 137, 435);
    f.Panel6->SetCaption(QStringLiteral("Panel6"));

    // These three divide columns side by side; the two made later divide panes stacked one above
    // the other and get the other cursor.
    for (TSplitter* s : {f.Splitter1, f.Splitter3, f.Splitter4})
        s->setCursor(Qt::SplitHCursor);

    f.Panel2 = Named(new TPanel(f.Panel1), "Panel2");
    f.Panel2->SetAlign(TAlign::alTop);
    // Panel1 keeps one pixel free at each side: 1 + 471 = 472 of its 473. Downwards the editor
    // ends at 1 + 172 = 173, the grid at 173 + 236 = 409 and the filter bar at 409 + 25 = 434.
    f.Panel2->SetBounds(1, 1, 471, 172);
    f.Panel2->SetBevelOuter(TBevel::bvLowered);

    f.StringGrid1 = Named(new TStringGrid(f.Panel1), "StringGrid1");
    f.StringGrid1->SetAlign(TAlign::alClient);
    f.StringGrid1->SetBounds(1, 173, 471, 236);
    f.StringGrid1->setCursor(Qt::PointingHandCursor);
    f.StringGrid1->SetHint(QStringLiteral("右クリック　アーティスト検索　削除"));
    f.StringGrid1->SetDefaultRowHeight(16);
    f.StringGrid1->SetFixedCols(2);
    f.StringGrid1->SetFixedColor(Colors::clSkyBlue);
    f.StringGrid1->SetDecoder(&ShiftJisCodec::Decode);

    f.Panel5 = Named(new TPanel(f.Panel1), "Panel5");
    f.Panel5->SetAlign(TAlign::alBottom);
    f.Panel5->SetBounds(1, 409, 471, 25);
    f.Panel5->SetBevelOuter(TBevel::bvNone);

    // Above the filter bar, shown only while the user searches.
    f.FindBar1 = Named(new FindBar(f.Panel1), "FindBar1");
    f.FindBar1->SetAlign(TAlign::alBottom);
    // Ends at 384 + 25 = 409, where the filter bar begins, so its 25 pixels come from the foot of
    // the grid.
    f.FindBar1->SetBounds(1, 384, 471, 25);

    // The folder board must come before the shell pane, whose last loop colours a splitter the
    // board makes. The menus follow both, since they attach to the board's lists and to the grid.
    CreateEditor(f);
    CreateFilterBar(f);
    CreateFolderBoard(f);
    CreateShellPane(f);
    CreateMenus(f);
    SetTabOrder(f);
    // The same figures as the outer edges above: 907 + 137 = 1044 across, and 435 + 19 = 454 down
    // with the status bar.
    f.SetClientSize(1044, 454);
}

void Form1Layout::CreateEditor(TForm1& f) {
    f.LabeledEdit1 = Named(new TLabeledEdit(f.Panel2), "LabeledEdit1");
    f.LabeledEdit1->SetBounds(80, 2, 285, 20);
    f.LabeledEdit1->SetLabelCaption(QStringLiteral("アーティスト"));
    f.LabeledEdit1->SetColor(Colors::PaleCyan);

    f.ComboBox1 = Named(new TComboBox(f.Panel2), "ComboBox1");
    // Ends at 368 + 81 = 449, as the title field below does with 80 + 369, so the right edges line
    // up.
    f.ComboBox1->SetBounds(368, 2, 81, 20);
    // The filter's combo box takes its names from the same table, so an index means the same
    // category in both.
    f.ComboBox1->SetItems(CategoryTable::Names());
    f.ComboBox1->SetItemIndex(0);

    f.LabeledEdit2 = Named(new TLabeledEdit(f.Panel2), "LabeledEdit2");
    f.LabeledEdit2->SetBounds(80, 22, 369, 20);
    f.LabeledEdit2->SetLabelCaption(QStringLiteral("曲名"));
    f.LabeledEdit2->SetColor(Colors::PaleCyan);

    f.Label4 = Named(new TLabel(f.Panel2), "Label4");
    f.Label4->SetBounds(3, 30, 20, 12);
    f.Label4->SetCaption(QStringLiteral("メモ"));

    f.Memo1 = Named(new TMemo(f.Panel2), "Memo1");
    f.Memo1->SetBounds(2, 42, 457, 53);
    f.Memo1->SetText(QStringLiteral("Memo"));
    // The text area of a scrolling editor is its viewport, a widget with a cursor of its own, so
    // the cursor is set there.
    f.Memo1->viewport()->setCursor(Qt::IBeamCursor);
    // Line breaks cannot be stored in a record's line; say what happens to them.
    f.Memo1->SetHint(QStringLiteral("メモの改行は空白として保存されます"));

    f.SpeedButton3 = Named(new TSpeedButton(f.Panel2), "SpeedButton3");
    f.SpeedButton3->SetBounds(2, 96, 23, 22);
    f.SpeedButton3->SetHint(QStringLiteral("楽譜を開く"));
    f.SpeedButton3->SetGlyph(Glyphs::Load(QStringLiteral("open_score")));

    f.StaticText1 = Named(new TStaticText(f.Panel2), "StaticText1");
    // Stands beside two buttons of 22 pixels, at 96 and 118. They end at 140 and this ends at 96 +
    // 45 = 141.
    f.StaticText1->SetBounds(28, 96, 431, 45);
    f.StaticText1->SetCaption(QStringLiteral("StaticText1"));
    f.StaticText1->SetColor(Colors::clMoneyGreen);

    f.SpeedButton1 = Named(new TSpeedButton(f.Panel2), "SpeedButton1");
    f.SpeedButton1->SetBounds(2, 118, 23, 22);
    f.SpeedButton1->SetHint(QStringLiteral("フォルダーOpen"));
    f.SpeedButton1->SetGlyph(Glyphs::Load(QStringLiteral("open_folder")));

    f.SpeedButton2 = Named(new TSpeedButton(f.Panel2), "SpeedButton2");
    // The three buttons of this row touch: 27 + 25 = 52, and 52 + 75 = 127.
    f.SpeedButton2->SetBounds(27, 144, 25, 25);
    f.SpeedButton2->SetHint(QStringLiteral("新規追加"));
    f.SpeedButton2->SetGlyph(Glyphs::Load(QStringLiteral("new_record")));

    f.BitBtn1 = Named(new TBitBtn(f.Panel2), "BitBtn1");
    f.BitBtn1->SetBounds(52, 144, 75, 25);
    f.BitBtn1->setText(QStringLiteral("追加保存"));
    f.BitBtn1->SetGlyph(Glyphs::Load(QStringLiteral("add_save")));

    f.BitBtn2 = Named(new TBitBtn(f.Panel2), "BitBtn2");
    f.BitBtn2->SetBounds(127, 144, 75, 25);
    f.BitBtn2->setText(QStringLiteral("変更保存"));
    f.BitBtn2->SetGlyph(Glyphs::Load(QStringLiteral("change_save")));

    f.Label1 = Named(new TLabel(f.Panel2), "Label1");
    f.Label1->SetBounds(392, 148, 33, 12);
    f.Label1->SetCaption(QStringLiteral("Label1"));
    f.Label1->hide();
}

void Form1Layout::CreateFilterBar(TForm1& f) {
    f.CheckBox1 = Named(new TCheckBox(f.Panel5), "CheckBox1");
    f.CheckBox1->SetBounds(4, 4, 73, 17);
    f.CheckBox1->setText(QStringLiteral("分類選択"));

    f.ComboBox2 = Named(new TComboBox(f.Panel5), "ComboBox2");
    f.ComboBox2->SetBounds(80, 2, 141, 20);
    f.ComboBox2->SetItems(CategoryTable::Names());
    f.ComboBox2->SetItemIndex(0);

    f.LabeledEdit3 = Named(new TLabeledEdit(f.Panel5), "LabeledEdit3");
    f.LabeledEdit3->SetBounds(288, 2, 153, 20);
    f.LabeledEdit3->SetLabelCaption(QStringLiteral("アーティスト"));
    // Letters typed into the filter become capitals; the editor's artist field has no such setting
    // and keeps them as typed.
    f.LabeledEdit3->SetCharCase(TEditCharCase::ecUpperCase);

    f.SpeedButton4 = Named(new TSpeedButton(f.Panel5), "SpeedButton4");
    f.SpeedButton4->SetBounds(444, 1, 23, 22);
    f.SpeedButton4->SetHint(QStringLiteral("アーティスト検索取消"));
    f.SpeedButton4->SetGlyph(Glyphs::Load(QStringLiteral("clear_filter")));
}

void Form1Layout::CreateFolderBoard(TForm1& f) {
    f.Panel4 = Named(new TPanel(f.Panel3), "Panel4");
    f.Panel4->SetAlign(TAlign::alTop);
    // The board stacks downwards: this panel ends at 1 + 36 = 37, the folder list at 37 + 84 = 121
    // and the splitter at 121 + 3 = 124. The file list takes the rest, down to 434.
    f.Panel4->SetBounds(1, 1, 223, 36);
    f.Panel4->SetBevelOuter(TBevel::bvNone);

    f.StaticText2 = Named(new TStaticText(f.Panel4), "StaticText2");
    f.StaticText2->SetAlign(TAlign::alTop);
    f.StaticText2->SetBounds(0, 0, 223, 16);
    f.StaticText2->SetCaption(QStringLiteral("登録操作ボード"));
    f.StaticText2->setAlignment(Qt::AlignCenter);
    f.StaticText2->setFrameStyle(QFrame::NoFrame);
    f.StaticText2->SetColor(Colors::PaleCyan);

    f.DriveComboBox1 = Named(new TDriveComboBox(f.Panel4), "DriveComboBox1");
    f.DriveComboBox1->SetBounds(1, 17, 145, 18);

    f.Label3 = Named(new TLabel(f.Panel4), "Label3");
    f.Label3->SetBounds(152, 4, 297, 25);
    f.Label3->setWordWrap(true);
    f.Label3->SetCaption(QStringLiteral("Label3"));
    f.Label3->hide();

    f.DirectoryListBox1 = Named(new TDirectoryListBox(f.Panel3), "DirectoryListBox1");
    f.DirectoryListBox1->SetAlign(TAlign::alTop);
    f.DirectoryListBox1->SetBounds(1, 37, 223, 84);
    f.DirectoryListBox1->SetHint(
        QStringLiteral("フォルダー名をアーティストにセット　右クリックでデフォルトセット"));

    f.Splitter2 = Named(new TSplitter(f.Panel3), "Splitter2");
    f.Splitter2->SetAlign(TAlign::alTop);
    f.Splitter2->SetBounds(1, 121, 223, 3);
    f.Splitter2->setCursor(Qt::SplitVCursor);

    f.FileListBox1 = Named(new TFileListBox(f.Panel3), "FileListBox1");
    f.FileListBox1->SetAlign(TAlign::alClient);
    f.FileListBox1->SetBounds(1, 124, 223, 310);
    f.FileListBox1->setCursor(Qt::PointingHandCursor);
    // A second line explains the mark of catalogued files.
    f.FileListBox1->SetHint(QStringLiteral("右クリック　サブメニュー\n") + CatalogueMark::Legend());

    // Drive box, folder list and file list are linked before the start folder is set below, so the
    // first folder already meets the whole chain.
    f.DriveComboBox1->SetDirList(f.DirectoryListBox1);
    f.DirectoryListBox1->SetFileList(f.FileListBox1);
    // The board starts on the folder the program was started in. That folder
    // may be unreadable or gone: the failure is shown like any other, and the
    // window still comes up, the board on no folder until the user picks one.
    Application().Dispatch([&f] {
        const QString start = QDir::currentPath();
        // An empty path means that Qt could not tell the current folder. Thrown as the error for
        // something not found, it takes the same way through Dispatch as a failure of
        // SetDirectory.
        if (start.isEmpty())
            throw EInOutError(EInOutError::CodeFromErrno(ENOENT));
        f.DirectoryListBox1->SetDirectory(start);
    });
}

void Form1Layout::CreateShellPane(TForm1& f) {
    // Made first because the tree is linked to it below. It fills 197 to 434, the splitter 194 to
    // 197, and the tree the 193 pixels above.
    f.ShellListView1 = Named(new TShellListView(f.Panel6), "ShellListView1");
    f.ShellListView1->SetAlign(TAlign::alBottom);
    f.ShellListView1->SetBounds(1, 197, 135, 237);
    f.ShellListView1->SetHint(CatalogueMark::Legend());

    f.Splitter5 = Named(new TSplitter(f.Panel6), "Splitter5");
    f.Splitter5->SetAlign(TAlign::alBottom);
    f.Splitter5->SetBounds(1, 194, 135, 3);
    f.Splitter5->setCursor(Qt::SplitVCursor);

    f.ShellTreeView1 = Named(new TShellTreeView(f.Panel6), "ShellTreeView1");
    f.ShellTreeView1->SetAlign(TAlign::alClient);
    f.ShellTreeView1->SetBounds(1, 1, 135, 193);
    f.ShellTreeView1->SetListView(f.ShellListView1);

    // Splitter5 is the last of the five to be made, so the common colour waits until here.
    for (TSplitter* s : {f.Splitter1, f.Splitter2, f.Splitter3, f.Splitter4, f.Splitter5})
        s->SetColor(Colors::clOlive);
}

// Needs the folder list, the file list and the grid to exist, since each popup menu is handed to
// its list at the end of its block. No handler is connected here.
void Form1Layout::CreateMenus(TForm1& f) {
    f.MainMenu1 = Named(new TMainMenu(f.menuBar()), "MainMenu1");
    f.File1 = Named(new TMenuItem(QStringLiteral("ファイル(&F)"), &f), "File1");
    f.Import1 = Named(new TMenuItem(QStringLiteral("一括登録…"), &f), "Import1");
    f.Check1 = Named(new TMenuItem(QStringLiteral("楽譜の確認…"), &f), "Check1");
    f.Mapping1 = Named(new TMenuItem(QStringLiteral("Windows のフォルダー…"), &f), "Mapping1");
    f.Restore1 = Named(new TMenuItem(QStringLiteral("バックアップから復元…"), &f), "Restore1");
    f.Find1 = Named(new TMenuItem(QStringLiteral("検索(&S)…"), &f), "Find1");
    // The shortcut belongs to the Qt action behind the item. The standard key is the platform's
    // own, Ctrl+F on Windows and Linux.
    f.Find1->Action()->setShortcut(QKeySequence::Find);
    f.N9 = Named(new TMenuItem(QStringLiteral("-"), &f), "N9");
    f.N6 = Named(new TMenuItem(TabSite::Caption, &f), "N6");
    f.N7 = Named(new TMenuItem(QStringLiteral("-"), &f), "N7");
    f.N1 = Named(new TMenuItem(QStringLiteral("終了"), &f), "N1");
    // The order of these calls, not that of creation, is the order in the menu: the search stands
    // above the import though it was made after it.
    f.File1->Add(f.Find1);
    f.File1->Add(f.Import1);
    f.File1->Add(f.Check1);
    f.File1->Add(f.Mapping1);
    f.File1->Add(f.Restore1);
    f.File1->Add(f.N9);
    f.File1->Add(f.N6);
    f.File1->Add(f.N7);
    f.File1->Add(f.N1);
    f.HELP1 = Named(new TMenuItem(QStringLiteral("ヘルプ(&H)"), &f), "HELP1");
    f.N8 = Named(new TMenuItem(QStringLiteral("使用方法"), &f), "N8");
    f.HELP1->Add(f.N8);
    f.MainMenu1->Add(f.File1);
    // An empty slot between the two menus, as the window always had.
    f.MainMenu1->Add(new TMenuItem(QString(), &f));
    f.MainMenu1->Add(f.HELP1);

    f.PopupMenu1 = Named(new TPopupMenu(&f), "PopupMenu1");
    f.N2 = Named(new TMenuItem(QStringLiteral("デフォルトフォルダーに指定"), &f), "N2");
    f.PopupMenu1->Add(f.N2);
    f.DirectoryListBox1->SetPopupMenu(f.PopupMenu1);

    f.PopupMenu2 = Named(new TPopupMenu(&f), "PopupMenu2");
    f.Open1 = Named(new TMenuItem(QStringLiteral("開く"), &f), "Open1");
    f.N3 = Named(new TMenuItem(QStringLiteral("この楽譜に変更"), &f), "N3");
    f.PopupMenu2->Add(f.Open1);
    f.PopupMenu2->Add(f.N3);
    f.FileListBox1->SetPopupMenu(f.PopupMenu2);

    f.PopupMenu3 = Named(new TPopupMenu(&f), "PopupMenu3");
    f.N4 = Named(new TMenuItem(QStringLiteral("アーティストで探す"), &f), "N4");
    f.N5 = Named(new TMenuItem(QStringLiteral("-"), &f), "N5");
    f.Delete1 = Named(new TMenuItem(QStringLiteral("削除"), &f), "Delete1");
    f.PopupMenu3->Add(f.N4);
    f.PopupMenu3->Add(f.N5);
    f.PopupMenu3->Add(f.Delete1);
    f.StringGrid1->SetPopupMenu(f.PopupMenu3);
}

void Form1Layout::SetTabOrder(TForm1& f) {
    // The pointers are copied as the list is built, so all 16 controls must exist by then.
    // Controls left out, such as the speed buttons and the find bar, are not placed by this chain.
    const QList<QWidget*> order = {
        f.StringGrid1,  f.Memo1,        f.LabeledEdit1,      f.LabeledEdit2,
        f.BitBtn1,      f.BitBtn2,      f.ComboBox1,         f.CheckBox1,
        f.ComboBox2,    f.LabeledEdit3, f.DirectoryListBox1, f.DriveComboBox1,
        f.FileListBox1, f.TreeView1,    f.ShellTreeView1,    f.ShellListView1};
    // Links neighbours, grid to memo, then memo to artist field, so 16 controls take 15 calls. The
    // pairs run from first to last, because each call puts its second widget after its first.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The grid heads the chain and also takes the focus. Set before the window is shown, it is
    // kept by Qt for when the window becomes active.
    f.StringGrid1->setFocus(Qt::OtherFocusReason);
}
