#include "Unit1.h"

#include "ArtistBranches.h"
#include "Colors.h"
#include "FolderMappingSettings.h"
#include "Form1Layout.h"
#include "Glyphs.h"
#include "LibraryTools.h"
#include "TabSite.h"
#include "UnicodeSwitch.h"
#include "ViewRowsInGrid.h"
#include <catalogue/Blanks.h>
#include <catalogue/CatalogueChange.h>
#include <catalogue/CatalogueVersion.h>
#include <catalogue/CatalogueView.h>
#include <catalogue/CatalogueWatch.h>
#include <catalogue/CategoryTable.h>
#include <catalogue/IntegerText.h>
#include <catalogue/PathOnDisk.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScoreFileRecord.h>
#include <catalogue/ScoreList.h>
#include <catalogue/SearchQuery.h>
#include <catalogue/StoredPath.h>
#include <catalogue/TextCodec.h>
#include <core/EEncodingError.h>
#include <core/EFCreateError.h>
#include <core/EInOutError.h>
#include <core/ELineBreakError.h>
#include <core/Exception.h>
#include <forms/FindBar.h>
#include <forms/NameEncoding.h>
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
#include <settings/IniFile.h>
#include <settings/SettingsPath.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include <cerrno>

namespace {
// Work started on a thread of its own, or run when its result is asked for
// when no thread can be started.
constexpr auto kBesideOrLater = std::launch::async | std::launch::deferred;
// How long a reload waits while a dialog or a menu is open.
constexpr int kRetryReloadMs = 500;
const QByteArray kFolderSection = "folder";
const QByteArray kDefaultKey = "default";
const QString kFolderPrompt = QStringLiteral("↓右クリックでデフォルトフォルダーに設定");
const QString kStatusPrompt =
    QStringLiteral("登録操作ボードからTAB譜保管フォルダーを設定してください。");
const QString kAddModePrompt = QStringLiteral("右ファイル一覧からダブルクリックで楽譜を選択→");
const QString kNotFound = QStringLiteral("ファイルが見つからない");

struct GridColumn {
    const char* header;
    int width;
};
// Columns 0, 3 and 5 are hidden (zero wide) but carry the category code, the
// score path and the catalogue index that the commands read back.
const GridColumn kGridColumns[] = {{"プライオリティ", 0}, {"アーティスト", 100}, {"曲名", 100},
                                   {"ファイル", 0},       {"メモ", 200},         {"index", 0},
                                   {"分類", 27}};

// A file or folder name taken into a record or the settings file must name
// that file on disk, fit on one line and be text of the file's encoding;
// anything else is refused before it is used.
QByteArray RequireStorable(const QString& name, const TextCodec& codec) {
    NameEncoding::Require(name);
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        throw ELineBreakError(QStringLiteral("ファイル名やフォルダー名"));
    return codec.Encode(name);
}

// A memo keeps to one line of the catalogue file: each line break is stored
// as one blank.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}
} // namespace

TForm1::TForm1(Environment environment) : environment_(std::move(environment)) {
    Application().SetEnvironment(environment_);
    // Another copy of the program or a sync tool may change the file; the
    // window follows, from before it is read.
    catalogueWatch_ =
        new CatalogueWatch(::ScoreList::CataloguePathIn(environment_.ProgramFolder), this);
    catalogueWatch_->OnChanged = [this] {
        Application().Dispatch([this] { CatalogueChangedOutside(); });
    };
    // The catalogue is read, sorted and viewed on a second core while the
    // widgets are made, into objects of the load's own; FormCreate takes
    // them over in one step. Without a thread to be had, it is read there.
    catalogueLoad_ = std::async(kBesideOrLater, [folder = environment_.ProgramFolder] {
        LoadedCatalogue loaded{std::make_unique<::ScoreList>(folder), {}, 0, {}, {}};
        ::ScoreList& list = *loaded.list;
        try {
            list.LoadOrCreateCatalogue();
        } catch (...) {
            // The window still takes the list over: one that could not read
            // the file never saves over it.
            loaded.failure = std::current_exception();
            return loaded;
        }
        // Changes of this computer that another's file replaced while the
        // program was closed come back before the first view.
        try {
            loaded.reconciled = list.Reconcile();
        } catch (const Exception&) {
            // Not writable now: the next change on disk tries again.
        }
        list.Sort();
        // The paths the file lists' marks ask for are gathered beside the
        // rows and the tree, from the sorted lines as they stand now.
        loaded.pathsVersion = list.Version();
        auto paths = std::async(kBesideOrLater, [lines = list.Lines(), encoding = list.Encoding()] {
            return CataloguedPaths(lines, encoding);
        });
        PrepareCatalogueView(list);
        loaded.paths = paths.get();
        return loaded;
    });
    Form1Layout::Build(*this);
    BindEvents();
    Application().Dispatch([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::BindEvents() {
    OnActivate = [this] { FormActivate(); };
    OnClose = [this] { FormClose(); };

    StringGrid1->OnClick = [this] { StringGrid1Click(); };
    StringGrid1->OnDblClick = [this] { StringGrid1DblClick(); };
    StringGrid1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        StringGrid1MouseDown(b, s, x, y);
    };
    StringGrid1->OnMouseMove = [this](Qt::KeyboardModifiers s, int x, int y) {
        StringGrid1MouseMove(s, x, y);
    };
    Memo1->OnMouseMove = [this](Qt::KeyboardModifiers s, int x, int y) { Memo1MouseMove(s, x, y); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
    ComboBox2->OnChange = [this] { ComboBox2Change(); };
    LabeledEdit3->OnChange = [this] { LabeledEdit3Change(); };
    TreeView1->OnClick = [this] { TreeView1Click(); };
    N4->OnClick = [this] { N4Click(); };
    Delete1->OnClick = [this] { Delete1Click(); };

    DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
    DirectoryListBox1->OnClick = [this] { DirectoryListBox1Click(); };
    DirectoryListBox1->OnMouseMove = [this](Qt::KeyboardModifiers s, int x, int y) {
        DirectoryListBox1MouseMove(s, x, y);
    };
    FileListBox1->OnDblClick = [this] { FileListBox1DblClick(); };
    FileListBox1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        FileListBox1MouseDown(b, s, x, y);
    };
    FileListBox1->OnMouseMove = [this](Qt::KeyboardModifiers s, int x, int y) {
        FileListBox1MouseMove(s, x, y);
    };
    ShellTreeView1->OnClick = [this] { ShellTreeView1Click(); };
    ShellListView1->OnDblClick = [this] { ShellListView1DblClick(); };
    ShellListView1->OnChange = [this] { ShellListView1Change(); };
    N2->OnClick = [this] { N2Click(); };
    Open1->OnClick = [this] { Open1Click(); };
    N3->OnClick = [this] { N3Click(); };
    N6->OnClick = [this] { N6Click(); };
    N1->OnClick = [this] { N1Click(); };
    N8->OnClick = [this] { N8Click(); };
    Restore1->OnClick = [this] { Restore1Click(); };
    Import1->OnClick = [this] { Import1Click(); };
    Check1->OnClick = [this] { Check1Click(); };
    Mapping1->OnClick = [this] { Mapping1Click(); };
    Find1->OnClick = [this] { Find1Click(); };
    FindBar1->OnChange = [this] { FindBar1Change(); };
    FindBar1->OnClose = [this] { StringGrid1->SetFocus(); };
}

// ---------------------------------------------------------------- start-up and shutdown

void TForm1::FormCreate() {
    {
        // The settings object lives for this step only. A stored folder that
        // is gone is reported, and the window still comes up complete with
        // the catalogue loaded.
        const ::IniFile iniFile(SettingsPath(environment_.ExecutablePath));
        location_ = ScoreLocation(FolderMappingSettings::Read(iniFile.FileName()));
        Application().Dispatch([this, &iniFile] {
            if (iniFile.ValueExists(kFolderSection, kDefaultKey)) {
                const TextCodec codec(iniFile.Encoding());
                Label3->SetCaption(PathOnDisk::Resolve(codec.Decode(iniFile.ReadString(
                    kFolderSection, kDefaultKey, codec.EncodeLossy(Label3->Caption())))));
                DirectoryListBox1->SetDirectory(Label3->Caption());
                ShellTreeView1->SetRoot(Label3->Caption());
                StatusBar1->SetPanelText(2, Label3->Caption());
            } else {
                Label3->SetCaption(kFolderPrompt);
                StatusBar1->SetPanelText(2, kStatusPrompt);
            }
        });
    }

    StringGrid1->SetRowCount(2);
    StringGrid1->SetColCount(7);
    ShowEncoding(TextEncoding::ShiftJis);
    for (int col = 0; col < 7; ++col)
        StringGrid1->SetColWidths(col, kGridColumns[col].width);

    LoadedCatalogue loaded = catalogueLoad_.get();
    ScoreList = std::move(loaded.list);
    if (loaded.failure)
        std::rethrow_exception(loaded.failure); // shown as the load's failure
    cataloguedPaths_ = std::move(loaded.paths);
    pathsVersion_ = loaded.pathsVersion;
    RefreshList();
    if (const QString note = ReconcileNote(loaded.reconciled, false); !note.isEmpty())
        StatusBar1->ShowMessage(note);
    // After the first refresh, whose rows the marks read.
    const CatalogueMark::Test catalogued = [this](const QString& path) {
        return IsCatalogued(path);
    };
    FileListBox1->SetCatalogueMark(catalogued);
    ShellListView1->SetCatalogueMark(catalogued);
}

void TForm1::FormActivate() {
    DirectoryListBox1->repaint();
    RereadFileList();
    ShellTreeView1->RefreshTop();
}

void TForm1::FormClose() {
    ScoreList.reset();
}

// ---------------------------------------------------------------- record editor and list

void TForm1::RefreshList() {
    const CatalogueView view = ShowRows();
    // After the view: its rows, which the marks read, are current then.
    ShowMarks();
    LoadFirstRow(view);
}

void TForm1::LoadFirstRow(const CatalogueView& view) {
    if (view.Empty) {
        SpeedButton2Click();
        SpeedButton1->SetEnabled(false);
        SpeedButton3->SetEnabled(false);
        return;
    }
    StringGrid1->SetRow(1);
    StringGrid1Click();
    SetEditorMode(EditorModel::Mode::Change);
    ShowTree(view);
}

void TForm1::ShowEncoding(TextEncoding encoding) {
    shownEncoding_ = encoding;
    const TextCodec codec(encoding);
    StringGrid1->SetDecoder(TextCodec::DecoderFor(encoding));
    TreeView1->SetDecoder(TextCodec::DecoderFor(encoding));
    for (int col = 0; col < 7; ++col)
        StringGrid1->SetCells(col, 0, codec.Encode(QString::fromUtf8(kGridColumns[col].header)));
}

TextCodec TForm1::Codec() const {
    return TextCodec(ScoreList ? ScoreList->Encoding() : TextEncoding::ShiftJis);
}

QString TForm1::Decode(QByteArrayView bytes) const {
    return Codec().Decode(bytes);
}

CatalogueView TForm1::ShowRows() {
    // The catalogue may have been switched to UTF-8 (here or by another copy)
    // or restored from a version kept before.
    if (ScoreList->Encoding() != shownEncoding_)
        ShowEncoding(ScoreList->Encoding());
    StringGrid1->ClearRows();
    StringGrid1->SetRowCount(2);
    const SearchQuery search(FindBar1->Text(), FindBar1->Paths());
    CatalogueView view =
        ComputeCatalogueView(*ScoreList, CheckBox1->Checked(), ComboBox2->ItemIndex(),
                             Codec().EncodeLossy(LabeledEdit3->Text()), search);
    ShowMatches(search);
    if (!view.Empty)
        AssignViewRows(*StringGrid1, view.Rows);
    // The view sorted the catalogue: the editor's record may stand elsewhere.
    editor_.Rebase(ScoreList->Lines(), ScoreList->Encoding());
    return view;
}

void TForm1::ShowMatches(const SearchQuery& search) {
    if (search.IsEmpty()) {
        StringGrid1->SetHighlighter({});
        return;
    }
    // The columns of the artist, the title and the memo, and of the path
    // when it is searched.
    StringGrid1->SetHighlighter([search](int col, const QString& shown) {
        const bool searched = col == 1 || col == 2 || col == 4 || (col == 3 && search.Paths());
        return searched ? search.Spans(shown) : QList<std::pair<qsizetype, qsizetype>>();
    });
}

void TForm1::Find1Click() {
    FindBar1->Open();
}

void TForm1::FindBar1Change() {
    RefreshList();
}

void TForm1::ShowTree(const CatalogueView& view) {
    TreeView1->BeginUpdate();
    TreeView1->SetBranches(ArtistBranches(view.Groups));
    TreeView1->EndUpdate();
}

void TForm1::ShowMarks() {
    if (!ScoreList || marksVersion_ == ScoreList->Version())
        return;
    marksVersion_ = ScoreList->Version();
    // Once gathered, the paths follow every edit, whether or not a file list
    // asks: they read only the records added or gone, and would otherwise
    // keep the catalogue's earlier list of lines alive beside the new one.
    if (pathsVersion_)
        KeepPathsCurrent();
    FileListBox1->Remark();
    ShellListView1->Remark();
}

void TForm1::KeepPathsCurrent() {
    if (pathsVersion_ == ScoreList->Version())
        return;
    // Only the records added or gone since the last time are read.
    cataloguedPaths_.Update(ScoreList->Lines(), ScoreList->Encoding());
    pathsVersion_ = ScoreList->Version();
}

bool TForm1::IsCatalogued(const QString& path) {
    if (!ScoreList)
        return false;
    KeepPathsCurrent();
    if (cataloguedPaths_.Contains(path))
        return true;
    const std::optional<QString> windows = location_.Mapping().ToWindows(path);
    return windows && cataloguedPaths_.Contains(*windows);
}

void TForm1::StringGrid1Click() {
    const int r = StringGrid1->Row();
    if (StringGrid1->Cells(0, r).isEmpty())
        return;
    ComboBox1->SetItemIndex(ParseIntegerText(StringGrid1->Cells(0, r)));
    // Names are shown as typed, without the blank the record line appends.
    LabeledEdit1->SetText(Decode(Blanks::WithoutAppendedBlank(StringGrid1->Cells(1, r))));
    LabeledEdit2->SetText(Decode(Blanks::WithoutAppendedBlank(StringGrid1->Cells(2, r))));
    // The path field shows the file the record names here: a path from
    // Windows through its mapped folder, and none outside them.
    const QString stored = Decode(StringGrid1->Cells(3, r));
    const QString local = location_.Local(stored);
    ShowScorePath(stored.isEmpty() || !local.isEmpty() ? local : kNotFound, stored);
    Memo1->SetText(Decode(StringGrid1->Cells(4, r)));
    Label1->SetCaption(Decode(StringGrid1->Cells(5, r)));
    QByteArray line;
    const std::optional<qint32> index = TryParseIntegerText(StringGrid1->Cells(5, r));
    // A row without a usable index cannot be change-saved; see BitBtn2Click.
    if (index && *index >= 0 && *index < ScoreList->Count())
        line = ScoreList->Get(*index);
    SetEditorMode(EditorModel::Mode::Change);

    const QString path = StaticText1->Caption();
    if (!path.isEmpty() && path != kNotFound) {
        try {
            const QString folder = StoredPath::Folder(path);
            if (!folder.isEmpty())
                DirectoryListBox1->SetDirectory(folder);
            if (!QFileInfo(path).isFile())
                StaticText1->SetCaption(kNotFound);
        } catch (const Exception&) {
            StaticText1->SetCaption(kNotFound);
        }
    }
    editor_.Load(line, index.value_or(-1), ScoreList->Encoding(), EditorFields());
}

void TForm1::SpeedButton2Click() {
    LabeledEdit1->SetText(QString());
    LabeledEdit2->SetText(QString());
    Memo1->SetText(QString());
    ComboBox1->SetItemIndex(3);
    ShowScorePath(kAddModePrompt, {});
    SetEditorMode(EditorModel::Mode::Add);
    // The editor now holds a new record: change-save must never write it over
    // the record loaded before.
    editor_.NewRecord(EditorFields());
}

EditorModel::Fields TForm1::EditorFields() const {
    return {ComboBox1->ItemIndex(), LabeledEdit1->Text(), LabeledEdit2->Text(),
            StaticText1->Caption(), Memo1->Text()};
}

void TForm1::SetEditorMode(EditorModel::Mode mode) {
    editor_.SetMode(mode);
    BitBtn1->SetEnabled(mode == EditorModel::Mode::Add);
    BitBtn2->SetEnabled(mode == EditorModel::Mode::Change);
}

void TForm1::ShowScorePath(const QString& shown, const QString& stored) {
    StaticText1->SetCaption(shown);
    scorePathStored_ = stored;
    // The field shows the file here, or that there is none; what the record
    // holds (a Windows path, say) is a hover away.
    StaticText1->SetHint(stored.isEmpty() ? QString()
                                          : QStringLiteral("登録されているパス：") + stored);
}

QByteArray TForm1::RecordLineFromEditor() const {
    // The not-found notice is never stored, and a path as loaded is stored
    // as the record held it, in its Windows form too: the record keeps its
    // stored path. A file picked here is stored in the Windows form when it
    // lies in a mapped folder, so the Windows program finds it as well.
    const TextCodec codec = Codec();
    const QString shown = StaticText1->Caption();
    const QByteArray path = shown == kNotFound || editor_.ShowsLoadedPath(shown)
                                ? editor_.StoredPath(codec.Encoding())
                                : codec.Encode(location_.Stored(shown));
    return BuildRecordLine(ComboBox1->ItemIndex(), codec.Encode(LabeledEdit1->Text()),
                           codec.Encode(LabeledEdit2->Text()), path,
                           codec.Encode(OneLine(Memo1->Text())));
}

void TForm1::Save(const CatalogueChange& change, const QByteArray& editorHolds) {
    Save(QList<CatalogueChange>{change}, {}, editorHolds);
}

void TForm1::Save(const QList<CatalogueChange>& changes, const QString& done,
                  const QByteArray& editorHolds) {
    const TextEncoding encoding = ScoreList->Encoding();
    const bool deletesLoaded =
        std::any_of(changes.cbegin(), changes.cend(), [&](const CatalogueChange& change) {
            return change.kind == CatalogueChange::Kind::Delete &&
                   editor_.IsLoaded(change.oldLine, encoding);
        });
    // When the save fails the catalogue in memory stays as it was, and so do
    // the list, the editor and the filters: the user can mend the cause and
    // press the same button again.
    const CommitOutcome outcome = ScoreList->Commit(changes);
    if (!editorHolds.isEmpty())
        editor_.Hold(editorHolds, encoding, EditorFields());
    // The commit may have taken in changes made elsewhere, or a file switched
    // to UTF-8 meanwhile.
    editor_.Rebase(ScoreList->Lines(), ScoreList->Encoding());
    if (deletesLoaded)
        editor_.DeletedHere();
    QStringList notes;
    if (outcome.leftOut > 0)
        // done tells of every change stored: say what was.
        notes << QStringLiteral("%1 件を保存しました（%2 件は、その楽譜ファイルがすでに"
                                "登録されていたため除きました）")
                     .arg(changes.size() - outcome.leftOut)
                     .arg(outcome.leftOut);
    else if (!done.isEmpty())
        notes << done;
    if (outcome.tookInChanges)
        notes << QStringLiteral("他の場所での変更も取り込みました");
    if (!outcome.journalProblem.isEmpty())
        notes << outcome.journalProblem;
    if (!outcome.versionProblem.isEmpty())
        notes << outcome.versionProblem;
    if (!notes.isEmpty())
        StatusBar1->ShowMessage(notes.join(QStringLiteral("　")));
    if (outcome.conflict)
        Application().Inform(
            changes.size() == 1 && changes[0].kind == CatalogueChange::Kind::Delete
                ? QStringLiteral("この記録は他の場所ですでに変更または削除されていました")
                : QStringLiteral("この記録は他の場所でも変更されていました。どちらも失わないよう、"
                                 "両方の版を一覧に残しました。不要なほうを削除してください"));
}

void TForm1::BitBtn1Click() {
    OfferingUnicode([this] {
        if (Blanks::IsBlankText(LabeledEdit1->Text()) || Blanks::IsBlankText(LabeledEdit2->Text()))
            return;
        Save({CatalogueChange::Kind::Add, {}, RecordLineFromEditor()});
        // The editor's record is the one stored now; it came from no row.
        editor_.ForgetLoaded();
        LabeledEdit3->SetText(LabeledEdit1->Text());
        RefreshList();
        LabeledEdit3->SetFocus();
        LabeledEdit3->selectAll();
        SpeedButton1->SetEnabled(true);
        SpeedButton3->SetEnabled(true);
    });
}

void TForm1::BitBtn2Click() {
    OfferingUnicode([this] {
        if (Blanks::IsBlankText(LabeledEdit1->Text()) || Blanks::IsBlankText(LabeledEdit2->Text()))
            return;
        ParseIntegerText(Codec().EncodeLossy(Label1->Caption()));
        const QByteArray line = RecordLineFromEditor();
        editor_.Show(EditorFields());
        switch (editor_.PlanChangeSave()) {
        case EditorModel::ChangeSave::NotLoaded:
            throw Exception(QStringLiteral(
                "編集中の内容は一覧のどのレコードから読み込んだものでもないため、"
                "変更保存できません。変更するレコードを一覧から選び直してください。"
                "新しいレコードとして登録するには、「新規追加」ボタンを押してから入力し、"
                "「追加保存」を押してください"));
        case EditorModel::ChangeSave::DeletedHere:
            // Saving it over nothing would bring back what the user deleted;
            // what was typed stays, ready to be stored as a new record.
            SetEditorMode(EditorModel::Mode::Add);
            Application().Inform(QStringLiteral(
                "このレコードは削除したため、変更保存はできません。"
                "入力した内容を新しいレコードとして残すには「追加保存」を押してください"));
            return;
        case EditorModel::ChangeSave::KeepBoth:
            // Changed or deleted elsewhere since it was loaded: the commit
            // keeps both versions and says so.
            Save({CatalogueChange::Kind::Replace, editor_.LoadedLine(), line}, line);
            break;
        case EditorModel::ChangeSave::Replace:
            Save(
                {CatalogueChange::Kind::Replace, editor_.LoadedLine(), line, editor_.LoadedIndex()},
                line);
            break;
        }
        RefreshList();
    });
}

void TForm1::OfferingUnicode(const std::function<void()>& command) {
    try {
        command();
        return;
    } catch (const EEncodingError& refusal) {
        // The file may have been restored to Shift-JIS elsewhere since this
        // window read it: the offer goes by the file as it is.
        if (ScoreList && ScoreList->ChangedOnDisk()) {
            ScoreList->Reload();
            RebaseEditor(false);
        }
        if (!ScoreList || !UnicodeSwitch::Mends(refusal, ScoreList->Encoding(), SettingsEncoding()))
            throw;
        if (!Application().Confirm(UnicodeSwitch::Question(refusal)))
            return;
    }
    QString done;
    try {
        done = UnicodeSwitch::Run(*ScoreList, SettingsPath(environment_.ExecutablePath));
    } catch (const Exception&) {
        // The catalogue may have switched before the settings file failed:
        // the editor and the list follow it all the same.
        RebaseEditor(false);
        throw;
    }
    // The command goes on with the editor as it is.
    RebaseEditor(false);
    StatusBar1->ShowMessage(done);
    command();
}

TextEncoding TForm1::SettingsEncoding() const {
    // A settings file not made yet is made in the catalogue's encoding.
    const QString path = SettingsPath(environment_.ExecutablePath);
    if (!QFileInfo::exists(path))
        return Codec().Encoding();
    return ::IniFile(path).Encoding();
}

void TForm1::RebaseEditor(bool showAnew) {
    editor_.Show(EditorFields());
    const bool untouched =
        showAnew && editor_.CurrentMode() == EditorModel::Mode::Change && !editor_.HoldsTyping();
    const CatalogueView view = ShowRows();
    ShowMarks();
    const int index = editor_.LoadedIndex();
    if (untouched && index < 0) {
        // Its record is gone and nothing typed would be lost: as a refresh
        // leaves it.
        LoadFirstRow(view);
        return;
    }
    if (!view.Empty)
        ShowTree(view);
    if (index < 0)
        return;
    Label1->SetCaption(QString::number(index));
    // The list's current row on the record the editor shows, where the list
    // shows it; with typing it stays where it is, so nothing is loaded over it.
    for (int r = 1; untouched && r < StringGrid1->RowCount(); ++r) {
        if (TryParseIntegerText(StringGrid1->Cells(5, r)) == index) {
            StringGrid1->SetRow(r);
            break;
        }
    }
}

void TForm1::Delete1Click() {
    const int r = StringGrid1->Row();
    const QString message = Decode(StringGrid1->Cells(1, r)) + QStringLiteral(" の ") +
                            Decode(StringGrid1->Cells(2, r)) + QStringLiteral(" を削除します");
    if (!Application().Confirm(message))
        return;
    const int index = ParseIntegerText(StringGrid1->Cells(5, r));
    Save({CatalogueChange::Kind::Delete, ScoreList->Get(index), {}, index});
    RefreshList();
}

void TForm1::Import1Click() {
    Tools().ImportFolder(DirectoryListBox1->Directory());
}

void TForm1::Check1Click() {
    Tools().CheckScores(DirectoryListBox1->Directory());
}

LibraryTools TForm1::Tools() {
    return LibraryTools(
        *ScoreList, SaverForTools(), location_,
        [this](const QString& windows, const QString& here) { MapWindowsFolder(windows, here); });
}

void TForm1::MapWindowsFolder(const QString& windows, const QString& here) {
    OfferingUnicode([&] {
        FolderMapping mapping = location_.Mapping();
        mapping.Set(windows, here);
        // A folder the settings file cannot hold is refused before the question.
        const TextEncoding encoding = SettingsEncoding();
        FolderMappingSettings::Check(mapping, encoding);
        if (!Application().Confirm(
                QStringLiteral("Windows の %1 を、このパソコンの %2 として読みます。"
                               "記録は Windows のパスのまま変えないので、Windows の元の"
                               "プログラムとも楽譜一覧を共有できます")
                    .arg(windows, here)))
            return;
        UseFolderMapping(mapping, encoding);
        StatusBar1->ShowMessage(
            QStringLiteral("Windows の %1 を %2 として読みます").arg(windows, here));
    });
}

void TForm1::UseFolderMapping(const FolderMapping& mapping, TextEncoding encoding) {
    FolderMappingSettings::Write(SettingsPath(environment_.ExecutablePath), mapping, encoding);
    location_ = ScoreLocation(mapping);
    // The same records name other files now: the marks and the editor's
    // path field follow.
    FileListBox1->Remark();
    ShellListView1->Remark();
    editor_.Show(EditorFields());
    const bool untouched =
        editor_.CurrentMode() == EditorModel::Mode::Change && !editor_.HoldsTyping();
    RebaseEditor(true);
    // The record is the same, the file it names here is not: shown anew,
    // unless the user is typing over it.
    if (untouched && editor_.LoadedIndex() >= 0 &&
        TryParseIntegerText(StringGrid1->Cells(5, StringGrid1->Row())) == editor_.LoadedIndex())
        StringGrid1Click();
}

void TForm1::Mapping1Click() {
    FolderMapping mapping = location_.Mapping();
    if (mapping.IsEmpty()) {
        Application().Inform(QStringLiteral(
            "対応づけた Windows のフォルダーはありません。Windows で作った楽譜一覧の記録は、"
            "「楽譜の確認…」で、このパソコンのどのフォルダーにあたるかを指定できます"));
        return;
    }
    QList<QStringList> rows;
    for (const FolderPair& pair : mapping.Pairs())
        rows << QStringList{pair.Windows, pair.Linux};
    const ListChoice choice = Application().ShowList(
        {QStringLiteral("Windows のフォルダー"),
         QStringLiteral("Windows のパスの記録は、次のフォルダーのファイルとして読みます。"
                        "対応を外しても、記録は変わりません。"),
         {QStringLiteral("Windows のフォルダー"), QStringLiteral("このパソコンのフォルダー")},
         rows,
         {QStringLiteral("対応を外す(&D)")}});
    if (choice.button != 0 || choice.row < 0 || choice.row >= rows.size())
        return;
    const FolderPair removed = mapping.Pairs()[choice.row];
    mapping.Remove(choice.row);
    UseFolderMapping(mapping, SettingsEncoding());
    StatusBar1->ShowMessage(
        QStringLiteral("Windows の %1 の対応を外しました").arg(removed.Windows));
}

LibraryTools::Saver TForm1::SaverForTools() {
    return [this](const QList<CatalogueChange>& changes, const QString& done) {
        Save(changes, done);
        RebaseEditor(true);
    };
}

void TForm1::Restore1Click() {
    const QList<CatalogueVersion> versions = ScoreList->Versions();
    if (versions.isEmpty()) {
        Application().Inform(
            QStringLiteral("戻せる版はまだありません。版は記録を保存するたびに残ります"));
        return;
    }
    QList<QStringList> rows;
    for (const CatalogueVersion& v : versions)
        rows << QStringList{v.Time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                            QString::number(v.Records),
                            QStringLiteral("+%1 / −%2").arg(v.Added).arg(v.Removed)};
    const int chosen = Application().ChooseRow(
        QStringLiteral("バックアップから復元"),
        QStringLiteral("戻す版を選んでください（新しい順）。今の楽譜一覧も版として残ります。"),
        {QStringLiteral("日時"), QStringLiteral("記録の数"),
         QStringLiteral("今との違い（戻すと +戻る / −なくなる）")},
        rows, QStringLiteral("選んだ版に戻す(&R)"));
    if (chosen < 0)
        return;
    const QString when = rows[chosen][0];
    if (!Application().Confirm(QStringLiteral("楽譜一覧を %1 の版に戻します").arg(when)))
        return;
    ScoreList->Restore(versions[chosen].Path);
    RebaseEditor(true);
    StatusBar1->ShowMessage(QStringLiteral("%1 の版に戻しました").arg(when));
}

QString TForm1::ReconcileNote(const ReconcileOutcome& outcome, bool keeping) {
    QStringList notes;
    if (outcome.tookInChanges || outcome.reapplied > 0 || outcome.copiesMerged > 0)
        notes << (keeping ? QStringLiteral(
                                "他の場所での変更を読み込みました。編集中の内容はそのままです")
                          : QStringLiteral("他の場所での変更を読み込みました"));
    if (outcome.reapplied > 0)
        notes << QStringLiteral("他のパソコンの保存で消えた、このパソコンでの変更 %1 件を"
                                "もう一度保存しました")
                     .arg(outcome.reapplied);
    if (outcome.copiesMerged > 0)
        notes << QStringLiteral("同期ツールが残した楽譜一覧の別版 %1 個を取り込みました"
                                "（追加 %2 件、削除 %3 件）。別版はバックアップに移しました")
                     .arg(outcome.copiesMerged)
                     .arg(outcome.copyAdded)
                     .arg(outcome.copyRemoved);
    if (!outcome.problem.isEmpty())
        notes << outcome.problem;
    return notes.join(QStringLiteral("　"));
}

void TForm1::CatalogueChangedOutside() {
    const auto later = [this] {
        QTimer::singleShot(kRetryReloadMs, this, [this] {
            Application().Dispatch([this] { CatalogueChangedOutside(); });
        });
    };
    // Not before the window has taken the first reading over (a box of the
    // start-up may be open then).
    if (catalogueLoad_.valid()) {
        later();
        return;
    }
    if (!ScoreList || (!ScoreList->ChangedOnDisk() && !ScoreList->HasConflictCopies()))
        return;
    // Not while a dialog or a menu is open: a command may be waiting there
    // on the catalogue as it is.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        later();
        return;
    }
    editor_.Show(EditorFields());
    const bool keeping = editor_.CurrentMode() == EditorModel::Mode::Add || editor_.HoldsTyping();
    ReconcileOutcome outcome;
    try {
        if (!ScoreList->SharedWithOtherComputers()) {
            ScoreList->Reload();
            outcome.tookInChanges = true;
        } else {
            // Takes the file in, and brings back what another computer's
            // file replaced.
            outcome = ScoreList->Reconcile();
        }
    } catch (const EFCreateError&) {
        // The file may not be written now (another save holds it, or it is
        // read-only): what it holds is shown all the same.
        ScoreList->Reload();
        outcome.tookInChanges = true;
    }
    RebaseEditor(true);
    // A conflict copy that another computer is to merge changes nothing here.
    if (const QString note = ReconcileNote(outcome, keeping); !note.isEmpty())
        StatusBar1->ShowMessage(note);
}

// ---------------------------------------------------------------- navigation and filters

void TForm1::LabeledEdit3Change() {
    RefreshList();
}

void TForm1::SpeedButton4Click() {
    LabeledEdit3->SetText(QString());
    RefreshList();
}

void TForm1::CheckBox1Click() {
    RefreshList();
}

void TForm1::ComboBox2Change() {
    if (CheckBox1->Checked())
        RefreshList();
}

void TForm1::N4Click() {
    const QByteArray artist = StringGrid1->Cells(1, StringGrid1->Row());
    if (!artist.isEmpty())
        LabeledEdit3->SetText(Decode(Blanks::Trim(artist).toByteArray()));
    LabeledEdit3->SetFocus();
    LabeledEdit3->selectAll();
}

void TForm1::TreeView1Click() {
    try {
        if (TreeView1->HasSelected() && TreeView1->SelectedIsTopLevel())
            LabeledEdit3->SetText(Decode(Blanks::Trim(TreeView1->SelectedText()).toByteArray()));
    } catch (const Exception&) {
        // A click in the tree never shows an error.
    }
}

void TForm1::StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::RightButton)
        return;
    int col = -1, row = -1;
    StringGrid1->MouseToCell(x, y, col, row);
    if (col >= StringGrid1->FixedCols() && col < StringGrid1->ColCount() &&
        row >= StringGrid1->FixedRows() && row < StringGrid1->RowCount()) {
        StringGrid1->SetCol(col);
        StringGrid1->SetRow(row);
    }
}

void TForm1::StringGrid1DblClick() {
    StringGrid1Click();
    SpeedButton3Click();
}

void TForm1::StringGrid1MouseMove(Qt::KeyboardModifiers, int, int) {
    StringGrid1->SetFocus();
}

void TForm1::Memo1MouseMove(Qt::KeyboardModifiers, int, int) {
    Memo1->SetFocus();
}

void TForm1::SpeedButton3Click() {
    const QString shown = StaticText1->Caption();
    if (!StoredPath::IsLinux(shown) || !QFileInfo(shown).isFile()) {
        Application().Inform(NotThereMessage(QStringLiteral("楽譜ファイル")));
        return;
    }
    Application().ShellOpenPath(shown);
}

void TForm1::SpeedButton1Click() {
    // The folder of a missing file may be there still.
    const QString shown = StaticText1->Caption();
    const QString local = StoredPath::IsLinux(shown) ? shown : location_.Local(scorePathStored_);
    const QString folder = StoredPath::Folder(local);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Application().Inform(NotThereMessage(QStringLiteral("楽譜のフォルダー")));
        return;
    }
    Application().ShellOpenPath(folder);
}

QString TForm1::NotThereMessage(const QString& what) const {
    if (StaticText1->Caption() == kAddModePrompt)
        return QStringLiteral("楽譜ファイルがまだ選ばれていません。"
                              "右のファイル一覧からダブルクリックで選んでください");
    QString message =
        QStringLiteral("%1が見つかりません。\n登録されているパス：%2")
            .arg(what, scorePathStored_.isEmpty() ? QStringLiteral("（なし）") : scorePathStored_);
    if (StoredPath::IsWindows(scorePathStored_) && location_.Local(scorePathStored_).isEmpty())
        message += QStringLiteral("\nWindows のパスです。「楽譜の確認…」で、このパソコンの"
                                  "どのフォルダーにあたるかを指定すると開けます");
    return message;
}

// ---------------------------------------------------------------- folder board and shell pane

void TForm1::DirectoryListBox1Change() {
    ShellTreeView1->SetPath(DirectoryListBox1->Directory());
    ShellTreeView1->repaint();
}

void TForm1::DirectoryListBox1Click() {
    DirectoryListBox1->repaint();
    RereadFileList();
}

void TForm1::DirectoryListBox1MouseMove(Qt::KeyboardModifiers, int, int) {
    DirectoryListBox1->SetFocus();
}

void TForm1::FileListBox1MouseMove(Qt::KeyboardModifiers, int, int) {
    FileListBox1->SetFocus();
}

void TForm1::FileListBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::RightButton)
        return;
    FileListBox1->SetItemIndex(FileListBox1->ItemAtPos(x, y));
}

void TForm1::FileListBox1DblClick() {
    OfferingUnicode([this] {
        if (!BitBtn1->isEnabled())
            return;
        const QString file = FileListBox1->FileName();
        // The record an add-save of this file stores, as a folder import makes it.
        const QString artist = ScoreFileRecord::Artist(file);
        const QString title = ScoreFileRecord::Title(file);
        RequireStorable(file, Codec());
        RequireStorable(artist, Codec());
        RequireStillThere(file);
        ShowScorePath(file, location_.Stored(file));
        LabeledEdit1->SetText(artist);
        LabeledEdit2->SetText(title);
    });
}

void TForm1::ShellTreeView1Click() {
    DirectoryListBox1->repaint();
    RereadFileList();
    DirectoryListBox1->SetDirectory(ShellTreeView1->Path());
}

void TForm1::ShellListView1DblClick() {
    ShellTreeView1Click();
}

void TForm1::ShellListView1Change() {
    RereadFileList();
}

void TForm1::N2Click() {
    OfferingUnicode([this] {
        const QString folder = DirectoryListBox1->Directory();
        // A folder the settings file cannot hold, or could not give back whole,
        // is refused before the question.
        const TextEncoding encoding = SettingsEncoding();
        const QByteArray stored = RequireStorable(folder, TextCodec(encoding));
        IniFile::CheckValue(stored, encoding);
        if (!Application().Confirm(QStringLiteral("デフォルトフォルダーに指定:") + folder))
            return;
        Label3->SetCaption(folder);
        ::IniFile(SettingsPath(environment_.ExecutablePath))
            .WriteString(kFolderSection, kDefaultKey, stored, encoding);
        ShellTreeView1->SetRoot(Label3->Caption());
        StatusBar1->SetPanelText(2, Label3->Caption());
    });
}

void TForm1::RereadFileList() {
    DirectoryListBox1->LeaveVanishedFolder();
    FileListBox1->Update();
}

void TForm1::RequireStillThere(const QString& file) {
    if (file.isEmpty() || QFileInfo(file).isFile())
        return;
    RereadFileList();
    throw Exception(QStringLiteral("ファイル %1 はもうありません。一覧を読み直しました").arg(file));
}

// The file list's menu acts on the file under the pointer when it opened.
void TForm1::Open1Click() {
    Application().ShellOpenPath(FileListBox1->MenuFileName());
}

void TForm1::N3Click() {
    OfferingUnicode([this] {
        const QString oldName = ScoreFileRecord::Title(StaticText1->Caption());
        const QString file = FileListBox1->MenuFileName();
        const QString newName = ScoreFileRecord::Title(file);
        // A name the catalogue cannot hold, or a file gone since the list was
        // read, is refused before the question.
        RequireStorable(file, Codec());
        RequireStillThere(file);
        if (!Application().Confirm(oldName + QStringLiteral("から") + newName +
                                   QStringLiteral("に楽譜を変えます")))
            return;
        ShowScorePath(file, location_.Stored(file));
    });
}

void TForm1::N6Click() {
    Application().ShellOpenAddress(TabSite::Address);
}

void TForm1::N1Click() {
    close();
}

void TForm1::N8Click() {
    Application().ShellOpenPath(
        QDir(environment_.ProgramFolder).filePath(QStringLiteral("Fretmara使用方法.pdf")));
}
