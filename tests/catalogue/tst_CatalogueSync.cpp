// The catalogue shared with other writers: a change applied by its content
// to the file as another writer left it, the check whether the file changed
// on disk, the reload, and the watch that says when to look again.
#include "FileSizeLimit.h"
#include "StoreTestSupport.h"
#include <catalogue/CatalogueMerge.h>
#include <catalogue/CatalogueWatch.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/EFCreateError.h>
#include <core/EFOpenError.h>
#include <core/EWriteError.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <core/AtomicFile.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace StoreTest;
using Lines = QList<QByteArray>;
using Kind = CatalogueChange::Kind;

// QTest keeps column values as QVariants, and this makes the two types known to the meta-type
// system for addColumn and QFETCH. The macro specialises a template outside the unnamed namespace,
// so it stands here, before the first use.
Q_DECLARE_METATYPE(CatalogueChange::Kind)
Q_DECLARE_METATYPE(CatalogueChange)

namespace {

// ScoreList is given only the folder, so this has to spell the same file name the list works out
// for itself; otherwise the tests would write one file while the list read another.
QString FileIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("楽譜一覧.csv"));
}

// Expected bytes come from the store's own joiner, so a comparison made with it does not check the
// line ends by itself. The NUL tail rows further down spell their CRLFs out for that.
QByteArray Join(const Lines& lines) {
    return CatalogueFile::JoinLines(lines);
}

// Another writer replaces the file as every careful writer does: a new file
// written beside it and renamed over it.
bool WriteByRename(const QString& path, const QByteArray& bytes) {
    // The temporary stands in the same folder because rename() cannot move a file across file
    // systems. The path ends up naming a different file, which is what sets this writer apart from
    // WriteInPlace.
    const QString temp = QFileInfo(path).path() + QStringLiteral("/.other-writer.tmp");
    return WriteBytes(temp, bytes) &&
           ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
}

// Another writer overwrites the file's bytes where they are, without
// truncating it; keepTime puts its modification time back as it was, as a
// coarse file time (FAT, or two writes within one tick) would show it.
bool WriteInPlace(const QString& path, const QByteArray& bytes, bool keepTime) {
    // Kept in a variable because stat and open both use its bytes; a pointer into a temporary
    // would dangle after the first statement.
    const QByteArray name = QFile::encodeName(path);
    // The times have to be read before the write, which moves the modification time.
    struct stat before;
    if (::stat(name.constData(), &before) != 0)
        return false;
    // Without O_TRUNC, content shorter than the file would leave the old end standing behind it.
    // Callers therefore pass bytes at least as long as what the file holds.
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as a failure just as -1 does, since either differs from the size asked
    // for.
    bool ok = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
    if (ok && keepTime) {
        // futimens takes the access time first and the modification time second. It cannot set the
        // inode's change time, which still moves, so the write is not without trace even when size
        // and modification time match.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ok = ::futimens(fd, times) == 0;
    }
    // close comes first in the condition so that the descriptor is released even when the write or
    // the time change failed.
    return ::close(fd) == 0 && ok;
}

// Sets the file's times: secondsAgo before now, or now (0).
bool Touch(const QString& path, int secondsAgo) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // Only whole seconds are taken off, so the nanoseconds stay within their valid range. With
    // 3600 the file looks an hour old; with 0 it carries the present time.
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    // Only the time stamps move here. The file's bytes and its identity stay, so a check by
    // content has to call it unchanged.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The hint is an index into the list as it stood when the change was made, not into the file a
// commit finds later; -1 means no position is known. An add leaves oldLine empty and a delete
// leaves newLine empty.
CatalogueChange Change(Kind kind, const QByteArray& oldLine, const QByteArray& newLine, int hint) {
    CatalogueChange change;
    change.kind = kind;
    change.oldLine = oldLine;
    change.newLine = newLine;
    change.indexHint = hint;
    return change;
}

// The same change, left out when a record already stores its new path.
CatalogueChange Once(CatalogueChange change) {
    // The change is taken by value, so the flag is set on a copy and a change passed in by name
    // keeps its own setting.
    change.unlessPathCatalogued = true;
    return change;
}

// Everything but path and memo is fixed, so two calls with equal arguments give equal bytes. The
// replace and delete rows depend on that to name a stored line, while the memo tells two records
// of one path apart.
QByteArray Score(const QByteArray& path, const QByteArray& memo = {}) {
    return BuildRecordLine(3, "A", "t", path, memo);
}

// A catalogue with two records whose files are gone, for relinks.
Lines WithTwoGone() {
    // The order matters to the rows that use it: the line that is no record takes index 0, so
    // /s/1.pdf is at 1, /old/g.pdf at 2 and /old/h.pdf at 3, the hints given with those changes.
    return {"no record", Score("/s/1.pdf"), Score("/old/g.pdf"), Score("/old/h.pdf")};
}

// Whether the list holds exactly what the file holds.
QString MemoryMatchesFile(const ScoreList& list) {
    // The file is read afresh and split by the store's own rule, then compared line by line. An
    // empty result means a match, so a QCOMPARE against QString() prints the two counts on
    // failure; equal counts there mean that the content differs.
    const Lines onDisk = CatalogueFile::SplitLines(ReadBytes(list.CataloguePath()));
    if (list.Lines() == onDisk)
        return {};
    return QStringLiteral("memory %1 lines, file %2 lines")
        .arg(list.Lines().size())
        .arg(onDisk.size());
}

} // namespace

// Works upwards from the merge of plain line lists, through commits against a real file, to the
// check for changes on disk and the watch. Each slot with a _data partner runs once per row. The
// tests that need a file make their own temporary folder and list, so no state passes from one
// test or row to the next and they may run in any order or alone.
class tst_CatalogueSync : public QObject {
    Q_OBJECT

private slots:
    void copyNumber_data();
    void copyNumber();
    void mergeApply_data();
    void mergeApply();

    void commitMergesIntoChangedFile_data();
    void commitMergesIntoChangedFile();
    void commitOnUnchangedFileTakesNothingIn();
    void commitAfterFileRemovedWritesTheListBack();
    void creatingWaitsForAnotherCopyCreatingIt();
    void commitKeepsNulTail_data();
    void commitKeepsNulTail();
    void failedCommitLeavesMemoryAndFile_data();
    void failedCommitLeavesMemoryAndFile();
    void refusedLineChangesNothing();
    void commitLeavesOutASecondRecordOfAPath_data();
    void commitLeavesOutASecondRecordOfAPath();

    void changedOnDisk_data();
    void changedOnDisk();
    void reloadOfUnreadableFileKeepsTheList();

    void watchFiresAfterEachChange_data();
    void watchFiresAfterEachChange();
    void watchSettlesABurstIntoOneCall();
};

// The copy number tells equal lines apart: it counts, from zero, the equal lines above the one the
// hint points at. In d x d y d a hint of 2 has one d above it, so the copy is 1; a hint of 4 has
// two, so it is 2.
void tst_CatalogueSync::copyNumber_data() {
    QTest::addColumn<Lines>("before");
    QTest::addColumn<QByteArray>("oldLine");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("copy");
    const Lines dups{"d", "x", "d", "y", "d"};
    // The lines are wrapped in QByteArray because QTest stores a bare literal as a QString, which
    // would not fit the column's type.
    QTest::newRow("unique line at its hint") << Lines{"a", "b", "c"} << QByteArray("c") << 2 << 0;
    QTest::newRow("first of three copies") << dups << QByteArray("d") << 0 << 0;
    QTest::newRow("second of three copies") << dups << QByteArray("d") << 2 << 1;
    QTest::newRow("third of three copies") << dups << QByteArray("d") << 4 << 2;
    // A hint that does not point at the old line tells nothing about which copy was meant, so the
    // first is taken. That goes for -1, for 5 in a list of five lines, and for 3, where y stands.
    QTest::newRow("hint unknown") << dups << QByteArray("d") << -1 << 0;
    QTest::newRow("hint past the end") << dups << QByteArray("d") << 5 << 0;
    QTest::newRow("hint at another line") << dups << QByteArray("d") << 3 << 0;
}

void tst_CatalogueSync::copyNumber() {
    QFETCH(Lines, before);
    QFETCH(QByteArray, oldLine);
    QFETCH(int, hint);
    QFETCH(int, copy);
    // The cast is needed because QCOMPARE wants both sides to have the same type, and the column
    // holds an int.
    QCOMPARE(CatalogueMerge::CopyNumber(before, Change(Kind::Replace, oldLine, "new", hint)),
             qsizetype(copy));
}

// A change made against before lands in now, the file as another writer
// left it.
void tst_CatalogueSync::mergeApply_data() {
    QTest::addColumn<Lines>("before");
    QTest::addColumn<Lines>("now");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("oldLine");
    QTest::addColumn<QByteArray>("newLine");
    QTest::addColumn<int>("hint");
    QTest::addColumn<Lines>("after");
    QTest::addColumn<bool>("applied");
    const Lines abc{"a", "b", "c"};
    const Lines dups{"d", "x", "d", "y", "d"};
    // A typed empty value for the side a change does not use, so that it fits the QByteArray
    // columns.
    const QByteArray none;

    QTest::newRow("add appends") << abc << Lines{"a", "b", "c", "e"} << Kind::Add << none
                                 << QByteArray("n") << -1 << Lines{"a", "b", "c", "e", "n"} << true;
    QTest::newRow("add to an emptied file")
        << abc << Lines{} << Kind::Add << none << QByteArray("n") << -1 << Lines{"n"} << true;
    // Lines are not made unique by content: an add that does not ask for the path check goes in
    // even when an equal line is there.
    QTest::newRow("add a line that already stands")
        << abc << abc << Kind::Add << none << QByteArray("a") << -1 << Lines{"a", "b", "c", "a"}
        << true;

    QTest::newRow("replace at its hint") << abc << abc << Kind::Replace << QByteArray("b")
                                         << QByteArray("B") << 1 << Lines{"a", "B", "c"} << true;
    // Index 1 now holds a, so the hint no longer fits and the line is looked for by content. b is
    // copy 0 and is found at index 2.
    QTest::newRow("replace, lines inserted before it")
        << abc << Lines{"z", "a", "b", "c"} << Kind::Replace << QByteArray("b") << QByteArray("B")
        << 1 << Lines{"z", "a", "B", "c"} << true;
    // The hint of 2 lies past the end of the two lines left, so it must not be used as an index
    // unchecked; c is found at 1.
    QTest::newRow("replace, lines removed before it")
        << abc << Lines{"b", "c"} << Kind::Replace << QByteArray("c") << QByteArray("C") << 2
        << Lines{"b", "C"} << true;
    QTest::newRow("replace, hint unknown: the first copy")
        << dups << dups << Kind::Replace << QByteArray("d") << QByteArray("D") << -1
        << Lines{"D", "x", "d", "y", "d"} << true;
    QTest::newRow("replace the second copy at its hint")
        << dups << dups << Kind::Replace << QByteArray("d") << QByteArray("D") << 2
        << Lines{"d", "x", "D", "y", "d"} << true;
    // Hint 2 in the old list is the second d, copy 1. In the new list index 2 holds x, so the
    // copies are counted instead: they stand at 1, 3 and 5, and copy 1 is the one at 3.
    QTest::newRow("replace the second copy, hint shifted")
        << dups << Lines{"q", "d", "x", "d", "y", "d"} << Kind::Replace << QByteArray("d")
        << QByteArray("D") << 2 << Lines{"q", "d", "x", "D", "y", "d"} << true;
    // Hint 4 means copy 2, but only copies 0 and 1 remain. The nearest that is left, the last one
    // at index 2, is replaced, and this still counts as applied.
    QTest::newRow("replace the third copy, only two left: the last")
        << dups << Lines{"d", "x", "d"} << Kind::Replace << QByteArray("d") << QByteArray("D") << 4
        << Lines{"d", "x", "D"} << true;
    // False does not mean that nothing was done: the new line goes to the end so that the user's
    // text is not lost, and the other writer's version stays beside it.
    QTest::newRow("replace, old line changed elsewhere: appended, conflict")
        << abc << Lines{"a", "b2", "c"} << Kind::Replace << QByteArray("b") << QByteArray("B") << 1
        << Lines{"a", "b2", "c", "B"} << false;
    QTest::newRow("replace, old line deleted elsewhere: appended, conflict")
        << abc << Lines{"a", "c"} << Kind::Replace << QByteArray("b") << QByteArray("B") << 1
        << Lines{"a", "c", "B"} << false;

    QTest::newRow("delete at its hint")
        << abc << abc << Kind::Delete << QByteArray("b") << none << 1 << Lines{"a", "c"} << true;
    QTest::newRow("delete, lines moved") << abc << Lines{"c", "b", "a"} << Kind::Delete
                                         << QByteArray("a") << none << 0 << Lines{"c", "b"} << true;
    // Copies are told apart by their count from the top: one put in above
    // moves which copy is meant (the same content goes either way).
    QTest::newRow("delete the third copy, a copy put in above")
        << dups << Lines{"d", "d", "x", "d", "y", "d"} << Kind::Delete << QByteArray("d") << none
        << 4 << Lines{"d", "d", "x", "y", "d"} << true;
    // Unlike a replace, a delete carries no text worth keeping, so the list stays as it is and
    // only the result tells of the conflict.
    QTest::newRow("delete, line gone: nothing, conflict")
        << abc << Lines{"a", "c"} << Kind::Delete << QByteArray("b") << none << 1 << Lines{"a", "c"}
        << false;
    // With no lines at all even hint 0 is out of range; the delete must report the conflict
    // without reading an element.
    QTest::newRow("delete from an emptied file")
        << abc << Lines{} << Kind::Delete << QByteArray("a") << none << 0 << Lines{} << false;
}

void tst_CatalogueSync::mergeApply() {
    QFETCH(Lines, before);
    QFETCH(Lines, now);
    QFETCH(Kind, kind);
    QFETCH(QByteArray, oldLine);
    QFETCH(QByteArray, newLine);
    QFETCH(int, hint);
    QFETCH(Lines, after);
    QFETCH(bool, applied);
    const CatalogueChange change = Change(kind, oldLine, newLine, hint);
    // The copy number is counted in the list the hint was made against. Counting it in the changed
    // one would give a wrong copy as soon as lines had moved.
    const qsizetype copy = CatalogueMerge::CopyNumber(before, change);
    // Apply edits the list in place. The one it gets here is this row's own copy made by QFETCH,
    // so the row data stays untouched.
    QCOMPARE(CatalogueMerge::Apply(now, change, hint, copy), applied);
    QCOMPARE(now, after);
}

// The list was loaded from "a b c"; another writer then replaced the file.
void tst_CatalogueSync::commitMergesIntoChangedFile_data() {
    QTest::addColumn<QByteArray>("elsewhere");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("oldLine");
    QTest::addColumn<QByteArray>("newLine");
    QTest::addColumn<int>("hint");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("conflict");
    const QByteArray none;

    QTest::newRow("add, a line added elsewhere")
        << Join({"a", "b", "c", "d"}) << Kind::Add << none << QByteArray("n") << -1
        << Join({"a", "b", "c", "d", "n"}) << false;
    QTest::newRow("add, lines deleted elsewhere")
        << Join({"b"}) << Kind::Add << none << QByteArray("n") << -1 << Join({"b", "n"}) << false;
    // The other writer used bare LFs and no end after the last line. Lines are compared without
    // their ends, and the whole file is written again in the store's own form, so d gets a line
    // end before n follows.
    QTest::newRow("add, file written with LF ends elsewhere")
        << QByteArray("a\nb\nc\nd") << Kind::Add << none << QByteArray("n") << -1
        << Join({"a", "b", "c", "d", "n"}) << false;
    QTest::newRow("replace, a line added before it elsewhere")
        << Join({"z", "a", "b", "c"}) << Kind::Replace << QByteArray("b") << QByteArray("B") << 1
        << Join({"z", "a", "B", "c"}) << false;
    QTest::newRow("replace, another line changed elsewhere")
        << Join({"a", "b", "C2"}) << Kind::Replace << QByteArray("b") << QByteArray("B") << 1
        << Join({"a", "B", "C2"}) << false;
    QTest::newRow("delete, a line added elsewhere")
        << Join({"a", "b", "c", "d"}) << Kind::Delete << QByteArray("a") << none << 0
        << Join({"b", "c", "d"}) << false;
    // Index 1 holds b-theirs and b is nowhere else, so ours is appended. Neither version is
    // dropped, and the conflict flag is what tells the caller that there are now two.
    QTest::newRow("replace, the same record changed elsewhere: both kept")
        << Join({"a", "b-theirs", "c"}) << Kind::Replace << QByteArray("b") << QByteArray("b-ours")
        << 1 << Join({"a", "b-theirs", "c", "b-ours"}) << true;
    QTest::newRow("replace, the record deleted elsewhere: ours kept")
        << Join({"a", "c"}) << Kind::Replace << QByteArray("b") << QByteArray("b-ours") << 1
        << Join({"a", "c", "b-ours"}) << true;
    // The delete was meant for the line as it read before. The changed line is another content, so
    // it stays, and the commit reports the conflict.
    QTest::newRow("delete, the record changed elsewhere: theirs kept")
        << Join({"a", "b-theirs", "c"}) << Kind::Delete << QByteArray("b") << none << 1
        << Join({"a", "b-theirs", "c"}) << true;
}

void tst_CatalogueSync::commitMergesIntoChangedFile() {
    QFETCH(QByteArray, elsewhere);
    QFETCH(Kind, kind);
    QFETCH(QByteArray, oldLine);
    QFETCH(QByteArray, newLine);
    QFETCH(int, hint);
    QFETCH(QByteArray, after);
    QFETCH(bool, conflict);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a", "b", "c"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    // Written after the load, so the list still holds a, b, c and the commit has to notice by
    // itself that the file has moved on.
    QVERIFY(WriteByRename(FileIn(dir), elsewhere));
    const quint64 version = list.Version();

    const CommitOutcome outcome = list.Commit(Change(kind, oldLine, newLine, hint));
    QVERIFY(outcome.tookInChanges);
    QCOMPARE(outcome.conflict, conflict);
    QCOMPARE(outcome.versionProblem, QString());
    QCOMPARE(ReadBytes(FileIn(dir)), after);
    QCOMPARE(MemoryMatchesFile(list), QString());
    // A new version is due even in the row where the delete finds nothing, since the list took in
    // b-theirs.
    QVERIFY(list.Version() != version);
    // The commit's own write must be remembered as the known state of the file, or the list would
    // take its own save for another writer's.
    QVERIFY(!list.ChangedOnDisk());
}

void tst_CatalogueSync::commitOnUnchangedFileTakesNothingIn() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a", "b", "c"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    // The steps run one after another on a single list, so each hint and each expected result
    // builds on the step before. The replace at 1 and the delete at 0, for example, refer to a, b,
    // c, n as the add left it.
    const struct {
        CatalogueChange change;
        bool sameBytesRewritten; // by another writer, just before
        Lines after;
    } steps[] = {
        {Change(Kind::Add, {}, "n", -1), false, {"a", "b", "c", "n"}},
        {Change(Kind::Replace, "b", "B", 1), false, {"a", "B", "c", "n"}},
        {Change(Kind::Delete, "a", {}, 0), false, {"B", "c", "n"}},
        // The same content written again elsewhere is no change to take in.
        {Change(Kind::Add, {}, "m", -1), true, {"B", "c", "n", "m"}},
    };
    for (const auto& step : steps) {
        // The rename puts a different file in place with equal bytes, so a check by file identity
        // or time alone would report a change here.
        if (step.sameBytesRewritten)
            QVERIFY(WriteByRename(FileIn(dir), ReadBytes(FileIn(dir))));
        const CommitOutcome outcome = list.Commit(step.change);
        QVERIFY(!outcome.tookInChanges);
        QVERIFY(!outcome.conflict);
        QCOMPARE(list.Lines(), step.after);
        QCOMPARE(ReadBytes(FileIn(dir)), Join(step.after));
    }
}

// A file removed elsewhere holds nothing to take in: the list and the change
// are written back.
void tst_CatalogueSync::commitAfterFileRemovedWritesTheListBack() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a", "b"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    QVERIFY(QFile::remove(FileIn(dir)));
    // A missing file does count as changed on disk, although the commit below has nothing to take
    // in from it.
    QVERIFY(list.ChangedOnDisk());
    const CommitOutcome outcome = list.Commit(Change(Kind::Add, {}, "n", -1));
    QVERIFY(!outcome.tookInChanges);
    QCOMPARE(ReadBytes(FileIn(dir)), Join({"a", "b", "n"}));
    QVERIFY(!list.ChangedOnDisk());
}

// Two copies started at once in a folder without a catalogue: the second to
// get the lock waits for the first and reads what it made, rather than
// failing or writing over it.
void tst_CatalogueSync::creatingWaitsForAnotherCopyCreatingIt() {
    QTemporaryDir dir;
    auto other = std::make_unique<AtomicFile>(FileIn(dir));
    // The lock is taken before the thread starts. If the thread took it, the list could get there
    // first and create the catalogue itself.
    QCOMPARE(other->Begin(), AtomicFile::Failure::None);
    std::thread first([&other] {
        // The pause gives the load below time to run into the held lock. Should the load start
        // later than that, it finds the finished file and the checks hold all the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        (void)other->Commit(Join({"made by the other copy"}));
        // From its start until the join the thread alone uses this pointer, so the test body must
        // not touch it in between.
        other.reset(); // the lock goes with it
    });
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    // The join comes before the checks because a failing QCOMPARE returns at once, and destroying
    // a thread that is still joinable ends the whole program.
    first.join();
    QCOMPARE(list.Lines(), Lines{"made by the other copy"});
    QCOMPARE(ReadBytes(FileIn(dir)), Join({"made by the other copy"}));
    QVERIFY(!list.ChangedOnDisk());
}

// The bytes from a NUL on are written back after the lines: the tail the
// list last read when the file is unchanged, the file's own when another
// writer changed it.
void tst_CatalogueSync::commitKeepsNulTail_data() {
    QTest::addColumn<QByteArray>("elsewhere"); // empty: the file is left alone
    QTest::addColumn<QByteArray>("after");
    // The length is given because the constructor would otherwise stop at the leading NUL. It
    // counts the NUL, the six letters of hidden, CR, LF and the four letters of more: 13.
    const QByteArray tail("\0hidden\r\nmore", 13);
    const QByteArray otherTail("\0other", 6);
    // In the starting file b runs straight into the NUL without a line end. When written back it
    // gets one, then n follows, and the tail comes after the last line.
    QTest::newRow("file unchanged") << QByteArray() << QByteArray("a\r\nb\r\nn\r\n") + tail;
    QTest::newRow("file changed, same tail")
        << QByteArray("a\r\nb\r\nc\r\n") + tail << QByteArray("a\r\nb\r\nc\r\nn\r\n") + tail;
    QTest::newRow("file changed, another tail")
        << QByteArray("a\r\nc") + otherTail << QByteArray("a\r\nc\r\nn\r\n") + otherTail;
    // The file as found decides: a tail that another writer took away is not brought back from
    // what the list read earlier.
    QTest::newRow("file changed, tail gone")
        << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("a\r\nb\r\nc\r\nn\r\n");
}

void tst_CatalogueSync::commitKeepsNulTail() {
    QFETCH(QByteArray, elsewhere);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), QByteArray("a\r\nb\0hidden\r\nmore", 17)));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    // Lines end at the NUL. The text behind it is no record, even though it has a line break of
    // its own.
    QCOMPARE(list.Lines(), Lines({"a", "b"}));
    if (!elsewhere.isEmpty())
        QVERIFY(WriteByRename(FileIn(dir), elsewhere));
    list.Commit(Change(Kind::Add, {}, "n", -1));
    QCOMPARE(ReadBytes(FileIn(dir)), after);
    // The tail stays with the next save too.
    list.Commit(Change(Kind::Delete, "n", {}, -1));
    // The tail has n, CR, LF in it as well, at the end of hidden. indexOf gives the first match,
    // which is the added line, because the lines stand before the tail.
    after.remove(after.indexOf("n\r\n"), 3);
    QCOMPARE(ReadBytes(FileIn(dir)), after);
}

void tst_CatalogueSync::failedCommitLeavesMemoryAndFile_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("changedElsewhere");
    // Each fault is run with the file unchanged and changed elsewhere, since only the second shows
    // whether lines taken in during a failed commit are given up again.
    for (const char* fault : {"read-only file", "size limit"}) {
        QTest::addRow("%s, file unchanged", fault) << QString::fromLatin1(fault) << false;
        QTest::addRow("%s, file changed elsewhere", fault) << QString::fromLatin1(fault) << true;
    }
}

// A save that fails leaves the list as it was (not even the changes taken in
// from the file) and the file as it was; once the fault is gone the same
// change lands.
void tst_CatalogueSync::failedCommitLeavesMemoryAndFile() {
    QFETCH(QString, fault);
    QFETCH(bool, changedElsewhere);
    QTemporaryDir dir;
    const QString path = FileIn(dir);
    const Lines loaded = SampleLines(300, 'L');
    QVERIFY(WriteBytes(path, Join(loaded)));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    Lines theirs = loaded;
    if (changedElsewhere) {
        theirs.append("theirs");
        QVERIFY(WriteByRename(path, Join(theirs)));
    }
    // Read after the other writer's change, so the later comparison expects that writer's file and
    // not the one first loaded.
    const QByteArray fileBefore = ReadBytes(path);
    const quint64 version = list.Version();
    // The line is long on purpose: its 200 bytes go past the 100 that the size limit below leaves
    // above the present file, whether or not the other writer added a line.
    const CatalogueChange change = Change(Kind::Add, {}, QByteArray(200, 'n'), -1);

    QString message;
    if (fault == "read-only file") {
        // A rename needs write permission for the folder only and would replace a read-only file,
        // so the refusal has to come from the file's own mode.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        message = ThrownMessage<EFCreateError>([&] { list.Commit(change); });
        QCOMPARE(message, QStringLiteral("ファイル %1 を作成できません").arg(path));
        // The mode is put back so that the commit repeated at the end meets a file it may write.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    } else {
        // The version of the file (its size) fits; the grown catalogue does not.
        const FileSizeLimit limit(rlim_t(fileBefore.size() + 100));
        // Without this check a limit that could not be set would show up as a puzzling missing
        // exception below.
        QVERIFY(limit.Ok());
        message = ThrownMessage<EWriteError>([&] { list.Commit(change); });
        QCOMPARE(message, QStringLiteral("ストリームへの書き込みエラー"));
    }
    // Holds with the file changed elsewhere too: the merge must be worked out aside and become the
    // list only once the write has succeeded.
    QCOMPARE(list.Lines(), loaded);
    QCOMPARE(list.Version(), version);
    QCOMPARE(ReadBytes(path), fileBefore);
    // Another writer's change must still be reported after the failure. If the failed commit had
    // noted that file as known, its line would no longer be seen as new.
    QCOMPARE(list.ChangedOnDisk(), changedElsewhere);
    // The temporary's name starts with a dot, so without QDir::Hidden the listing would be empty
    // whatever was left behind.
    QCOMPARE(QDir(dir.path()).entryList({".楽譜一覧.csv.saving-*"}, QDir::Files | QDir::Hidden),
             QStringList());

    const CommitOutcome outcome = list.Commit(change);
    QCOMPARE(outcome.tookInChanges, changedElsewhere);
    theirs.append(change.newLine);
    QCOMPARE(ReadBytes(path), Join(theirs));
    QCOMPARE(list.Lines(), theirs);
}

void tst_CatalogueSync::refusedLineChangesNothing() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    QVERIFY(WriteByRename(FileIn(dir), Join({"a", "theirs"})));
    // Both lines would break the file's form. A line feed would turn one record into two, and a
    // NUL would cut off everything after it as a tail. The length 3 keeps the y behind the NUL.
    for (const CatalogueChange& change : {Change(Kind::Add, {}, "x\ny", -1),
                                          Change(Kind::Replace, "a", QByteArray("x\0y", 3), 0)}) {
        bool thrown = false;
        // Catches the base class, so the test asks only that the line is refused and not with
        // which error.
        try {
            list.Commit(change);
        } catch (const Exception&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Another writer's line is waiting in the file, yet it is not taken in: a refused line
        // stops the commit before the list changes at all.
        QCOMPARE(list.Lines(), Lines({"a"}));
        QCOMPARE(ReadBytes(FileIn(dir)), Join({"a", "theirs"}));
        // The folder for kept versions must not even be made, so the refusal has to come before
        // that step as well.
        QVERIFY(!QFileInfo::exists(list.KeptVersions().Folder()));
    }
}

// A batch of files or relinks is checked against the file as the commit
// finds it, another writer's records and the commit's own earlier changes
// included: no path gets a second record through it.
void tst_CatalogueSync::commitLeavesOutASecondRecordOfAPath_data() {
    QTest::addColumn<QByteArray>("elsewhere"); // empty: no other writer
    QTest::addColumn<QList<CatalogueChange>>("changes");
    QTest::addColumn<Lines>("after");
    QTest::addColumn<int>("leftOut");
    // The same lines the test writes to the file before loading, so rows without another writer
    // start from exactly this list.
    const Lines base = WithTwoGone();
    const QByteArray none;

    // Only the change whose path is taken is left out; the rest of the batch still lands, here
    // /s/3.pdf.
    QTest::newRow("add, the path added elsewhere meanwhile")
        << Join(base + Lines{Score("/s/2.pdf", "theirs")})
        << QList<CatalogueChange>{Once(Change(Kind::Add, {}, Score("/s/2.pdf"), -1)),
                                  Once(Change(Kind::Add, {}, Score("/s/3.pdf"), -1))}
        << base + Lines{Score("/s/2.pdf", "theirs"), Score("/s/3.pdf")} << 1;
    QTest::newRow("add, the path in the list already")
        << none << QList<CatalogueChange>{Once(Change(Kind::Add, {}, Score("/s/1.pdf", "x"), -1))}
        << base << 1;
    QTest::newRow("add, one path twice in one commit")
        << none
        << QList<CatalogueChange>{Once(Change(Kind::Add, {}, Score("/s/2.pdf"), -1)),
                                  Once(Change(Kind::Add, {}, Score("/s/2.pdf", "x"), -1))}
        << base + Lines{Score("/s/2.pdf")} << 1;
    // Changes are applied in their order, and the path check sees the list as the earlier ones
    // left it. The delete frees /s/1.pdf, so the add finds no record of it and goes to the end.
    QTest::newRow("add, a path freed earlier in the commit")
        << none
        << QList<CatalogueChange>{Change(Kind::Delete, Score("/s/1.pdf"), {}, 1),
                                  Once(Change(Kind::Add, {}, Score("/s/1.pdf", "x"), -1))}
        << Lines{"no record", Score("/old/g.pdf"), Score("/old/h.pdf"), Score("/s/1.pdf", "x")}
        << 0;
    QTest::newRow("add, not asked to: stored as the editor stores it")
        << none << QList<CatalogueChange>{Change(Kind::Add, {}, Score("/s/1.pdf", "x"), -1)}
        << base + Lines{Score("/s/1.pdf", "x")} << 0;
    // A relink that is left out does nothing at all: the record keeps its old path /old/g.pdf
    // rather than being removed or appended.
    QTest::newRow("relink, the new path added elsewhere meanwhile")
        << Join(base + Lines{Score("/s/2.pdf", "theirs")})
        << QList<CatalogueChange>{Once(
               Change(Kind::Replace, Score("/old/g.pdf"), Score("/s/2.pdf"), 2))}
        << base + Lines{Score("/s/2.pdf", "theirs")} << 1;
    // The first relink puts /s/2.pdf in the list, so the second finds the path taken and its
    // record stays at /old/h.pdf.
    QTest::newRow("relink, two records to one file")
        << none
        << QList<CatalogueChange>{Once(Change(Kind::Replace, Score("/old/g.pdf"), Score("/s/2.pdf"),
                                              2)),
                                  Once(Change(Kind::Replace, Score("/old/h.pdf"), Score("/s/2.pdf"),
                                              3))}
        << Lines{"no record", Score("/s/1.pdf"), Score("/s/2.pdf"), Score("/old/h.pdf")} << 1;
    // Compared as the file stores them: the Shift-JIS path of the change
    // with the UTF-8 one of a file switched elsewhere.
    const QByteArray song = QStringLiteral("/s/曲.pdf").toUtf8();
    // The list was loaded from a file without the UTF-8 mark and meets one that has it. Compared
    // byte for byte, the two forms of the path would differ and a second record would slip in. The
    // mark itself belongs to no line, so the expected lines do not have it.
    QTest::newRow("add, the path added elsewhere in a file switched to UTF-8")
        << "\xEF\xBB\xBF" + Join(base + Lines{Score(song, "theirs")})
        << QList<CatalogueChange>{Once(Change(
                                      Kind::Add, {},
                                      Score(ShiftJisCodec::Encode(QStringLiteral("/s/曲.pdf"))),
                                      -1)),
                                  Once(Change(Kind::Add, {}, Score("/s/3.pdf"), -1))}
        << base + Lines{Score(song, "theirs"), Score("/s/3.pdf")} << 1;
}

void tst_CatalogueSync::commitLeavesOutASecondRecordOfAPath() {
    QFETCH(QByteArray, elsewhere);
    QFETCH(QList<CatalogueChange>, changes);
    QFETCH(Lines, after);
    QFETCH(int, leftOut);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join(WithTwoGone())));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    if (!elsewhere.isEmpty())
        QVERIFY(WriteByRename(FileIn(dir), elsewhere));

    const CommitOutcome outcome = list.Commit(changes);
    QCOMPARE(outcome.leftOut, leftOut);
    // Leaving a change out is what the caller asked for, so it is counted in leftOut and not
    // reported as a conflict.
    QVERIFY(!outcome.conflict);
    QCOMPARE(list.Lines(), after);
    QCOMPARE(MemoryMatchesFile(list), QString());
}

void tst_CatalogueSync::changedOnDisk_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("changed");
    // The content decides, not the times or the file's identity: rows with the same bytes expect
    // no change, even after a rename or a touch, and rows with other bytes expect one, even at
    // equal size and time.
    const struct {
        const char* action;
        bool changed;
    } actions[] = {
        {"untouched", false},
        {"renamed over, other bytes", true},
        {"renamed over, same bytes", false},
        {"in place, same size, same time", true},
        {"in place, same size", true},
        {"in place, longer", true},
        {"touched now, same bytes", false},
        {"touched to an hour ago, same bytes", false},
        {"removed", true},
    };
    // These are the ways in which the list comes to know the file. Each has to note the file's
    // state for itself, so each is tried with the nine actions, which gives 36 rows.
    for (const char* start : {"load", "save", "commit", "reload"}) {
        for (const auto& a : actions) {
            QTest::addRow("after %s: %s", start, a.action)
                << QString::fromLatin1(start) << QString::fromLatin1(a.action) << a.changed;
        }
    }
}

// Right after the list read or wrote the file (within the same second, so
// the time alone cannot tell), another writer acts on it.
void tst_CatalogueSync::changedOnDisk() {
    QFETCH(QString, start);
    QFETCH(QString, action);
    QFETCH(bool, changed);
    QTemporaryDir dir;
    const QString path = FileIn(dir);
    QVERIFY(WriteBytes(path, Join({"a1", "b2"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    // The start named load needs no branch, as the list has just been loaded.
    if (start == "save") {
        list.Add("c3");
        list.SaveCatalogue();
    } else if (start == "commit") {
        list.Commit(Change(Kind::Add, {}, "c3", -1));
    } else if (start == "reload") {
        // Gives the reload something to take in, so that the state it notes differs from the one
        // noted by the load.
        QVERIFY(WriteByRename(path, Join({"a1", "b2", "c3"})));
        QVERIFY(list.ChangedOnDisk());
        list.Reload();
    }
    // Whatever the start was, the list must count the file as known now, or the answer after the
    // action would prove nothing.
    QVERIFY(!list.ChangedOnDisk());
    const QByteArray known = ReadBytes(path);
    QCOMPARE(Join(list.Lines()), known);
    QByteArray other = known;
    // Writing through the index detaches the shared data first, so known keeps the bytes that are
    // really in the file.
    other[0] = 'X'; // the same size

    if (action == "renamed over, other bytes")
        QVERIFY(WriteByRename(path, Join({"a1", "b2", "theirs"})));
    else if (action == "renamed over, same bytes")
        QVERIFY(WriteByRename(path, known));
    else if (action == "in place, same size, same time")
        QVERIFY(WriteInPlace(path, other, true));
    else if (action == "in place, same size")
        QVERIFY(WriteInPlace(path, other, false));
    else if (action == "in place, longer")
        QVERIFY(WriteInPlace(path, known + "longer\r\n", false));
    else if (action == "touched now, same bytes")
        QVERIFY(Touch(path, 0));
    else if (action == "touched to an hour ago, same bytes")
        QVERIFY(Touch(path, 3600));
    else if (action == "removed")
        QVERIFY(QFile::remove(path));

    // Asking again gives the same answer (a touch is remembered as no change).
    QCOMPARE(list.ChangedOnDisk(), changed);
    // The first call may update what the list remembers of the file. A real change must not be
    // forgotten that way, so it is still reported the second time.
    QCOMPARE(list.ChangedOnDisk(), changed);

    const quint64 version = list.Version();
    list.Reload();
    const bool missing = action == "removed";
    // With the file gone there is nothing to read, and the reload has to keep the lines it had
    // instead of emptying the list.
    const Lines expected =
        missing ? CatalogueFile::SplitLines(known) : CatalogueFile::SplitLines(ReadBytes(path));
    QCOMPARE(list.Lines(), expected);
    // Reading the file gives a new version even when the bytes are the same. Only the missing
    // file, which leaves the list alone, leaves the number alone too.
    QCOMPARE(list.Version() != version, !missing);
    QCOMPARE(list.ChangedOnDisk(), missing);

    // The reload took in whatever changed: the next commit finds nothing new.
    const CommitOutcome outcome = list.Commit(Change(Kind::Add, {}, "next", -1));
    QVERIFY(!outcome.tookInChanges);
    QCOMPARE(ReadBytes(path), Join(expected + Lines{"next"}));
}

void tst_CatalogueSync::reloadOfUnreadableFileKeepsTheList() {
    QTemporaryDir dir;
    const QString path = FileIn(dir);
    QVERIFY(WriteBytes(path, Join({"a"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    QVERIFY(QFile::remove(path));
    // A folder under the file's name exists but cannot be read as a file. That is not the same as
    // a missing file, for which a reload keeps the list without an error.
    QVERIFY(QDir().mkdir(path));
    const quint64 version = list.Version();
    QCOMPARE(ThrownMessage<EFOpenError>([&] { list.Reload(); }),
             QStringLiteral("ファイル %1 は開けません").arg(path));
    QCOMPARE(list.Lines(), Lines({"a"}));
    QCOMPARE(list.Version(), version);
}

void tst_CatalogueSync::watchFiresAfterEachChange_data() {
    QTest::addColumn<bool>("fileAtStart");
    QTest::addColumn<QStringList>("steps");
    const QString rename = QStringLiteral("rename over");
    const QString inPlace = QStringLiteral("write in place");
    const QString create = QStringLiteral("create");
    QTest::newRow("rename") << true << QStringList{rename};
    QTest::newRow("rename, rename") << true << QStringList{rename, rename};
    QTest::newRow("write in place") << true << QStringList{inPlace, inPlace};
    // The in-place write after a rename is seen only by a watch of the new file.
    QTest::newRow("rename, then in place") << true << QStringList{rename, inPlace};
    QTest::newRow("rename, rename, in place") << true << QStringList{rename, rename, inPlace};
    // The watch is set up before there is a file, so it has to notice the file being made and then
    // follow that file's content as well.
    QTest::newRow("file made, then in place") << false << QStringList{create, inPlace};
}

void tst_CatalogueSync::watchFiresAfterEachChange() {
    QFETCH(bool, fileAtStart);
    QFETCH(QStringList, steps);
    QTemporaryDir dir;
    const QString path = FileIn(dir);
    if (fileAtStart)
        QVERIFY(WriteBytes(path, Join({"a"})));
    CatalogueWatch watch(path, nullptr);
    int calls = 0;
    watch.OnChanged = [&calls] { ++calls; };
    // Nothing happens, nothing is told: the notices of the set-up are all
    // in once the events are handled, and none is pending.
    QCoreApplication::processEvents();
    QVERIFY(!watch.Settling());
    QCOMPARE(calls, 0);

    int round = 0;
    for (const QString& step : steps) {
        // The number makes the bytes differ from step to step while their length stays the same,
        // so a write in place leaves nothing of the old content behind.
        const QByteArray bytes = Join({"round " + QByteArray::number(++round)});
        if (step == "rename over")
            QVERIFY(WriteByRename(path, bytes));
        else if (step == "create")
            QVERIFY(WriteBytes(path, bytes));
        else
            QVERIFY(WriteInPlace(path, bytes, false));
        // Runs the event loop until the watch has noticed the step, and names the step if that
        // does not happen within five seconds.
        QTRY_VERIFY2_WITH_TIMEOUT(watch.Settling(), qPrintable(step), 5000);
        // One write can bring more than one notice. Those already waiting are handled before
        // settling, or they would start another round and a second call.
        QCoreApplication::processEvents();
        // Ends the quiet time at once, so the test need not wait for it to run out.
        watch.SettleNow();
        QCOMPARE(calls, 1);
        calls = 0;
    }
}

void tst_CatalogueSync::watchSettlesABurstIntoOneCall() {
    QTemporaryDir dir;
    const QString path = FileIn(dir);
    QVERIFY(WriteBytes(path, Join({"a"})));
    CatalogueWatch watch(path, nullptr);
    int calls = 0;
    watch.OnChanged = [&calls] { ++calls; };
    // No events are handled inside this loop, so the notices of all ten changes pile up and reach
    // the watch only when the wait below runs the event loop.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(WriteByRename(path, Join({"burst " + QByteArray::number(i)})));
        // The capital B makes these bytes differ from those just renamed into place, at the same
        // length.
        QVERIFY(WriteInPlace(path, Join({"Burst " + QByteArray::number(i)}), false));
    }
    QTRY_VERIFY_WITH_TIMEOUT(watch.Settling(), 5000);
    QCoreApplication::processEvents();
    // The watch has seen the burst but holds its call back until things are quiet; a call by now
    // would mean that it reports single notices.
    QCOMPARE(calls, 0);
    watch.SettleNow();
    // Gives a late second call the chance to happen before the count is checked.
    QCoreApplication::processEvents();
    QVERIFY(!watch.Settling());
    QCOMPARE(calls, 1);
}

// The watch needs an event loop but no display, so the test runs under a QCoreApplication.
QTEST_GUILESS_MAIN(tst_CatalogueSync)
#include "tst_CatalogueSync.moc"
