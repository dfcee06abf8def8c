/*
 * Runs a ScoreList against a real catalogue file in a temporary folder and compares the bytes on
 * disk, the lines in memory and the version number. Most tests follow one path: put raw bytes in
 * the file, load them, change the list, save, and read the raw bytes back. Changes stay in memory
 * until SaveCatalogue() is called. The tests of refused calls check that the list is the same
 * after the exception as before it. Each _data function fills the table for the test of the same
 * name, which runs once per row.
 */
#include <catalogue/ScoreList.h>

#include "StoreTestSupport.h"
#include <core/EEncodingError.h>
#include <core/EFCreateError.h>
#include <core/ELineBreakError.h>
#include <core/EStringListError.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;
using Lines = QList<QByteArray>;

class tst_ScoreList : public QObject {
    Q_OBJECT

private slots:
    void loadThenSaveRoundTrip_data();
    void loadThenSaveRoundTrip();
    void missingFileIsCreatedEmpty();
    void failedCreateLeavesListEmptyAndLaterSaveRetries();
    void changesAreSavedInListOrder();
    void indexOutsideListFails_data();
    void indexOutsideListFails();
    void lineThatWouldBreakTheFileIsRefused_data();
    void lineThatWouldBreakTheFileIsRefused();
    void versionChangesWithEveryChange();

private:
    // Spells out the file name on its own instead of asking the list; missingFileIsCreatedEmpty()
    // checks that CataloguePath() gives the same.
    static QString FileIn(const QTemporaryDir& dir) { return dir.filePath("楽譜一覧.csv"); }
};

void tst_ScoreList::loadThenSaveRoundTrip_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("after");
    // A last line without an end still counts as a line, and saving gives it one.
    QTest::newRow("a CR LF b, no final end")
        << QByteArray("a\r\nb") << 2 << QByteArray("a\r\nb\r\n");
    // Only CR followed by LF is one line end. Here LF ends "a", CR ends an empty line, and "b" is
    // the third line.
    QTest::newRow("a LF CR b") << QByteArray("a\n\rb") << 3 << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("a CR CR b") << QByteArray("a\r\rb") << 3 << QByteArray("a\r\n\r\nb\r\n");
    // One line end alone is one empty line, unlike the empty file below, which has no line and
    // stays at 0 bytes.
    QTest::newRow("only CR LF") << QByteArray("\r\n") << 1 << QByteArray("\r\n");
    QTest::newRow("empty file") << QByteArray() << 0 << QByteArray();
    // The second byte of 83 5C equals a backslash; it must come back as it was, as must the blank
    // before each closing quote.
    QTest::newRow("Shift-JIS bytes untouched")
        << QByteArray("3,\"\x8A\x79\x95\x88 \",\"\x83\x5C \",,\r\n") << 1
        << QByteArray("3,\"\x8A\x79\x95\x88 \",\"\x83\x5C \",,\r\n");
    // The lengths are given because a plain literal would stop at the NUL. Lines end at the NUL,
    // so the count is 1; "a" gains its line end and the tail follows, making 3 bytes into 5.
    QTest::newRow("NUL tail written back after the lines")
        << QByteArray("a\0b", 3) << 1 << QByteArray("a\r\n\0b", 5);
}

void tst_ScoreList::loadThenSaveRoundTrip() {
    QFETCH(QByteArray, before);
    QFETCH(int, count);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), before));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    QCOMPARE(list.Count(), count);
    QCOMPARE(ReadBytes(FileIn(dir)), before); // loading writes nothing
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(FileIn(dir)), after);
}

void tst_ScoreList::missingFileIsCreatedEmpty() {
    QTemporaryDir dir;
    ScoreList list(dir.path());
    QCOMPARE(list.CataloguePath(), FileIn(dir));
    list.LoadOrCreateCatalogue();
    QCOMPARE(list.Count(), 0);
    // Loading alone creates the file, with no save needed.
    QVERIFY(QFileInfo(FileIn(dir)).isFile());
    QCOMPARE(QFileInfo(FileIn(dir)).size(), 0);
}

void tst_ScoreList::failedCreateLeavesListEmptyAndLaterSaveRetries() {
    QTemporaryDir dir;
    // The folder does not exist, so creating the file in it must fail. Constructing the list does
    // not touch the disk in a way that fails.
    const QString folder = dir.filePath("not-yet");
    ScoreList list(folder);
    const QString path = QDir(folder).filePath("楽譜一覧.csv");
    QCOMPARE(ThrownMessage<EFCreateError>([&] { list.LoadOrCreateCatalogue(); }),
             QStringLiteral("ファイル %1 を作成できません").arg(path));
    QCOMPARE(list.Count(), 0);
    QVERIFY(QDir().mkdir(folder));
    list.Add("a");
    // The file was never created, so this save has to create it.
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(path), QByteArray("a\r\n"));
}

void tst_ScoreList::changesAreSavedInListOrder() {
    QTemporaryDir dir;
    // Neither loading nor saving sorts: "b", "A", "c" stay in this order, and Add() appends at the
    // end.
    QVERIFY(WriteBytes(FileIn(dir), "b\r\nA\r\nc\r\n"));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    list.Add("new");
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(FileIn(dir)), QByteArray("b\r\nA\r\nc\r\nnew\r\n"));
    list.Put(1, "changed");
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(FileIn(dir)), QByteArray("b\r\nchanged\r\nc\r\nnew\r\n"));
    list.Delete(0);
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(FileIn(dir)), QByteArray("changed\r\nc\r\nnew\r\n"));
    // Deleting row 0 moved the later rows up by one, so "new" went from index 3 to 2.
    QCOMPARE(list.Get(2), QByteArray("new"));
    // Deleting from the last row down keeps the remaining indexes valid. An emptied list is saved
    // as 0 bytes, not as a lone line end.
    list.Delete(2);
    list.Delete(1);
    list.Delete(0);
    list.SaveCatalogue();
    QCOMPARE(QFileInfo(FileIn(dir)).size(), 0);
}

void tst_ScoreList::indexOutsideListFails_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("index");
    for (const char* op : {"Get", "Put", "Delete"}) {
        // The test fills the list with two lines, so 2 is the first index past the end.
        QTest::addRow("%s at Count", op) << QString::fromLatin1(op) << 2;
        QTest::addRow("%s at -1", op) << QString::fromLatin1(op) << -1;
        QTest::addRow("%s far out", op) << QString::fromLatin1(op) << 1000;
    }
}

void tst_ScoreList::indexOutsideListFails() {
    QFETCH(QString, operation);
    QFETCH(int, index);
    QTemporaryDir dir;
    ScoreList list(dir.path());
    list.Add("a");
    list.Add("b");
    // Taken after both Add() calls, so that any later difference comes from the failed call.
    const quint64 version = list.Version();
    const QString message = ThrownMessage<EStringListError>([&] {
        if (operation == "Get")
            list.Get(index);
        else if (operation == "Put")
            list.Put(index, "x");
        else
            list.Delete(index);
    });
    QCOMPARE(message, QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(index));
    QCOMPARE(list.Lines(), Lines({"a", "b"}));
    QCOMPARE(list.Version(), version);
}

void tst_ScoreList::lineThatWouldBreakTheFileIsRefused_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("lineBreak");
    // Quotes do not protect a line break: loading would split the record at it, so both LF and CR
    // are refused.
    QTest::newRow("LF in a memo") << QByteArray("0,\"a \",\"b \",,\"x\ny\"") << true;
    QTest::newRow("CR in a memo") << QByteArray("0,\"a \",\"b \",,\"x\ry\"") << true;
    // A line is passed without its end, which saving adds; even a correct CR LF at the end is
    // refused.
    QTest::newRow("CR LF at the end") << QByteArray("a\r\n") << true;
    // Text from a NUL on is not read back as a line. This case expects EEncodingError instead of
    // ELineBreakError.
    QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << false;
}

void tst_ScoreList::lineThatWouldBreakTheFileIsRefused() {
    QFETCH(QByteArray, line);
    QFETCH(bool, lineBreak);
    QTemporaryDir dir;
    ScoreList list(dir.path());
    list.Add("keep");
    // The exception type is a template argument and must be fixed at compile time, so both calls
    // are compiled and the flag picks one.
    auto refused = [&](auto operation) {
        return lineBreak ? ThrownMessage<ELineBreakError>(operation)
                         : ThrownMessage<EEncodingError>(operation);
    };
    const QString addMessage = refused([&] { list.Add(line); });
    const QString putMessage = refused([&] { list.Put(0, line); });
    // Two calls that went wrong in the same way would still give equal texts, so the first is
    // checked by itself: a text starting with "<" does not count as a refusal.
    QVERIFY2(!addMessage.startsWith('<'), qPrintable(addMessage));
    QCOMPARE(putMessage, addMessage);
    QCOMPARE(list.Lines(), Lines({"keep"}));
}

void tst_ScoreList::versionChangesWithEveryChange() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), "b\r\na\r\n"));
    ScoreList list(dir.path());
    quint64 last = list.Version();
    // Compares and then moves the mark, so each call covers just the steps since the one before.
    // The version has to differ; nothing asks that it grow.
    auto changed = [&] {
        const bool result = list.Version() != last;
        last = list.Version();
        return result;
    };
    list.LoadOrCreateCatalogue();
    QVERIFY(changed());
    // The file holds "b" before "a", so this sort does move lines.
    list.Sort();
    QVERIFY(changed());
    list.Sort(); // already in order: nothing moves
    QVERIFY(!changed());
    list.Add("c");
    QVERIFY(changed());
    list.Put(0, "d");
    QVERIFY(changed());
    list.Delete(0);
    QVERIFY(changed());
    // Saving writes the file but leaves the lines as they are, so the version stays.
    list.SaveCatalogue();
    QVERIFY(!changed());
}

QTEST_GUILESS_MAIN(tst_ScoreList)
#include "tst_ScoreList.moc"
