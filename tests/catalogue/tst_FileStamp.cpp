/*
 * Checks when a FileStamp can say from a later stat alone that a file is unchanged, and that its
 * bytes still decide when the stat cannot. surelySame_data gives the file's times, the stamp's age
 * and the clock resolution; surelySame builds a stamp and a later status from them by hand, so
 * that part needs neither a real file nor the clock. The last test asks for the resolution of real
 * paths.
 */
#include <catalogue/FileDigest.h>
#include <catalogue/FileStamp.h>
#include <catalogue/FileTimeResolution.h>

#include <QDir>
#include <QTest>

#include <sys/stat.h>

namespace {

constexpr qint64 kMs = 1'000'000;
constexpr qint64 kSecond = 1'000'000'000;
// A moment with a fraction of a second, as a filesystem of nanoseconds shows.
constexpr qint64 kChangedNs = 1'700'000'000 * kSecond + 123'456'789;

// Splits nanoseconds since the epoch: kChangedNs becomes 1'700'000'000 seconds and 123'456'789
// nanoseconds. The value must not be negative, or the remainder would give a negative tv_nsec.
timespec Time(qint64 ns) {
    return {static_cast<time_t>(ns / kSecond), static_cast<long>(ns % kSecond)};
}

// The default size is the length of "abc", the bytes the stamp is made from.
struct stat Status(qint64 modifiedNs, qint64 changedNs, off_t size = 3, ino_t inode = 7) {
    struct stat status {};
    status.st_dev = 1;
    status.st_ino = inode;
    status.st_size = size;
    status.st_mtim = Time(modifiedNs);
    status.st_ctim = Time(changedNs);
    return status;
}

} // namespace

class tst_FileStamp : public QObject {
    Q_OBJECT
private slots:
    void surelySame_data();
    void surelySame();
    void resolutionOfFilesystems();
};

void tst_FileStamp::surelySame_data() {
    QTest::addColumn<qint64>("changedNs"); // the file's times when stamped
    QTest::addColumn<qint64>("modifiedNs");
    QTest::addColumn<qint64>("seenAfterNs"); // how long after its change the stamp was taken
    QTest::addColumn<qint64>("resolutionNs");
    QTest::addColumn<int>(
        "nowDiffers"); // 0 none, 1 status-change time, 2 modification time, 3 inode
    QTest::addColumn<bool>("sure");
    const qint64 local = FileTimeResolution::kLocalNs;
    const qint64 coarse = FileTimeResolution::kCoarseNs;
    QTest::newRow("settled, unchanged")
        << kChangedNs << kChangedNs << 60 * kMs << local << 0 << true;
    // A writer can set the modification time back, but the system sets the status-change time
    // itself; that time, 61 ms later here, gives the write away.
    QTest::newRow("settled, written in place with its old time put back")
        << kChangedNs << kChangedNs << 60 * kMs << local << 1 << false;
    QTest::newRow("settled, touched")
        << kChangedNs << kChangedNs << 60 * kMs << local << 2 << false;
    QTest::newRow("settled, renamed over")
        << kChangedNs << kChangedNs << 60 * kMs << local << 3 << false;
    // A change in the same clock tick would leave every time as it was.
    QTest::newRow("stamped right after the change")
        << kChangedNs << kChangedNs << 10 * kMs << local << 0 << false;
    // The stamp is taken 60 ms after the change, so the modification time still lies 940 ms ahead
    // of it.
    QTest::newRow("modification time set ahead of the stamp")
        << kChangedNs << kChangedNs + kSecond << 60 * kMs << local << 0 << false;
    // The division drops the 123'456'789 ns. With no fraction in the times, 500 ms is not enough,
    // although the resolution passed is the local one.
    QTest::newRow("whole seconds only, half a second after")
        << kChangedNs / kSecond * kSecond << kChangedNs / kSecond * kSecond << 500 * kMs << local
        << 0 << false;
    QTest::newRow("whole seconds only, two seconds after")
        << kChangedNs / kSecond * kSecond << kChangedNs / kSecond * kSecond << 2 * kSecond << local
        << 0 << true;
    QTest::newRow("coarse filesystem, a second after")
        << kChangedNs << kChangedNs << kSecond << coarse << 0 << false;
    QTest::newRow("coarse filesystem, three seconds after")
        << kChangedNs << kChangedNs << 3 * kSecond << coarse << 0 << true;
}

void tst_FileStamp::surelySame() {
    QFETCH(qint64, changedNs);
    QFETCH(qint64, modifiedNs);
    QFETCH(qint64, seenAfterNs);
    QFETCH(qint64, resolutionNs);
    QFETCH(int, nowDiffers);
    QFETCH(bool, sure);
    const FileStamp stamp(Status(modifiedNs, changedNs), QByteArrayView("abc"),
                          changedNs + seenAfterNs, resolutionNs);
    struct stat now = Status(modifiedNs, changedNs);
    if (nowDiffers == 1)
        now.st_ctim = Time(changedNs + seenAfterNs + kMs);
    else if (nowDiffers == 2)
        now = Status(modifiedNs + kSecond, changedNs + seenAfterNs + kMs);
    else if (nowDiffers == 3)
        now = Status(modifiedNs, changedNs, 3, 8);
    QCOMPARE(stamp.SurelySame(now), sure);
    // Whatever the status shows, the bytes still tell.
    QVERIFY(stamp.SameBytes(QByteArrayView("abc")));
    // As long as "abc", so comparing sizes alone would not pass.
    QVERIFY(!stamp.SameBytes(QByteArrayView("abd")));
}

void tst_FileStamp::resolutionOfFilesystems() {
    // A path that does not exist gets the coarse value, which asks for the longer wait, and no
    // failure.
    QCOMPARE(FileTimeResolution::Of(QStringLiteral("/no/such/folder/file.csv")),
             FileTimeResolution::kCoarseNs);
    QCOMPARE(FileTimeResolution::Of(QStringLiteral("/proc/self/status")),
             FileTimeResolution::kCoarseNs);
    if (!QDir(QStringLiteral("/dev/shm")).exists())
        QSKIP("no /dev/shm");
    QCOMPARE(FileTimeResolution::Of(QStringLiteral("/dev/shm")), FileTimeResolution::kLocalNs);
}

QTEST_APPLESS_MAIN(tst_FileStamp)
#include "tst_FileStamp.moc"
