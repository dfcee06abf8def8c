#pragma once

#include "Environment.h"
#include "TForm.h"

#include <QByteArray>
#include <functional>
#include <memory>

class ScoreList;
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

    std::unique_ptr<::ScoreList> ScoreList;

    // Start-up, activation, shutdown.
    void FormCreate();
    void FormActivate();
    void FormClose();

    // The record editor and the list.
    void RefreshList();
    void StringGrid1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Delete1Click();

    // List navigation, filters, opening the score.
    void LabeledEdit3Change();
    void SpeedButton4Click();
    void CheckBox1Click();
    void ComboBox2Change();
    void N4Click();
    void TreeView1Click();
    void StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void StringGrid1DblClick();
    void StringGrid1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void Memo1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void SpeedButton3Click();
    void SpeedButton1Click();

    // The folder board, the shell pane and the menu commands.
    void DirectoryListBox1Change();
    void DirectoryListBox1Click();
    void DirectoryListBox1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void FileListBox1DblClick();
    void FileListBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FileListBox1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void ShellTreeView1Click();
    void ShellListView1DblClick();
    void ShellListView1Change();
    void N2Click();
    void Open1Click();
    void N3Click();
    void N6Click();
    void N1Click();
    void N8Click();

private:
    void CreateControls();
    void CreateEditor();
    void CreateFilterBar();
    void CreateFolderBoard();
    void CreateShellPane();
    void CreateMenus();
    void BindEvents();
    void SetTabOrder();

    // Saves the catalogue; when that fails, takeBack undoes the change in
    // memory before the failure is passed on.
    void SaveOrTakeBack(const std::function<void()>& takeBack);
    // The editor's fields as record-line bytes; refuses text the catalogue
    // cannot hold before anything is changed.
    QByteArray RecordLineFromEditor() const;
    // The index of the record the editor was loaded from, or -1 when the
    // catalogue no longer holds it.
    int LoadedRecordIndex(int loadedIndex) const;

    // Lists the board's folder again. A folder gone meanwhile moves the board
    // up instead, telling the user once: the list never shows the files of a
    // folder that is no more.
    void RereadFileList();
    // A file picked from the list may have gone since the list was read: its
    // path must never reach the editor. Tells the user and reads the list again.
    void RequireStillThere(const QString& file);

    Environment environment_;
    // The record line and stored path the editor was loaded from; empty while
    // the editor holds no loaded record (a new record being typed).
    QByteArray loadedLine_;
    QByteArray loadedPath_;
};
