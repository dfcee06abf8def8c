// Keyboard focus, Tab and the mouse wheel on the real window, as the original
// desktop behaves: a control that is disabled while it has the focus leaves
// the window with no focused control, the wheel changes only the control
// that has the focus, Tab leaves every control (all four columns take part),
// and a right click selects nothing in the artist tree.
#include "FormFixture.h"

#include <catalogue/ShiftJisCodec.h>
#include <forms/TBitBtn.h>
#include <forms/TCheckBox.h>
#include <forms/TComboBox.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TDriveComboBox.h>
#include <forms/TFileListBox.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TShellListView.h>
#include <forms/TShellTreeView.h>
#include <forms/TSpeedButton.h>
#include <forms/TStringGrid.h>
#include <forms/TTreeView.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// Notches of the wheel over the middle of a widget. Offscreen, the event is
// handed to the widget itself; the end-to-end test turns a real wheel.
void Wheel(QWidget* target, int notches) {
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

QWidget* Focused() {
    return QApplication::focusWidget();
}

// The control a focused inner widget belongs to (an editable combo box's
// line edit stands for the box).
QWidget* FocusedControl() {
    QWidget* w = Focused();
    while (w && !TControl::Of(w))
        w = w->parentWidget();
    return w;
}
} // namespace

class tst_Form1Focus : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        scores = std::make_unique<QTemporaryDir>();
        QDir(scores->path()).mkdir("Band");
        QFile(QDir(scores->path()).filePath("Band/a.pdf")).open(QIODevice::WriteOnly);
        fx->WriteDefaultFolder(scores->path());
        fx->WriteRecords({{"0", "ABBA", "SOS", "", "m1"}, {"1", "Beatles", "Help", "", "m2"}});
        fx->CreateShown();
    }
    void cleanup() {
        fx.reset();
        scores.reset();
    }

    // New record, only an artist typed, "追加保存" pressed (nothing saved: no
    // title), then the clear-filter button: the refresh disables the focused
    // button. The focus must not land in the category box, where the next
    // letter would replace the category and a change-save store -1.
    void disablingTheFocusedButtonLeavesNoFocus() {
        TForm1& f = fx->Form();
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        f.LabeledEdit1->setFocus();
        QTest::keyClicks(f.LabeledEdit1, QStringLiteral("Queen"));
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(Focused(), static_cast<QWidget*>(f.BitBtn1));
        QTest::mouseClick(f.SpeedButton4, Qt::LeftButton);
        QVERIFY(!f.BitBtn1->isEnabled());
        QCOMPARE(Focused(), nullptr);
        QTest::keyClicks(&f, QStringLiteral("x"));
        QCOMPARE(f.ComboBox1->ItemIndex(), 0);
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY(fx->ReadCatalogue().startsWith("0,\"ABBA \""));
        QVERIFY(!fx->ReadCatalogue().contains("-1,"));
    }

    // The same rule for any control the program disables.
    void disablingAnyFocusedControl_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("change-save button") << "BitBtn2";
        QTest::newRow("artist field") << "LabeledEdit1";
    }
    void disablingAnyFocusedControl() {
        QFETCH(QString, control);
        TForm1& f = fx->Form();
        TControl* c = control == "BitBtn2" ? static_cast<TControl*>(f.BitBtn2)
                                           : static_cast<TControl*>(f.LabeledEdit1);
        c->Widget()->setFocus();
        QCOMPARE(Focused(), c->Widget());
        c->SetEnabled(false);
        QCOMPARE(Focused(), nullptr);
        c->SetEnabled(true);
        QCOMPARE(Focused(), nullptr);
    }

    // A wheel over a box without the focus changes nothing; with the focus
    // it moves the choice.
    void wheelChangesOnlyTheFocusedBox_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("category box") << "ComboBox1";
        QTest::newRow("category filter") << "ComboBox2";
        QTest::newRow("drive box") << "DriveComboBox1";
    }
    void wheelChangesOnlyTheFocusedBox() {
        QFETCH(QString, box);
        TForm1& f = fx->Form();
        QComboBox* combo = box == "ComboBox1"   ? static_cast<QComboBox*>(f.ComboBox1)
                           : box == "ComboBox2" ? static_cast<QComboBox*>(f.ComboBox2)
                                                : static_cast<QComboBox*>(f.DriveComboBox1);
        const QByteArray before = fx->ReadCatalogue();
        const QString directory = f.DirectoryListBox1->Directory();
        // The wheel passing over the box must not give it the focus first.
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        f.StringGrid1->setFocus();
        const int index = combo->currentIndex();
        Wheel(combo, -1);
        Wheel(combo, 1);
        Wheel(combo, -1);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(Focused(), static_cast<QWidget*>(f.StringGrid1));
        QCOMPARE(f.DirectoryListBox1->Directory(), directory);
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QCOMPARE(fx->ReadCatalogue(), before);
        if (combo->count() > 1) {
            combo->setFocus();
            Wheel(combo, -1);
            QCOMPARE(combo->currentIndex(), index + 1);
        }
    }

    // The list moves its current row with the wheel only while it has the
    // focus (the pointer moving over it gives it the focus).
    void wheelOverTheUnfocusedList() {
        TForm1& f = fx->Form();
        f.LabeledEdit3->setFocus();
        Wheel(f.StringGrid1->viewport(), -1);
        QCOMPARE(f.StringGrid1->Row(), 1);
        f.StringGrid1->setFocus();
        Wheel(f.StringGrid1->viewport(), -1);
        QCOMPARE(f.StringGrid1->Row(), 2);
    }

    // Tab goes through every column of the window in its order and comes
    // back to the list; no control keeps it (the shell list used to step
    // through its cells). Shift+Tab goes the other way.
    void tabCyclesThroughTheWindow() {
        TForm1& f = fx->Form();
        const QList<QWidget*> order = {
            f.StringGrid1,    f.Memo1,        f.LabeledEdit1, f.LabeledEdit2,   f.BitBtn2,
            f.ComboBox1,      f.CheckBox1,    f.ComboBox2,    f.LabeledEdit3,   f.DirectoryListBox1,
            f.DriveComboBox1, f.FileListBox1, f.TreeView1,    f.ShellTreeView1, f.ShellListView1};
        QVERIFY(!f.BitBtn1->isEnabled()); // change mode: add-save is skipped
        f.StringGrid1->setFocus();
        const QModelIndexList shellSelection =
            f.ShellListView1->selectionModel()->selectedIndexes();
        QList<QWidget*> forward;
        for (int i = 0; i < order.size(); ++i) {
            forward << FocusedControl();
            QTest::keyClick(Focused(), Qt::Key_Tab);
        }
        QCOMPARE(forward, order);
        QCOMPARE(FocusedControl(), static_cast<QWidget*>(f.StringGrid1));
        QCOMPARE(f.ShellListView1->selectionModel()->selectedIndexes(), shellSelection);

        QList<QWidget*> backward;
        for (int i = 0; i < order.size(); ++i) {
            QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.prepend(FocusedControl());
        }
        QCOMPARE(backward, order);
    }

    // A right click on an artist selects nothing; the following left click
    // acts on the artist the user left-clicks.
    void rightClickInTheTreeSelectsNothing() {
        TForm1& f = fx->Form();
        QTreeView* tree = f.TreeView1;
        const QModelIndex abba = tree->model()->index(0, 0);
        const QModelIndex beatles = tree->model()->index(1, 0);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                          tree->visualRect(beatles).center());
        QVERIFY(!f.TreeView1->HasSelected());
        QCOMPARE(f.LabeledEdit3->Text(), QString());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(abba).center());
        QCOMPARE(f.LabeledEdit3->Text(), QStringLiteral("ABBA"));
    }

private:
    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<QTemporaryDir> scores;
};

QTEST_MAIN(tst_Form1Focus)
#include "tst_Form1Focus.moc"
