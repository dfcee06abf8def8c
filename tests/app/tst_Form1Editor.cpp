// The record editor and the list refresh: loading rows, new records, the two
// saves and delete, with what the catalogue file holds afterwards.
#include "FormFixture.h"

#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/TBitBtn.h>
#include <forms/TComboBox.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TLabel.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStringGrid.h>
#include <forms/TTreeView.h>

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// StaticText1 shows this prompt while no score is chosen. It also reaches the file: a record added
// without choosing a score stores the prompt itself in its path field, so the expected lines below
// include it.
const QString kAddPrompt = QStringLiteral("右ファイル一覧からダブルクリックで楽譜を選択→");
// Shown in place of a stored path that does not exist. It is display text, and a change-save must
// write the original path back instead.
const QString kNotFound = QStringLiteral("ファイルが見つからない");

// Flattens the two-level tree in display order and indents children by two blanks, so a single
// list comparison checks order and nesting together. Decoded names keep their stored trailing
// blank, which is why expected entries read "ABC " and not "ABC".
QStringList TreeTexts(TTreeView* t) {
    QStringList out;
    for (int i = 0; i < t->TopCount(); ++i) {
        out << ShiftJisCodec::Decode(t->TopText(i));
        for (int c = 0; c < t->ChildCount(i); ++c)
            out << QStringLiteral("  ") + ShiftJisCodec::Decode(t->ChildText(i, c));
    }
    return out;
}

// Starts at row 1 because row 0 holds no record. A grid with nothing to show still has RowCount 2,
// so the result then has one entry for the blank row and is not an empty list.
QStringList Column(TStringGrid* g, int col) {
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r)
        out << ShiftJisCodec::Decode(g->Cells(col, r));
    return out;
}

// Sets artist and title only. Category, path and memo keep what the form already shows, so a
// record typed into a fresh form is saved with category 3 and the prompt as its path.
void TypeRecord(TForm1& f, const QString& artist, const QString& title) {
    f.LabeledEdit1->SetText(artist);
    f.LabeledEdit2->SetText(title);
}

// What the editor shows and its mode.
QStringList Editor(const TForm1& f) {
    // Taken before and after a failed save and compared as one list. Label1 holds the index of the
    // loaded record, and the mode is read from BitBtn1 alone. The filter box LabeledEdit3 is not
    // part of it and needs its own check.
    return {QString::number(f.ComboBox1->ItemIndex()),
            f.LabeledEdit1->Text(),
            f.LabeledEdit2->Text(),
            f.StaticText1->Caption(),
            f.Memo1->Text(),
            f.Label1->Caption(),
            f.BitBtn1->isEnabled() ? "add mode" : "change mode"};
}

// Presses the command's button as a user would (the delete answered Yes).
void Run(TForm1& f, FormFixture& fx, const QString& command) {
    // Any command other than "add" or "change" is a delete. The Yes answer is queued on each call
    // because the failed-save test runs the same command twice.
    if (command == "add") {
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    } else if (command == "change") {
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    } else {
        fx.answers = {true};
        f.Delete1->Click();
    }
}
} // namespace

// Each test builds its own FormFixture, so no catalogue is shared between tests. Catalogue content
// has to be written before Create(), since the form loads it while being created. Tests that
// expect an error go through the button or menu item and then read fx.errors; direct calls such as
// BitBtn1Click() are used only where no error is expected. Slots ending in _data supply the rows
// for the slot of the same name.
class tst_Form1Editor : public QObject {
    Q_OBJECT

private slots:
    void loadsRowOneAtStartUp() {
        FormFixture fx;
        QTemporaryDir scores;
        const QString pdf = QDir(scores.path()).filePath("blue.pdf");
        // The temporary QFile creates an empty file and closes it at the end of the statement. The
        // path must exist, or the editor would show the not-found text instead of it.
        QFile(pdf).open(QIODevice::WriteOnly);
        // The Band is written first but sorts after ABC, so it ends up on row 2 with index 1. That
        // makes row, index and file position differ from one another.
        fx.WriteRecords({{"1", "The Band", "Blue", pdf, "capo 2"}, {"0", "ABC", "Song", "", ""}});
        TForm1& f = fx.Create();
        QCOMPARE(Column(f.StringGrid1, 1), QStringList({"ABC ", "The Band "}));
        // Column 5 holds the zero-based index of the record in the sorted list, so row 1 has "0".
        // Label1 takes over this value when the row is loaded.
        QCOMPARE(Column(f.StringGrid1, 5), QStringList({"0", "1"}));
        QCOMPARE(Column(f.StringGrid1, 6), QStringList({"練", "終"}));
        // Selecting a row from code loads it into the editor, with no click needed.
        f.StringGrid1->SetRow(2);
        QCOMPARE(f.ComboBox1->ItemIndex(), 1);
        // Names show as they were typed, without the blank stored after them.
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("The Band"));
        QCOMPARE(f.LabeledEdit2->Text(), QStringLiteral("Blue"));
        QCOMPARE(f.StaticText1->Caption(), pdf);
        QCOMPARE(f.Memo1->Text(), QStringLiteral("capo 2"));
        QCOMPARE(f.Label1->Caption(), QStringLiteral("1"));
        // The folder list follows the loaded record to the folder that holds its score.
        QCOMPARE(f.DirectoryListBox1->Directory(), scores.path());
        QVERIFY(!f.BitBtn1->isEnabled());
        QVERIFY(f.BitBtn2->isEnabled());
        QCOMPARE(TreeTexts(f.TreeView1), QStringList({"ABC ", "  Song ", "The Band ", "  Blue "}));
    }

    void missingScoreShowsNotFoundAndKeepsTheBoard() {
        FormFixture fx;
        fx.WriteRecords({{"0", "A", "Gone", "/no/such/folder/x.pdf", ""}});
        TForm1& f = fx.Create();
        // Row 1 is loaded by Create() itself, so no SetRow is needed here.
        QCOMPARE(f.StaticText1->Caption(), kNotFound);
        // The record's folder does not exist either, so the folder list has to stay where it
        // started, and without reporting an error.
        QCOMPARE(f.DirectoryListBox1->Directory(), QDir::currentPath());
        QVERIFY(fx.errors.isEmpty());
    }

    void newRecordButton() {
        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", "memo"}});
        TForm1& f = fx.Create();
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        QCOMPARE(f.LabeledEdit1->Text(), QString());
        QCOMPARE(f.LabeledEdit2->Text(), QString());
        QCOMPARE(f.Memo1->Text(), QString());
        // Index 3 is the category a new record starts with; it is written to the file as the first
        // field.
        QCOMPARE(f.ComboBox1->ItemIndex(), 3);
        QCOMPARE(f.StaticText1->Caption(), kAddPrompt);
        QVERIFY(f.BitBtn1->isEnabled());
        QVERIFY(!f.BitBtn2->isEnabled());
        // The index of the record loaded before stays in Label1. The index alone therefore cannot
        // tell whether the editor holds that record or a new one, which matters when change-save
        // is pressed.
        QCOMPARE(f.Label1->Caption(), QStringLiteral("0"));
    }

    void addSave() {
        FormFixture fx;
        // One record shares the artist about to be added and one does not, so the filter set by
        // the save can be seen to keep the first and hide the second.
        fx.WriteRecords({{"0", "XYZ", "Other", "", ""}, {"2", "ABC", "First", "", ""}});
        TForm1& f = fx.Create();
        f.show();
        f.activateWindow();
        // Without an active window QApplication::focusWidget() returns null, and the focus check
        // further down could not pass.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        QTest::keyClicks(f.LabeledEdit1, QStringLiteral("ABC"));
        f.LabeledEdit2->SetText(QStringLiteral("ソング"));
        f.ComboBox1->SetItemIndex(2);
        f.Memo1->SetText(QStringLiteral("capo 2"));
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY(fx.errors.isEmpty());
        // A field containing a blank is put in quotes: the names, because of their stored trailing
        // blank, and "capo 2". The prompt has no ASCII blank and stays bare.
        QVERIFY(fx.ReadCatalogue().contains(
            ShiftJisCodec::Encode("2,\"ABC \",\"ソング \"," + kAddPrompt + ",\"capo 2\"\r\n")));
        // After an add-save the artist becomes the filter, and the box has the focus with its text
        // selected, so the next key typed replaces it.
        QCOMPARE(f.LabeledEdit3->Text(), QStringLiteral("ABC"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.LabeledEdit3));
        QCOMPARE(f.LabeledEdit3->selectedText(), QStringLiteral("ABC"));
        QCOMPARE(Column(f.StringGrid1, 1), QStringList({"ABC ", "ABC "}));
        QVERIFY(f.SpeedButton1->isEnabled() && f.SpeedButton3->isEnabled());
        // The refresh loaded a row, which takes the editor out of add mode.
        QVERIFY(!f.BitBtn1->isEnabled());
        QVERIFY(f.BitBtn2->isEnabled());
    }

    void addSaveIntoAnEmptyCatalogueEnablesTheScoreButtons() {
        FormFixture fx;
        TForm1& f = fx.Create();
        QVERIFY(!f.SpeedButton3->isEnabled());
        TypeRecord(f, "A", "B");
        f.BitBtn1Click();
        QVERIFY(f.SpeedButton1->isEnabled() && f.SpeedButton3->isEnabled());
        // Row 0 plus the record just added.
        QCOMPARE(f.StringGrid1->RowCount(), 2);
    }

    void blankArtistOrTitleSavesNothing_data() {
        // One blank field is enough to refuse the save, and tabs count as blank just like spaces.
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("blank artist") << "   "
                                      << "Song";
        QTest::newRow("empty title") << "ABC"
                                     << "";
        QTest::newRow("tab and blanks") << "\t "
                                        << " ";
    }
    void blankArtistOrTitleSavesNothing() {
        QFETCH(QString, artist);
        QFETCH(QString, title);
        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", ""}});
        const QByteArray before = fx.ReadCatalogue();
        TForm1& f = fx.Create();
        f.SpeedButton2Click();
        TypeRecord(f, artist, title);
        f.BitBtn1Click();
        // Clicking the grid loads the stored record again and returns to change mode, so the
        // second half tests the other save with the same blank input.
        f.StringGrid1Click();
        TypeRecord(f, artist, title);
        f.BitBtn2Click();
        // Both saves are refused silently: the file is unchanged byte for byte and no error is
        // reported.
        QCOMPARE(fx.ReadCatalogue(), before);
        QVERIFY(fx.errors.isEmpty());
    }

    // The full-width blank U+3000 counts as a name. QString::trimmed() strips that character, so a
    // blank check built on it would wrongly refuse this record. The stored artist is U+3000
    // followed by the usual ASCII blank.
    void fullWidthBlankIsText() {
        FormFixture fx;
        TForm1& f = fx.Create();
        TypeRecord(f, QStringLiteral("　"), QStringLiteral("曲"));
        f.BitBtn1Click();
        QCOMPARE(fx.ReadCatalogue(), ShiftJisCodec::Encode(QStringLiteral("3,\"　 \",\"曲 \",") +
                                                           kAddPrompt + ",\r\n"));
    }

    // A change-save of names that were not retyped stores them exactly as
    // they were stored, however often it is repeated; a file holding more
    // blanks (edited by hand) keeps them.
    void changeSaveKeepsStoredNames_data() {
        // The lines are raw file bytes, not records for WriteRecords, so that the number of stored
        // blanks is exactly the one given here.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("one stored blank") << QByteArray("0,\"ABC \",\"Song \",,");
        QTest::newRow("two stored blanks") << QByteArray("0,\"ABC  \",\"Song  \",,");
        QTest::newRow("no stored blank") << QByteArray("0,ABC,Song,,");
        QTest::newRow("japanese") << ShiftJisCodec::Encode(
            QStringLiteral("0,\"ビートルズ \",\"曲 \",,"));
    }
    void changeSaveKeepsStoredNames() {
        QFETCH(QByteArray, line);
        FormFixture fx;
        fx.WriteCatalogue(line + "\r\n");
        TForm1& f = fx.Create();
        const QByteArray expected =
            line.endsWith("\",,") ? line + "\r\n" : QByteArray("0,\"ABC \",\"Song \",,\r\n");
        // Repeating the save shows that the blank does not pile up: "ABC " must not grow to "ABC
        // " on the second or third round.
        for (int i = 0; i < 3; ++i) {
            f.BitBtn2Click();
            QCOMPARE(fx.ReadCatalogue(), expected);
        }
        QVERIFY(fx.errors.isEmpty());
    }

    void deleteRowThreeOfFive() {
        FormFixture fx;
        fx.WriteRecords({{"0", "A", "1", "", ""},
                         {"0", "B", "2", "", ""},
                         {"0", "C", "3", "", ""},
                         {"0", "D", "4", "", ""},
                         {"0", "E", "5", "", ""}});
        TForm1& f = fx.Create();
        // Row 3 is C, at index 2.
        f.StringGrid1->SetRow(3);
        fx.answers = {true};
        f.Delete1->Click();
        // The question is built from the stored names with their trailing blanks, which gives the
        // double blanks after C and 3.
        QCOMPARE(fx.questions, QStringList({"C  の 3  を削除します"}));
        QCOMPARE(Column(f.StringGrid1, 1), QStringList({"A ", "B ", "D ", "E "}));
        // The indexes are numbered anew after the delete. D moves from 3 to 2, so an index
        // remembered from before would point at the wrong record.
        QCOMPARE(Column(f.StringGrid1, 5), QStringList({"0", "1", "2", "3"}));
        // The refresh goes back to the first row and loads it, rather than staying at the place of
        // the deleted record.
        QCOMPARE(f.StringGrid1->Row(), 1);
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("A"));
        QVERIFY(!fx.ReadCatalogue().contains("\"C \""));
    }

    void deleteAnsweredNoKeepsEverything() {
        FormFixture fx;
        fx.WriteRecords({{"0", "A", "1", "", ""}});
        const QByteArray before = fx.ReadCatalogue();
        TForm1& f = fx.Create();
        fx.answers = {false};
        f.Delete1->Click();
        // The question was really asked, so the unchanged file is due to the answer No.
        QCOMPARE(fx.questions.size(), 1);
        QCOMPARE(fx.ReadCatalogue(), before);
        QCOMPARE(f.StringGrid1->RowCount(), 2);
    }

    void deletingTheLastRecordKeepsTheTree() {
        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", ""}});
        TForm1& f = fx.Create();
        fx.answers = {true};
        f.Delete1->Click();
        QCOMPARE(fx.ReadCatalogue(), QByteArray());
        // The grid keeps one blank row below row 0 even when the catalogue is empty.
        QCOMPARE(f.StringGrid1->RowCount(), 2);
        QVERIFY(f.StringGrid1->Cells(0, 1).isEmpty());
        QCOMPARE(f.StaticText1->Caption(), kAddPrompt);
        QCOMPARE(f.ComboBox1->ItemIndex(), 3);
        // An empty catalogue puts the editor in add mode. A filter without matches on a catalogue
        // that still has records gives change mode instead.
        QVERIFY(f.BitBtn1->isEnabled());
        QVERIFY(!f.SpeedButton1->isEnabled() && !f.SpeedButton3->isEnabled());
        // A refresh with no records leaves the tree alone, so it still lists the deleted one.
        QCOMPARE(TreeTexts(f.TreeView1), QStringList({"ABC ", "  Song "}));
    }

    void deleteOnTheBlankRow() {
        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", ""}});
        TForm1& f = fx.Create();
        // The filter matches nothing, which leaves only the blank row to delete.
        f.LabeledEdit3->SetText(QStringLiteral("ZZZ"));
        fx.answers = {true};
        f.Delete1->Click();
        // Both names are empty here, so only the fixed text and its blanks remain.
        QCOMPARE(fx.questions, QStringList({" の  を削除します"}));
        // The blank row has no index to convert to an integer. The error comes after the question
        // has been answered.
        QCOMPARE(fx.errors, QStringList({"'' is not a valid integer value."}));
    }

    void categoryOutsideTheTable() {
        FormFixture fx;
        fx.WriteCatalogue("7,\"ABC \",\"Song \",,\r\n");
        TForm1& f = fx.Create();
        // Category 7 has no entry in the combo box, so nothing is selected and the name in column
        // 6 stays empty.
        QCOMPARE(f.ComboBox1->ItemIndex(), -1);
        QVERIFY(f.StringGrid1->Cells(6, 1).isEmpty());
        f.BitBtn2Click();
        // The save writes the combo box index, not the number that was loaded, so 7 becomes -1 in
        // the file.
        QCOMPARE(fx.ReadCatalogue(), QByteArray("-1,\"ABC \",\"Song \",,\r\n"));
    }

    void nonIntegerCategoryStopsTheRefresh() {
        FormFixture fx;
        fx.WriteCatalogue("x,\"ABC \",\"Song \",,\r\n");
        TForm1& f = fx.Create();
        // The error arises during the refresh that Create() runs. Create() still returns the form,
        // and the fixture collects the message.
        QCOMPARE(fx.errors, QStringList({"'x' is not a valid integer value."}));
        QCOMPARE(f.StringGrid1->Cells(0, 1), QByteArray("x"));
        // The rows were written, but the mode was not set and the tree not rebuilt.
        QVERIFY(f.BitBtn1->isEnabled());
        QCOMPARE(f.TreeView1->TopCount(), 0);
    }

    void filterWithNoMatchKeepsTheEditor() {
        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", ""}});
        TForm1& f = fx.Create();
        f.SpeedButton2Click();
        TypeRecord(f, "New", "Typed");
        f.LabeledEdit3->SetText(QStringLiteral("ZZZ"));
        QCOMPARE(f.StringGrid1->RowCount(), 2);
        QVERIFY(f.StringGrid1->Cells(0, 1).isEmpty());
        // With no row to load, the refresh does not touch the fields, so the typed text survives.
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("New"));
        // SpeedButton2Click() had set add mode, but the refresh without matches switched to change
        // mode although the editor holds a new record.
        QVERIFY(!f.BitBtn1->isEnabled());
        QVERIFY(f.BitBtn2->isEnabled());
        QCOMPARE(TreeTexts(f.TreeView1), QStringList({"ABC ", "  Song "}));
    }

    // A new record typed after "新規追加" is never written over the record
    // loaded before, even though a refresh with no rows turned on change mode.
    void changeSaveNeverOverwritesWithANewRecord() {
        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", ""}});
        const QByteArray before = fx.ReadCatalogue();
        TForm1& f = fx.Create();
        f.SpeedButton2Click();
        TypeRecord(f, "New", "Typed");
        f.LabeledEdit3->SetText(QStringLiteral("ZZZ"));
        // Label1 still says 0, the index of ABC. Saving by index alone would replace ABC with New.
        f.BitBtn2->click();
        QCOMPARE(fx.ReadCatalogue(), before);
        QCOMPARE(fx.errors.size(), 1);
        // The message says what the user can do now ("追加保存" is disabled
        // in change mode): choose the record again, or start a new one.
        QVERIFY(fx.errors[0].contains(QStringLiteral("選び直して")));
        QVERIFY(fx.errors[0].contains(QStringLiteral("「新規追加」")));
        QVERIFY(!f.BitBtn1->isEnabled() && f.SpeedButton2->isEnabled());
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("New"));
    }

    // After a sort moved the loaded record, change-save still replaces it.
    void changeSaveFindsTheLoadedRecordAfterASort() {
        FormFixture fx;
        fx.WriteRecords({{"0", "B", "2", "", ""}, {"0", "C", "3", "", ""}});
        TForm1& f = fx.Create();
        f.StringGrid1->SetRow(2); // C, index 1
        // The line goes straight into the list, so neither the grid nor the editor learns of it.
        // After the sort the order is A, B, C.
        f.ScoreList->Add("0,\"A \",\"1 \",,");
        f.ScoreList->Sort(); // C moves to index 2; the editor's index still says 1
        f.LabeledEdit2->SetText(QStringLiteral("changed"));
        f.BitBtn2Click();
        QVERIFY(fx.errors.isEmpty());
        const QByteArray file = fx.ReadCatalogue();
        // Index 1 now belongs to B, so a save that trusted the editor's index would have
        // overwritten it.
        QVERIFY(file.contains("0,\"B \",\"2 \",,\r\n"));
        QVERIFY(file.contains("0,\"C \",\"changed \",,\r\n"));
        // The old title must be gone: C was replaced, not stored a second time.
        QVERIFY(!file.contains("\"3 \""));
    }

    // The record this window deleted, still in the editor because the
    // filter shows nothing else: a change-save must not bring it back. The
    // user is told, and what was typed can be stored as a new record.
    void aRecordDeletedHereIsNotSavedBack() {
        FormFixture fx;
        fx.WriteRecords({{"0", "Alpha", "one", "", ""}, {"1", "Beta", "two", "", ""}});
        TForm1& f = fx.CreateShown();
        // The filter ignores case: "AL" matches Alpha and leaves Beta out.
        f.LabeledEdit3->SetText(QStringLiteral("AL"));
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Alpha"));
        fx.answers = {true};
        f.Delete1->Click();
        QVERIFY(f.StringGrid1->Cells(0, 1).isEmpty());
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Alpha")); // the editor keeps it
        const QByteArray afterDelete = fx.ReadCatalogue();
        QTest::keyClicks(f.Memo1, QStringLiteral("capo2"));
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        // The change-save wrote nothing, neither over Beta, which moved up to index 0, nor as a
        // new record.
        QCOMPARE(fx.ReadCatalogue(), afterDelete);
        QVERIFY(fx.errors.isEmpty());
        QCOMPARE(fx.informed.size(), 1);
        QVERIFY(fx.informed[0].contains(QStringLiteral("追加保存")));
        QCOMPARE(f.Memo1->Text(), QStringLiteral("capo2"));
        // The refused save switched to add mode, so the typed text can be stored with the button
        // the message names.
        QVERIFY(f.BitBtn1->isEnabled());
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        // Category and names come from the editor that was kept. The memo capo2 has no blank and
        // is stored without quotes.
        QCOMPARE(fx.ReadCatalogue(),
                 QByteArray("1,\"Beta \",\"two \",,\r\n0,\"Alpha \",\"one \",,capo2\r\n"));
        QCOMPARE(fx.informed.size(), 1);
    }

    // A changed record the filter no longer shows stays in the editor; a
    // second change-save replaces it again, with no conflict reported.
    void aChangedRecordOutOfTheFilterIsChangedAgain() {
        FormFixture fx;
        fx.WriteRecords({{"0", "Alpha", "one", "", ""}, {"1", "Beta", "two", "", ""}});
        TForm1& f = fx.CreateShown();
        f.LabeledEdit3->SetText(QStringLiteral("AL"));
        // The new name no longer matches "AL", so the save itself removes the record from the
        // grid.
        f.LabeledEdit1->SetText(QStringLiteral("Zeta"));
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY(f.StringGrid1->Cells(0, 1).isEmpty());
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Zeta"));
        f.Memo1->SetText(QStringLiteral("again"));
        // The record in the list is now the Zeta line. This save has to look for what the previous
        // save stored, not for the Alpha line first loaded.
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY(fx.errors.isEmpty());
        QVERIFY2(fx.informed.isEmpty(), qPrintable(fx.informed.value(0)));
        QCOMPARE(fx.ReadCatalogue(),
                 QByteArray("0,\"Zeta \",\"one \",,again\r\n1,\"Beta \",\"two \",,\r\n"));
    }

    void changeSaveWithoutALoadedRecord() {
        FormFixture fx;
        TForm1& f = fx.Create();
        TypeRecord(f, "A", "B");
        // Enabled by hand because click() does nothing on a disabled button.
        f.BitBtn2->setEnabled(true);
        f.BitBtn2->click();
        // No record was ever loaded, so Label1 still has its initial caption, which is not a
        // number. The conversion fails before anything is stored.
        QCOMPARE(fx.errors, QStringList({"'Label1' is not a valid integer value."}));
        QCOMPARE(fx.ReadCatalogue(), QByteArray());
    }

    void notFoundIsNeverStoredAsAPath() {
        FormFixture fx;
        fx.WriteRecords({{"0", "A", "Gone", "/no/such/x.pdf", ""}});
        TForm1& f = fx.Create();
        QCOMPARE(f.StaticText1->Caption(), kNotFound);
        f.LabeledEdit2->SetText(QStringLiteral("Gone"));
        f.BitBtn2Click();
        // The editor shows the not-found text, yet the path in the file is the one loaded with the
        // record.
        QCOMPARE(fx.ReadCatalogue(), QByteArray("0,\"A \",\"Gone \",/no/such/x.pdf,\r\n"));
    }

    void memoLineBreaksBecomeBlanks() {
        FormFixture fx;
        TForm1& f = fx.Create();
        TypeRecord(f, "A", "B");
        // One break is "\n" and the other "\r\n"; each must become a single blank. The file keeps
        // one record per line, so a break left in the memo would split the record.
        f.Memo1->SetText(QStringLiteral("capo 2\nslow\r\nend"));
        f.BitBtn1Click();
        QCOMPARE(fx.ReadCatalogue(), ShiftJisCodec::Encode("3,\"A \",\"B \"," + kAddPrompt +
                                                           ",\"capo 2 slow end\"\r\n"));
    }

    void textShiftJisCannotHoldIsRefused_data() {
        // Neither emoji nor hangul exists in Shift-JIS. The rows put them in different fields, so
        // the check has to cover more than the memo.
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("memo");
        QTest::newRow("emoji memo") << "A" << QStringLiteral("🎸 riff");
        QTest::newRow("hangul artist") << QStringLiteral("한국") << "";
    }
    void textShiftJisCannotHoldIsRefused() {
        QFETCH(QString, artist);
        QFETCH(QString, memo);
        FormFixture fx;
        TForm1& f = fx.Create();
        TypeRecord(f, artist, "B");
        f.Memo1->SetText(memo);
        // The refusal offers the switch to UTF-8; "No" leaves everything.
        fx.answers = {false};
        f.BitBtn1->click();
        QVERIFY(fx.errors.isEmpty());
        QCOMPARE(fx.questions.size(), 1);
        QVERIFY(fx.questions[0].contains(QStringLiteral("Shift-JIS")));
        QVERIFY(fx.questions[0].contains(QStringLiteral("UTF-8")));
        QCOMPARE(fx.ReadCatalogue(), QByteArray());
        // The list in memory must be empty as well as the file; otherwise the refused record would
        // go out with the next successful save.
        QCOMPARE(f.ScoreList->Count(), 0);
        QCOMPARE(f.ScoreList->Encoding(), TextEncoding::ShiftJis);
        QCOMPARE(f.LabeledEdit1->Text(), artist);
        QCOMPARE(f.Memo1->Text(), memo);
        QVERIFY(f.BitBtn1->isEnabled());
    }

    // A save that fails (write-protected file, held lock, full disk) takes
    // the change back: the catalogue in memory is what the file holds, and
    // the list, the editor with its mode and fields, the filters and the
    // focus stay as they were, so pressing the same button again once the
    // cause is gone stores the change exactly once.
    void failedSaveTakesTheChangeBack_data() {
        // The column after holds the whole file expected once the retry has succeeded, not the
        // state after the failure.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("add-save") << "add"
                                  << QByteArray("0,\"A \",\"1 \",,\r\n0,\"B \",\"2 \",,\r\n"
                                                "0,\"C \",\"3 \",,\r\n3,\"New \",\"Song \",,\r\n");
        QTest::newRow("change-save") << "change"
                                     << QByteArray("0,\"A \",\"1 \",,\r\n0,\"B \",\"changed \",,"
                                                   "\r\n0,\"C \",\"3 \",,\r\n");
        QTest::newRow("delete") << "delete"
                                << QByteArray("0,\"A \",\"1 \",,\r\n0,\"C \",\"3 \",,\r\n");
    }
    void failedSaveTakesTheChangeBack() {
        QFETCH(QString, command);
        QFETCH(QByteArray, after);
        FormFixture fx;
        fx.WriteRecords(
            {{"0", "A", "1", "", ""}, {"0", "B", "2", "", ""}, {"0", "C", "3", "", ""}});
        const QByteArray before = fx.ReadCatalogue();
        TForm1& f = fx.Create();
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.StringGrid1->SetRow(2); // B
        // For delete this button only holds the focus, since the command itself is run from the
        // menu item.
        QWidget* button = f.BitBtn2;
        if (command == "add") {
            f.SpeedButton2Click();
            f.ComboBox1->SetItemIndex(3);
            TypeRecord(f, "New", "Song");
            // Clears the prompt, so the new record is stored with an empty path, as in 3,"New
            // ","Song ",,.
            f.StaticText1->SetCaption(QString());
            button = f.BitBtn1;
        } else if (command == "change") {
            f.LabeledEdit2->SetText(QStringLiteral("changed"));
        }
        f.LabeledEdit3->SetText(QString());
        button->setFocus();
        // The snapshots are taken after typing and just before the save, so the failed save must
        // preserve the typed text as well as the stored data.
        const QList<QByteArray> lines = f.ScoreList->Lines();
        const QStringList editor = Editor(f);
        const QStringList grid = Column(f.StringGrid1, 2);
        const int row = f.StringGrid1->Row();

        // Without write permission the save cannot open the file. This relies on the system
        // enforcing permissions, which Unix does not do for root.
        QVERIFY(QFile::setPermissions(fx.CataloguePath(), QFile::ReadOwner | QFile::ReadGroup));
        Run(f, fx, command);
        QCOMPARE(fx.errors.size(), 1);
        QVERIFY2(fx.errors[0].contains(QStringLiteral("を作成できません")),
                 qPrintable(fx.errors[0]));
        QCOMPARE(fx.ReadCatalogue(), before);
        QCOMPARE(f.ScoreList->Lines(), lines);
        QCOMPARE(Editor(f), editor);
        QCOMPARE(Column(f.StringGrid1, 2), grid);
        QCOMPARE(f.StringGrid1->Row(), row);
        // A successful add-save would have put the artist here and moved the focus, so both must
        // wait until the file is written.
        QCOMPARE(f.LabeledEdit3->Text(), QString());
        QCOMPARE(QApplication::focusWidget(), button);

        // The cause removed, the same button again: the change is stored once.
        QVERIFY(QFile::setPermissions(fx.CataloguePath(), QFile::ReadOwner | QFile::WriteOwner));
        Run(f, fx, command);
        // Still the one error from the first attempt; the retry added none.
        QCOMPARE(fx.errors.size(), 1);
        QByteArray file = fx.ReadCatalogue();
        // Order in the file is not tested here, so both sides are sorted. The split leaves the
        // same "\r" ends and empty last piece on each side, and a record stored twice would still
        // show as an extra entry.
        QList<QByteArray> stored = file.split('\n');
        std::sort(stored.begin(), stored.end());
        QList<QByteArray> wanted = after.split('\n');
        std::sort(wanted.begin(), wanted.end());
        QCOMPARE(stored, wanted);
    }
};

// The macro's main() creates the QApplication that the widgets need. The class is declared in a
// .cpp file, so its moc output has to be included below.
QTEST_MAIN(tst_Form1Editor)
#include "tst_Form1Editor.moc"
