// The commands for many records at once, driven through the window with real
// folder trees: adding a whole folder (preview, refusals, cancel) and
// finding moved scores again (by their moved folder, by name).
#include "FormFixture.h"

#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <forms/TMenuItem.h>
#include <forms/TStatusBar.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray Sjis(const QString& text) {
    return ShiftJisCodec::Encode(text);
}
} // namespace

class tst_Form1Library : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
    }
    void cleanup() {
        fx.reset();
        tree.reset();
    }

    // The preview counts what would be added, what is there already and
    // what cannot be stored; on the user's word one save adds exactly the
    // records an add-save of each file would store.
    // In a UTF-8 catalogue the names Shift-JIS cannot hold are added too,
    // stored in UTF-8 after the mark.
    void importIntoUtf8Catalogue() {
        Make({"Artist/a.pdf", "Björk/Jóga.pdf"});
        fx->WriteCatalogue("\xEF\xBB\xBF" +
                           BuildRecordLine(0, "Sigur Rós", "Hoppípolla", "/x.pdf", "") + "\r\n");
        TForm1& f = fx->CreateShown();
        fx->folders = {T()};
        fx->choices = {{0, -1}};
        f.Import1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(Count(fx->requests[0], "追加"), 2);
        QVERIFY(!fx->requests[0].prompt.contains(QStringLiteral("Unicode")));
        const QByteArray after = fx->ReadCatalogue();
        QVERIFY(after.startsWith("\xEF\xBB\xBF"));
        QVERIFY(after.contains(
            BuildRecordLine(3, "Björk", "Jóga", T("Björk/Jóga.pdf").toUtf8(), "") + "\r\n"));
    }

    void importFolder() {
        Make({"Artist/a.pdf", "Artist/b.gp5", "Artist/notes.doc", "Artist/.hidden.pdf",
              "Björk/Jóga.pdf", "練習/曲 1.PDF"});
        const QByteArray existing =
            BuildRecordLine(0, "Artist", "a", Sjis(T("Artist/a.pdf")), "memo");
        fx->WriteCatalogue(existing + "\r\n");
        TForm1& f = fx->CreateShown();
        fx->folders = {T()};
        fx->choices = {{0, -1}};
        f.Import1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->waits.size(), 1);
        QCOMPARE(fx->requests.size(), 1);
        const ListRequest& preview = fx->requests[0];
        QCOMPARE(Count(preview, "追加"), 2);
        QCOMPARE(Count(preview, "登録済み"), 1);
        QCOMPARE(Count(preview, "登録できない"), 1);
        QVERIFY(preview.prompt.contains(QStringLiteral("pdf, gp")));
        // Björk is refused for its "ö": the preview says what would take it.
        QVERIFY(preview.prompt.contains(QStringLiteral("1 件は、楽譜一覧を Unicode (UTF-8)")));
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(
                     existing + "\r\n" +
                     BuildRecordLine(3, "Artist", "b", Sjis(T("Artist/b.gp5")), "") + "\r\n" +
                     BuildRecordLine(3, Sjis("練習"), Sjis("曲 1"), Sjis(T("練習/曲 1.PDF")), "") +
                     "\r\n"));
        QVERIFY(f.StatusBar1->Message().contains(QStringLiteral("2 件の楽譜を登録しました")));

        // Again: everything is catalogued now, and nothing can be added.
        fx->folders = {T()};
        f.Import1->Click();
        QCOMPARE(fx->requests.size(), 2);
        QCOMPARE(Count(fx->requests[1], "追加"), 0);
        QVERIFY(fx->requests[1].buttons.isEmpty());
    }

    // Another copy adds one of the files while the preview is shown: the
    // import leaves it out instead of storing it twice, whether the window
    // has followed that change before the register button is pressed (it
    // reloads on its own while idle) or the save takes it in.
    void importAfterAnotherCopyAddedAFile_data() {
        QTest::addColumn<bool>("windowFollows");
        QTest::newRow("the save takes it in") << false;
        QTest::newRow("the window has followed") << true;
    }
    void importAfterAnotherCopyAddedAFile() {
        QFETCH(bool, windowFollows);
        Make({"Artist/a.pdf", "Artist/b.pdf"});
        fx->WriteCatalogue(QByteArray());
        TForm1& f = fx->CreateShown();
        const QByteArray byOther = BuildRecordLine(0, "Artist", "b", Sjis(T("Artist/b.pdf")), "x");
        bool followed = false;
        fx->whileListShown = [&](const ListRequest&) {
            fx->ReplaceCatalogueElsewhere(byOther + "\r\n");
            if (!windowFollows)
                return;
            QTRY_VERIFY(f.ScoreList->Lines().contains(byOther));
            followed = true;
        };
        fx->folders = {T()};
        fx->choices = {{0, -1}};
        f.Import1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(followed, windowFollows);
        QCOMPARE(Count(fx->requests[0], "追加"), 2);
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(
                     byOther + "\r\n" +
                     BuildRecordLine(3, "Artist", "a", Sjis(T("Artist/a.pdf")), "") + "\r\n"));
        QVERIFY2(f.StatusBar1->Message().contains(
                     QStringLiteral("1 件を保存しました（1 件は、その楽譜ファイルがすでに"
                                    "登録されていたため除きました）")),
                 qPrintable(f.StatusBar1->Message()));
    }

    // Stopping the scan, closing the preview or the folder chooser changes
    // nothing.
    void importChangesNothingUnlessConfirmed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder chooser cancelled") << "chooser";
        QTest::newRow("scan stopped") << "stop";
        QTest::newRow("preview closed") << "close";
    }
    void importChangesNothingUnlessConfirmed() {
        QFETCH(QString, how);
        Make({"Artist/a.pdf"});
        fx->WriteCatalogue(QByteArray());
        TForm1& f = fx->CreateShown();
        if (how != "chooser")
            fx->folders = {T()};
        fx->cancelWaits = how == "stop";
        f.Import1->Click();
        QCOMPARE(fx->requests.size(), how == "close" ? 1 : 0);
        QCOMPARE(fx->ReadCatalogue(), QByteArray());
        QVERIFY(fx->errors.isEmpty());
    }

    // The collection moved: picking the new place of the artist's folder, or
    // of the folder above it, points every missing record below at its
    // file again; only the path changes, every other byte stays.
    void relinkAMovedFolder_data() {
        QTest::addColumn<QString>("picked");
        QTest::newRow("the artist's folder") << "new/Artist";
        QTest::newRow("the collection") << "new";
    }
    void relinkAMovedFolder() {
        QFETCH(QString, picked);
        Make({"new/Artist/a.pdf", "new/Artist/sub/c.pdf", "new/Other/d.pdf"});
        const QByteArray a = BuildRecordLine(1, "Artist", "a", Sjis(T("old/Artist/a.pdf")), "m");
        const QByteArray c = BuildRecordLine(2, "Artist", "c", Sjis(T("old/Artist/sub/c.pdf")), "");
        const QByteArray gone = BuildRecordLine(0, "X", "gone", Sjis(T("old/Artist/gone.pdf")), "");
        fx->WriteCatalogue(a + "\r\n" + c + "\r\n" + gone + "\r\n");
        TForm1& f = fx->CreateShown();
        fx->choices = {{0, 0}, {0, -1}}; // the moved folder's first record; relink
        fx->folders = {T(picked)};
        f.Check1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->requests.size(), 2);
        QCOMPARE(fx->requests[0].rows.size(), 3);
        QCOMPARE(Count(fx->requests[1], "つなぎ直す"), 2);
        QCOMPARE(Count(fx->requests[1], "見つからない"), 1);
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(
                     BuildRecordLine(1, "Artist", "a", Sjis(T("new/Artist/a.pdf")), "m") + "\r\n" +
                     BuildRecordLine(2, "Artist", "c", Sjis(T("new/Artist/sub/c.pdf")), "") +
                     "\r\n" + gone + "\r\n"));
    }

    // The new folder holds the record's file at its place under the moved
    // collection and a file of the same name at its top: which folder moved
    // is told by how many missing records each choice finds, and asked when
    // that is a tie; closing the question changes nothing.
    void relinkByTheFolderThatMoved_data() {
        QTest::addColumn<bool>("anotherArtist"); // a second missing record tells
        QTest::addColumn<int>("answer");         // to the question; -2: none asked
        QTest::addColumn<QString>("linked");     // empty: nothing changed
        QTest::newRow("told by another record") << true << -2 << "col2/ArtistA/01.pdf";
        QTest::newRow("asked: the collection") << false << 1 << "col2/ArtistA/01.pdf";
        QTest::newRow("asked: the artist's folder") << false << 0 << "col2/01.pdf";
        QTest::newRow("asked: closed") << false << -1 << "";
    }
    void relinkByTheFolderThatMoved() {
        QFETCH(bool, anotherArtist);
        QFETCH(int, answer);
        QFETCH(QString, linked);
        Make({"col2/ArtistA/01.pdf", "col2/01.pdf", "col2/ArtistB/02.pdf"});
        const QByteArray a = BuildRecordLine(1, "ArtistA", "01", Sjis(T("col/ArtistA/01.pdf")), "");
        const QByteArray b = BuildRecordLine(1, "ArtistB", "02", Sjis(T("col/ArtistB/02.pdf")), "");
        fx->WriteCatalogue(a + "\r\n" + (anotherArtist ? b + "\r\n" : QByteArray()));
        TForm1& f = fx->CreateShown();
        fx->choices = {{0, 0}}; // ArtistA's record; its moved folder
        if (answer != -2)
            fx->choices << ListChoice{answer < 0 ? -1 : 0, answer};
        fx->choices << ListChoice{0, -1}; // relink
        fx->folders = {T("col2")};
        f.Check1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        if (answer != -2) {
            const ListRequest& question = fx->requests[1];
            QCOMPARE(question.rows.size(), 2);
            QVERIFY(question.rows[0].join(' ').contains(T("col/ArtistA") + " → " + T("col2")));
            QVERIFY(question.rows[1].join(' ').contains(T("col") + " → " + T("col2")));
        }
        QCOMPARE(fx->requests.size(), answer == -1 ? 2 : answer == -2 ? 2 : 3);
        const QByteArray expected =
            linked.isEmpty() ? a : BuildRecordLine(1, "ArtistA", "01", Sjis(T(linked)), "");
        QVERIFY2(FormFixture::SortedLines(fx->ReadCatalogue()).contains(expected),
                 fx->ReadCatalogue().data());
    }

    // Several missing records of one name and a single file of it: the file
    // is none's until the user says whose it is; closing the question leaves
    // them all missing.
    void relinkByNameOneFileForSeveralRecords_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("the second record") << 1;
        QTest::newRow("not sure") << -1;
    }
    void relinkByNameOneFileForSeveralRecords() {
        QFETCH(int, answer);
        Make({"new/X/tab.pdf"});
        const QList<QByteArray> records{
            BuildRecordLine(0, "X", "tab", Sjis(T("gone/X/tab.pdf")), ""),
            BuildRecordLine(0, "Y", "tab", Sjis(T("gone/Y/tab.pdf")), ""),
            BuildRecordLine(0, "Z", "tab", Sjis(T("gone/Z/tab.pdf")), "")};
        fx->WriteCatalogue(records.join("\r\n") + "\r\n");
        TForm1& f = fx->CreateShown();
        fx->choices = {{1, -1}, {answer < 0 ? -1 : 0, answer}, {answer < 0 ? -1 : 0, -1}};
        fx->folders = {T("new")};
        f.Check1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->requests.size(), 3);
        QCOMPARE(fx->requests[1].rows.size(), 3); // the three records
        QCOMPARE(Count(fx->requests[2], "つなぎ直す"), answer < 0 ? 0 : 1);
        QList<QByteArray> expected = records;
        if (answer >= 0)
            expected[answer] = BuildRecordLine(0, "Y", "tab", Sjis(T("new/X/tab.pdf")), "");
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(expected.join("\r\n")));
    }

    // Two records of one name, two files of it: the file picked for the first
    // is not offered for the second.
    void relinkByNameAPickedFileIsTaken() {
        Make({"d1/x.pdf", "d2/x.pdf"});
        const QByteArray a = BuildRecordLine(0, "A", "x", Sjis(T("gone/a/x.pdf")), "");
        const QByteArray b = BuildRecordLine(0, "B", "x", Sjis(T("gone/b/x.pdf")), "");
        fx->WriteCatalogue(a + "\r\n" + b + "\r\n");
        TForm1& f = fx->CreateShown();
        fx->choices = {{1, -1}, {0, 0}, {0, 0}, {0, -1}};
        fx->folders = {T()};
        f.Check1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->requests.size(), 4);
        QCOMPARE(fx->requests[1].rows.size(), 2);
        QCOMPARE(fx->requests[2].rows.size(), 1);
        QCOMPARE(fx->requests[2].rows[0].value(0), T("d2/x.pdf"));
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(BuildRecordLine(0, "A", "x", Sjis(T("d1/x.pdf")), "") +
                                          "\r\n" +
                                          BuildRecordLine(0, "B", "x", Sjis(T("d2/x.pdf")), "")));
    }

    // Found by name: a name found twice is asked about; closing that
    // question leaves the record as it was.
    void relinkByName_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("second file") << 1;
        QTest::newRow("not sure") << -1;
    }
    void relinkByName() {
        QFETCH(int, answer);
        Make({"d1/x.pdf", "d2/x.pdf", "d3/y.pdf"});
        const QByteArray x = BuildRecordLine(0, "A", "x", Sjis(T("gone/x.pdf")), "");
        const QByteArray y = BuildRecordLine(0, "A", "y", Sjis(T("gone/y.pdf")), "");
        fx->WriteCatalogue(x + "\r\n" + y + "\r\n");
        TForm1& f = fx->CreateShown();
        fx->choices = {{1, -1}, {answer < 0 ? -1 : 0, answer}, {0, -1}};
        fx->folders = {T()};
        f.Check1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(fx->requests.size(), 3);
        QCOMPARE(fx->requests[1].rows.size(), 2); // the two files named x.pdf
        const QByteArray newX =
            answer < 0 ? x : BuildRecordLine(0, "A", "x", Sjis(T("d2/x.pdf")), "");
        QCOMPARE(FormFixture::SortedLines(fx->ReadCatalogue()),
                 FormFixture::SortedLines(newX + "\r\n" +
                                          BuildRecordLine(0, "A", "y", Sjis(T("d3/y.pdf")), "") +
                                          "\r\n"));
    }

    void nothingMissing() {
        Make({"A/a.pdf"});
        fx->WriteCatalogue(BuildRecordLine(0, "A", "a", Sjis(T("A/a.pdf")), "") + "\r\n");
        TForm1& f = fx->CreateShown();
        f.Check1->Click();
        QVERIFY(fx->requests.isEmpty());
        QCOMPARE(fx->informed.size(), 1);
        QVERIFY(fx->informed[0].contains(QStringLiteral("すべてあります")));
    }

private:
    QString T(const QString& relative = {}) const {
        return relative.isEmpty() ? tree->path() : tree->filePath(relative);
    }
    void Make(const QStringList& files) const {
        for (const QString& file : files) {
            QVERIFY(QDir().mkpath(QFileInfo(T(file)).path()));
            QFile out(T(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
    }
    static int Count(const ListRequest& request, const char* state) {
        int n = 0;
        for (const QStringList& row : request.rows)
            n += row.value(0) == QString::fromUtf8(state);
        return n;
    }

    std::unique_ptr<FormFixture> fx;
    std::unique_ptr<QTemporaryDir> tree;
};

QTEST_MAIN(tst_Form1Library)
#include "tst_Form1Library.moc"
