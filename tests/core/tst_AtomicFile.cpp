/*
 * Saves real files through AtomicFile and checks that the old or the new content is there whole,
 * that mode and owner are kept, and that refusals change nothing. Each test works in a temporary
 * folder of its own and compares its entries too, so a stray temporary or lock file fails it. A
 * save is Begin, which takes the lock, then Commit on the same object; the lock lasts until that
 * object ends. Permission cases run as an ordinary user, and some need root to set them up and are
 * skipped otherwise. A helper process holds the lock or saves until killed.
 */
#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include "TestFiles.h"
#include <core/AtomicFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Failure = AtomicFile::Failure;

namespace {

using TestFiles::ReadBytes;
using TestFiles::WriteBytes;

// Begins and commits one save.
Failure Save(const QString& path, const QByteArray& bytes) {
    // The object must end with this function: its end frees the lock, so a test can call Save
    // again at once.
    AtomicFile file(path);
    // A failed Begin is returned as it is and Commit is not tried, so the caller sees the first
    // failure.
    const Failure begun = file.Begin();
    return begun != Failure::None ? begun : file.Commit(bytes);
}

// Follows symbolic links, so a link gives the mode and owner of its target. If the call fails, the
// fields stay zero.
struct stat StatOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Sets exactly these bits, since chmod, unlike the making of a file, does not apply the umask.
bool SetMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The umask can only be read by setting it, so it is set to 0 and put back at once. With 022, for
// example, a new file's 0666 becomes 0644.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// Lets rows hold a Failure, which addColumn and QFETCH pass through Qt's type system.
Q_DECLARE_METATYPE(Failure)

class tst_AtomicFile : public QObject {
    Q_OBJECT

private slots:
    void createsAndReplacesLeavingOnlyTheLock();
    void keepsTheModeOfTheOldFile_data();
    void keepsTheModeOfTheOldFile();
    void keepsTheOwnerWhenRootSaves();
    void readOnlyFileIsRefusedEvenForRoot_data();
    void readOnlyFileIsRefusedEvenForRoot();
    void placeThatIsNoFileIsRefused_data();
    void placeThatIsNoFileIsRefused();
    void fileTheUserMayNotWriteIsRefused_data();
    void fileTheUserMayNotWriteIsRefused();
    void savesThroughSymbolicLinkChain();
    void createsTargetOfDanglingLink();
    void lockHeldInThisProcessRefusesASecondSave();
    void lockHeldByAnotherProcessRefusesTheSave();
    void fileSizeLimitGivesWriteFailureAndKeepsOldFile();
    void killedSaveLeavesOldOrNewFileWhole();
    void staleTemporariesAreRemovedOthersKept();
    void commitWithoutBeginIsRefused();
    void checkFindsWhatTheSaveWouldMeet_data();
    void checkFindsWhatTheSaveWouldMeet();

private:
    // Hidden is needed for the lock and the temporaries, whose names begin with a dot, and System
    // for a FIFO or a broken link. QDir sorts by name, so expected lists must be written in that
    // order.
    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }
    // The pattern takes any ending after "saving-", so it also finds left-overs whose random part
    // is unknown.
    static QStringList Temporaries(const QTemporaryDir& dir, const QString& name = "f") {
        return QDir(dir.path()).entryList({"." + name + ".saving-*"}, QDir::Files | QDir::Hidden);
    }
};

void tst_AtomicFile::createsAndReplacesLeavingOnlyTheLock() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QCOMPARE(Save(path, "first"), Failure::None);
    QCOMPARE(ReadBytes(path), QByteArray("first"));
    // A new file is made as any program makes one.
    QCOMPARE(StatOf(path).st_mode & 07777, 0666 & ~CurrentUmask());
    QCOMPARE(Save(path, "second"), Failure::None);
    QCOMPARE(ReadBytes(path), QByteArray("second"));
    // Empty content is a proper save: it leaves a file of 0 bytes and not a missing or an old one.
    QCOMPARE(Save(path, ""), Failure::None);
    QCOMPARE(QFileInfo(path).size(), 0);
    // The lock file stays after a save by design of this check; the temporaries do not.
    QCOMPARE(Entries(dir.path()), QStringList({".f.lock", "f"}));
}

// 0664 and 0620 have a group write bit that a umask of 022 would take away (0664 would become
// 0644), so it is not enough to make the new file with the old mode. 0755 has execute bits that a
// new file lacks.
void tst_AtomicFile::keepsTheModeOfTheOldFile_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0664") << 0664;
    QTest::newRow("0620") << 0620;
    QTest::newRow("0755") << 0755;
}

void tst_AtomicFile::keepsTheModeOfTheOldFile() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "old"));
    QVERIFY(SetMode(path, mode_t(mode)));
    QCOMPARE(Save(path, "new"), Failure::None);
    QCOMPARE(ReadBytes(path), QByteArray("new"));
    // The mask drops the file type bits of st_mode and keeps the permissions with the set-id and
    // sticky bits.
    QCOMPARE(StatOf(path).st_mode & 07777, mode_t(mode));
    QCOMPARE(Temporaries(dir), QStringList());
}

// A file that root makes belongs to root, so the replacement has to be given the old file's owner
// and group, or its owner would lose it by the save.
void tst_AtomicFile::keepsTheOwnerWhenRootSaves() {
    if (::geteuid() != 0)
        QSKIP("only root saves a file that another user owns");
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "old"));
    QVERIFY(SetMode(path, 0640));
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(::chown(name.constData(), OrdinaryUser::kNobody, OrdinaryUser::kNobody) == 0);
    QCOMPARE(Save(path, "new"), Failure::None);
    QCOMPARE(ReadBytes(path), QByteArray("new"));
    const struct stat st = StatOf(path);
    QCOMPARE(st.st_uid, OrdinaryUser::kNobody);
    QCOMPARE(st.st_gid, OrdinaryUser::kNobody);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

// No row has a write bit for anyone, which is what the save must go by: the kernel's own check
// would let root through.
void tst_AtomicFile::readOnlyFileIsRefusedEvenForRoot_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("read only for all") << 0444;
    QTest::newRow("owner read only") << 0400;
    QTest::newRow("no bits at all") << 0;
    QTest::newRow("read and execute") << 0555;
}

void tst_AtomicFile::readOnlyFileIsRefusedEvenForRoot() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "keep"));
    QVERIFY(SetMode(path, mode_t(mode)));
    // Whoever runs the test, root included, whom the kernel would let write.
    AtomicFile file(path);
    QCOMPARE(file.Begin(), Failure::CannotCreate);
    // Commit after a refused Begin is refused in the same way, so a caller that missed the first
    // failure still cannot overwrite the file.
    QCOMPARE(file.Commit("other"), Failure::CannotCreate);
    // With mode 0 an ordinary user could not read the file back, so the mode is opened before the
    // content is compared.
    QVERIFY(SetMode(path, 0644));
    QCOMPARE(ReadBytes(path), QByteArray("keep"));
    // A refused save leaves nothing behind, not even a lock file.
    QCOMPARE(Entries(dir.path()), QStringList({"f"}));
}

void tst_AtomicFile::placeThatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("a FIFO in its place") << "fifo";
    QTest::newRow("a missing folder") << "missing";
}

void tst_AtomicFile::placeThatIsNoFileIsRefused() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath("f");
    // Opening a FIFO for writing normally waits for a reader, and none comes here, so the save has
    // to see what the place is without waiting on it.
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    else
        path = dir.filePath("missing/f");
    // Each kind starts with other entries, "f" for the folder and the FIFO and none for the
    // missing folder, so the list is taken before the save.
    const QStringList before = Entries(dir.path());
    QCOMPARE(Save(path, "x"), Failure::CannotCreate);
    QCOMPARE(Entries(dir.path()), before);
}

void tst_AtomicFile::fileTheUserMayNotWriteIsRefused_data() {
    QTest::addColumn<bool>("othersFile");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Failure>("expected");
    // The folder lets the user replace the file; only the file's own
    // permission may decide.
    QTest::newRow("another user's file, 0644") << true << 0644 << Failure::CannotCreate;
    QTest::newRow("another user's file, 0664") << true << 0664 << Failure::CannotCreate;
    // The kernel looks only at the first class that fits. The owner falls under the 4, read only,
    // and the 6 for everyone else does not help.
    QTest::newRow("own file, only others may write (0466)")
        << false << 0466 << Failure::CannotCreate;
    // The file stays another user's, but its bits for others allow writing, and that is enough.
    QTest::newRow("another user's file that all may write") << true << 0666 << Failure::None;
    QTest::newRow("own file, 0644") << false << 0644 << Failure::None;
}

void tst_AtomicFile::fileTheUserMayNotWriteIsRefused() {
    QFETCH(bool, othersFile);
    QFETCH(int, mode);
    QFETCH(Failure, expected);
    if (othersFile && ::geteuid() != 0)
        QSKIP("only root can give the test a file that another user owns");
    QTemporaryDir dir;
    // A QTemporaryDir is open to its owner alone. The ordinary user must be able to make the lock
    // and the temporary in it.
    QVERIFY(SetMode(dir.path(), 0777));
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "old"));
    // When root runs the test, files it makes are already "another user's" to the ordinary user;
    // an own file has to be handed over.
    if (!othersFile && ::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(path).constData(), OrdinaryUser::Uid(),
                        OrdinaryUser::Gid()) == 0);
    QVERIFY(SetMode(path, mode_t(mode)));

    // The result is a text, empty when all is well. QCOMPARE cannot be used inside, as on failure
    // it returns without a value.
    const OrdinaryUser::Outcome outcome = OrdinaryUser::Run(dir.path(), [&] {
        const Failure got = Save(path, "new");
        return got == expected ? QString()
                               : QStringLiteral("Save gave %1").arg(static_cast<int>(got));
    });
    // If the switch to the ordinary user did not work, the save was never tried, so the row is
    // skipped and not failed.
    if (!outcome.ran)
        QSKIP("could not run as an ordinary user in the test's folder");
    QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
    QCOMPARE(ReadBytes(path), QByteArray(expected == Failure::None ? "new" : "old"));
    // A refusal must not even leave a lock file. A successful save does leave one, so the full
    // list is compared for refusals only.
    if (expected != Failure::None)
        QCOMPARE(Entries(dir.path()), QStringList({"f"}));
    QCOMPARE(Temporaries(dir), QStringList());
}

// The file to replace is the one at the end of the links. Renaming over "f" itself would turn the
// link into a plain file and leave the real one old.
void tst_AtomicFile::savesThroughSymbolicLinkChain() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("synced"));
    const QString real = dir.filePath("synced/real");
    QVERIFY(WriteBytes(real, "old"));
    QVERIFY(SetMode(real, 0640));
    // f -> middle (absolute) -> synced/real (relative)
    QVERIFY(::symlink("synced/real", QFile::encodeName(dir.filePath("middle")).constData()) == 0);
    const QString path = dir.filePath("f");
    QVERIFY(QFile::link(dir.filePath("middle"), path));

    // The target is known before Begin, with the relative link read from the folder that holds it.
    QCOMPARE(AtomicFile(path).TargetPath(), real);
    QCOMPARE(Save(path, "new"), Failure::None);
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("middle")).isSymLink());
    QCOMPARE(ReadBytes(real), QByteArray("new"));
    QCOMPARE(StatOf(real).st_mode & 07777, mode_t(0640));
    // The lock and the temporaries belong beside the file replaced.
    QCOMPARE(Entries(dir.filePath("synced")), QStringList({".real.lock", "real"}));
    // No ".f.lock" here: saves through the link and saves straight to the real file must meet at
    // the same lock.
    QCOMPARE(Entries(dir.path()), QStringList({"f", "middle", "synced"}));
}

// A link whose target does not exist yet is still followed: the save makes "elsewhere" and keeps
// the link.
void tst_AtomicFile::createsTargetOfDanglingLink() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(::symlink("elsewhere", QFile::encodeName(path).constData()) == 0);
    QCOMPARE(Save(path, ""), Failure::None);
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("elsewhere")).isFile());
    QCOMPARE(QFileInfo(dir.filePath("elsewhere")).size(), 0);
}

void tst_AtomicFile::lockHeldInThisProcessRefusesASecondSave() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "old"));
    {
        AtomicFile first(path);
        QCOMPARE(first.Begin(), Failure::None);
        // The refused second save must not free the lock of the first, whose Commit comes next and
        // has to succeed.
        QCOMPARE(Save(path, "second"), Failure::CannotCreate);
        QCOMPARE(first.Commit("first"), Failure::None);
        // The lock outlasts Commit. It is free only when "first" ends with the block, after which
        // the same save works.
        QCOMPARE(Save(path, "second"), Failure::CannotCreate);
    }
    QCOMPARE(ReadBytes(path), QByteArray("first"));
    QCOMPARE(Save(path, "second"), Failure::None);
    QCOMPARE(ReadBytes(path), QByteArray("second"));
}

void tst_AtomicFile::lockHeldByAnotherProcessRefusesTheSave() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "old"));

    QProcess holder;
    holder.start(QStringLiteral(SAVE_HELPER), {"hold", path});
    // The helper prints "locked" only after its Begin succeeded, so the lock is surely held when
    // the save below is tried.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));

    QCOMPARE(Save(path, "new"), Failure::CannotCreate);
    QCOMPARE(ReadBytes(path), QByteArray("old"));
    QCOMPARE(Temporaries(dir), QStringList());

    // Closing its input ends the helper's wait. It then leaves normally with 0, and its lock goes
    // with it.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    // The holder's lock ended with it.
    QCOMPARE(Save(path, "new"), Failure::None);
    QCOMPARE(ReadBytes(path), QByteArray("new"));
}

void tst_AtomicFile::fileSizeLimitGivesWriteFailureAndKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    // With 20000 old bytes the limit is 21000, while the new content needs 40000, so the write
    // starts and cannot finish.
    const QByteArray old(20000, 'o');
    QVERIFY(WriteBytes(path, old));
    // Declared outside the block so that the limit's object has ended before the results are
    // compared.
    Failure got;
    {
        // The limit lets the old content through but not the new one, so
        // the save's write is cut short part-way.
        const FileSizeLimit limit(old.size() + 1000);
        QVERIFY(limit.Ok());
        got = Save(path, QByteArray(40000, 'n'));
    }
    QCOMPARE(got, Failure::WriteFailed);
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(Temporaries(dir), QStringList());
}

void tst_AtomicFile::killedSaveLeavesOldOrNewFileWhole() {
    // The helper writes contents of the same size, all A or all B, so a file with a part of each
    // would be caught even at full length. Its first save writes B over the A put here.
    constexpr qsizetype kSize = 4 * 1024 * 1024; // a save takes a while
    const QByteArray a(kSize, 'A');
    const QByteArray b(kSize, 'B');
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, a));

    int killedMidSave = 0;
    for (int round = 0; round < 25; ++round) {
        QProcess child;
        child.start(QStringLiteral(SAVE_HELPER), {"save", path, QString::number(kSize)});
        // The helper prints "saving" just before its first save, so the random wait of 5 to 149 ms
        // starts when saving does and not while the program loads.
        QVERIFY(child.waitForReadyRead(10000));
        QTest::qSleep(int(QRandomGenerator::global()->bounded(5, 150)));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        // A helper whose save failed would have returned 1, a normal exit. So this also shows that
        // the lock of the helper killed in the round before did not stop it.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray now = ReadBytes(path);
        QVERIFY2(
            now == a || now == b,
            qPrintable(
                QStringLiteral("round %1: %2 bytes, neither whole").arg(round).arg(now.size())));
        // A temporary left behind means that the kill came between its making and its renaming or
        // removal.
        if (!Temporaries(dir).isEmpty())
            ++killedMidSave;
    }
    // Kills that fell only between saves would prove nothing, so at least one must have hit.
    QVERIFY2(killedMidSave > 0, "no kill hit a save in progress");

    // The next save removes the left-overs.
    const QByteArray last = ReadBytes(path);
    // The added text makes the content differ from both of the helper's, so the file read back can
    // only come from this save.
    QCOMPARE(Save(path, last + "more"), Failure::None);
    QCOMPARE(ReadBytes(path), last + "more");
    QCOMPARE(Temporaries(dir), QStringList());
}

// A temporary's name is a dot, the file's name, ".saving-" and six characters. Only such names for
// this very file may be removed, as anything else may belong to someone.
void tst_AtomicFile::staleTemporariesAreRemovedOthersKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "real"));
    QVERIFY(WriteBytes(dir.filePath(".f.saving-Ab12Cd"), "half-written"));
    QVERIFY(WriteBytes(dir.filePath(".f.saving-zzzzzz"), "half-written"));
    // Not ours: a user's file, a longer name, another file's temporary.
    QVERIFY(WriteBytes(dir.filePath("f.saving-notes"), "a user's file"));
    // Seven characters at the end instead of six, so it stays.
    QVERIFY(WriteBytes(dir.filePath(".f.saving-Ab12Cd7"), "something else"));
    QVERIFY(WriteBytes(dir.filePath(".g.saving-Ab12Cd"), "g's save"));

    QCOMPARE(Save(path, "new"), Failure::None);
    QCOMPARE(ReadBytes(path), QByteArray("new"));
    QCOMPARE(Entries(dir.path()), QStringList({".f.lock", ".f.saving-Ab12Cd7", ".g.saving-Ab12Cd",
                                               "f", "f.saving-notes"}));
}

// Without Begin no lock is held, so Commit must not touch the file.
void tst_AtomicFile::commitWithoutBeginIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QVERIFY(WriteBytes(path, "old"));
    AtomicFile file(path);
    QCOMPARE(file.Commit("new"), Failure::CannotCreate);
    QCOMPARE(ReadBytes(path), QByteArray("old"));
}

void tst_AtomicFile::checkFindsWhatTheSaveWouldMeet_data() {
    QTest::addColumn<QString>("file");   // "own", "others'" or "none"
    QTest::addColumn<int>("fileMode");   // of a file that is there
    QTest::addColumn<int>("folderMode"); // of the folder, root's when root runs the test
    QTest::addColumn<Failure>("expected");
    QTest::newRow("own file") << "own" << 0644 << 0777 << Failure::None;
    QTest::newRow("own file without write bits") << "own" << 0444 << 0777 << Failure::CannotCreate;
    QTest::newRow("another user's file") << "others'" << 0644 << 0777 << Failure::CannotCreate;
    QTest::newRow("no file yet") << "none" << 0 << 0777 << Failure::None;
    // The user owns the file and may write it, but the save needs to make files beside it, and
    // 0755 lets only root do so.
    QTest::newRow("a folder the user may not write into")
        << "own" << 0644 << 0755 << Failure::CannotCreate;
    QTest::newRow("no file, a folder the user may not write into")
        << "none" << 0 << 0755 << Failure::CannotCreate;
    // Only the owner of a file or of the folder may rename over it there.
    QTest::newRow("sticky folder, another user's file all may write")
        << "others'" << 0666 << 01777 << Failure::CannotCreate;
    QTest::newRow("sticky folder, own file") << "own" << 0644 << 01777 << Failure::None;
}

// Check says what Begin and Commit would meet, as an ordinary user, and
// leaves the folder as it was.
void tst_AtomicFile::checkFindsWhatTheSaveWouldMeet() {
    QFETCH(QString, file);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(Failure, expected);
    // 0755 & 0022 is 0: a folder closed to others must belong to someone else for the row to mean
    // anything, and only root can arrange that. 0777 and 01777 leave 0022.
    if (::geteuid() != 0 && (file == "others'" || (folderMode & 0022) == 0))
        QSKIP("only root can give the test a file or folder that another user owns");
    QTemporaryDir dir;
    QVERIFY(SetMode(dir.path(), 0777));
    const QString folder = dir.filePath("place");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/f";
    if (file != "none") {
        QVERIFY(WriteBytes(path, "old"));
        if (file == "own" && ::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(path).constData(), OrdinaryUser::Uid(),
                            OrdinaryUser::Gid()) == 0);
        QVERIFY(SetMode(path, mode_t(fileMode)));
    }
    // Set by chmod, as the umask has cut the mode that mkdir gave.
    QVERIFY(SetMode(folder, mode_t(folderMode)));

    const OrdinaryUser::Outcome outcome = OrdinaryUser::Run(dir.path(), [&] {
        // The list is compared before the save below, which may itself leave a lock file.
        const QStringList before = Entries(folder);
        AtomicFile checked(path);
        const Failure found = checked.Check();
        if (Entries(folder) != before)
            return QStringLiteral("the check left ") + Entries(folder).join(u' ');
        // The checked object is still alive here, so a Check that kept the lock would make this
        // save fail.
        const Failure saved = Save(path, "new");
        // Both must match the expected value: a Check that is right about the rules but not about
        // the real save is of no use.
        if (found != expected || saved != expected)
            return QStringLiteral("Check gave %1, the save %2")
                .arg(static_cast<int>(found))
                .arg(static_cast<int>(saved));
        return QString();
    });
    // Opened again before the skip and the checks that may leave the function, so that the folder
    // can be cleared away.
    QVERIFY(SetMode(folder, 0777));
    if (!outcome.ran)
        QSKIP("could not run as an ordinary user in the test's folder");
    QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
}

// Makes a core application without a display, which is enough for the tests that run QProcess.
QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_AtomicFile.moc"
