// Start-up with and without a stored default folder, and closing, which
// never writes either file.
#include "FormFixture.h"

#include <catalogue/ScoreList.h>
#include <core/Exception.h>
#include <forms/TBitBtn.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TFileListBox.h>
#include <forms/TLabel.h>
#include <forms/TShellListView.h>
#include <forms/TShellTreeView.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStatusBar.h>
#include <forms/TStringGrid.h>

#include <QDir>
#include <QFile>
#include <QtTest>

// Creates the form over different states of the catalogue and settings files and checks what the
// window shows, which errors were reported and what is on disk afterwards. Each test prepares the
// files before calling Create, since start-up reads them there. The fixture is local to each test,
// so no state passes between them. The failing cases also check that the later steps of start-up
// still ran.
class tst_Form1Startup : public QObject {
    Q_OBJECT

private slots:
    void firstRun() {
        FormFixture fx;
        TForm1& f = fx.Create();
        QVERIFY(QFile::exists(fx.CataloguePath()));
        // Start-up creates a missing catalogue as an empty file, but leaves missing settings
        // missing.
        QCOMPARE(QFileInfo(fx.CataloguePath()).size(), 0);
        QVERIFY(!QFile::exists(fx.SettingsFilePath()));
        QCOMPARE(f.StatusBar1->PanelText(2),
                 QStringLiteral("登録操作ボードからTAB譜保管フォルダーを設定してください。"));
        QCOMPARE(f.Label3->Caption(), QStringLiteral("↓右クリックでデフォルトフォルダーに設定"));
        QCOMPARE(f.DirectoryListBox1->Directory(), QDir::currentPath());
        QCOMPARE(f.ShellTreeView1->Root(), QStringLiteral("rfDesktop"));
        // An empty list still has two rows: the headings and one blank row.
        QCOMPARE(f.StringGrid1->RowCount(), 2);
        QVERIFY(f.StringGrid1->Cells(0, 1).isEmpty());
        QCOMPARE(f.StaticText1->Caption(),
                 QStringLiteral("右ファイル一覧からダブルクリックで楽譜を選択→"));
        // With no record to load, the window starts in add mode: add-save is on and change-save
        // off. A loaded record turns both round, as storedFolderThatWasDeleted shows.
        QVERIFY(f.BitBtn1->isEnabled());
        QVERIFY(!f.BitBtn2->isEnabled());
        QVERIFY(!f.SpeedButton1->isEnabled());
        QVERIFY(!f.SpeedButton3->isEnabled());
        QVERIFY(fx.errors.isEmpty());
    }

    void storedFolderThatExists() {
        FormFixture fx;
        QTemporaryDir scores;
        QVERIFY(QDir(scores.path()).mkdir(QStringLiteral("楽譜")));
        // The folder has a Japanese name, so the path must also come through the settings file's
        // encoding unchanged.
        const QString folder = QDir(scores.path()).filePath(QStringLiteral("楽譜"));
        QFile(QDir(folder).filePath("a.pdf")).open(QIODevice::WriteOnly);
        fx.WriteDefaultFolder(folder);
        TForm1& f = fx.Create();
        QVERIFY(fx.errors.isEmpty());
        QCOMPARE(f.Label3->Caption(), folder);
        QCOMPARE(f.DirectoryListBox1->Directory(), folder);
        QCOMPARE(f.FileListBox1->Directory(), folder);
        QCOMPARE(f.ShellTreeView1->Root(), folder);
        QCOMPARE(f.ShellTreeView1->Path(), folder);
        QCOMPARE(f.StatusBar1->PanelText(2), folder);
    }

    void storedFolderThatWasDeleted() {
        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", ""}});
        fx.WriteDefaultFolder(QStringLiteral("/no/such/folder/anywhere"));
        TForm1& f = fx.Create();
        QCOMPARE(fx.errors, QStringList({"File not found."}));
        // The status bar falls back to "root" while the label goes on showing the stored path, so
        // the user can see which folder was meant.
        QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("root"));
        QCOMPARE(f.Label3->Caption(), QStringLiteral("/no/such/folder/anywhere"));
        QCOMPARE(f.ShellTreeView1->Root(), QStringLiteral("rfDesktop"));
        // The rest of start-up still ran: the catalogue is listed and row 1 loaded.
        QCOMPARE(f.StringGrid1->RowCount(), 2);
        QCOMPARE(f.StringGrid1->Cells(1, 1), QByteArray("ABC "));
        QVERIFY(!f.BitBtn1->isEnabled());
        QVERIFY(f.BitBtn2->isEnabled());
    }

    void storedEmptyValue() {
        FormFixture fx;
        QFile ini(fx.SettingsFilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // A key that is present without a value is not the same as no settings file: it reports an
        // error and shows "root", where a first run shows the hint and no error.
        ini.write("[folder]\r\ndefault=\r\n");
        ini.close();
        TForm1& f = fx.Create();
        QCOMPARE(fx.errors, QStringList({"パス設定エラー : \"\""}));
        QCOMPARE(f.DirectoryListBox1->Directory(), QDir::currentPath());
        QCOMPARE(f.StatusBar1->PanelText(2), QStringLiteral("root"));
    }

    // A catalogue that is there but cannot be read (read beside the making
    // of the widgets): the failure is shown once start-up has come to the
    // catalogue, the window comes up with an empty list and its other
    // parts, and nothing ever replaces the file.
    void catalogueThatCannotBeRead() {
        FormFixture fx;
        // Opening a folder as a file fails for root as well, so unlike a permission change this
        // works for whichever user runs the test.
        QVERIFY(QDir().mkpath(fx.CataloguePath())); // a folder in its place
        QTemporaryDir scores;
        fx.WriteDefaultFolder(scores.path());
        TForm1& f = fx.Create();
        QCOMPARE(
            fx.errors,
            QStringList({QStringLiteral("ファイル %1 は開けません.").arg(fx.CataloguePath())}));
        QCOMPARE(f.Label3->Caption(), scores.path());
        QCOMPARE(f.StringGrid1->RowCount(), 2);
        QVERIFY(f.StringGrid1->Cells(1, 1).isEmpty());
        QCOMPARE(f.ScoreList->Count(), 0);
        // The list in memory is empty because the read failed. Saving has to throw here, or that
        // empty list would take the place of the real catalogue.
        QVERIFY_THROWS_EXCEPTION(Exception, f.ScoreList->SaveCatalogue());
        QVERIFY(QFileInfo(fx.CataloguePath()).isDir());
    }

    void closingWritesNothing() {
        FormFixture fx;
        // The second line is not a record. It makes the comparison at the end cover content beyond
        // the records.
        const QByteArray catalogue = "3,\"ABC \",\"Song \",,\r\nnot a record\r\n";
        fx.WriteCatalogue(catalogue);
        QTemporaryDir scores;
        fx.WriteDefaultFolder(scores.path());
        QFile ini(fx.SettingsFilePath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // Read back rather than written out here, because the fixture decides the exact bytes of
        // the settings file.
        const QByteArray settings = ini.readAll();
        ini.close();
        TForm1& f = fx.Create();
        f.show();
        QVERIFY(f.close());
        // Closing releases the catalogue list, but the form itself lives on until Destroy.
        QVERIFY(!f.ScoreList);
        // Comes before the files are compared, so that a write made while the form is destroyed
        // would be noticed too.
        fx.Destroy();
        QCOMPARE(fx.ReadCatalogue(), catalogue);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), settings);
    }

    void firstActivationOnly() {
        FormFixture fx;
        QTemporaryDir scores;
        fx.WriteDefaultFolder(scores.path());
        TForm1& f = fx.Create();
        // Added after Create has read the folder, so the count stays 0 until the first activation
        // reads it again and finds 1.
        QFile(QDir(scores.path()).filePath("new.pdf")).open(QIODevice::WriteOnly);
        QCOMPARE(f.FileListBox1->Count(), 0);
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.FileListBox1->Count(), 1);
        // Later activations do not read the folder again: a re-read would
        // clear the selection. (The shell list's changes, which re-read the
        // file list too, are left out of this.)
        f.ShellListView1->OnChange = nullptr;
        // The selection is the probe: a second reading of the folder would clear it and ItemIndex
        // would no longer be 0.
        f.FileListBox1->SetItemIndex(0);
        QWidget other;
        other.show();
        // The form must lose activation to another window first; otherwise activating it again
        // would be no new activation.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.FileListBox1->ItemIndex(), 0);
        QCOMPARE(f.FileListBox1->Count(), 1);
    }
};

QTEST_MAIN(tst_Form1Startup)
#include "tst_Form1Startup.moc"
