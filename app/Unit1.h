#pragma once

#include <forms/Environment.h>
#include <forms/TForm.h>

#include <QByteArray>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "EditorModel.h"
#include "LibraryTools.h"

#include <catalogue/CatalogueChange.h>
#include <catalogue/CataloguedPaths.h>
#include <catalogue/ScoreLocation.h>
#include <catalogue/TextCodec.h>

class ScoreList;
class CatalogueWatch;
struct CatalogueChange;
struct CatalogueView;
class TPanel;
class TStringGrid;
class TMemo;
class TLabeledEdit;
class TSpeedButton;
class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TSplitter;
class TFileListBox;
class TMainMenu;
class TMenuItem;
class TLabel;
class TPopupMenu;
class TComboBox;
class TStatusBar;
class TCheckBox;
class TStaticText;
class TTreeView;
class TShellTreeView;
class TShellListView;
class FindBar;
class SearchQuery;

// The one window of the program: the catalogue list and artist tree, the
// record editor, the filters, the folder board and the shell pane.
class TForm1 : public TForm {
    Q_OBJECT
public:
    // Builds every control, then runs FormCreate. The environment gives the
    // program's folder and the desktop services (replaced by tests).
    explicit TForm1(Environment environment);
    ~TForm1() override;

    TPanel* Panel1;
    TStringGrid* StringGrid1;
    TPanel* Panel2;
    TMemo* Memo1;
    TLabeledEdit* LabeledEdit1;
    TLabeledEdit* LabeledEdit2;
    TSpeedButton* SpeedButton1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TPanel* Panel3;
    TDirectoryListBox* DirectoryListBox1;
    TPanel* Panel4;
    TDriveComboBox* DriveComboBox1;
    TSplitter* Splitter2;
    TFileListBox* FileListBox1;
    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* N1;
    TLabel* Label3;
    TPopupMenu* PopupMenu1;
    TMenuItem* N2;
    TComboBox* ComboBox1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TLabel* Label1;
    TStatusBar* StatusBar1;
    TPanel* Panel5;
    TCheckBox* CheckBox1;
    TComboBox* ComboBox2;
    TLabeledEdit* LabeledEdit3;
    TPopupMenu* PopupMenu2;
    TMenuItem* Open1;
    TMenuItem* N3;
    TLabel* Label4;
    TPopupMenu* PopupMenu3;
    TMenuItem* N4;
    TMenuItem* N5;
    TMenuItem* Delete1;
    TMenuItem* N6;
    TMenuItem* N7;
    TStaticText* StaticText1;
    TSpeedButton* SpeedButton4;
    TTreeView* TreeView1;
    TSplitter* Splitter3;
    TPanel* Panel6;
    TShellTreeView* ShellTreeView1;
    TShellListView* ShellListView1;
    TSplitter* Splitter4;
    TSplitter* Splitter1;
    TSplitter* Splitter5;
    TStaticText* StaticText2;
    TMenuItem* HELP1;
    TMenuItem* N8;
    // Beyond the original window: the versions of the catalogue.
    TMenuItem* Import1;
    TMenuItem* Check1;
    TMenuItem* Mapping1;
    TMenuItem* Restore1;
    // The find bar under the list, and the menu item (Ctrl+F) that opens it.
    FindBar* FindBar1;
    TMenuItem* Find1;
    TMenuItem* N9;

    std::unique_ptr<::ScoreList> ScoreList;

    // Start-up, activation, shutdown.
    void FormCreate();   // the window is made: default folder, grid columns, catalogue
    void FormActivate(); // the window's first activation: the board read again
    void FormClose();    // the window closes

    // The record editor and the list.
    void RefreshList();       // rebuilds the list grid and the artist tree
    void StringGrid1Click();  // 一覧: a row becomes current, it is loaded
    void SpeedButton2Click(); // 新規追加 (the + button)
    void BitBtn1Click();      // 追加保存
    void BitBtn2Click();      // 変更保存
    void Delete1Click();      // 一覧の右クリック「削除」

    // List navigation, filters, opening the score.
    void LabeledEdit3Change(); // アーティスト (filter bar): each keystroke
    void SpeedButton4Click();  // アーティスト検索取消 (the button right of it)
    void CheckBox1Click();     // 分類選択
    void ComboBox2Change();    // the filter bar's category box
    void N4Click();            // 一覧の右クリック「アーティストで探す」
    void TreeView1Click();     // the artist tree at the window's left
    void StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                              int y);                                     // 一覧: right button
    void StringGrid1DblClick();                                           // 一覧: double click
    void StringGrid1MouseMove(Qt::KeyboardModifiers shift, int x, int y); // 一覧: pointer moves
    void Memo1MouseMove(Qt::KeyboardModifiers shift, int x, int y);       // メモ: pointer moves
    void SpeedButton3Click();                                             // 楽譜を開く
    void SpeedButton1Click();                                             // フォルダーOpen

    // The folder board (登録操作ボード), the shell pane and the menu commands.
    void DirectoryListBox1Change(); // the board's folder list: another folder
    void DirectoryListBox1Click();  // the board's folder list: an entry clicked
    void DirectoryListBox1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void FileListBox1DblClick(); // the board's file list: a file double-clicked
    void FileListBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FileListBox1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void ShellTreeView1Click();    // the shell pane's folder tree: a click
    void ShellListView1DblClick(); // the shell pane's file list: a double click
    void ShellListView1Change();   // the shell pane's file list: its items changed
    void N2Click();       // folder list's right click「デフォルトフォルダーに指定」
    void Open1Click();    // file list's right click「開く」
    void N3Click();       // file list's right click「この楽譜に変更」
    void N6Click();       // ファイル(F) > the tab web site
    void N1Click();       // ファイル(F) > 終了
    void N8Click();       // ヘルプ(H) > 使用方法
    void Import1Click();  // ファイル(F) > 一括登録…
    void Check1Click();   // ファイル(F) > 楽譜の確認…
    void Mapping1Click(); // ファイル(F) > Windows のフォルダー…
    void Restore1Click(); // ファイル(F) > バックアップから復元…

private:
    void BindEvents();

    // Saves changes to the catalogue as it is on disk now (changes made
    // elsewhere are taken in) and tells the user what came of it; done, when
    // given, goes to the status bar first. The editor is rebased on the
    // catalogue saved; editorHolds, when given, is the line the editor now
    // holds (a change-save's).
    void Save(const CatalogueChange& change, const QByteArray& editorHolds = {});
    void Save(const QList<CatalogueChange>& changes, const QString& done = {},
              const QByteArray& editorHolds = {});
    // What the folder and check commands save through: Save, then the rebase.
    LibraryTools::Saver SaverForTools();
    LibraryTools Tools();
    // Maps a Windows folder to one here on the user's word, and keeps it.
    void MapWindowsFolder(const QString& windows, const QString& here);
    // Keeps the mapping in the settings file and reads the records by it.
    void UseFolderMapping(const FolderMapping& mapping, TextEncoding encoding);
    // The path field shows shown; the record holds (or will hold) stored.
    void ShowScorePath(const QString& shown, const QString& stored);
    // Why the score's file or folder (what) cannot be opened, for the user.
    QString NotThereMessage(const QString& what) const;
    // The view's rows in the grid (the current row left where it is); the
    // tree from a view.
    CatalogueView ShowRows();
    // The end of a refresh: row 1 loaded in change mode and the tree, or a
    // new record when the catalogue is empty.
    void LoadFirstRow(const CatalogueView& view);
    // The catalogue changed under the editor (a reload, a switch, a restore,
    // an import, a relink): the list and the tree show it as it is now, and
    // the editor keeps its mode and whatever was typed. An editor with
    // nothing typed in change mode shows its record anew where it still is,
    // when showAnew (as a refresh would, so nothing is lost).
    void RebaseEditor(bool showAnew);
    // The grid and the tree read the catalogue's texts in its encoding.
    void ShowEncoding(TextEncoding encoding);
    TextCodec Codec() const;
    QString Decode(QByteArrayView bytes) const;
    // The encoding the settings file is in, or is made in.
    TextEncoding SettingsEncoding() const;
    // Runs a command that stores names. When it is refused for a character
    // Shift-JIS cannot hold, asks whether to switch to UTF-8; on yes
    // switches and runs the command again, on no leaves everything as it was.
    void OfferingUnicode(const std::function<void()>& command);
    void ShowTree(const CatalogueView& view);
    // Marks in the grid's cells what the find bar's words match.
    void ShowMatches(const SearchQuery& search);
    // The file lists mark anew what is catalogued, when the catalogue changed.
    void ShowMarks();
    // Brings the catalogued paths up to the catalogue's lines.
    void KeepPathsCurrent();
    bool IsCatalogued(const QString& path);
    // The catalogue file changed on disk: read it again when the window is
    // idle, keeping the filters, the loaded record and any typing.
    void CatalogueChangedOutside();
    void Find1Click();     // opens the find bar (Ctrl+F)
    void FindBar1Change(); // the find bar's words or its paths tick changed
    // What a look at the other computers' changes did, for the status bar;
    // keeping: the editor keeps what the user typed.
    static QString ReconcileNote(const ReconcileOutcome& outcome, bool keeping);
    // What the editor's controls show, for the model.
    EditorModel::Fields EditorFields() const;
    // The editor's mode, in the model and on the two save buttons.
    void SetEditorMode(EditorModel::Mode mode);
    // The editor's fields as record-line bytes; refuses text the catalogue
    // cannot hold before anything is changed.
    QByteArray RecordLineFromEditor() const;

    // Lists the board's folder again. A folder gone meanwhile moves the board
    // up instead, telling the user once: the list never shows the files of a
    // folder that is no more.
    void RereadFileList();
    // A file picked from the list may have gone since the list was read: its
    // path must never reach the editor. Tells the user and reads the list again.
    void RequireStillThere(const QString& file);

    Environment environment_;
    EditorModel editor_;
    // Where the records' files are on this computer (the Windows folders
    // the user mapped), and the path the editor's record holds.
    ScoreLocation location_;
    QString scorePathStored_;
    CatalogueWatch* catalogueWatch_ = nullptr;
    // The catalogue's paths for the marks (gathered beside its first
    // reading), and the catalogue versions they and the marks shown were
    // taken from.
    CataloguedPaths cataloguedPaths_;
    std::optional<quint64> pathsVersion_;
    std::optional<quint64> marksVersion_;
    TextEncoding shownEncoding_ = TextEncoding::ShiftJis;
    // The catalogue's first reading, begun when the window is, on objects of
    // its own that FormCreate takes over; until then the window has no list.
    struct LoadedCatalogue {
        std::unique_ptr<::ScoreList> list;
        CataloguedPaths paths;
        quint64 pathsVersion = 0;
        // What reading the file threw; the list is then empty.
        std::exception_ptr failure;
        // What the look at the other computers' changes did.
        ReconcileOutcome reconciled;
    };
    std::future<LoadedCatalogue> catalogueLoad_;
};
