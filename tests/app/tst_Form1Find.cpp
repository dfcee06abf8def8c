// The find bar: Ctrl+F (or its menu item) opens it under the list, what is
// typed narrows the list together with the category and artist filters,
// matched text is marked in the cells, Escape or its close button clears
// and hides it, and editing works on the found rows as on any others.
#include "FormFixture.h"

#include <catalogue/RecordLine.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/FindBar.h>
#include <forms/TBitBtn.h>
#include <forms/TCheckBox.h>
#include <forms/TComboBox.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TSpeedButton.h>
#include <forms/TStringGrid.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

QByteArray Line(int category, const QString& artist, const QString& title, const QString& memo) {
    return BuildRecordLine(category, ShiftJisCodec::Encode(artist), ShiftJisCodec::Encode(title),
                           QByteArray("/scores/") + QByteArray::number(category) + ".pdf",
                           ShiftJisCodec::Encode(memo));
}

QStringList Titles(TStringGrid* grid) {
    QStringList out;
    for (int r = 1; r < grid->RowCount(); ++r) {
        const QString title = ShiftJisCodec::Decode(grid->Cells(2, r)).trimmed();
        if (!title.isEmpty())
            out << title;
    }
    out.sort();
    return out;
}

} // namespace

class tst_Form1Find : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        QByteArray bytes;
        for (const QByteArray& line :
             {Line(0, QStringLiteral("スピッツ"), QStringLiteral("ロビンソン"),
                   QStringLiteral("カポ2")),
              Line(1, QStringLiteral("スピッツ"), QStringLiteral("チェリー"), QString()),
              Line(0, QStringLiteral("米津玄師"), QStringLiteral("Lemon"), QString()),
              Line(2, QStringLiteral("The Beatles"), QStringLiteral("Yesterday"),
                   QStringLiteral("ロビンソンの次に"))})
            bytes += line + "\r\n";
        fx->WriteCatalogue(bytes);
    }
    void cleanup() { fx.reset(); }

    void ctrlFOpensAndEscapeCloses() {
        TForm1& f = fx->CreateShown();
        const QRect grid = f.StringGrid1->geometry();
        QVERIFY(f.FindBar1->isHidden());
        QCOMPARE(f.Find1->Caption(), QStringLiteral("検索(&S)…"));
        QCOMPARE(f.Find1->Action()->shortcut(), QKeySequence(QKeySequence::Find));
        QTest::keyClick(f.StringGrid1, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(f.FindBar1->isVisible());
        QTRY_VERIFY(f.FindBar1->Box()->hasFocus());
        QVERIFY(f.StringGrid1->geometry().height() < grid.height());
        f.FindBar1->Box()->setText(QStringLiteral("ろびんそん"));
        QTRY_COMPARE(Titles(f.StringGrid1),
                     (QStringList{QStringLiteral("Yesterday"), QStringLiteral("ロビンソン")}));
        QTest::keyClick(f.FindBar1->Box(), Qt::Key_Escape);
        QTRY_VERIFY(f.FindBar1->isHidden());
        QCOMPARE(f.FindBar1->Box()->text(), QString());
        QTRY_COMPARE(Titles(f.StringGrid1).size(), 4);
        QTRY_COMPARE(f.StringGrid1->geometry(), grid); // the layout as it was
        // The close button does the same.
        f.Find1->Click();
        QTRY_VERIFY(f.FindBar1->isVisible());
        f.FindBar1->Box()->setText(QStringLiteral("lemon"));
        QTRY_COMPARE(Titles(f.StringGrid1), (QStringList{QStringLiteral("Lemon")}));
        QTest::mouseClick(f.FindBar1->CloseButton(), Qt::LeftButton);
        QTRY_VERIFY(f.FindBar1->isHidden());
        QTRY_COMPARE(Titles(f.StringGrid1).size(), 4);
        QVERIFY(fx->errors.isEmpty());
    }

    // The words, the category filter and the artist filter all apply.
    void narrowsWithTheFilters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paths");
        QTest::addColumn<QString>("artistFilter");
        QTest::addColumn<int>("category"); // -1: the category filter off
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("romaji") << "supitsu" << false << "" << -1
                                << QStringList{QStringLiteral("チェリー"),
                                               QStringLiteral("ロビンソン")};
        QTest::newRow("two words")
            << "スピッツ ロビ" << false << "" << -1 << QStringList{QStringLiteral("ロビンソン")};
        QTest::newRow("with the category")
            << "スピッツ" << false << "" << 1 << QStringList{QStringLiteral("チェリー")};
        QTest::newRow("with the artist filter")
            << "ロビンソン" << false << "The" << -1 << QStringList{QStringLiteral("Yesterday")};
        QTest::newRow("a memo word")
            << "カポ２" << false << "" << -1 << QStringList{QStringLiteral("ロビンソン")};
        QTest::newRow("paths only when ticked") << "scores/2" << false << "" << -1 << QStringList{};
        QTest::newRow("paths ticked")
            << "scores/2" << true << "" << -1 << QStringList{QStringLiteral("Yesterday")};
    }
    void narrowsWithTheFilters() {
        QFETCH(QString, typed);
        QFETCH(bool, paths);
        QFETCH(QString, artistFilter);
        QFETCH(int, category);
        QFETCH(QStringList, titles);
        TForm1& f = fx->CreateShown();
        f.Find1->Click();
        QTRY_VERIFY(f.FindBar1->isVisible());
        f.FindBar1->PathsBox()->setChecked(paths);
        if (category >= 0) {
            f.ComboBox2->SetItemIndex(category);
            f.CheckBox1->SetChecked(true);
        }
        f.LabeledEdit3->SetText(artistFilter);
        f.FindBar1->Box()->setText(typed);
        QTRY_COMPARE(Titles(f.StringGrid1), titles);
        QVERIFY(fx->errors.isEmpty());
    }

    // Found text is marked in the title and memo cells, not elsewhere.
    void marksWhatMatched() {
        TForm1& f = fx->CreateShown();
        f.Find1->Click();
        f.FindBar1->Box()->setText(QStringLiteral("ロビ"));
        QTRY_COMPARE(Titles(f.StringGrid1).size(), 2);
        auto* delegate = qobject_cast<TextItemDelegate*>(f.StringGrid1->itemDelegate());
        QVERIFY(delegate);
        QVERIFY(delegate->CurrentHighlighter());
        const auto spans = delegate->CurrentHighlighter()(2, QStringLiteral("ロビンソン"));
        QCOMPARE(spans.size(), 1);
        QCOMPARE(spans[0], (std::pair<qsizetype, qsizetype>(0, 2)));
        QVERIFY(delegate->CurrentHighlighter()(5, QStringLiteral("ロビ"))
                    .isEmpty()); // the index column
        // Drawn: the mark's colour stands in the grid's cells.
        const auto marked = [&] {
            const QImage shot = f.StringGrid1->viewport()->grab().toImage();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    count += shot.pixelColor(x, y) == QColor(255, 230, 100);
            }
            return count;
        };
        QTRY_VERIFY(marked() > 20);
        f.FindBar1->Close();
        QTRY_VERIFY(!delegate->CurrentHighlighter());
        QTRY_COMPARE(marked(), 0);
    }

    // A found record is changed and saved; the list stays found. A record
    // added while the bar is open is found once its words match.
    void editsOnFoundRows() {
        TForm1& f = fx->CreateShown();
        f.Find1->Click();
        f.FindBar1->Box()->setText(QStringLiteral("バナナ"));
        QTRY_COMPARE(Titles(f.StringGrid1), QStringList{});
        f.FindBar1->Box()->setText(QStringLiteral("チェリ"));
        QTRY_COMPARE(Titles(f.StringGrid1), (QStringList{QStringLiteral("チェリー")}));
        f.StringGrid1->SetRow(1);
        QTest::keyClicks(f.Memo1, QStringLiteral("capo"));
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QTRY_COMPARE(Titles(f.StringGrid1), (QStringList{QStringLiteral("チェリー")}));
        QVERIFY(fx->ReadCatalogue().contains("capo"));
        // Searching by the new memo finds it: its search text was made anew
        // (and the memo "カポ2" is found by the same letters).
        f.FindBar1->Box()->setText(QStringLiteral("CAPO"));
        QTRY_COMPARE(Titles(f.StringGrid1),
                     (QStringList{QStringLiteral("チェリー"), QStringLiteral("ロビンソン")}));
        QVERIFY(fx->errors.isEmpty());
    }

private:
    std::unique_ptr<FormFixture> fx;
};

QTEST_MAIN(tst_Form1Find)
#include "tst_Form1Find.moc"
