// Japanese text as Linux input methods and file names give it: the
// JIS-style code points (WAVE DASH and the rest) are stored as the bytes the
// original desktop's code page uses for the same characters, whether typed
// into the editor or the filter, taken from a file or folder name on the
// board, or stored as the default folder.
#include "FormFixture.h"

#include "TestFiles.h"
#include <catalogue/ShiftJisCodec.h>
#include <forms/TBitBtn.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TFileListBox.h>
#include <forms/TLabel.h>
#include <forms/TLabeledEdit.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TPopupMenu.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStringGrid.h>

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QMenu>
#include <QtTest>

namespace {
using TestFiles::ReadBytes;

// Text as an input method hands it over: committed whole to the focused box.
void Commit(QWidget* box, const QString& text) {
    box->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

} // namespace

class tst_Form1Text : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        place = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        fx.reset();
        place.reset();
    }

    // Each character as an input method types it, and the two bytes code
    // page 932 holds it under.
    void typedCharacters_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("WAVE DASH U+301C") << QStringLiteral("\u301C") << QByteArray("\x81\x60");
        QTest::newRow("DOUBLE VERTICAL LINE U+2016")
            << QStringLiteral("\u2016") << QByteArray("\x81\x61");
        QTest::newRow("MINUS SIGN U+2212") << QStringLiteral("\u2212") << QByteArray("\x81\x7C");
        QTest::newRow("EM DASH U+2014") << QStringLiteral("\u2014") << QByteArray("\x81\x5C");
        QTest::newRow("CENT SIGN U+00A2") << QStringLiteral("\u00A2") << QByteArray("\x81\x91");
        QTest::newRow("POUND SIGN U+00A3") << QStringLiteral("\u00A3") << QByteArray("\x81\x92");
        QTest::newRow("NOT SIGN U+00AC") << QStringLiteral("\u00AC") << QByteArray("\x81\xCA");
    }
    void typedCharacters() {
        QFETCH(QString, character);
        QFETCH(QByteArray, bytes);
        TForm1& f = Show();
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        Commit(f.LabeledEdit1, "A" + character + "B");
        Commit(f.LabeledEdit2, QStringLiteral("曲") + character);
        Commit(f.Memo1, "5" + character + "7");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        const QByteArray expected =
            "3,\"A" + bytes + "B \",\"" + ShiftJisCodec::Encode("曲") + bytes + " \"," +
            ShiftJisCodec::Encode(QStringLiteral("右ファイル一覧からダブルクリックで楽譜を選択→")) +
            ",5" + bytes + "7\r\n";
        QCOMPARE(fx->ReadCatalogue(), expected);

        // Typed into the artist filter, it finds the record stored with it.
        QTest::mouseClick(f.SpeedButton4, Qt::LeftButton);
        f.LabeledEdit3->setFocus();
        QTest::keyClicks(f.LabeledEdit3, "a");
        Commit(f.LabeledEdit3, character);
        QCOMPARE(f.StringGrid1->Cells(1, 1), "A" + bytes + "B ");
    }

    // A folder and a file named with all of them, taken from the board: the
    // record holds their bytes; the folder stored as the default folder too.
    void namesTakenFromTheBoard() {
        const QString name = QStringLiteral("A\u301C\u2016\u2212\u2014\u00A2\u00A3\u00ACB");
        const QByteArray bytes = "A\x81\x60\x81\x61\x81\x7C\x81\x5C\x81\x91\x81\x92\x81\xCA"
                                 "B";
        const QString folder = QDir(place->path()).filePath(name);
        QVERIFY(QDir().mkdir(folder));
        QFile(QDir(folder).filePath(name + ".pdf")).open(QIODevice::WriteOnly);
        TForm1& f = Show();
        f.DirectoryListBox1->SetDirectory(folder);
        const QListWidgetItem* item = f.FileListBox1->item(0);
        QVERIFY(item);
        const QPoint at = f.FileListBox1->visualItemRect(item).center();
        FormFixture::DoubleClick(f.FileListBox1->viewport(), at);
        QCOMPARE(f.LabeledEdit1->Text(), name);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        const QByteArray path =
            QFile::encodeName(place->path()) + "/" + bytes + "/" + bytes + ".pdf";
        QCOMPARE(fx->ReadCatalogue(), "3,\"" + bytes + " \",\"" + bytes + " \"," + path + ",\r\n");

        fx->answers = {true};
        f.N2->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(ReadBytes(fx->SettingsFilePath()),
                 "[folder]\r\ndefault=" + QFile::encodeName(place->path()) + "/" + bytes + "\r\n");
        // The next start comes up there, and the record names its file: the
        // stored bytes read back as the names on disk.
        fx->Destroy();
        TForm1& next = fx->Create();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(next.DirectoryListBox1->Directory(), folder);
        QCOMPARE(next.StaticText1->Caption(), QDir(folder).filePath(name + ".pdf"));
        QCOMPARE(next.LabeledEdit1->Text(), ShiftJisCodec::Decode(bytes));
        // A change-save stores the same bytes again.
        const QByteArray stored = fx->ReadCatalogue();
        next.BitBtn2Click();
        QCOMPARE(fx->ReadCatalogue(), stored);
    }

    // A default folder whose name ends in a blank reads back exactly.
    void defaultFolderWithABlankAtItsEnd() {
        const QString folder = QDir(place->path()).filePath(QStringLiteral("楽譜 "));
        QVERIFY(QDir().mkdir(folder));
        TForm1& f = Show();
        f.DirectoryListBox1->SetDirectory(folder);
        fx->answers = {true};
        f.N2->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        fx->Destroy();
        TForm1& next = fx->Create();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(next.DirectoryListBox1->Directory(), folder);
        QCOMPARE(next.Label3->Caption(), folder);
    }

    // A folder whose path is longer than the settings file gives back is
    // refused before the question, and nothing is stored.
    void defaultFolderTooLongToReadBack() {
        QString folder = place->path();
        while (folder.size() < 2100)
            folder += QStringLiteral("/") + QString(200, QLatin1Char('x'));
        QVERIFY(QDir().mkpath(folder));
        TForm1& f = Show();
        f.DirectoryListBox1->SetDirectory(folder);
        fx->answers = {true};
        f.N2->Click();
        QCOMPARE(fx->errors.size(), 1);
        QVERIFY(fx->questions.isEmpty());
        QVERIFY(!QFile::exists(fx->SettingsFilePath()));
    }

private:
    TForm1& Show() { return fx->CreateShown(); }

    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<QTemporaryDir> place;
};

QTEST_MAIN(tst_Form1Text)
#include "tst_Form1Text.moc"
