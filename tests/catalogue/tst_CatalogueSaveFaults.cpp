#include "EFCreateError.h"
#include "ScoreList.h"
#include "StoreTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

// Faults that only another process can cause: death in the middle of a save,
// a file size limit, a save lock held elsewhere.
class tst_CatalogueSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void killedSaveLeavesOldOrNewFileWhole();
    void fileSizeLimitGivesWriteErrorAndKeepsOldFile();
    void saveFailsWhileAnotherProcessHoldsTheLock();

private:
    static QString FileIn(const QTemporaryDir& dir) { return dir.filePath("楽譜一覧.csv"); }
    static QStringList Temporaries(const QTemporaryDir& dir) {
        return QDir(dir.path()).entryList({".楽譜一覧.csv.saving-*"}, QDir::Files | QDir::Hidden);
    }
};

void tst_CatalogueSaveFaults::killedSaveLeavesOldOrNewFileWhole() {
    constexpr int kLines = 60000; // about 4 MB: a save takes a while
    const QByteArray a = CatalogueFile::JoinLines(SampleLines(kLines, 'A'));
    const QByteArray b = CatalogueFile::JoinLines(SampleLines(kLines, 'B'));
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), a));

    int killedMidSave = 0;
    for (int round = 0; round < 25; ++round) {
        QProcess child;
        child.start(QStringLiteral(SAVE_HELPER), {"save", dir.path(), QString::number(kLines)});
        QVERIFY(child.waitForReadyRead(10000));
        QTest::qSleep(int(QRandomGenerator::global()->bounded(5, 150)));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray now = ReadBytes(FileIn(dir));
        QVERIFY2(
            now == a || now == b,
            qPrintable(
                QStringLiteral("round %1: %2 bytes, neither whole").arg(round).arg(now.size())));
        if (!Temporaries(dir).isEmpty())
            ++killedMidSave;
    }
    QVERIFY2(killedMidSave > 0, "no kill hit a save in progress");

    // The next save reads the catalogue, never a left-over temporary, and
    // removes the left-overs.
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    QCOMPARE(list.Count(), kLines);
    list.SaveCatalogue();
    QCOMPARE(Temporaries(dir), QStringList());
}

void tst_CatalogueSaveFaults::fileSizeLimitGivesWriteErrorAndKeepsOldFile() {
    QTemporaryDir dir;
    const QByteArray old = CatalogueFile::JoinLines(SampleLines(500, 'O'));
    QVERIFY(WriteBytes(FileIn(dir), old));
    // The limit lets the old content through but not the grown catalogue, so
    // the save's write is cut short part-way.
    QProcess child;
    child.start(QStringLiteral(SAVE_HELPER),
                {"limited", dir.path(), QString::number(old.size() + 1000), "2000"});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             QStringLiteral("ストリームへの書き込みエラー"));
    QCOMPARE(child.exitCode(), 2);
    QCOMPARE(ReadBytes(FileIn(dir)), old);
    QCOMPARE(Temporaries(dir), QStringList());
}

void tst_CatalogueSaveFaults::saveFailsWhileAnotherProcessHoldsTheLock() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), "old\r\n"));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    list.Add("new");

    QProcess holder;
    holder.start(QStringLiteral(SAVE_HELPER), {"hold", dir.path()});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));

    QCOMPARE(ThrownMessage<EFCreateError>([&] { list.SaveCatalogue(); }),
             QStringLiteral("ファイル %1 を作成できません").arg(FileIn(dir)));
    QCOMPARE(ReadBytes(FileIn(dir)), QByteArray("old\r\n"));
    QCOMPARE(Temporaries(dir), QStringList());

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    // The holder's lock died with it; the change kept in memory now lands.
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(FileIn(dir)), QByteArray("old\r\nnew\r\n"));
}

QTEST_GUILESS_MAIN(tst_CatalogueSaveFaults)
#include "tst_CatalogueSaveFaults.moc"
