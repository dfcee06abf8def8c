// The kept versions of the catalogue: what every save replaces is kept
// under a dated name, the folder is rotated to the promised set, a version
// is restored byte for byte (and the restore undone), and a version that
// cannot be written never stops the save itself.
#include "FileSizeLimit.h"
#include "StoreTestSupport.h"
#include <catalogue/ScoreList.h>
#include <catalogue/VersionName.h>
#include <catalogue/VersionRotation.h>
#include <core/ComputerId.h>
#include <core/EFOpenError.h>
#include <core/EWriteError.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace StoreTest;
using Lines = QList<QByteArray>;
using Kind = CatalogueChange::Kind;

namespace {

const QString kStem = QStringLiteral("楽譜一覧");

QString FileIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("楽譜一覧.csv"));
}

QString BackupIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("楽譜一覧.backup"));
}

QByteArray Join(const Lines& lines) {
    return CatalogueFile::JoinLines(lines);
}

CatalogueChange Add(const QByteArray& line) {
    CatalogueChange change;
    change.kind = Kind::Add;
    change.newLine = line;
    return change;
}

CatalogueChange Delete(const QByteArray& line) {
    CatalogueChange change;
    change.kind = Kind::Delete;
    change.oldLine = line;
    return change;
}

// A version's name spelt out here, not by VersionName: kept by this
// computer unless another is given.
QString NameOf(const QDateTime& time, const QString& suffix = {},
               const QString& computer = ComputerId::Current()) {
    const QDate d = time.date();
    const QTime t = time.time();
    return kStem +
           QString::asprintf("-%04d%02d%02d-%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second()) +
           suffix + (computer.isEmpty() ? QString() : "-" + computer) + QStringLiteral(".csv");
}

// The files of the backup folder, hidden ones too, sorted.
QStringList FilesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

struct stat StatOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_ino = 0;
    return status;
}

// Sets the file's modification time an hour back: once the list has read it,
// its status alone tells the next save that it is unchanged.
bool Age(const QString& path) {
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A file system without hard links.
bool NoLinks(const QByteArray&, const QByteArray&) {
    errno = EPERM;
    return false;
}

// A clock the test moves.
struct TestClock {
    QDateTime now{QDate(2026, 12, 16), QTime(3, 15, 0)};
    void Attach(ScoreList& list) {
        list.KeptVersions().SetClock([this] { return now; });
    }
};

} // namespace

class tst_CatalogueVersions : public QObject {
    Q_OBJECT

private slots:
    void everyCommitKeepsWhatItReplaces();
    void versionOfAFileChangedElsewhereIsTheFileAsFound();
    void manySavesInOneSecondKeepTheNewest();
    void twoComputersNeverWriteOneName();
    void versionNamedByTheRealClock();
    void rotationOverSimulatedDays();
    void rotationLeavesOtherFilesAlone();
    void rotationRule_data();
    void rotationRule();
    void versionsNamedByAWrongClockMakeRoomForToday_data();
    void versionsNamedByAWrongClockMakeRoomForToday();

    void versionIsTheReplacedFileItself_data();
    void versionIsTheReplacedFileItself();
    void fileChangedInPlaceIsTakenInAndKept_data();
    void fileChangedInPlaceIsTakenInAndKept();
    void catalogueThatIsASymbolicLink_data();
    void catalogueThatIsASymbolicLink();
    void versionWrittenWhenNoLinkWillDo_data();
    void versionWrittenWhenNoLinkWillDo();
    void linkedVersionNeedsNoRoom();
    void failedSaveTakesItsVersionBack_data();
    void failedSaveTakesItsVersionBack();
    void versionLeftAsANameOfTheCatalogueGoes_data();
    void versionLeftAsANameOfTheCatalogueGoes();

    void nameRoundTrip_data();
    void nameRoundTrip();
    void namesSortByTimeThenSequence();
    void rejectedNames_data();
    void rejectedNames();

    void restoreAndUndo();
    void restoreKeepsTheFileAsFound();
    void restoreOfMissingVersionChangesNothing();
    void restoreLeavesTheVersionAlone();
    void versionsCompareWithTheList_data();
    void versionsCompareWithTheList();

    void versionThatCannotBeWrittenStillSaves_data();
    void versionThatCannotBeWrittenStillSaves();
    void restoreRefusedWhenCatalogueCannotBeKept_data();
    void restoreRefusedWhenCatalogueCannotBeKept();
};

void tst_CatalogueVersions::everyCommitKeepsWhatItReplaces() {
    QTemporaryDir dir;
    const QByteArray first = QByteArray("a\nb\r\n\x8A\x79\x95\x88") + QByteArray("\0tail", 5);
    QVERIFY(WriteBytes(FileIn(dir), first));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    QCOMPARE(list.KeptVersions().Folder(), BackupIn(dir));
    QVERIFY(!QFileInfo::exists(BackupIn(dir))); // loading keeps nothing

    // Four saves within one second, then one a second later.
    QList<QByteArray> replaced;
    for (int i = 0; i < 5; ++i) {
        if (i == 4)
            clock.now = clock.now.addSecs(1);
        replaced.append(ReadBytes(FileIn(dir)));
        const CommitOutcome outcome = list.Commit(Add("n" + QByteArray::number(i)));
        QCOMPARE(outcome.versionProblem, QString());
    }
    const QString computer = "-" + ComputerId::Current();
    const QStringList names{"楽譜一覧-20261216-031500" + computer + ".csv",
                            "楽譜一覧-20261216-031500_1" + computer + ".csv",
                            "楽譜一覧-20261216-031500_2" + computer + ".csv",
                            "楽譜一覧-20261216-031500_3" + computer + ".csv",
                            "楽譜一覧-20261216-031501" + computer + ".csv"};
    QCOMPARE(FilesIn(BackupIn(dir)), names);
    QCOMPARE(replaced[0], first); // the first version is the file as loaded, byte for byte
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(ReadBytes(BackupIn(dir) + "/" + names[i]), replaced[i]);

    // Newest first, with the time of its name.
    const QList<CatalogueVersions::Entry> entries = list.KeptVersions().List();
    QCOMPARE(entries.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(QFileInfo(entries[i].Path).fileName(), names[names.size() - 1 - i]);
        QCOMPARE(entries[i].Sequence, i == 0 ? 0 : 4 - i);
    }
    QCOMPARE(entries[0].Time, clock.now);
}

// Another writer changed the file: what the save replaces, and so keeps, is
// the file as it found it, not the list as it last read it.
void tst_CatalogueVersions::versionOfAFileChangedElsewhereIsTheFileAsFound() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    const QByteArray theirs("a\r\ntheirs\n");
    const QString temp = dir.filePath("other.tmp");
    QVERIFY(WriteBytes(temp, theirs));
    QVERIFY(::rename(QFile::encodeName(temp).constData(),
                     QFile::encodeName(FileIn(dir)).constData()) == 0);
    QVERIFY(list.Commit(Add("n")).tookInChanges);
    QCOMPARE(ReadBytes(BackupIn(dir) + "/" + NameOf(clock.now)), theirs);
}

// More saves within one second than versions stay (two copies of the
// program saving at once can do that): the newest 20 stay, the newest of
// them the file as the last save found it.
void tst_CatalogueVersions::manySavesInOneSecondKeepTheNewest() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), QByteArray()));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    QList<QByteArray> replaced;
    for (int i = 0; i < 25; ++i) {
        replaced.append(ReadBytes(FileIn(dir)));
        list.Commit(Add("n" + QByteArray::number(i)));
    }
    const QList<CatalogueVersions::Entry> entries = list.KeptVersions().List();
    QCOMPARE(entries.size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(ReadBytes(entries[i].Path), replaced[24 - i]);
    QCOMPARE(QFileInfo(entries[0].Path).fileName(), NameOf(clock.now, QStringLiteral("_a24")));
}

// Two computers whose folders a sync tool joins save in the same second:
// each names its version after itself, so neither overwrites the other's,
// and each lists both.
void tst_CatalogueVersions::twoComputersNeverWriteOneName() {
    QTemporaryDir a, b;
    TestClock clock;
    QStringList kept;
    for (const auto& [dir, computer] :
         {std::pair{&a, QStringLiteral("0000000a")}, std::pair{&b, QStringLiteral("0000000b")}}) {
        QVERIFY(WriteBytes(FileIn(*dir), Join({"old"})));
        ScoreList list(dir->path());
        clock.Attach(list);
        list.KeptVersions().SetComputer(computer);
        list.LoadOrCreateCatalogue();
        list.Commit(Add("new"));
        const QStringList names = QDir(BackupIn(*dir)).entryList(QDir::Files);
        QCOMPARE(names, QStringList{NameOf(clock.now, {}, computer)});
        kept << names;
    }
    // What the sync tool does: b's version arrives in a's folder.
    QVERIFY(QFile::copy(BackupIn(b) + "/" + kept[1], BackupIn(a) + "/" + kept[1]));
    ScoreList list(a.path());
    clock.Attach(list);
    QCOMPARE(list.KeptVersions().List().size(), 2);
}

void tst_CatalogueVersions::versionNamedByTheRealClock() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    list.Commit(Add("n"));
    const QDateTime after = QDateTime::currentDateTime();
    const QList<CatalogueVersions::Entry> entries = list.KeptVersions().List();
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries[0].Time >= before && entries[0].Time <= after,
             qPrintable(entries[0].Time.toString(Qt::ISODate)));
    QCOMPARE(QFileInfo(entries[0].Path).fileName(), NameOf(entries[0].Time));
    QCOMPARE(ReadBytes(entries[0].Path), Join({"a"}));
}

// 60 days of saves, several a day, some days without any, two saves in one
// second, saves on both sides of midnight. After every save the folder holds
// exactly the newest 20 versions and the newest of each of the last 30 days,
// each holding the catalogue as that save found it.
void tst_CatalogueVersions::rotationOverSimulatedDays() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), QByteArray()));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();

    struct Kept {
        QDateTime time;
        QString name;
        int records; // lines in the catalogue that save replaced
    };
    QList<Kept> all; // every version ever kept, oldest first
    const QDate firstDay(2026, 3, 1);
    int saves = 0;
    for (int day = 0; day < 60; ++day) {
        if (day >= 40 && day < 45)
            continue; // a holiday: no saves
        QList<QTime> times{QTime(9, 0, 5), QTime(12, 30, 0), QTime(18, 45, 59)};
        if (day % 7 == 3)
            times.append(QTime(18, 45, 59)); // a second save in the same second
        if (day % 5 == 0)
            times.append(QTime(23, 59, 59));
        if (day % 5 == 1)
            times.prepend(QTime(0, 0, 0));
        for (const QTime& time : times) {
            clock.now = QDateTime(firstDay.addDays(day), time);
            const bool sameSecond = !all.isEmpty() && all.last().time == clock.now;
            const int sequence = sameSecond ? 1 : 0;
            all.append(
                {clock.now, NameOf(clock.now, sequence ? QStringLiteral("_1") : QString()), saves});
            const CommitOutcome outcome = list.Commit(Add("save " + QByteArray::number(saves++)));
            QCOMPARE(outcome.versionProblem, QString());

            // The promised set: the newest 20, and the newest of each of
            // the last 30 days (today included).
            const QDate today = clock.now.date();
            QSet<QString> expected;
            QSet<QDate> daysSeen;
            for (qsizetype i = all.size() - 1, rank = 0; i >= 0; --i, ++rank) {
                const QDate d = all[i].time.date();
                const bool newestOfDay = !daysSeen.contains(d);
                daysSeen.insert(d);
                if (rank < 20 || (newestOfDay && d.daysTo(today) < 30))
                    expected.insert(all[i].name);
            }
            QStringList expectedNames = expected.values();
            expectedNames.sort();
            QCOMPARE(FilesIn(BackupIn(dir)), expectedNames);
            QVERIFY(expectedNames.size() <= 50);
        }
    }
    // What each remaining version holds: the catalogue before its save.
    for (const Kept& kept : all) {
        const QString path = BackupIn(dir) + "/" + kept.name;
        if (!QFileInfo::exists(path))
            continue;
        QCOMPARE(CatalogueFile::SplitLines(ReadBytes(path)).size(), qsizetype(kept.records));
    }
    // The newest 20 reach back into day 54; the days with saves among days
    // 30 to 53 (holiday 40 to 44 aside) add one each.
    QCOMPARE(FilesIn(BackupIn(dir)).size(), 20 + 10 + 9);
}

void tst_CatalogueVersions::rotationLeavesOtherFilesAlone() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    const QStringList others{"notes.txt", "楽譜一覧-20200101-000000 (copy).csv",
                             "楽譜一覧-20200101-000000_0.csv", "他-20200101-000000.csv"};
    QVERIFY(QDir().mkpath(BackupIn(dir)));
    for (const QString& name : others)
        QVERIFY(WriteBytes(BackupIn(dir) + "/" + name, "mine"));
    // A version whose save died: its temporary file goes.
    const QString stale = BackupIn(dir) + "/.楽譜一覧-20200101-000000.csv.saving-Ab12Cd";
    QVERIFY(WriteBytes(stale, "half"));

    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    for (int i = 0; i < 25; ++i) {
        clock.now = clock.now.addSecs(60);
        list.Commit(Add(QByteArray::number(i)));
    }
    const QStringList files = FilesIn(BackupIn(dir));
    for (const QString& name : others)
        QVERIFY2(files.contains(name), qPrintable(name));
    QVERIFY(!files.contains(QFileInfo(stale).fileName()));
    QCOMPARE(files.size(), others.size() + 20);
}

// The rule alone, on times given newest first.
void tst_CatalogueVersions::rotationRule_data() {
    QTest::addColumn<QList<QDateTime>>("times");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<bool>>("keep");
    const QDate today(2026, 12, 16);
    auto at = [&](int daysAgo, int hour) {
        return QDateTime(today.addDays(-daysAgo), QTime(hour, 0));
    };

    QList<QDateTime> sameDay;
    for (int i = 0; i < 25; ++i)
        sameDay.append(at(0, 23).addSecs(-i));
    QList<bool> sameDayKeep(25, false);
    for (int i = 0; i < 20; ++i)
        sameDayKeep[i] = true;
    QTest::newRow("25 today: the newest 20") << sameDay << today << sameDayKeep;

    QList<QDateTime> daily;
    for (int i = 0; i < 40; ++i)
        daily.append(at(i, 12));
    QList<bool> dailyKeep(40, false);
    for (int i = 0; i < 30; ++i)
        dailyKeep[i] = true;
    QTest::newRow("one a day for 40 days: 30 days") << daily << today << dailyKeep;

    QList<QDateTime> older;
    QList<bool> olderKeep;
    for (int i = 0; i < 22; ++i) {
        older.append(at(i < 20 ? 0 : 29 + (i - 20), 10).addSecs(-i));
        olderKeep.append(i < 21); // day 29 is still one of the 30; day 30 is not
    }
    QTest::newRow("beyond the newest 20: days 29 and 30") << older << today << olderKeep;

    // Days 21 to 1 ahead (a clock put back): past the newest 20, no day of
    // the last 30.
    QList<QDateTime> future;
    for (int i = 0; i < 21; ++i)
        future.append(at(-(21 - i), 10));
    QTest::newRow("versions from the future")
        << future << today << QList<bool>(20, true) + QList<bool>{false};
    QTest::newRow("nothing") << QList<QDateTime>() << today << QList<bool>();
}

void tst_CatalogueVersions::rotationRule() {
    QFETCH(QList<QDateTime>, times);
    QFETCH(QDate, today);
    QFETCH(QList<bool>, keep);
    QCOMPARE(VersionRotation::Keep(times, today), keep);
}

void tst_CatalogueVersions::versionsNamedByAWrongClockMakeRoomForToday_data() {
    QTest::addColumn<QDateTime>("written");
    QTest::addColumn<bool>("dayKept");
    // The clock that named them wrote them too.
    QTest::newRow("named and written in 2031")
        << QDateTime(QDate(2031, 5, 1), QTime(10, 0)) << false;
    // Hard links of catalogues written before the clock went wrong: the
    // newest of them is the newest of that day.
    QTest::newRow("named in 2031, written a week ago")
        << QDateTime(QDate(2026, 12, 9), QTime(10, 0)) << true;
}

// A clock once set years ahead named versions that would sort as the newest
// for good: they are placed by when they can have been kept, and today's
// saves keep their newest 20.
void tst_CatalogueVersions::versionsNamedByAWrongClockMakeRoomForToday() {
    QFETCH(QDateTime, written);
    QFETCH(bool, dayKept);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    QVERIFY(QDir().mkpath(BackupIn(dir)));
    QStringList future;
    for (int i = 0; i < 25; ++i) {
        const QDateTime named(QDate(2031, 5, 1), QTime(10, 0, i));
        const QString path = BackupIn(dir) + "/" + NameOf(named);
        QVERIFY(WriteBytes(path, Join({"from the wrong clock"})));
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {time_t(written.addSecs(i).toSecsSinceEpoch()), 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
        future.prepend(NameOf(named));
    }
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    QStringList today; // newest first
    for (int i = 0; i < 25; ++i) {
        clock.now = clock.now.addSecs(60);
        today.prepend(NameOf(clock.now));
        list.Commit(Add(QByteArray::number(i)));
    }

    QStringList expected = today.mid(0, VersionRotation::kNewest);
    if (dayKept)
        expected.append(future.first());
    QStringList listed;
    for (const CatalogueVersions::Entry& entry : list.KeptVersions().List())
        listed.append(QFileInfo(entry.Path).fileName());
    QCOMPARE(listed, expected);
    // The restore dialog lists them in that order, by the names' times.
    const QList<CatalogueVersion> versions = list.Versions();
    QCOMPARE(versions.size(), expected.size());
    QCOMPARE(versions.first().Time, clock.now);
    QCOMPARE(QFileInfo(versions.first().Path).fileName(), today.first());
}

void tst_CatalogueVersions::versionIsTheReplacedFileItself_data() {
    QTest::addColumn<bool>("aged");
    QTest::newRow("file read by the save") << false;
    QTest::newRow("file known by its status") << true;
}

// The version is the very file the save renamed its new file over: a second
// name for it, holding the replaced bytes, and its only name once the save
// is done. Later saves never write into it.
void tst_CatalogueVersions::versionIsTheReplacedFileItself() {
    QFETCH(bool, aged);
    QTemporaryDir dir;
    const QByteArray first = Join(SampleLines(300, 'L')) + QByteArray("\0tail", 5);
    QVERIFY(WriteBytes(FileIn(dir), first));
    if (aged)
        QVERIFY(Age(FileIn(dir)));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    const struct stat before = StatOf(FileIn(dir));

    QCOMPARE(list.Commit(Add("n")).versionProblem, QString());
    const QString version = BackupIn(dir) + "/" + NameOf(clock.now);
    const struct stat kept = StatOf(version);
    QCOMPARE(kept.st_ino, before.st_ino);
    QCOMPARE(kept.st_dev, before.st_dev);
    QCOMPARE(kept.st_nlink, nlink_t(1));
    QVERIFY(StatOf(FileIn(dir)).st_ino != before.st_ino);
    QCOMPARE(ReadBytes(version), first);

    const QByteArray second = ReadBytes(FileIn(dir));
    clock.now = clock.now.addSecs(1);
    QCOMPARE(list.Commit(Add("m")).versionProblem, QString());
    QCOMPARE(ReadBytes(version), first);
    QCOMPARE(ReadBytes(BackupIn(dir) + "/" + NameOf(clock.now)), second);
    QCOMPARE(ReadBytes(FileIn(dir)),
             Join(SampleLines(300, 'L') + Lines{"n", "m"}) + QByteArray("\0tail", 5));
}

void tst_CatalogueVersions::fileChangedInPlaceIsTakenInAndKept_data() {
    QTest::addColumn<bool>("aged");
    QTest::addColumn<QByteArray>("theirs");
    const QByteArray sameSize = Join({"a", "c"});
    const QByteArray longer = Join({"a", "c", "d"});
    QTest::newRow("read at load, same size") << false << sameSize;
    QTest::newRow("read at load, longer") << false << longer;
    QTest::newRow("known by its status, same size") << true << sameSize;
    QTest::newRow("known by its status, longer") << true << longer;
}

// Another program wrote into the file itself (the same file, new bytes)
// after the list read it: the save takes the change in, and the version
// holds what the file held then, not what the list had read.
void tst_CatalogueVersions::fileChangedInPlaceIsTakenInAndKept() {
    QFETCH(bool, aged);
    QFETCH(QByteArray, theirs);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a", "b"})));
    if (aged)
        QVERIFY(Age(FileIn(dir)));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    const ino_t inode = StatOf(FileIn(dir)).st_ino;
    QVERIFY(WriteBytes(FileIn(dir), theirs)); // opened with O_TRUNC, written in place
    QCOMPARE(StatOf(FileIn(dir)).st_ino, inode);

    const CommitOutcome outcome = list.Commit(Add("n"));
    QVERIFY(outcome.tookInChanges);
    QCOMPARE(outcome.versionProblem, QString());
    QCOMPARE(ReadBytes(FileIn(dir)), theirs + "n\r\n");
    QCOMPARE(ReadBytes(BackupIn(dir) + "/" + NameOf(clock.now)), theirs);
}

void tst_CatalogueVersions::catalogueThatIsASymbolicLink_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("aged");
    QTest::newRow("target beside it") << "data.csv" << false;
    QTest::newRow("target in another folder, known by its status") << "real/data.csv" << true;
}

// The link stays a link and its target is replaced; the versions go beside
// the link, each the target as the save found it.
void tst_CatalogueVersions::catalogueThatIsASymbolicLink() {
    QFETCH(QString, target);
    QFETCH(bool, aged);
    QTemporaryDir dir;
    const QString targetPath = dir.filePath(target);
    QVERIFY(QDir().mkpath(QFileInfo(targetPath).path()));
    QVERIFY(WriteBytes(targetPath, Join({"a"})));
    if (aged)
        QVERIFY(Age(targetPath));
    QVERIFY(QFile::link(targetPath, FileIn(dir)));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    const ino_t inode = StatOf(targetPath).st_ino;

    QCOMPARE(list.Commit(Add("n")).versionProblem, QString());
    clock.now = clock.now.addSecs(1);
    QCOMPARE(list.Commit(Add("m")).versionProblem, QString());
    QVERIFY(QFileInfo(FileIn(dir)).isSymLink());
    QCOMPARE(ReadBytes(targetPath), Join({"a", "n", "m"}));
    QCOMPARE(FilesIn(BackupIn(dir)),
             QStringList({NameOf(clock.now.addSecs(-1)), NameOf(clock.now)}));
    const QString first = BackupIn(dir) + "/" + NameOf(clock.now.addSecs(-1));
    QCOMPARE(ReadBytes(first), Join({"a"}));
    QCOMPARE(StatOf(first).st_ino, inode);
    QVERIFY(!QFileInfo(first).isSymLink());
    QCOMPARE(ReadBytes(BackupIn(dir) + "/" + NameOf(clock.now)), Join({"a", "n"}));
}

void tst_CatalogueVersions::versionWrittenWhenNoLinkWillDo_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("aged");
    QTest::newRow("no hard links, file read by the save") << "no links" << false;
    QTest::newRow("no hard links, file known by its status") << "no links" << true;
    QTest::newRow("the link names another file") << "other file" << true;
    QTest::newRow("the catalogue has another name") << "second name" << false;
    QTest::newRow("the catalogue has another name, known by its status") << "second name" << true;
}

// Where a second name of the replaced file cannot be had, or would not be
// the file alone, the version is written out as a file of its own.
void tst_CatalogueVersions::versionWrittenWhenNoLinkWillDo() {
    QFETCH(QString, fault);
    QFETCH(bool, aged);
    QTemporaryDir dir;
    const QByteArray first = Join(SampleLines(100, 'W'));
    QVERIFY(WriteBytes(FileIn(dir), first));
    if (aged)
        QVERIFY(Age(FileIn(dir)));
    // Another file that only its identity tells from the catalogue: the same
    // size and modification time.
    const QString other = dir.filePath("other.csv");
    const QByteArray otherBytes = QByteArray(first).replace('W', 'X');
    QVERIFY(otherBytes != first);
    QVERIFY(WriteBytes(other, otherBytes));
    const struct stat catalogue = StatOf(FileIn(dir));
    const timespec times[2] = {catalogue.st_atim, catalogue.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0) == 0);
    const QString mine = dir.filePath("mine.csv");
    if (fault == "second name")
        QVERIFY(::link(QFile::encodeName(FileIn(dir)).constData(),
                       QFile::encodeName(mine).constData()) == 0);
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    if (fault == "no links")
        list.KeptVersions().SetLinker(NoLinks);
    if (fault == "other file") {
        list.KeptVersions().SetLinker([other](const QByteArray&, const QByteArray& to) {
            return ::link(QFile::encodeName(other).constData(), to.constData()) == 0;
        });
    }
    list.LoadOrCreateCatalogue();
    const ino_t inode = StatOf(FileIn(dir)).st_ino;

    QCOMPARE(list.Commit(Add("n")).versionProblem, QString());
    const QString version = BackupIn(dir) + "/" + NameOf(clock.now);
    QCOMPARE(FilesIn(BackupIn(dir)), QStringList({NameOf(clock.now)}));
    QCOMPARE(ReadBytes(version), first);
    QVERIFY(StatOf(version).st_ino != inode);
    QCOMPARE(StatOf(version).st_nlink, nlink_t(1));
    QCOMPARE(ReadBytes(FileIn(dir)), first + "n\r\n");
    QCOMPARE(ReadBytes(other), otherBytes);
    QCOMPARE(StatOf(other).st_nlink, nlink_t(1));
    if (fault == "second name") {
        QCOMPARE(StatOf(mine).st_ino, inode);
        QCOMPARE(StatOf(mine).st_nlink, nlink_t(1));
        QCOMPARE(ReadBytes(mine), first);
    }
}

// A version that is a second name takes no room: a disk too full for a copy
// of the catalogue still gets its version.
void tst_CatalogueVersions::linkedVersionNeedsNoRoom() {
    QTemporaryDir dir;
    const Lines before = SampleLines(200, 'R');
    QVERIFY(WriteBytes(FileIn(dir), Join(before)));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    const Lines after = before.mid(1);
    CommitOutcome outcome;
    {
        const FileSizeLimit limit(rlim_t(Join(after).size()));
        QVERIFY(limit.Ok());
        outcome = list.Commit(Delete(before[0]));
    }
    QCOMPARE(outcome.versionProblem, QString());
    QCOMPARE(ReadBytes(FileIn(dir)), Join(after));
    QCOMPARE(ReadBytes(BackupIn(dir) + "/" + NameOf(clock.now)), Join(before));
}

void tst_CatalogueVersions::failedSaveTakesItsVersionBack_data() {
    QTest::addColumn<QString>("save");
    QTest::newRow("commit") << "commit";
    QTest::newRow("restore") << "restore";
    QTest::newRow("switch to UTF-8") << "switch";
}

// A save that a full disk or a size limit cuts short leaves the catalogue as
// it was, and the versions too: the version it kept goes again (a second
// name of the catalogue would change with whatever writes the catalogue in
// place), and no older one made room for it.
void tst_CatalogueVersions::failedSaveTakesItsVersionBack() {
    QFETCH(QString, save);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join(SampleLines(200, 'F'))));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    // As many versions as stay of one day: one more pushes out the oldest.
    for (int i = 0; i < VersionRotation::kNewest; ++i) {
        clock.now = clock.now.addSecs(60);
        list.Commit(Add("earlier " + QByteArray::number(i)));
    }
    const QStringList versions = FilesIn(BackupIn(dir));
    QCOMPARE(versions.size(), VersionRotation::kNewest);
    const QByteArray before = ReadBytes(FileIn(dir));
    const ino_t inode = StatOf(FileIn(dir)).st_ino;
    const QString larger = dir.filePath("hand-copied.csv");
    QVERIFY(WriteBytes(larger, before + Join({"one more"})));
    const auto saveOnce = [&] {
        if (save == "commit")
            list.Commit(Add("new"));
        else if (save == "restore")
            list.Restore(larger);
        else
            list.SwitchToUtf8(dir.filePath(QStringLiteral("楽譜一覧.sjis.csv")));
    };

    clock.now = clock.now.addSecs(60);
    QString message;
    {
        // Room for the catalogue as it is (the switch's copy of it), not for
        // the larger file the save writes; a version by link needs none.
        const FileSizeLimit limit(rlim_t(before.size()));
        QVERIFY(limit.Ok());
        message = ThrownMessage<EWriteError>(saveOnce);
    }
    QCOMPARE(message, QStringLiteral("ストリームへの書き込みエラー"));
    QCOMPARE(ReadBytes(FileIn(dir)), before);
    QCOMPARE(StatOf(FileIn(dir)).st_ino, inode);
    QCOMPARE(StatOf(FileIn(dir)).st_nlink, nlink_t(1));
    QCOMPARE(FilesIn(BackupIn(dir)), versions);

    // Once there is room, the save keeps the very file it replaces.
    saveOnce();
    const QString version = BackupIn(dir) + "/" + NameOf(clock.now);
    QCOMPARE(StatOf(version).st_ino, inode);
    QCOMPARE(StatOf(version).st_nlink, nlink_t(1));
    QCOMPARE(ReadBytes(version), before);
}

void tst_CatalogueVersions::versionLeftAsANameOfTheCatalogueGoes_data() {
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("secondsAgo");
    QTest::addColumn<bool>("writtenInPlace");
    QTest::newRow("a save died a minute ago") << 1 << 60 << false;
    QTest::newRow("a save died in the same second") << 1 << 0 << false;
    QTest::newRow("two saves died") << 2 << 60 << false;
    QTest::newRow("the catalogue written in place since") << 1 << 60 << true;
}

// A save that died between linking its version and renaming its new file
// over the catalogue left that version a second name of the catalogue. The
// next save keeps the catalogue as any save does and removes such names:
// then each version is a file of its own, the older ones as they were, and
// what that save replaced is kept once, by a link.
void tst_CatalogueVersions::versionLeftAsANameOfTheCatalogueGoes() {
    QFETCH(int, names);
    QFETCH(int, secondsAgo);
    QFETCH(bool, writtenInPlace);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join(SampleLines(200, 'K'))));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    for (int i = 0; i < 3; ++i) {
        clock.now = clock.now.addSecs(60);
        list.Commit(Add("earlier " + QByteArray::number(i)));
    }
    QStringList expected = FilesIn(BackupIn(dir));
    QList<QByteArray> history;
    for (const QString& name : expected)
        history.append(ReadBytes(BackupIn(dir) + "/" + name));

    clock.now = clock.now.addSecs(600);
    for (int i = 0; i < names; ++i) {
        // Named as the save that died named it.
        const QString left = BackupIn(dir) + "/" + NameOf(clock.now.addSecs(-secondsAgo - i));
        QVERIFY(::link(QFile::encodeName(FileIn(dir)).constData(),
                       QFile::encodeName(left).constData()) == 0);
    }
    if (writtenInPlace)
        QVERIFY(WriteBytes(FileIn(dir), ReadBytes(FileIn(dir)) + "theirs\r\n"));
    const QByteArray found = ReadBytes(FileIn(dir));
    const ino_t inode = StatOf(FileIn(dir)).st_ino;

    const CommitOutcome outcome = list.Commit(Add("new"));
    QCOMPARE(outcome.versionProblem, QString());
    QCOMPARE(outcome.tookInChanges, writtenInPlace);
    QCOMPARE(StatOf(FileIn(dir)).st_nlink, nlink_t(1));
    expected.append(NameOf(clock.now));
    QCOMPARE(FilesIn(BackupIn(dir)), expected);
    for (const QString& name : expected)
        QCOMPARE(StatOf(BackupIn(dir) + "/" + name).st_nlink, nlink_t(1));
    for (qsizetype i = 0; i < history.size(); ++i)
        QCOMPARE(ReadBytes(BackupIn(dir) + "/" + expected[i]), history[i]);
    const QString newest = BackupIn(dir) + "/" + expected.last();
    QCOMPARE(StatOf(newest).st_ino, inode);
    QCOMPARE(ReadBytes(newest), found);
}

void tst_CatalogueVersions::nameRoundTrip_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("computer");
    QTest::newRow("by a computer") << QDateTime(QDate(2026, 12, 16), QTime(3, 15, 0)) << 0
                                   << "楽譜一覧-20261216-031500-0f1e2d3c.csv"
                                   << "0f1e2d3c";
    QTest::newRow("_1 by a computer") << QDateTime(QDate(2026, 12, 16), QTime(3, 15, 0)) << 1
                                      << "楽譜一覧-20261216-031500_1-0f1e2d3c.csv"
                                      << "0f1e2d3c";
    const QDateTime t(QDate(2026, 12, 16), QTime(3, 15, 0));
    QTest::newRow("first of its second") << t << 0 << "楽譜一覧-20261216-031500.csv" << QString();
    QTest::newRow("_1") << t << 1 << "楽譜一覧-20261216-031500_1.csv" << QString();
    QTest::newRow("_9") << t << 9 << "楽譜一覧-20261216-031500_9.csv" << QString();
    QTest::newRow("_a10") << t << 10 << "楽譜一覧-20261216-031500_a10.csv" << QString();
    QTest::newRow("_a99") << t << 99 << "楽譜一覧-20261216-031500_a99.csv" << QString();
    QTest::newRow("_b100") << t << 100 << "楽譜一覧-20261216-031500_b100.csv" << QString();
    QTest::newRow("_d12345") << t << 12345 << "楽譜一覧-20261216-031500_d12345.csv" << QString();
    QTest::newRow("end of a year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << 0
                                   << "楽譜一覧-19991231-235959.csv" << QString();
    QTest::newRow("leap day") << QDateTime(QDate(2028, 2, 29), QTime(0, 0, 0)) << 2
                              << "楽譜一覧-20280229-000000_2.csv" << QString();
}

void tst_CatalogueVersions::nameRoundTrip() {
    QFETCH(QDateTime, time);
    QFETCH(int, sequence);
    QFETCH(QString, name);
    QFETCH(QString, computer);
    const VersionName names(kStem);
    QCOMPARE(names.Format(time, sequence, computer), name);
    const std::optional<VersionName::Parsed> parsed = names.Parse(name);
    QVERIFY(parsed.has_value());
    QCOMPARE(parsed->time, time);
    QCOMPARE(parsed->sequence, sequence);
    QCOMPARE(parsed->computer, computer);
    QVERIFY(!names.IsTemporary(name));
}

// Byte order (a file manager's, and the folder listing's) is time order.
void tst_CatalogueVersions::namesSortByTimeThenSequence() {
    const VersionName names(kStem);
    const QDateTime t(QDate(2026, 12, 16), QTime(3, 15, 0));
    QList<QByteArray> inOrder;
    for (int sequence : {0, 1, 2, 9, 10, 11, 19, 20, 99, 100, 101, 999, 1000, 99999, 100000}) {
        inOrder.append(names.Format(t, sequence, "00000000").toUtf8());
        inOrder.append(names.Format(t, sequence, "ffffffff").toUtf8());
    }
    inOrder.append(names.Format(t.addSecs(1), 0).toUtf8());
    inOrder.append(names.Format(t.addDays(1).addSecs(-3600 * 3), 0).toUtf8());
    QList<QByteArray> sorted = inOrder;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, inOrder);
}

void tst_CatalogueVersions::rejectedNames_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {
             "楽譜一覧.csv",
             "楽譜一覧-20261216-031500.txt",
             "楽譜一覧-20261216-031500",
             "楽譜一覧-20261216-031500.csv.csv",
             "楽譜一覧-20261216-031500-0F1E2D3C.csv",
             "楽譜一覧-20261216-031500-0f1e2d3.csv",
             "楽譜一覧-20261216-031500-0f1e2d3c-.csv",
             "楽譜一覧-20261216-031500_0-0f1e2d3c.csv",
             "他-20261216-031500.csv",
             "楽譜一覧20261216-031500.csv",
             "楽譜一覧-2026121-031500.csv",
             "楽譜一覧-20261216-03150.csv",
             "楽譜一覧-202612160-31500.csv",
             "楽譜一覧-20261216_031500.csv",
             "楽譜一覧-20261316-031500.csv",
             "楽譜一覧-20260230-031500.csv",
             "楽譜一覧-20261216-251500.csv",
             "楽譜一覧-20261216-031560.csv",
             "楽譜一覧-+0261216-031500.csv",
             "楽譜一覧-２0261216-031500.csv",
             "楽譜一覧-20261216-031500_0.csv",
             "楽譜一覧-20261216-031500_.csv",
             "楽譜一覧-20261216-031500_10.csv",
             "楽譜一覧-20261216-031500_a5.csv",
             "楽譜一覧-20261216-031500_a05.csv",
             "楽譜一覧-20261216-031500_a100.csv",
             "楽譜一覧-20261216-031500_b10.csv",
             "楽譜一覧-20261216-031500_A10.csv",
             "楽譜一覧-20261216-031500_x.csv",
             "楽譜一覧-20261216-031500_-1.csv",
             "楽譜一覧-20261216-031500-1.csv",
             "楽譜一覧-20261216-031500_1_1.csv",
             "楽譜一覧-20261216-031500_z1234567890123456789012345678.csv",
             "楽譜一覧-20261216-031500 (copy).csv",
             ".楽譜一覧-20261216-031500.csv.saving-Ab12Cd",
         })
        QTest::newRow(name) << QString::fromUtf8(name);
}

void tst_CatalogueVersions::rejectedNames() {
    QFETCH(QString, name);
    QVERIFY(!VersionName(kStem).Parse(name).has_value());
}

// A restore brings back the version's bytes exactly; the restore keeps the
// catalogue it replaces, and restoring that undoes the restore.
void tst_CatalogueVersions::restoreAndUndo() {
    QTemporaryDir dir;
    // Odd bytes on purpose: LF and CR ends, no final end, a NUL tail.
    const QByteArray original = QByteArray("a\nb\rc\r\nlast") + QByteArray("\0tail\r\n", 7);
    QVERIFY(WriteBytes(FileIn(dir), original));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    clock.now = clock.now.addSecs(1);
    list.Commit(Delete("b"));
    clock.now = clock.now.addSecs(1);
    list.Commit(Add("new"));
    const QByteArray edited = ReadBytes(FileIn(dir));
    QCOMPARE(edited, Join({"a", "c", "last", "new"}) + QByteArray("\0tail\r\n", 7));

    QList<CatalogueVersion> versions = list.Versions();
    QCOMPARE(versions.size(), 2);
    QCOMPARE(ReadBytes(versions[1].Path), original);
    clock.now = clock.now.addSecs(1);
    list.Restore(versions[1].Path);
    QCOMPARE(ReadBytes(FileIn(dir)), original);
    QCOMPARE(list.Lines(), Lines({"a", "b", "c", "last"}));
    QVERIFY(!list.ChangedOnDisk());

    // The catalogue the restore replaced is now the newest version.
    versions = list.Versions();
    QCOMPARE(versions.size(), 3);
    QCOMPARE(ReadBytes(versions[0].Path), edited);
    QCOMPARE(versions[0].Time, clock.now);
    clock.now = clock.now.addSecs(1);
    list.Restore(versions[0].Path);
    QCOMPARE(ReadBytes(FileIn(dir)), edited);
    QCOMPARE(list.Lines(), Lines({"a", "c", "last", "new"}));

    // And back again: the version that restore kept is the original.
    versions = list.Versions();
    QCOMPARE(ReadBytes(versions[0].Path), original);
    list.Restore(versions[0].Path);
    QCOMPARE(ReadBytes(FileIn(dir)), original);
    // The tail came back with the bytes and stays with the next save.
    list.Commit(Add("after"));
    QCOMPARE(ReadBytes(FileIn(dir)),
             Join({"a", "b", "c", "last", "after"}) + QByteArray("\0tail\r\n", 7));
}

// Another writer changed the file since the list read it: the restore keeps
// that file, not the list, so nothing of theirs is lost for good.
void tst_CatalogueVersions::restoreKeepsTheFileAsFound() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    const QString version = dir.filePath("hand-copied.csv");
    QVERIFY(WriteBytes(version, Join({"old"})));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    const QByteArray theirs = Join({"a", "theirs"});
    const QString temp = dir.filePath("other.tmp");
    QVERIFY(WriteBytes(temp, theirs));
    QVERIFY(::rename(QFile::encodeName(temp).constData(),
                     QFile::encodeName(FileIn(dir)).constData()) == 0);
    list.Restore(version);
    QCOMPARE(ReadBytes(FileIn(dir)), Join({"old"}));
    QCOMPARE(ReadBytes(BackupIn(dir) + "/" + NameOf(clock.now)), theirs);
}

void tst_CatalogueVersions::restoreOfMissingVersionChangesNothing() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    const QString missing = BackupIn(dir) + "/楽譜一覧-20261216-031500.csv";
    QCOMPARE(ThrownMessage<EFOpenError>([&] { list.Restore(missing); }),
             QStringLiteral("ファイル %1 は開けません").arg(missing));
    QCOMPARE(ReadBytes(FileIn(dir)), Join({"a"}));
    QCOMPARE(list.Lines(), Lines({"a"}));
    QVERIFY(!QFileInfo::exists(BackupIn(dir)));
}

// A restore reads the version and saves its bytes as a new file: the version
// is never written into, by the restore or by the saves after it.
void tst_CatalogueVersions::restoreLeavesTheVersionAlone() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join({"a"})));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.LoadOrCreateCatalogue();
    list.Commit(Add("b"));
    const QString version = BackupIn(dir) + "/" + NameOf(clock.now);
    const ino_t inode = StatOf(version).st_ino;
    clock.now = clock.now.addSecs(1);
    list.Restore(version);
    QCOMPARE(ReadBytes(FileIn(dir)), Join({"a"}));
    QVERIFY(StatOf(FileIn(dir)).st_ino != inode);
    for (int i = 0; i < 3; ++i) {
        clock.now = clock.now.addSecs(1);
        list.Commit(Add("c" + QByteArray::number(i)));
    }
    QCOMPARE(ReadBytes(FileIn(dir)), Join({"a", "c0", "c1", "c2"}));
    QCOMPARE(StatOf(version).st_ino, inode);
    QCOMPARE(StatOf(version).st_nlink, nlink_t(1));
    QCOMPARE(ReadBytes(version), Join({"a"}));
}

void tst_CatalogueVersions::versionsCompareWithTheList_data() {
    QTest::addColumn<Lines>("current");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removed");
    const Lines abc{"a", "b", "c"};
    QTest::newRow("the same") << abc << Join(abc) << 3 << 0 << 0;
    QTest::newRow("the same, other line ends") << abc << QByteArray("a\nb\rc") << 3 << 0 << 0;
    QTest::newRow("one more in the version") << abc << Join({"a", "b", "c", "d"}) << 4 << 1 << 0;
    QTest::newRow("one fewer in the version") << abc << Join({"a", "c"}) << 2 << 0 << 1;
    QTest::newRow("one changed") << abc << Join({"a", "B", "c"}) << 3 << 1 << 1;
    QTest::newRow("a line twice in the version, once now")
        << abc << Join({"a", "b", "b", "c"}) << 4 << 1 << 0;
    QTest::newRow("a line twice now, once in the version")
        << Lines{"a", "b", "b", "c"} << Join(abc) << 3 << 0 << 1;
    QTest::newRow("duplicates on both sides")
        << Lines{"a", "b", "b", "c"} << Join({"a", "b", "d", "d"}) << 4 << 2 << 2;
    QTest::newRow("empty version") << abc << QByteArray() << 0 << 0 << 3;
    QTest::newRow("empty catalogue") << Lines{} << Join(abc) << 3 << 3 << 0;
    QTest::newRow("lines behind a NUL do not count")
        << abc << Join({"a", "b"}) + QByteArray("\0c\r\nd\r\n", 7) << 2 << 0 << 1;
}

void tst_CatalogueVersions::versionsCompareWithTheList() {
    QFETCH(Lines, current);
    QFETCH(QByteArray, kept);
    QFETCH(int, records);
    QFETCH(int, added);
    QFETCH(int, removed);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), Join(current)));
    QVERIFY(QDir().mkpath(BackupIn(dir)));
    // The version put there by hand, with an older one beside it.
    const QString path = BackupIn(dir) + "/楽譜一覧-20261216-031500_1.csv";
    QVERIFY(WriteBytes(path, kept));
    QVERIFY(WriteBytes(BackupIn(dir) + "/楽譜一覧-20261216-031500.csv", Join(current)));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();

    const QList<CatalogueVersion> versions = list.Versions();
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions[0].Path, path);
    QCOMPARE(versions[0].Time, QDateTime(QDate(2026, 12, 16), QTime(3, 15, 0)));
    QCOMPARE(versions[0].Records, records);
    QCOMPARE(versions[0].Added, added);
    QCOMPARE(versions[0].Removed, removed);
    QCOMPARE(versions[1].Records, int(current.size()));
    QCOMPARE(versions[1].Added, 0);
    QCOMPARE(versions[1].Removed, 0);
}

void tst_CatalogueVersions::versionThatCannotBeWrittenStillSaves_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a file where the folder goes")
        << "blocked" << QStringLiteral("バックアップのフォルダー %1 を作れません");
    QTest::newRow("full disk") << "full"
                               << QStringLiteral("バックアップ %1/楽譜一覧-20261216-031500-") +
                                      ComputerId::Current() +
                                      QStringLiteral(
                                          ".csv を書き込めません（ディスクの空き不足など）");
}

// The save goes on without its version, and says so.
void tst_CatalogueVersions::versionThatCannotBeWrittenStillSaves() {
    QFETCH(QString, fault);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const Lines before = SampleLines(200, 'V');
    QVERIFY(WriteBytes(FileIn(dir), Join(before)));
    if (fault == "blocked")
        QVERIFY(WriteBytes(BackupIn(dir), "not a folder"));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    // A full disk stops only a version written out (linkedVersionNeedsNoRoom).
    list.KeptVersions().SetLinker(NoLinks);
    list.LoadOrCreateCatalogue();

    // A delete makes the catalogue smaller than the version it would keep:
    // the "full disk" lets the one through but not the other.
    const Lines after = before.mid(1);
    CommitOutcome outcome;
    {
        std::optional<FileSizeLimit> limit;
        if (fault == "full") {
            limit.emplace(rlim_t(Join(after).size()));
            QVERIFY(limit->Ok());
        }
        outcome = list.Commit(Delete(before[0]));
    }
    QCOMPARE(outcome.versionProblem,
             problem.arg(BackupIn(dir)) + QStringLiteral("。楽譜一覧は保存しました"));
    QVERIFY(!outcome.tookInChanges);
    QCOMPARE(ReadBytes(FileIn(dir)), Join(after));
    QCOMPARE(list.Lines(), after);
    QVERIFY(!list.ChangedOnDisk());
    if (fault == "blocked") {
        QCOMPARE(ReadBytes(BackupIn(dir)), QByteArray("not a folder"));
    } else {
        // No version, not even a part of one or its temporary file.
        QCOMPARE(FilesIn(BackupIn(dir)), QStringList());
    }
    QCOMPARE(list.Versions().size(), 0);

    // Once the fault is gone, versions are kept again.
    if (fault == "blocked")
        QVERIFY(QFile::remove(BackupIn(dir)));
    QCOMPARE(list.Commit(Add("n")).versionProblem, QString());
    QCOMPARE(ReadBytes(BackupIn(dir) + "/" + NameOf(clock.now)), Join(after));
}

void tst_CatalogueVersions::restoreRefusedWhenCatalogueCannotBeKept_data() {
    versionThatCannotBeWrittenStillSaves_data();
}

// Without a version of the catalogue it replaces a restore could not be
// undone: it does not happen.
void tst_CatalogueVersions::restoreRefusedWhenCatalogueCannotBeKept() {
    QFETCH(QString, fault);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const Lines current = SampleLines(200, 'C');
    QVERIFY(WriteBytes(FileIn(dir), Join(current)));
    const QString version = dir.filePath("hand-copied.csv");
    QVERIFY(WriteBytes(version, Join({"small"})));
    if (fault == "blocked")
        QVERIFY(WriteBytes(BackupIn(dir), "not a folder"));
    ScoreList list(dir.path());
    TestClock clock;
    clock.Attach(list);
    list.KeptVersions().SetLinker(NoLinks);
    list.LoadOrCreateCatalogue();
    const quint64 listVersion = list.Version();

    QString message;
    {
        std::optional<FileSizeLimit> limit;
        if (fault == "full") {
            limit.emplace(rlim_t(Join(current).size() - 1));
            QVERIFY(limit->Ok());
        }
        try {
            list.Restore(version);
            message = QStringLiteral("<nothing thrown>");
        } catch (const Exception& e) {
            message = e.Message();
        }
    }
    QCOMPARE(message, problem.arg(BackupIn(dir)) +
                          QStringLiteral("。今の楽譜一覧を残せないため、復元しませんでした"));
    QCOMPARE(ReadBytes(FileIn(dir)), Join(current));
    QCOMPARE(list.Lines(), current);
    QCOMPARE(list.Version(), listVersion);
    QCOMPARE(ReadBytes(version), Join({"small"}));
    if (fault == "full")
        QCOMPARE(FilesIn(BackupIn(dir)), QStringList());
}

QTEST_GUILESS_MAIN(tst_CatalogueVersions)
#include "tst_CatalogueVersions.moc"
