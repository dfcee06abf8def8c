// Names Shift-JIS cannot hold: the refusal offers the switch to UTF-8. "No"
// leaves every file as it was; "Yes" switches the catalogue and the
// settings file, keeps the Shift-JIS files beside them, and stores the name.
// A UTF-8 catalogue then shows, filters and saves as a Shift-JIS one does.
#include "FormFixture.h"
#include "TestFiles.h"

#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/TBitBtn.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TFileListBox.h>
#include <forms/TLabel.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStatusBar.h>
#include <forms/TStringGrid.h>
#include <forms/TTreeView.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestFiles;

namespace {

const QByteArray kMark("\xEF\xBB\xBF");

// What the grid shows in a column, as the user reads it.
QStringList Shown(TStringGrid* grid, int col) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->data(grid->model()->index(r, col)).toString();
    return out;
}

QList<QByteArray> LinesOf(const QByteArray& fileBytes) {
    QList<QByteArray> lines = fileBytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1); // the CR
    return lines;
}

} // namespace

class tst_Form1Unicode : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        scores = std::make_unique<QTemporaryDir>();
        QVERIFY(scores->isValid());
        MakeTree(scores->path(), {"Björk/", "Björk/Jóga.pdf", "Sigur Rós/"});
        // Records Shift-JIS holds, with second bytes that look like "\" and "`".
        records = {{"0", "スピッツ", "ロビンソン", "/s/スピッツ/ロビンソン.pdf", "表示～"},
                   {"3", "ABC", "One", "/s/ABC/One.pdf", ""}};
        fx->WriteRecords(records);
        fx->WriteDefaultFolder(scores->path());
        catalogueBefore = fx->ReadCatalogue();
        settingsBefore = ReadBytes(fx->SettingsFilePath());
    }
    void cleanup() {
        fx.reset();
        scores.reset();
    }

    void noLeavesEveryFileAsItWas() {
        TForm1& f = fx->Create();
        PickJoga(f, false);
        QCOMPARE(fx->questions.size(), 1);
        QVERIFY(fx->errors.isEmpty());
        QCOMPARE(f.LabeledEdit1->Text(), QString());
        QCOMPARE(fx->ReadCatalogue(), catalogueBefore);
        QCOMPARE(ReadBytes(fx->SettingsFilePath()), settingsBefore);
        QCOMPARE(QDir(fx->Folder()).entryList({"*.sjis.*"}, QDir::Files), QStringList());
    }

    void yesSwitchesBothFilesAndStoresTheName() {
        TForm1& f = fx->Create();
        PickJoga(f, true);
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->questions.size(), 1);
        QVERIFY2(fx->questions[0].contains(QStringLiteral("「ö」(U+00F6)")),
                 qPrintable(fx->questions[0]));
        QVERIFY(fx->questions[0].contains(QStringLiteral("Windows")));
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Björk"));
        QCOMPARE(f.LabeledEdit2->Text(), QStringLiteral("Jóga"));
        QVERIFY(f.StatusBar1->Message().contains(QStringLiteral("楽譜一覧.sjis.csv")));
        f.BitBtn1->click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));

        // Every record byte for byte in UTF-8 after the mark, and the new one.
        const QByteArray after = fx->ReadCatalogue();
        QVERIFY(after.startsWith(kMark));
        QList<QByteArray> expected;
        for (const QStringList& r : records)
            expected << BuildRecordLine(r[0].toInt(), r[1].toUtf8(), r[2].toUtf8(), r[3].toUtf8(),
                                        r[4].toUtf8());
        expected << BuildRecordLine(3, "Björk", "Jóga", Joga().toUtf8(), {});
        QList<QByteArray> stored = LinesOf(after.mid(kMark.size()));
        std::sort(stored.begin(), stored.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(stored, expected);
        // The settings file too; both Shift-JIS files kept whole beside them.
        QCOMPARE(ReadBytes(fx->SettingsFilePath()),
                 kMark + "[folder]\r\ndefault=" + scores->path().toUtf8() + "\r\n");
        QCOMPARE(ReadBytes(QDir(fx->Folder()).filePath("楽譜一覧.sjis.csv")), catalogueBefore);
        QCOMPARE(ReadBytes(QDir(fx->Folder()).filePath("fretmara.sjis.ini")), settingsBefore);

        // The window reads UTF-8 now: the list and the filter.
        QCOMPARE(Shown(f.StringGrid1, 1), QStringList({"Björk "}));
        f.SpeedButton4->click();
        QCOMPARE(Shown(f.StringGrid1, 1), QStringList({"スピッツ ", "ABC ", "Björk "}));
        QCOMPARE(Shown(f.StringGrid1, 6), QStringList({"練", "未", "未"}));
        const QAbstractItemModel* tree = f.TreeView1->model();
        QCOMPARE(tree->data(tree->index(1, 0)).toString(), QStringLiteral("Björk "));
        f.LabeledEdit3->SetText(QStringLiteral("BJÖ"));
        QCOMPARE(Shown(f.StringGrid1, 1), QStringList({"Björk "}));
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Björk"));

        // And again after a restart, the default folder read from UTF-8.
        fx->Destroy();
        TForm1& again = fx->Create();
        QCOMPARE(again.ScoreList->Encoding(), TextEncoding::Utf8);
        QCOMPARE(again.Label3->Caption(), scores->path());
        QCOMPARE(Shown(again.StringGrid1, 2), QStringList({"ロビンソン ", "One ", "Jóga "}));
    }

    // A change-save in a UTF-8 catalogue rewrites that record's line only.
    void changeSaveInUtf8LeavesTheOtherLines() {
        // In the catalogue's order: category first.
        const QList<QByteArray> lines{
            BuildRecordLine(0, "Björk", "Jóga", Joga().toUtf8(), {}),
            BuildRecordLine(1, "Beyoncé", "Halo", "/s/Beyoncé/Halo.pdf", "capo 2"),
            BuildRecordLine(2, "スピッツ", "ロビンソン", "/s/スピッツ/ロビンソン.pdf", "表示～"),
        };
        fx->WriteCatalogue(kMark + CatalogueFile::JoinLines(lines));
        TForm1& f = fx->Create();
        QCOMPARE(Shown(f.StringGrid1, 1), QStringList({"Björk ", "Beyoncé ", "スピッツ "}));
        f.StringGrid1->SetRow(2);
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Beyoncé"));
        f.StringGrid1->SetRow(1);
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Björk"));
        f.Memo1->SetText(QStringLiteral("Ísland – 🎸"));
        f.BitBtn2->click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QVERIFY(fx->questions.isEmpty());
        QList<QByteArray> expected = lines;
        expected[0] = BuildRecordLine(0, "Björk", "Jóga", Joga().toUtf8(), "Ísland – 🎸");
        QCOMPARE(fx->ReadCatalogue(), kMark + CatalogueFile::JoinLines(expected));
    }

    void defaultFolderOfferSwitchesTheSettingsFile() {
        TForm1& f = fx->Create();
        const QString folder = QDir(scores->path()).filePath("Sigur Rós");
        f.DirectoryListBox1->SetDirectory(folder);
        fx->answers = {true, true}; // switch to UTF-8; make it the default folder
        f.N2Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->questions.size(), 2);
        QVERIFY(fx->questions[0].contains(QStringLiteral("「ó」")));
        QCOMPARE(ReadBytes(fx->SettingsFilePath()),
                 kMark + "[folder]\r\ndefault=" + folder.toUtf8() + "\r\n");
        QVERIFY(fx->ReadCatalogue().startsWith(kMark));
        QCOMPARE(f.Label3->Caption(), folder);
    }

    // A line that is not Shift-JIS text cannot be switched: the user is told
    // which, and nothing changes, the typing included.
    void unreadableLineStopsTheSwitch() {
        fx->WriteCatalogue(catalogueBefore + "3,\"Bad\x81\x20\",\"x \",/x,\r\n");
        const QByteArray before = fx->ReadCatalogue();
        TForm1& f = fx->Create();
        AddSaveAnsweringYes(f);
        QCOMPARE(fx->errors.size(), 1);
        QVERIFY2(fx->errors[0].contains(QStringLiteral("行目")), qPrintable(fx->errors[0]));
        QCOMPARE(fx->ReadCatalogue(), before);
        QCOMPARE(ReadBytes(fx->SettingsFilePath()), settingsBefore);
        QVERIFY(!QFile::exists(QDir(fx->Folder()).filePath("楽譜一覧.sjis.csv")));
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Motörhead"));
        QCOMPARE(f.ScoreList->Encoding(), TextEncoding::ShiftJis);
    }

    // "Yes" with a settings file that cannot be written: found before either
    // file changes, so the catalogue stays Shift-JIS and the user is told
    // which file it was.
    void yesWithAReadOnlySettingsFileChangesNothing() {
        QVERIFY(QFile::setPermissions(fx->SettingsFilePath(), QFileDevice::ReadOwner));
        TForm1& f = fx->Create();
        AddSaveAnsweringYes(f);
        QCOMPARE(fx->questions.size(), 1);
        QCOMPARE(fx->errors.size(), 1);
        QVERIFY2(
            fx->errors[0].startsWith(fx->SettingsFilePath() + QStringLiteral(" に書き込めません")),
            qPrintable(fx->errors[0]));
        QCOMPARE(fx->ReadCatalogue(), catalogueBefore);
        QCOMPARE(ReadBytes(fx->SettingsFilePath()), settingsBefore);
        QCOMPARE(QDir(fx->Folder()).entryList({"*.sjis.*"}, QDir::Files), QStringList());
        QCOMPARE(f.ScoreList->Encoding(), TextEncoding::ShiftJis);
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Motörhead"));
    }

    // The settings file fails after the catalogue switched (made read-only
    // meanwhile): the user is told, and the editor follows the switched
    // catalogue, so that the change-save pressed again changes the record
    // loaded rather than adding a second one.
    void settingsFailingAfterTheCatalogueSwitchedLeavesTheEditorWorking() {
        TForm1& f = fx->Create();
        const QString settings = fx->SettingsFilePath();
        // Read when the catalogue's version is kept, after the check.
        f.ScoreList->KeptVersions().SetClock([settings] {
            QFile::setPermissions(settings, QFileDevice::ReadOwner);
            return QDateTime::currentDateTime();
        });
        f.StringGrid1->SetRow(1);
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("スピッツ"));
        f.LabeledEdit2->SetText(QStringLiteral("Motörhead"));
        fx->answers = {true};
        f.BitBtn2->click();
        QCOMPARE(fx->errors.size(), 1);
        QVERIFY2(fx->errors[0].contains(QStringLiteral("Shift-JIS のまま")),
                 qPrintable(fx->errors[0]));
        QCOMPARE(f.ScoreList->Encoding(), TextEncoding::Utf8);
        QCOMPARE(f.LabeledEdit2->Text(), QStringLiteral("Motörhead"));

        f.BitBtn2->click();
        QCOMPARE(fx->errors.size(), 1);
        QCOMPARE(fx->questions.size(), 1);
        QCOMPARE(Shown(f.StringGrid1, 2), QStringList({"Motörhead ", "One "}));
        QCOMPARE(LinesOf(fx->ReadCatalogue().mid(kMark.size())).size(), 2);
    }

private:
    // A new record with a name Shift-JIS cannot hold, add-saved with "Yes"
    // to the offer of UTF-8.
    void AddSaveAnsweringYes(TForm1& f) {
        f.SpeedButton2->click();
        f.LabeledEdit1->SetText(QStringLiteral("Motörhead"));
        f.LabeledEdit2->SetText(QStringLiteral("Ace of Spades"));
        fx->answers = {true};
        f.BitBtn1->click();
    }

    QString Joga() const { return QDir(scores->path()).filePath("Björk/Jóga.pdf"); }

    // A new record, then Jóga.pdf double-clicked in the board's file list;
    // the offer answered as given.
    void PickJoga(TForm1& f, bool answer) {
        f.SpeedButton2->click();
        f.DirectoryListBox1->SetDirectory(QDir(scores->path()).filePath("Björk"));
        f.FileListBox1->SetItemIndex(0);
        QCOMPARE(f.FileListBox1->FileName(), Joga());
        fx->answers = {answer};
        f.FileListBox1DblClick();
    }

    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<QTemporaryDir> scores;
    QList<QStringList> records;
    QByteArray catalogueBefore;
    QByteArray settingsBefore;
};

QTEST_MAIN(tst_Form1Unicode)
#include "tst_Form1Unicode.moc"
