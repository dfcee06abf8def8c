// The catalogue shared with another copy of the program or a sync tool: a
// change of the file while the window is idle shows in the list, keeping
// the filters, the loaded record and any typing; a save merges what changed
// elsewhere, keeps both versions of a record changed on both sides, and
// keeps the replaced content as a version that "バックアップから復元…" can
// bring back.
#include "FormFixture.h"

#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <catalogue/TextCodec.h>
#include <forms/TBitBtn.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStatusBar.h>
#include <forms/TStringGrid.h>

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
QByteArray Line(const char* artist, const char* title, const char* memo = "") {
    return BuildRecordLine(0, artist, title, QByteArray(), memo);
}

QByteArray Lines(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

QStringList Artists(TStringGrid* grid) {
    QStringList out;
    for (int r = 1; r < grid->RowCount(); ++r)
        out << ShiftJisCodec::Decode(grid->Cells(1, r)).trimmed();
    return out;
}
} // namespace

class tst_Form1Sync : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        fx->WriteCatalogue(Lines({Line("A", "one"), Line("B", "two")}));
    }
    void cleanup() { fx.reset(); }

    // Another writer replaces the file as every writer does, by a rename.
    void changeWhileIdleShowsInTheList_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no filter") << "" << QStringList{"A", "B", "Bz", "C"};
        QTest::newRow("filter kept") << "B" << QStringList{"B", "Bz"};
    }
    void changeWhileIdleShowsInTheList() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        TForm1& f = fx->CreateShown();
        f.LabeledEdit3->SetText(filter);
        f.StringGrid1->SetRow(f.StringGrid1->RowCount() - 1); // the last record shown
        const QString loaded = f.LabeledEdit1->Text();
        fx->ReplaceCatalogueElsewhere(
            Lines({Line("A", "one"), Line("B", "two"), Line("C", "three"), Line("Bz", "four")}));
        QTRY_COMPARE(Artists(f.StringGrid1), shown);
        QCOMPARE(f.LabeledEdit3->Text(), filter);
        QCOMPARE(f.LabeledEdit1->Text(), loaded); // the loaded record kept
        QVERIFY(f.StatusBar1->Message().contains(QStringLiteral("読み込みました")));
        QVERIFY(fx->errors.isEmpty());
    }

    // Typing in the editor is never overwritten by a reload; its save then
    // goes on top of what changed elsewhere.
    void typingIsKept() {
        TForm1& f = fx->CreateShown();
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("A"));
        f.Memo1->SetText(QStringLiteral("capo 2"));
        fx->ReplaceCatalogueElsewhere(
            Lines({Line("A", "one"), Line("B", "two"), Line("C", "three")}));
        QTRY_COMPARE(Artists(f.StringGrid1), (QStringList{"A", "B", "C"}));
        QCOMPARE(f.Memo1->Text(), QStringLiteral("capo 2"));
        QVERIFY(f.BitBtn2->isEnabled());
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY(fx->errors.isEmpty());
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(
                     Lines({Line("A", "one", "capo 2"), Line("B", "two"), Line("C", "three")})));
    }

    // The record being edited was deleted elsewhere and the list has
    // followed: its change-save still stores the typing, as a record of its
    // own, and says why.
    void typingOnARecordDeletedElsewhere() {
        TForm1& f = fx->CreateShown();
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("A"));
        f.Memo1->SetText(QStringLiteral("capo 2"));
        fx->ReplaceCatalogueElsewhere(Lines({Line("B", "two")}));
        QTRY_COMPARE(Artists(f.StringGrid1), (QStringList{"B"}));
        QCOMPARE(f.Memo1->Text(), QStringLiteral("capo 2"));
        f.BitBtn2Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(Lines({Line("A", "one", "capo 2"), Line("B", "two")})));
        QCOMPARE(fx->informed.size(), 1);
    }

    // A change made elsewhere between loading a record and saving it is
    // taken in by the save itself (before the watch has told).
    void saveMergesWhatChangedElsewhere_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("add") << "add"
                             << Lines({Line("A", "one"), Line("B", "two"), Line("C", "three"),
                                       BuildRecordLine(3, "N", "new", "", "")});
        QTest::newRow("change") << "change"
                                << Lines({Line("A", "one", "capo 2"), Line("B", "two"),
                                          Line("C", "three")});
        QTest::newRow("delete") << "delete" << Lines({Line("B", "two"), Line("C", "three")});
    }
    void saveMergesWhatChangedElsewhere() {
        QFETCH(QString, command);
        QFETCH(QByteArray, after);
        TForm1& f = fx->CreateShown();
        if (command == "add") {
            f.SpeedButton2Click();
            f.LabeledEdit1->SetText(QStringLiteral("N"));
            f.LabeledEdit2->SetText(QStringLiteral("new"));
            f.StaticText1->SetCaption(QString());
        }
        fx->ReplaceCatalogueElsewhere(
            Lines({Line("A", "one"), Line("B", "two"), Line("C", "three")}));
        if (command == "add") {
            f.BitBtn1Click();
        } else if (command == "change") {
            f.Memo1->SetText(QStringLiteral("capo 2"));
            f.BitBtn2Click();
        } else {
            fx->answers = {true};
            f.Delete1->Click();
        }
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()), FormFixture::SortedLines(after));
        QVERIFY(f.StatusBar1->Message().contains(QStringLiteral("取り込みました")));
        // Memory holds what the file holds, and the list shows it.
        QCOMPARE(FormFixture::SortedLines(Lines(f.ScoreList->Lines())),
                 FormFixture::SortedLines(after));
        QVERIFY(Artists(f.StringGrid1)
                    .contains(command == "add" ? QStringLiteral("N") : QStringLiteral("C")));
    }

    // The same record changed here and elsewhere: both versions stay, and
    // the user is told.
    void conflictingChangeKeepsBoth() {
        TForm1& f = fx->CreateShown();
        fx->ReplaceCatalogueElsewhere(Lines({Line("A", "one", "elsewhere"), Line("B", "two")}));
        f.Memo1->SetText(QStringLiteral("here"));
        f.BitBtn2Click();
        QVERIFY(fx->errors.isEmpty());
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(Lines(
                     {Line("A", "one", "elsewhere"), Line("A", "one", "here"), Line("B", "two")})));
        QCOMPARE(fx->informed.size(), 1);
        QVERIFY(fx->informed[0].contains(QStringLiteral("両方")));
    }

    // Each save keeps what it replaced; "バックアップから復元…" brings a
    // version back, and the version the restore made brings the catalogue
    // back again.
    void restoreAndUndo() {
        TForm1& f = fx->CreateShown();
        const QByteArray original = fx->ReadCatalogue();
        f.Memo1->SetText(QStringLiteral("first"));
        f.BitBtn2Click();
        const QByteArray afterFirst = fx->ReadCatalogue();
        f.Memo1->SetText(QStringLiteral("second"));
        f.BitBtn2Click();
        const QByteArray latest = fx->ReadCatalogue();
        QVERIFY(fx->errors.isEmpty());

        // Newest first: the version before the second save, then the original.
        fx->choices = {{0, 1}};
        fx->answers = {true};
        f.Restore1->Click();
        QCOMPARE(fx->lists.size(), 1);
        QCOMPARE(fx->lists[0].size(), 2);
        QCOMPARE(fx->ReadCatalogue(), original);
        QVERIFY(f.StatusBar1->Message().contains(QStringLiteral("戻しました")));
        QCOMPARE(f.Memo1->Text(), QString());

        // The restore kept the catalogue it replaced as the newest version.
        fx->choices = {{0, 0}};
        fx->answers = {true};
        f.Restore1->Click();
        QCOMPARE(fx->ReadCatalogue(), latest);
        QVERIFY(afterFirst != latest);

        // Answering No, or closing the list, changes nothing.
        fx->choices = {{0, 1}};
        fx->answers = {false};
        f.Restore1->Click();
        fx->choices = {};
        f.Restore1->Click();
        QCOMPARE(fx->ReadCatalogue(), latest);
        QVERIFY(fx->errors.isEmpty());
    }

    // A version that cannot be kept does not stop the save, and the user is told.
    void saveWithoutAVersion() {
        QFile blocker(QDir(fx->Folder()).filePath(QStringLiteral("楽譜一覧.backup")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
        blocker.close();
        TForm1& f = fx->CreateShown();
        f.Memo1->SetText(QStringLiteral("saved"));
        f.BitBtn2Click();
        QVERIFY(fx->errors.isEmpty());
        QVERIFY(fx->ReadCatalogue().contains("saved"));
        QVERIFY(!f.StatusBar1->Message().isEmpty());
    }

    // Another computer shares the folder through a sync engine (its journal
    // lies beside the catalogue). Its file arrives without the record saved
    // here a moment before: the window saves the record again and says so.
    // Then a conflict copy appears, holding a record another program added:
    // the window merges it and moves the copy to the versions.
    void anotherComputersFileNeverLosesARecord() {
        const QString journals = fx->Folder() + QStringLiteral("/楽譜一覧.journal");
        QVERIFY(QDir().mkpath(journals));
        QFile other(journals + QStringLiteral("/ffffffff.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("fretmara-journal 1\nnext 1\n");
        other.close();
        TForm1& f = fx->CreateShown();
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        QTest::keyClicks(f.LabeledEdit1, QStringLiteral("D"));
        QTest::keyClicks(f.LabeledEdit2, QStringLiteral("four"));
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        f.LabeledEdit3->SetText(QString()); // the add-save filtered on its artist
        QCOMPARE(Artists(f.StringGrid1), (QStringList{"A", "B", "D"}));

        fx->ReplaceCatalogueElsewhere(
            Lines({Line("A", "one"), Line("B", "two"), Line("C", "three")}));
        QTRY_COMPARE(Artists(f.StringGrid1), (QStringList{"A", "B", "C", "D"}));
        QVERIFY2(f.StatusBar1->Message().contains(QStringLiteral("もう一度保存しました")),
                 qPrintable(f.StatusBar1->Message()));
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()).size(), 4);

        const QString copy =
            fx->Folder() + QStringLiteral("/楽譜一覧.sync-conflict-20261218-101010-ABCDEF7.csv");
        QFile conflict(copy);
        QVERIFY(conflict.open(QIODevice::WriteOnly));
        conflict.write(
            Lines({Line("A", "one"), Line("B", "two"), Line("C", "three"), Line("E", "five")}));
        conflict.close();
        // Sorted by category first: D is a category 3 record.
        QTRY_COMPARE(Artists(f.StringGrid1), (QStringList{"A", "B", "C", "E", "D"}));
        QVERIFY2(f.StatusBar1->Message().contains(
                     QStringLiteral("別版 1 個を取り込みました（追加 1 件、削除 0 件）")),
                 qPrintable(f.StatusBar1->Message()));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(fx->errors.isEmpty());
    }

    // A new record just started, nothing typed yet: the reload keeps the
    // add mode, and what is typed after it is stored as the new record.
    void aNewRecordSurvivesAReload() {
        TForm1& f = fx->CreateShown();
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        fx->ReplaceCatalogueElsewhere(
            Lines({Line("A", "one"), Line("B", "two"), Line("C", "three")}));
        QTRY_COMPARE(Artists(f.StringGrid1), (QStringList{"A", "B", "C"}));
        QVERIFY(f.BitBtn1->isEnabled());
        QVERIFY(!f.BitBtn2->isEnabled());
        QCOMPARE(f.StaticText1->Caption(),
                 QStringLiteral("右ファイル一覧からダブルクリックで楽譜を選択→"));
        QCOMPARE(f.LabeledEdit1->Text(), QString());
        QTest::keyClicks(f.LabeledEdit1, QStringLiteral("D"));
        QTest::keyClicks(f.LabeledEdit2, QStringLiteral("four"));
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(
                     Lines({Line("A", "one"), Line("B", "two"), Line("C", "three"),
                            BuildRecordLine(3, "D", "four",
                                            ShiftJisCodec::Encode(QStringLiteral(
                                                "右ファイル一覧からダブルクリックで楽譜を選択→")),
                                            "")})));
    }

    // Another copy switches the catalogue to UTF-8 while a record is loaded
    // here with a memo typed; or the record is loaded from the UTF-8 file
    // and a restore brings the Shift-JIS file back. The change-save finds
    // the record in the file's encoding now, stores its path (not retyped,
    // its file missing) in that encoding, and reports no conflict.
    void aSwitchElsewhereKeepsTheLoadedRecord_data() {
        QTest::addColumn<bool>("restoreAfter");
        QTest::newRow("switched to UTF-8") << false;
        QTest::newRow("loaded in UTF-8, restored to Shift-JIS") << true;
    }
    void aSwitchElsewhereKeepsTheLoadedRecord() {
        QFETCH(bool, restoreAfter);
        const QString path = QStringLiteral("/s/スピッツ/ロビンソン.pdf");
        fx->WriteRecords({{"0", "スピッツ", "ロビンソン", path, ""}, {"1", "B", "two", "", ""}});
        TForm1& f = fx->CreateShown();
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("スピッツ"));
        if (!restoreAfter)
            f.Memo1->SetText(QStringLiteral("カポ2"));
        ScoreList other(fx->Folder());
        other.LoadOrCreateCatalogue();
        other.SwitchToUtf8(QDir(fx->Folder()).filePath(QStringLiteral("楽譜一覧.sjis.csv")));
        QTRY_COMPARE(f.ScoreList->Encoding(), TextEncoding::Utf8);
        if (restoreAfter) {
            f.StringGrid1Click(); // row 1 loaded again, from the UTF-8 file
            QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("スピッツ"));
            f.Memo1->SetText(QStringLiteral("カポ2"));
            const QList<CatalogueVersion> versions = other.Versions();
            QVERIFY(!versions.isEmpty());
            other.Restore(versions.first().Path); // the Shift-JIS file before the switch
            QTRY_COMPARE(f.ScoreList->Encoding(), TextEncoding::ShiftJis);
        }
        QCOMPARE(f.Memo1->Text(), QStringLiteral("カポ2"));
        QCOMPARE(f.StaticText1->Caption(), QStringLiteral("ファイルが見つからない"));
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QVERIFY2(fx->informed.isEmpty(), qPrintable(fx->informed.value(0)));
        ScoreList after(fx->Folder());
        after.LoadOrCreateCatalogue();
        QCOMPARE(after.Encoding(), restoreAfter ? TextEncoding::ShiftJis : TextEncoding::Utf8);
        const TextCodec codec(after.Encoding());
        QList<QByteArray> expected = {BuildRecordLine(0, codec.Encode(QStringLiteral("スピッツ")),
                                                      codec.Encode(QStringLiteral("ロビンソン")),
                                                      codec.Encode(path),
                                                      codec.Encode(QStringLiteral("カポ2"))),
                                      BuildRecordLine(1, "B", "two", "", "")};
        QList<QByteArray> lines = after.Lines();
        std::sort(expected.begin(), expected.end());
        std::sort(lines.begin(), lines.end());
        QCOMPARE(lines, expected);
    }

private:
    std::unique_ptr<FormFixture> fx;
};

QTEST_MAIN(tst_Form1Sync)
#include "tst_Form1Sync.moc"
