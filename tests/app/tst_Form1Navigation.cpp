// Moving through the list, the two filters, the artist tree and opening the
// score or its folder.
#include "FormFixture.h"

#include <catalogue/ShiftJisCodec.h>
#include <forms/TBitBtn.h>
#include <forms/TCheckBox.h>
#include <forms/TComboBox.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStringGrid.h>
#include <forms/TTreeView.h>

#include <QtTest>

namespace {
// Starts at 1 because row 0 holds the headings. The closing space of a stored artist is kept,
// which is why callers expect "Beatles " and not "Beatles".
QStringList Artists(TStringGrid* g) {
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r)
        out << ShiftJisCodec::Decode(g->Cells(1, r));
    return out;
}

// Every refresh of a non-empty catalogue rebuilds the artist tree once, so
// the tree model's resets count the refreshes.
class RefreshCounter {
public:
    // The lambda holds this, so context_ is the receiver: when the counter goes out of scope the
    // connection goes with it, and a later reset cannot touch a dead count.
    explicit RefreshCounter(TTreeView* tree) {
        QObject::connect(tree->model(), &QAbstractItemModel::modelReset, &context_,
                         [this] { ++count; });
    }
    // Open to the tests, which set it back to 0 to measure a second action with the same counter.
    int count = 0;

private:
    QObject context_;
};

// Takes a grid row that counts the headings, while the model's rows do not: with one fixed row,
// grid row 3 is model row 2. The point is in viewport coordinates, so the mouse events must go to
// the viewport.
QPoint CellCentre(TStringGrid* g, int col, int row) {
    return g->visualRect(g->model()->index(row - g->FixedRows(), col)).center();
}
} // namespace

// Each test gets a new fixture with the same four records and an active window. Two orders matter
// for the row numbers used below: the grid sorts by category first (ABBA, Beatles, Carpenters, bee
// gees), the tree by artist without regard to case (ABBA, Beatles, bee gees, Carpenters).
class tst_Form1Navigation : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        // Fields are category, artist, title, path and memo. They are written out of order on
        // purpose of the checks: row 1 is ABBA only once the list has been sorted.
        fx->WriteRecords({{"0", "Beatles", "Help", "/x.pdf", "m1"},
                          {"3", "bee gees", "Stayin", "", "m2"},
                          {"0", "ABBA", "SOS", "", "m3"},
                          {"1", "Carpenters", "Top", "", "m4"}});
        TForm1& f = fx->Create();
        f.show();
        f.activateWindow();
        // Focus checks mean something only in an active window, so no test starts before this
        // holds.
        QVERIFY(QTest::qWaitForWindowActive(&f));
    }
    void cleanup() { fx.reset(); }

    // The filter matches the start of the artist and ignores case: "b" leaves Beatles and bee gees
    // but not ABBA, which only has a B inside. The tree is not filtered and keeps its four
    // artists.
    void typingIntoTheArtistFilter() {
        TForm1& f = fx->Form();
        QTest::keyClicks(f.LabeledEdit3, QStringLiteral("b"));
        QCOMPARE(f.LabeledEdit3->Text(), QStringLiteral("B"));
        QCOMPARE(Artists(f.StringGrid1), QStringList({"Beatles ", "bee gees "}));
        QCOMPARE(f.TreeView1->TopCount(), 4);
        QTest::keyClicks(f.LabeledEdit3, QStringLiteral("ea"));
        QCOMPARE(Artists(f.StringGrid1), QStringList({"Beatles "}));
    }

    void clearingTheArtistFilter() {
        TForm1& f = fx->Form();
        f.LabeledEdit3->SetText(QStringLiteral("ABBA"));
        QCOMPARE(Artists(f.StringGrid1).size(), 1);
        QTest::mouseClick(f.SpeedButton4, Qt::LeftButton);
        QCOMPARE(f.LabeledEdit3->Text(), QString());
        QCOMPARE(Artists(f.StringGrid1).size(), 4);
        // Clearing an empty filter refreshes all the same: a new record being typed is replaced.
        f.SpeedButton2Click();
        QTest::mouseClick(f.SpeedButton4, Qt::LeftButton);
        // The add button being off and ABBA in the editor show that add mode ended and row 1 was
        // loaded.
        QVERIFY(!f.BitBtn1->isEnabled());
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("ABBA"));
    }

    void refreshCounts_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("clearing an empty filter") << QString() << 1;
        // Emptying a filled field refreshes once through the text change and once through the
        // button itself; with an empty field only the button's refresh is left.
        QTest::newRow("clearing a filter") << QStringLiteral("B") << 2;
    }
    void refreshCounts() {
        QFETCH(QString, filter);
        QFETCH(int, refreshes);
        TForm1& f = fx->Form();
        f.LabeledEdit3->SetText(filter);
        // Made after SetText, so the refresh caused by setting the filter is not counted.
        RefreshCounter counter(f.TreeView1);
        f.SpeedButton4->click();
        QCOMPARE(counter.count, refreshes);
    }

    void addSaveOfANewArtistRefreshesTwice() {
        TForm1& f = fx->Form();
        f.SpeedButton2Click();
        f.LabeledEdit1->SetText(QStringLiteral("Doors"));
        f.LabeledEdit2->SetText(QStringLiteral("Touch Me"));
        RefreshCounter counter(f.TreeView1);
        f.BitBtn1->click();
        // The save puts the new artist into the filter, and that change adds a refresh to the
        // save's own.
        QCOMPARE(counter.count, 2);
        // A second record of the artist in the filter already: one refresh.
        f.SpeedButton2Click();
        f.LabeledEdit1->SetText(QStringLiteral("Doors"));
        f.LabeledEdit2->SetText(QStringLiteral("Break On Through"));
        // Reset only after the fields are filled, so that the count covers the save alone.
        counter.count = 0;
        f.BitBtn1->click();
        QCOMPARE(counter.count, 1);
        QVERIFY(fx->errors.isEmpty());
    }

    void categoryBoxRefreshesOnlyWhileTheFilterIsOn() {
        TForm1& f = fx->Form();
        RefreshCounter counter(f.TreeView1);
        f.ComboBox2->SetItemIndex(2);
        // Qt sends activated for a user's choice, not for an index set by code, so the test emits
        // it.
        emit f.ComboBox2->activated(2);
        QCOMPARE(counter.count, 0);
        f.CheckBox1->SetChecked(true);
        emit f.ComboBox2->activated(2);
        // One refresh comes from ticking the box and one from the choice made while it is ticked.
        QCOMPARE(counter.count, 2);
    }

    void categoryFilter() {
        TForm1& f = fx->Form();
        f.ComboBox2->SetItemIndex(3);
        emit f.ComboBox2->activated(3); // unchecked: no refresh
        QCOMPARE(Artists(f.StringGrid1).size(), 4);
        QTest::mouseClick(f.CheckBox1, Qt::LeftButton, {}, QPoint(f.CheckBox1->width() - 8, 8));
        QVERIFY(f.CheckBox1->Checked());
        // The box's index is the category itself: 3 leaves bee gees, and 0 below leaves ABBA and
        // Beatles.
        QCOMPARE(Artists(f.StringGrid1), QStringList({"bee gees "}));
        f.ComboBox2->SetItemIndex(0);
        emit f.ComboBox2->activated(0);
        QCOMPARE(Artists(f.StringGrid1), QStringList({"ABBA ", "Beatles "}));
        f.CheckBox1->SetChecked(false);
        QCOMPARE(Artists(f.StringGrid1).size(), 4);
    }

    void searchByTheCurrentRowsArtist() {
        TForm1& f = fx->Form();
        f.StringGrid1->SetRow(2);
        f.N4->Click();
        QCOMPARE(f.LabeledEdit3->Text(), QStringLiteral("Beatles"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.LabeledEdit3));
        // The whole text is selected, so the next key typed replaces it.
        QCOMPARE(f.LabeledEdit3->selectedText(), QStringLiteral("Beatles"));
        // With no record shown the filter stays and only takes the focus.
        f.LabeledEdit3->SetText(QStringLiteral("ZZZ"));
        // Moves the focus away first; otherwise the last check would pass even if N4 did nothing.
        f.StringGrid1->SetFocus();
        f.N4->Click();
        QCOMPARE(f.LabeledEdit3->Text(), QStringLiteral("ZZZ"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.LabeledEdit3));
    }

    void treeClick() {
        TForm1& f = fx->Form();
        const int carpenters = 3;
        f.TreeView1->expand(f.TreeView1->model()->index(carpenters, 0));
        // Selects a title below the artist. A click there must leave the filter empty; only the
        // artist's own node sets it.
        f.TreeView1->Select(carpenters, 0);
        f.TreeView1Click();
        QCOMPARE(f.LabeledEdit3->Text(), QString());
        f.TreeView1->Select(carpenters);
        f.TreeView1Click();
        QCOMPARE(f.LabeledEdit3->Text(), QStringLiteral("Carpenters"));
        QCOMPARE(Artists(f.StringGrid1), QStringList({"Carpenters "}));
        // The new filter refreshes the list and so rebuilds the tree, which drops the expansion
        // made above.
        QVERIFY(!f.TreeView1->IsExpanded(carpenters));
        QVERIFY(fx->errors.isEmpty());
    }

    void rightClickOnCells_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<bool>("typingLost");
        // Row 3 becomes current and its record replaces the typed title. On the current row, the
        // title cell leaves the typing alone while the memo and mark cells load the record again;
        // the artist column neither moves nor loads.
        QTest::newRow("title of another row") << 2 << 3 << 3 << true;
        QTest::newRow("title of the current row") << 2 << 1 << 1 << false;
        QTest::newRow("memo of the current row") << 4 << 1 << 1 << true;
        QTest::newRow("mark of the current row") << 6 << 1 << 1 << true;
        QTest::newRow("artist column of another row") << 1 << 3 << 1 << false;
    }
    void rightClickOnCells() {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, currentAfter);
        QFETCH(bool, typingLost);
        TForm1& f = fx->Form();
        // The typed title is a probe: it is gone exactly when the click loaded a record into the
        // editor.
        f.LabeledEdit2->SetText(QStringLiteral("typed"));
        QWidget* viewport = f.StringGrid1->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, CellCentre(f.StringGrid1, col, row));
        QTest::mouseRelease(viewport, Qt::RightButton, {}, CellCentre(f.StringGrid1, col, row));
        QCOMPARE(f.StringGrid1->Row(), currentAfter);
        QCOMPARE(f.LabeledEdit2->Text() != QStringLiteral("typed"), typingLost);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.StringGrid1));
        // A menu left open would take the mouse and keyboard input that follows.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The notice in the path field is never handed to the opener as a file:
    // the user is told which stored path names no file.
    void doubleClickOpensTheCurrentScore() {
        TForm1& f = fx->Form();
        f.StringGrid1->SetRow(2); // Beatles, /x.pdf (missing: the field shows the notice)
        f.StringGrid1DblClick();
        QVERIFY(fx->opened.isEmpty());
        QCOMPARE(fx->informed.size(), 1);
        QVERIFY2(fx->informed[0].contains(QStringLiteral("楽譜ファイルが見つかりません")) &&
                     fx->informed[0].contains(QStringLiteral("/x.pdf")),
                 qPrintable(fx->informed[0]));
    }

    // The folder of a file right in the root is the root; the file itself,
    // missing, is not opened.
    void openingTheFolderOfARootFile() {
        TForm1& f = fx->Form();
        // Row 1, ABBA, has no stored path, so the test sets one in the path field.
        f.StaticText1->SetCaption(QStringLiteral("/x.pdf"));
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(f.SpeedButton3, Qt::LeftButton);
        // Two clicks give one opening and one message: the folder is opened, and the missing file
        // is only reported.
        QCOMPARE(fx->opened.size(), 1);
        QCOMPARE(fx->opened[0], QUrl::fromLocalFile(QStringLiteral("/")));
        QCOMPARE(fx->informed.size(), 1);
    }

    void focusFollowsThePointer() {
        TForm1& f = fx->Form();
        // Puts the focus on a third control, so that both moves below have to change it.
        f.LabeledEdit1->setFocus();
        QTest::mouseMove(f.StringGrid1->viewport(), QPoint(20, 20));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.StringGrid1));
        QTest::mouseMove(f.Memo1->viewport(), QPoint(10, 10));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Memo1));
    }

    void arrowKeysLoadRows() {
        TForm1& f = fx->Form();
        f.StringGrid1->SetFocus();
        QTest::keyClick(f.StringGrid1, Qt::Key_Down);
        QCOMPARE(f.StringGrid1->Row(), 2);
        // The editor shows Beatles, so the key loaded the record and did not just move the current
        // row.
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("Beatles"));
    }

private:
    std::unique_ptr<FormFixture> fx;
};

QTEST_MAIN(tst_Form1Navigation)
#include "tst_Form1Navigation.moc"
