// The commands for many records at once, driven through the window with real
// folder trees: adding a whole folder (preview, refusals, cancel) and
// finding moved scores again (by their moved folder, by name).
#include "FormFixture.h"

#include <catalogue/RecordLine.h>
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

// The window keeps the catalogue sorted: the lines, whatever their order.
QList<QByteArray> SortedLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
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
        QCOMPARE(SortedLines(fx->ReadCatalogue()),
                 SortedLines(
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
    // import leaves it out instead of storing it twice.
    void importAfterAnotherCopyAddedAFile() {
        Make({"Artist/a.pdf", "Artist/b.pdf"});
        fx->WriteCatalogue(QByteArray());
        TForm1& f = fx->CreateShown();
        const QByteArray byOther = BuildRecordLine(0, "Artist", "b", Sjis(T("Artist/b.pdf")), "x");
        fx->whileListShown = [&](const ListRequest&) {
            fx->ReplaceCatalogueElsewhere(byOther + "\r\n");
        };
        fx->folders = {T()};
        fx->choices = {{0, -1}};
        f.Import1->Click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(Count(fx->requests[0], "追加"), 2);
        QCOMPARE(SortedLines(fx->ReadCatalogue()),
                 SortedLines(byOther + "\r\n" +
                             BuildRecordLine(3, "Artist", "a", Sjis(T("Artist/a.pdf")), "") +
                             "\r\n"));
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
        QCOMPARE(SortedLines(fx->ReadCatalogue()),
                 SortedLines(
                     BuildRecordLine(1, "Artist", "a", Sjis(T("new/Artist/a.pdf")), "m") + "\r\n" +
                     BuildRecordLine(2, "Artist", "c", Sjis(T("new/Artist/sub/c.pdf")), "") +
                     "\r\n" + gone + "\r\n"));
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
        QCOMPARE(SortedLines(fx->ReadCatalogue()),
                 SortedLines(newX + "\r\n" + BuildRecordLine(0, "A", "y", Sjis(T("d3/y.pdf")), "") +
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
