#include "FileSizeLimit.h"
#include "StoreTestSupport.h"
#include <catalogue/ScoreList.h>
#include <core/AtomicFile.h>
#include <core/EFCreateError.h>
#include <core/EWriteError.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

// The store's words for a save that fails part-way or meets another save.
// That the old file stays whole when a save dies or is cut short, and that
// another process's save holds off ours, is the save's own test
// (tst_AtomicFile).
class tst_CatalogueSaveFaults : public QObject {
    Q_OBJECT

private slots:
    void fileSizeLimitGivesWriteErrorAndKeepsOldFile();
    void saveFailsWhileAnotherSaveHoldsTheLock();

private:
    static QString FileIn(const QTemporaryDir& dir) { return dir.filePath("楽譜一覧.csv"); }
    static QStringList Temporaries(const QTemporaryDir& dir) {
        return QDir(dir.path()).entryList({".楽譜一覧.csv.saving-*"}, QDir::Files | QDir::Hidden);
    }
};

void tst_CatalogueSaveFaults::fileSizeLimitGivesWriteErrorAndKeepsOldFile() {
    QTemporaryDir dir;
    const QByteArray old = CatalogueFile::JoinLines(SampleLines(500, 'O'));
    QVERIFY(WriteBytes(FileIn(dir), old));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    for (const QByteArray& line : SampleLines(2000, 'N'))
        list.Add(line);
    QString message;
    {
        // The limit lets the old content through but not the grown catalogue,
        // so the save's write is cut short part-way.
        const FileSizeLimit limit(old.size() + 1000);
        QVERIFY(limit.Ok());
        message = ThrownMessage<EWriteError>([&] { list.SaveCatalogue(); });
    }
    QCOMPARE(message, QStringLiteral("ストリームへの書き込みエラー"));
    QCOMPARE(ReadBytes(FileIn(dir)), old);
    QCOMPARE(Temporaries(dir), QStringList());
    // The lines stay in memory; the next save writes them.
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(FileIn(dir)), CatalogueFile::JoinLines(list.Lines()));
}

void tst_CatalogueSaveFaults::saveFailsWhileAnotherSaveHoldsTheLock() {
    QTemporaryDir dir;
    QVERIFY(WriteBytes(FileIn(dir), "old\r\n"));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    list.Add("new");

    {
        // A lock of its own, as another process's save holds it.
        AtomicFile other(FileIn(dir));
        QCOMPARE(other.Begin(), AtomicFile::Failure::None);
        QCOMPARE(ThrownMessage<EFCreateError>([&] { list.SaveCatalogue(); }),
                 QStringLiteral("ファイル %1 を作成できません").arg(FileIn(dir)));
        QCOMPARE(ReadBytes(FileIn(dir)), QByteArray("old\r\n"));
        QCOMPARE(Temporaries(dir), QStringList());
    }
    // The other save is over; the change kept in memory now lands.
    list.SaveCatalogue();
    QCOMPARE(ReadBytes(FileIn(dir)), QByteArray("old\r\nnew\r\n"));
}

QTEST_GUILESS_MAIN(tst_CatalogueSaveFaults)
#include "tst_CatalogueSaveFaults.moc"
