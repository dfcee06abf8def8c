/*
 * Checks how a catalogue is split into lines, joined again and written to disk. The tests on bytes
 * call CatalogueFile's static functions; the others make a CatalogueFile on a temporary folder,
 * Load it, Save new lines and then look at the bytes, mode and neighbours on disk. Load comes
 * first in them and what it gives is checked, so a later mismatch points at the save. A refused
 * Save shows as EFCreateError or EFOpenError, and the old file must then stand as it was.
 */
#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include "StoreTestSupport.h"
#include <catalogue/CatalogueFile.h>
#include <catalogue/FileDigest.h>
#include <core/EFCreateError.h>
#include <core/EFOpenError.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace StoreTest;
using Lines = QList<QByteArray>;

// QtTest runs the private slots on one object, and a slot ending in _data fills the rows for the
// slot of the same name. The rows of the two streaming tests therefore share dir_, while the tests
// that save make their own folder.
class tst_CatalogueFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // A save streams the file a chunk at a time: the bytes are those of
    // the joined lines, and the digest the stamp keeps is that of the bytes
    // held whole or read back, across chunk boundaries too.
    void StreamedLinesAreTheJoinedBytes_data() {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("tail");
        const int chunk = static_cast<int>(FileDigest::kChunk);
        QTest::newRow("nothing") << 0 << 0 << false << QByteArray();
        QTest::newRow("one line") << 1 << 10 << false << QByteArray();
        QTest::newRow("the mark alone") << 0 << 0 << true << QByteArray();
        // Lines of 1,022 bytes and their CR LF: exactly one chunk.
        const int perChunk = chunk / 1024;
        QTest::newRow("one whole chunk") << perChunk << 1022 << false << QByteArray();
        QTest::newRow("a chunk and a byte") << perChunk << 1022 << false << QByteArray("\0", 1);
        // Each line takes 997 + 2 = 999 bytes, so line ends drift against the multiples of 1,024
        // that chunks are made of. Mark and tail bring the file to 2,997,009 bytes.
        QTest::newRow("lines across chunks") << 3000 << 997 << true << QByteArray("\0after", 6);
        QTest::newRow("one line longer than a chunk") << 2 << chunk + 3 << false << QByteArray();
        // Large enough to be written in two halves at once.
        QTest::newRow("five megabytes") << 5000 << 1021 << true << QByteArray("\0after", 6);
        // Three lines of 7 * chunk + 7 bytes make 21 * chunk + 21, so the middle of the file falls
        // inside the second line, far from any line end.
        QTest::newRow("lines longer than the halves")
            << 3 << 7 * chunk + 5 << false << QByteArray();
    }

    // A write that fails in either half fails the whole: nothing is taken
    // for written that is not.
    void StreamedLinesFailWhereTheFileCannotGrow_data() {
        // A fraction of the whole size; the limit is that point less one byte. Of the 6,012,000
        // bytes written, 0.25 allows 1,502,999 and 0.75 allows 4,508,999, while 1.0 allows
        // 6,011,999 and so stops just the last byte.
        QTest::addColumn<double>("limitAt");
        QTest::newRow("in the first half") << 0.25;
        QTest::newRow("in the second half") << 0.75;
        QTest::newRow("at the last byte") << 1.0;
    }

    void StreamedLinesFailWhereTheFileCannotGrow() {
        QFETCH(double, limitAt);
        QList<QByteArray> lines(6000, QByteArray(1000, 'x'));
        const qsizetype size = CatalogueFile::JoinLines(lines).size();
        const QString path = dir_.filePath(QStringLiteral("limited"));
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        bool written = true;
        {
            const FileSizeLimit limit(rlim_t(size * limitAt) - 1);
            QVERIFY(limit.Ok());
            FileDigest digest;
            written = CatalogueFile::WriteLines(fd, lines, TextEncoding::ShiftJis, {}, digest);
        }
        ::close(fd);
        QVERIFY(!written);
    }

    // JoinLines makes the expected bytes in memory and WriteLines puts the same lines in a file.
    // Three digests must then agree: the one filled in while writing, the one read back and the
    // one of the joined bytes.
    void StreamedLinesAreTheJoinedBytes() {
        QFETCH(int, lineCount);
        QFETCH(int, lineLength);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, tail);
        QList<QByteArray> lines;
        for (int i = 0; i < lineCount; ++i)
            lines.append(QByteArray(lineLength, static_cast<char>('a' + i % 26)));
        const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
        const QByteArray joined = CatalogueFile::JoinLines(lines, encoding, tail);
        const QString path = dir_.filePath(QStringLiteral("streamed"));
        // O_RDWR because the same descriptor is read back below; O_TRUNC because every row writes
        // to this one name, and a longer file from an earlier row would leave its end behind.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        FileDigest written;
        QVERIFY(CatalogueFile::WriteLines(fd, lines, encoding, tail, written));
        QVERIFY(::lseek(fd, 0, SEEK_SET) == 0);
        FileDigest readBack;
        QVERIFY(FileDigest::OfFile(fd, readBack));
        ::close(fd);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), joined);
        const FileDigest whole = FileDigest::Of(joined);
        QCOMPARE(written.Size(), qint64(joined.size()));
        QCOMPARE(written.Hash(), whole.Hash());
        QCOMPARE(readBack.Size(), whole.Size());
        QCOMPARE(readBack.Hash(), whole.Hash());
        // A byte changed anywhere changes the digest.
        QByteArray changed = joined;
        if (!changed.isEmpty()) {
            // XOR with 1 flips the lowest bit, so the byte differs whatever it was: in the
            // one-line row, byte 6 goes from 0x61 to 0x60.
            changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 1);
            QVERIFY(FileDigest::Of(changed).Hash() != whole.Hash());
        }
    }

    void splitLines_data();
    void splitLines();
    void splitLinesOutliveTheBytes();
    void joinLines();
    void saveKeepsModeAndLeavesNoTemporary();
    void savesThroughSymbolicLinkChain();
    void createsTargetOfDanglingLink();
    void readOnlyFileIsNotReplaced();
    void fileTheUserMayNotWriteIsNotReplaced_data();
    void fileTheUserMayNotWriteIsNotReplaced();
    void unreadableFileBlocksEverySave_data();
    void unreadableFileBlocksEverySave();
    void nulTailSurvivesEverySave();
    void staleTemporaryIsIgnoredAndCleaned();

private:
    QString Path(const QTemporaryDir& dir, const char* name = "cat.csv") {
        return dir.filePath(QString::fromUtf8(name));
    }
};

// CR LF is one line end, and so is CR or LF alone. A line end closes a line and opens no empty one
// after it, so "a\r\nb" gives the same two lines with or without a final CR LF. Text stops at the
// first NUL, and everything from there on is the tail.
void tst_CatalogueFile::splitLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("tail");
    const QByteArray none;
    QTest::newRow("a CR LF b") << QByteArray("a\r\nb") << Lines{"a", "b"} << none;
    QTest::newRow("a LF CR b") << QByteArray("a\n\rb") << Lines{"a", "", "b"} << none;
    QTest::newRow("a CR CR b") << QByteArray("a\r\rb") << Lines{"a", "", "b"} << none;
    QTest::newRow("a LF LF b") << QByteArray("a\n\nb") << Lines{"a", "", "b"} << none;
    QTest::newRow("only CR LF") << QByteArray("\r\n") << Lines{""} << none;
    QTest::newRow("empty") << QByteArray() << Lines{} << none;
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << Lines{"a", "b"} << none;
    QTest::newRow("final CR LF") << QByteArray("a\r\nb\r\n") << Lines{"a", "b"} << none;
    QTest::newRow("final CR alone") << QByteArray("a\r") << Lines{"a"} << none;
    QTest::newRow("final LF alone") << QByteArray("a\n") << Lines{"a"} << none;
    QTest::newRow("two line ends") << QByteArray("\r\n\r\n") << Lines{"", ""} << none;
    QTest::newRow("Shift-JIS kept as bytes") << QByteArray("\x8A\x79\x95\x88,\x83\x5C\r\n")
                                             << Lines{"\x8A\x79\x95\x88,\x83\x5C"} << none;
    // The tail begins with the NUL itself and keeps its line ends unsplit; b is a line although no
    // line end closes it. The lengths are given because a bare literal would stop at its first
    // NUL.
    QTest::newRow("NUL ends text")
        << QByteArray("a\r\nb\0c\r\nd\r\n", 11) << Lines{"a", "b"} << QByteArray("\0c\r\nd\r\n", 7);
    QTest::newRow("NUL first") << QByteArray("\0a\r\n", 4) << Lines{} << QByteArray("\0a\r\n", 4);
    // Only the first mark says UTF-8: a second one is the first line's bytes.
    QTest::newRow("UTF-8 mark twice")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << Lines{"\xEF\xBB\xBF"} << none;
    QTest::newRow("CR then NUL then LF")
        << QByteArray("a\r\0\n", 4) << Lines{"a"} << QByteArray("\0\n", 2);
}

void tst_CatalogueFile::splitLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, lines);
    QFETCH(QByteArray, tail);
    // Holds text beforehand, so that the rows without a tail prove that SplitLines empties it and
    // does not merely leave it alone.
    QByteArray gotTail("not touched");
    QCOMPARE(CatalogueFile::SplitLines(bytes, &gotTail), lines);
    QCOMPARE(gotTail, tail);
}

// The lines are pieces of the file's bytes: each must still read as itself
// once the bytes are gone, and a line changed must change no other.
void tst_CatalogueFile::splitLinesOutliveTheBytes() {
    // On the heap, so that reset() can destroy the bytes while the lines live on; lines that
    // merely pointed into them would then read freed memory.
    auto bytes = std::make_unique<QByteArray>("first,a\r\nsecond,b\r\nthird,c\r\n");
    Lines lines = CatalogueFile::SplitLines(*bytes);
    bytes.reset();
    QCOMPARE(lines, (Lines{"first,a", "second,b", "third,c"}));
    lines[0].append(",more");
    lines[1][0] = 'S';
    QCOMPARE(lines, (Lines{"first,a,more", "Second,b", "third,c"}));
    // What is read from a line must stop at its end, though no NUL ends it.
    QCOMPARE(lines[2].toUpper(), QByteArray("THIRD,C"));
    QCOMPARE(lines[2].indexOf('\r'), -1);
}

void tst_CatalogueFile::joinLines() {
    // Every line gets CR LF, the last one too. No lines thus give no bytes while one empty line
    // gives two, and SplitLines can tell these cases apart.
    QCOMPARE(CatalogueFile::JoinLines({}), QByteArray());
    QCOMPARE(CatalogueFile::JoinLines({""}), QByteArray("\r\n"));
    QCOMPARE(CatalogueFile::JoinLines({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
}

void tst_CatalogueFile::saveKeepsModeAndLeavesNoTemporary() {
    QTemporaryDir dir;
    const QString path = Path(dir);
    QVERIFY(WriteBytes(path, "old\r\n"));
    // Neither the usual 0644 of a new file nor the 0600 of a temporary one, so a save that lost
    // the old mode would show.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    CatalogueFile file(path);
    QCOMPARE(file.Load(), std::optional<Lines>(Lines{"old"}));
    file.Save({"new", "lines"});
    QCOMPARE(ReadBytes(path), QByteArray("new\r\nlines\r\n"));
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    // Only the catalogue and the hidden lock file remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({".cat.csv.lock", "cat.csv"}));
}

// Save must follow the links and replace the file at their end. Replacing the name it was given
// would turn the first link into a plain file and leave real.csv with the old line.
void tst_CatalogueFile::savesThroughSymbolicLinkChain() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("synced"));
    const QString real = dir.filePath("synced/real.csv");
    QVERIFY(WriteBytes(real, "old\r\n"));
    // catalogue -> middle (absolute) -> synced/real.csv (relative)
    QVERIFY(::symlink("synced/real.csv", QFile::encodeName(dir.filePath("middle")).constData()) ==
            0);
    const QString path = Path(dir);
    QVERIFY(QFile::link(dir.filePath("middle"), path));

    CatalogueFile file(path);
    QCOMPARE(file.Load(), std::optional<Lines>(Lines{"old"}));
    file.Save({"old", "new"});

    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("middle")).isSymLink());
    QCOMPARE(ReadBytes(real), QByteArray("old\r\nnew\r\n"));
    QVERIFY(QFileInfo::exists(dir.filePath("synced/.real.csv.lock")));
}

// A link to a file that is not there counts as no catalogue: Load returns no value and does not
// throw. Saving no lines then creates the target with 0 bytes.
void tst_CatalogueFile::createsTargetOfDanglingLink() {
    QTemporaryDir dir;
    const QString path = Path(dir);
    QVERIFY(::symlink("elsewhere.csv", QFile::encodeName(path).constData()) == 0);
    CatalogueFile file(path);
    QVERIFY(!file.Load().has_value());
    file.Save({});
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("elsewhere.csv")).isFile());
    QCOMPARE(QFileInfo(dir.filePath("elsewhere.csv")).size(), 0);
}

void tst_CatalogueFile::readOnlyFileIsNotReplaced() {
    QTemporaryDir dir;
    const QString path = Path(dir);
    QVERIFY(WriteBytes(path, "keep\r\n"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    CatalogueFile file(path);
    QCOMPARE(file.Load(), std::optional<Lines>(Lines{"keep"}));
    // Even as root, whom the kernel would let write: the bits decide.
    QCOMPARE(ThrownMessage<EFCreateError>([&] { file.Save({"other"}); }),
             QStringLiteral("ファイル %1 を作成できません").arg(path));
    QCOMPARE(ReadBytes(path), QByteArray("keep\r\n"));
    QCOMPARE(QFileInfo(path).permissions() & QFileDevice::WriteOwner, QFileDevice::Permissions());
}

void tst_CatalogueFile::fileTheUserMayNotWriteIsNotReplaced_data() {
    QTest::addColumn<bool>("othersFile");
    QTest::addColumn<int>("mode");
    // 0644 lets the owner alone write, and 0466 everyone but the owner: the system judges an owner
    // by the owner's bits alone, so the wider bits for others do not help.
    QTest::newRow("another user's catalogue, 0644") << true << 0644;
    QTest::newRow("own catalogue, only others may write (0466)") << false << 0466;
}

// The folder would let the user replace the file: its own permission decides.
void tst_CatalogueFile::fileTheUserMayNotWriteIsNotReplaced() {
    QFETCH(bool, othersFile);
    QFETCH(int, mode);
    if (othersFile && ::geteuid() != 0)
        QSKIP("only root can give the test a file that another user owns");
    QTemporaryDir dir;
    // QTemporaryDir makes a folder for its owner alone. Opened to everyone, it lets the ordinary
    // user add and rename files there, so a refusal must come from the catalogue's own mode.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString path = Path(dir);
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(WriteBytes(path, "keep\r\n"));
    if (!othersFile && ::geteuid() == 0)
        QVERIFY(::chown(name.constData(), OrdinaryUser::Uid(), OrdinaryUser::Gid()) == 0);
    QVERIFY(::chmod(name.constData(), mode_t(mode)) == 0);

    // Load and Save both run inside the call, as the ordinary user. The function answers with a
    // text, empty for success, because QCOMPARE leaves with a bare return and does not fit a
    // function that returns a value.
    const OrdinaryUser::Outcome outcome = OrdinaryUser::Run(dir.path(), [&] {
        CatalogueFile file(path);
        if (file.Load() != std::optional<Lines>(Lines{"keep"}))
            return QStringLiteral("the catalogue did not load");
        const QString message = ThrownMessage<EFCreateError>([&] { file.Save({"other"}); });
        const QString expected = QStringLiteral("ファイル %1 を作成できません").arg(path);
        return message == expected ? QString() : message;
    });
    if (!outcome.ran)
        QSKIP("could not run as an ordinary user in the test's folder");
    QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
    QCOMPARE(ReadBytes(path), QByteArray("keep\r\n"));
    // A refused save leaves nothing behind, not even the hidden lock file that stays after a
    // successful one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"cat.csv"}));
}

void tst_CatalogueFile::unreadableFileBlocksEverySave_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory in its place") << "directory";
    QTest::newRow("FIFO in its place (must not hang)") << "fifo";
    QTest::newRow("symbolic link loop") << "loop";
}

// Something stands under the name but cannot be read as a file. Unlike a missing catalogue, this
// makes Load throw, and Save must refuse to replace what was never read.
void tst_CatalogueFile::unreadableFileBlocksEverySave() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = Path(dir);
    const QByteArray name = QFile::encodeName(path);
    // Opening a FIFO for reading normally waits for a writer, hence the risk of hanging. The link
    // names cat.csv, which is itself, so following it never ends.
    if (kind == "directory")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "fifo")
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    else
        QVERIFY(::symlink("cat.csv", name.constData()) == 0);

    CatalogueFile file(path);
    const QString openError = QStringLiteral("ファイル %1 は開けません").arg(path);
    QCOMPARE(ThrownMessage<EFOpenError>([&] { file.Load(); }), openError);
    // Twice, so that one refused save cannot clear the way for the next.
    for (int attempt = 0; attempt < 2; ++attempt)
        QCOMPARE(ThrownMessage<EFOpenError>([&] { file.Save({"a"}); }), openError);

    struct stat st;
    // lstat looks at the name itself; stat would follow the link loop and fail.
    QVERIFY(::lstat(name.constData(), &st) == 0);
    if (kind == "directory")
        QVERIFY(S_ISDIR(st.st_mode));
    else if (kind == "fifo")
        QVERIFY(S_ISFIFO(st.st_mode));
    else
        QVERIFY(S_ISLNK(st.st_mode));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"cat.csv"}));
}

// Save is given lines only, so CatalogueFile itself has to carry the tail over. The b is read
// without a line end but written with one, which puts CR LF before the NUL; the tail's 19 bytes
// stay the same.
void tst_CatalogueFile::nulTailSurvivesEverySave() {
    QTemporaryDir dir;
    const QString path = Path(dir);
    const QByteArray tail("\0hidden,\"x\"\r\nmore\r\n", 19);
    QVERIFY(WriteBytes(path, QByteArray("a\r\nb") + tail));
    CatalogueFile file(path);
    QCOMPARE(file.Load(), std::optional<Lines>(Lines{"a", "b"}));
    file.Save({"a", "b", "c"});
    QCOMPARE(ReadBytes(path), QByteArray("a\r\nb\r\nc\r\n") + tail);
    file.Save({"c"});
    QCOMPARE(ReadBytes(path), QByteArray("c\r\n") + tail);

    CatalogueFile again(path);
    QCOMPARE(again.Load(), std::optional<Lines>(Lines{"c"}));
    again.Save({"c", "d"});
    QCOMPARE(ReadBytes(path), QByteArray("c\r\nd\r\n") + tail);
}

// Load must not take the hidden half-written file for the catalogue, and the next Save removes it.
// The user's file has a similar name but no leading dot, and must stay.
void tst_CatalogueFile::staleTemporaryIsIgnoredAndCleaned() {
    QTemporaryDir dir;
    const QString path = Path(dir);
    const QString stale = dir.filePath(".cat.csv.saving-Ab12Cd");
    QVERIFY(WriteBytes(path, "real\r\n"));
    QVERIFY(WriteBytes(stale, "half-written\r\nstale"));
    QVERIFY(WriteBytes(dir.filePath("cat.csv.saving-notes"), "a user's file\r\n"));

    CatalogueFile file(path);
    QCOMPARE(file.Load(), std::optional<Lines>(Lines{"real"}));
    file.Save({"real", "added"});
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(dir.filePath("cat.csv.saving-notes")));
    QCOMPARE(ReadBytes(path), QByteArray("real\r\nadded\r\n"));
}

QTEST_GUILESS_MAIN(tst_CatalogueFile)
#include "tst_CatalogueFile.moc"
