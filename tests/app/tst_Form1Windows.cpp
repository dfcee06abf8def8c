// A catalogue made by the Windows program, driven through the window: its
// records name files as "D:\楽譜\…". Brought over with either relink, the
// records then name the files here; shared through a mapped folder, the
// records keep their Windows paths and still open, show their marks and
// take new files in the Windows form. Until either, the window says which
// stored path names no file.
#include "FormFixture.h"

#include <catalogue/CatalogueVersion.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/ComputerId.h>
#include <forms/TBitBtn.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TFileListBox.h>
#include <forms/TMemo.h>
#include <forms/TMenuItem.h>
#include <forms/TSpeedButton.h>
#include <forms/TStaticText.h>
#include <forms/TStringGrid.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray Sjis(const QString& text) {
    return ShiftJisCodec::Encode(text);
}

// The records as the Windows program stored them (ロビンソン's ソ ends in
// the byte 0x5C), and where their files are here: Yesterday's name was
// changed in case by the copy.
struct Score {
    const char* windows;
    const char* here;
    const char* artist;
    const char* title;
    const char* memo;
};
const Score kScores[] = {
    {"D:\\楽譜\\スピッツ\\ロビンソン.pdf", "楽譜/スピッツ/ロビンソン.pdf", "スピッツ", "ロビンソン",
     "カポ2"},
    {"D:\\楽譜\\スピッツ\\チェリー.pdf", "楽譜/スピッツ/チェリー.pdf", "スピッツ", "チェリー", ""},
    {"D:\\楽譜\\Beatles\\Yesterday.pdf", "楽譜/Beatles/yesterday.pdf", "Beatles", "Yesterday",
     "memo, \"quoted\""},
};

QByteArray Line(const Score& score, const QString& path) {
    return BuildRecordLine(1, Sjis(QString::fromUtf8(score.artist)),
                           Sjis(QString::fromUtf8(score.title)), Sjis(path),
                           Sjis(QString::fromUtf8(score.memo)));
}

} // namespace

class tst_Form1Windows : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
        for (const Score& score : kScores) {
            QVERIFY(QDir().mkpath(QFileInfo(T(score.here)).path()));
            QFile file(T(score.here));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(score.title);
        }
        QByteArray bytes;
        for (const Score& score : kScores)
            bytes += Line(score, QString::fromUtf8(score.windows)) + "\r\n";
        fx->WriteCatalogue(bytes);
        windowsCatalogue = bytes;
    }
    void cleanup() {
        fx.reset();
        tree.reset();
    }

    // Nothing maps D:\ here: each record says so, and names its stored path
    // where the user can see it; neither open button hands the notice on.
    void AMissingFileIsToldNotOpened() {
        TForm1& f = fx->CreateShown();
        for (int r = 1; r <= 3; ++r) {
            Load(f, r);
            QCOMPARE(f.StaticText1->Caption(), QStringLiteral("ファイルが見つからない"));
            const QString stored = ShiftJisCodec::Decode(f.StringGrid1->Cells(3, r));
            QVERIFY(StoredPath(stored));
            QVERIFY2(f.StaticText1->toolTip().contains(stored),
                     qPrintable(f.StaticText1->toolTip()));
            QTest::mouseClick(f.SpeedButton3, Qt::LeftButton);
            QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
            QCOMPARE(fx->informed.size(), 2 * r);
            QVERIFY(fx->informed.last().contains(stored.left(stored.lastIndexOf('\\'))));
            QVERIFY(fx->informed.last().contains(QStringLiteral("楽譜の確認")));
        }
        QVERIFY(fx->opened.isEmpty());
        // A save of the record keeps the path it stores.
        f.Memo1->SetText(QStringLiteral("changed"));
        f.BitBtn2->click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QVERIFY(fx->ReadCatalogue().contains(Sjis(QString::fromUtf8(kScores[2].windows))));
    }

    // Brought over, one way: each relink points every record at its file
    // here (the one whose name differs in case too); every other byte of
    // the records stays, and the versions keep the Windows paths.
    void BringingTheCatalogueOver_data() {
        QTest::addColumn<bool>("byName");
        QTest::newRow("移動先のフォルダーを指定") << false;
        QTest::newRow("名前で探す") << true;
    }
    void BringingTheCatalogueOver() {
        QFETCH(bool, byName);
        TForm1& f = fx->CreateShown();
        fx->choices = {{byName ? 1 : 0, 0}, {0, -1}};
        fx->folders = {byName ? T() : T("楽譜")};
        f.Check1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        if (!byName)
            QCOMPARE(fx->folderTitles.value(0), fx->requests[0].rows[0][2].section('\\', 0, -2) +
                                                    QStringLiteral(" の移動先のフォルダー"));
        QCOMPARE(fx->requests.size(), 2);
        QByteArray expected;
        for (const Score& score : kScores)
            expected += Line(score, T(score.here)) + "\r\n";
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()), FormFixture::SortedLines(expected));
        for (int r = 1; r <= 3; ++r) {
            Load(f, r);
            QVERIFY(QFileInfo(f.StaticText1->Caption()).isFile());
        }
        bool kept = false;
        for (const CatalogueVersion& version : f.ScoreList->Versions()) {
            QFile file(version.Path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            kept = kept || FormFixture::SortedLines(file.readAll()) ==
                               FormFixture::SortedLines(windowsCatalogue);
        }
        QVERIFY(kept);
    }

    // Shared, both ways: the Windows folder is mapped to the folder here.
    // The file is not touched, every record opens its file and shows its
    // mark, a file added under the folder is stored as Windows names it, and
    // the mapping is kept for the next start until the user removes it.
    void SharingTheCatalogue() {
        TForm1& f = fx->CreateShown();
        fx->choices = {{2, 0}};
        fx->folders = {T("楽譜")};
        fx->answers = {true};
        f.Check1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->questions.size(), 1);
        QVERIFY(fx->questions[0].contains(QStringLiteral("D:\\楽譜")));
        QCOMPARE(fx->ReadCatalogue(), windowsCatalogue);
        QVERIFY(QFile(fx->SettingsFilePath()).exists());
        // The record in the editor names its file at once.
        QVERIFY2(QFileInfo(f.StaticText1->Caption()).isFile(),
                 qPrintable(f.StaticText1->Caption()));

        ExpectEveryRecordOpens(f);
        f.DirectoryListBox1->SetDirectory(T("楽譜/スピッツ"));
        QCOMPARE(Marked(f), (QStringList{"チェリー.pdf", "ロビンソン.pdf"}));
        f.DirectoryListBox1->SetDirectory(T("楽譜/Beatles"));
        QCOMPARE(Marked(f), QStringList{"yesterday.pdf"});

        // A change-save keeps the Windows path as stored.
        Load(f, Row(f, kScores[0].windows));
        f.Memo1->SetText(QStringLiteral("カポ3"));
        f.BitBtn2->click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QVERIFY2(FormFixture::SortedLines(fx->ReadCatalogue())
                     .contains(BuildRecordLine(1, Sjis("スピッツ"), Sjis("ロビンソン"),
                                               Sjis(QString::fromUtf8(kScores[0].windows)),
                                               Sjis("カポ3"))),
                 ShiftJisCodec::Decode(fx->ReadCatalogue()).toUtf8().constData());

        // A new score under the mapped folder.
        QVERIFY(QFile(T("楽譜/スピッツ/空も飛べるはず.pdf")).open(QIODevice::WriteOnly));
        f.SpeedButton2->click();
        f.DirectoryListBox1->SetDirectory(T("楽譜/スピッツ"));
        f.FileListBox1->Update();
        f.FileListBox1->SetItemIndex(Item(f, "空も飛べるはず.pdf"));
        f.FileListBox1DblClick();
        QVERIFY(f.StaticText1->toolTip().contains(
            QStringLiteral("D:\\楽譜\\スピッツ\\空も飛べるはず.pdf")));
        f.BitBtn1->click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QVERIFY(FormFixture::SortedLines(fx->ReadCatalogue())
                    .contains(BuildRecordLine(3, Sjis("スピッツ"), Sjis("空も飛べるはず"),
                                              Sjis("D:\\楽譜\\スピッツ\\空も飛べるはず.pdf"), {})));
        QCOMPARE(Marked(f), (QStringList{"チェリー.pdf", "ロビンソン.pdf", "空も飛べるはず.pdf"}));

        // The next start reads the mapping again.
        fx->Destroy();
        TForm1& again = fx->CreateShown();
        ExpectEveryRecordOpens(again);

        // Removed: the records name nothing here again, and are unchanged.
        const QByteArray before = fx->ReadCatalogue();
        fx->choices = {{0, 0}};
        again.Mapping1->Click();
        QCOMPARE(fx->requests.last().rows,
                 (QList<QStringList>{{QStringLiteral("D:\\楽譜"), T("楽譜")}}));
        QCOMPARE(again.StaticText1->Caption(), QStringLiteral("ファイルが見つからない"));
        Load(again, 1);
        QCOMPARE(again.StaticText1->Caption(), QStringLiteral("ファイルが見つからない"));
        QCOMPARE(fx->ReadCatalogue(), before);
        fx->Destroy();
        TForm1& third = fx->CreateShown();
        Load(third, 1);
        QCOMPARE(third.StaticText1->Caption(), QStringLiteral("ファイルが見つからない"));
        third.Mapping1->Click();
        QVERIFY(fx->informed.last().contains(QStringLiteral("ありません")));
    }

    // A settings file a sync tool brought from another computer maps that
    // computer's folders, not this one's.
    void AnotherComputersMappingIsNotUsed() {
        const QString other =
            ComputerId::Current() == "00000000" ? QStringLiteral("11111111") : "00000000";
        QFile ini(fx->SettingsFilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[windows." + other.toLatin1() + "]\r\nfolder1=" + Sjis("D:\\楽譜|" + T("楽譜")) +
                  "\r\n");
        ini.close();
        TForm1& f = fx->CreateShown();
        Load(f, 1);
        QCOMPARE(f.StaticText1->Caption(), QStringLiteral("ファイルが見つからない"));
        f.Mapping1->Click();
        QVERIFY(fx->informed.last().contains(QStringLiteral("ありません")));
    }

    // The folder picked holds none of the record's files: nothing is mapped.
    void SharingNeedsAFileFound() {
        TForm1& f = fx->CreateShown();
        QVERIFY(QDir().mkpath(T("empty")));
        fx->choices = {{2, 0}};
        fx->folders = {T("empty")};
        f.Check1->Click();
        QVERIFY(fx->questions.isEmpty());
        QVERIFY(fx->informed.last().contains(QStringLiteral("見つかりません")));
        QVERIFY(!QFile(fx->SettingsFilePath()).exists());
    }

private:
    QString T(const QString& relative = {}) const {
        return relative.isEmpty() ? tree->path() : tree->filePath(relative);
    }
    static bool StoredPath(const QString& path) { return path.startsWith(QStringLiteral("D:\\")); }
    static void Load(TForm1& f, int row) {
        f.StringGrid1->SetRow(row);
        f.StringGrid1Click();
    }
    static int Row(TForm1& f, const char* stored) {
        for (int r = 1; r < f.StringGrid1->RowCount(); ++r) {
            if (f.StringGrid1->Cells(3, r) == Sjis(QString::fromUtf8(stored)))
                return r;
        }
        return -1;
    }
    static int Item(TForm1& f, const char* name) {
        for (int i = 0; i < f.FileListBox1->count(); ++i) {
            if (f.FileListBox1->item(i)->text() == QString::fromUtf8(name))
                return i;
        }
        return -1;
    }
    // In name order, whatever order the list sorts in.
    static QStringList Marked(const TForm1& f) {
        QStringList marked = FormFixture::MarkedFiles(f);
        marked.sort();
        return marked;
    }
    void ExpectEveryRecordOpens(TForm1& f) {
        for (const Score& score : kScores) {
            Load(f, Row(f, score.windows));
            QCOMPARE(f.StaticText1->Caption(), T(score.here));
            QVERIFY(f.StaticText1->toolTip().contains(QString::fromUtf8(score.windows)));
            fx->opened.clear();
            QTest::mouseClick(f.SpeedButton3, Qt::LeftButton);
            QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
            QCOMPARE(fx->opened,
                     (QList<QUrl>{QUrl::fromLocalFile(T(score.here)),
                                  QUrl::fromLocalFile(QFileInfo(T(score.here)).path())}));
        }
    }

    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<QTemporaryDir> tree;
    QByteArray windowsCatalogue;
};

QTEST_MAIN(tst_Form1Windows)
#include "tst_Form1Windows.moc"
