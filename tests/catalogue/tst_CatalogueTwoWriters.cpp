// Two copies of the program writing one catalogue at once (two processes of
// sync_driver, started together): adds, changes and deletes of each land,
// none is lost, none doubled, none brought back, nothing foreign appears.
#include "StoreTestSupport.h"
#include <catalogue/CatalogueFile.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

using namespace StoreTest;
using Lines = QList<QByteArray>;

namespace {

constexpr int kRounds = 100;

// What one driver reported at its end.
struct Report {
    Lines keep;
    Lines gone;
    int takenIn = -1;
};

Report Parse(const QByteArray& output) {
    Report report;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("keep "))
            report.keep.append(line.mid(5));
        else if (line.startsWith("gone "))
            report.gone.append(line.mid(5));
        else if (line.startsWith("taken-in "))
            report.takenIn = line.mid(9).toInt();
    }
    return report;
}

} // namespace

class tst_CatalogueTwoWriters : public QObject {
    Q_OBJECT

private slots:
    void twoWritersAtOnceLoseNothing();
};

void tst_CatalogueTwoWriters::twoWritersAtOnceLoseNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("楽譜一覧.csv"));
    // Records neither writer touches.
    const Lines seed = SampleLines(50, 'S');
    QVERIFY(WriteBytes(path, CatalogueFile::JoinLines(seed)));

    const QStringList names{"A", "B"};
    std::vector<std::unique_ptr<QProcess>> drivers;
    for (const QString& name : names) {
        auto driver = std::make_unique<QProcess>();
        driver->setProgram(QStringLiteral(SYNC_DRIVER));
        driver->setArguments({dir.path(), name, QString::number(kRounds)});
        driver->start();
        QVERIFY2(driver->waitForStarted(5000), qPrintable(driver->errorString()));
        drivers.push_back(std::move(driver));
    }
    for (auto& driver : drivers) {
        while (!driver->canReadLine())
            QVERIFY2(driver->waitForReadyRead(10000), "a driver never got ready");
        QCOMPARE(driver->readLine().trimmed(), QByteArray("ready"));
    }
    // Both told at once: written out now, not when each is waited for.
    for (auto& driver : drivers)
        driver->write("go\n");
    for (auto& driver : drivers)
        QVERIFY(driver->waitForBytesWritten(5000));

    std::map<QString, Report> reports;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QProcess& driver = *drivers[i];
        QVERIFY2(driver.waitForFinished(30000), "a driver did not finish in time");
        const QByteArray errors = driver.readAllStandardError();
        QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0,
                 errors.constData());
        reports[names[i]] = Parse(driver.readAllStandardOutput());
    }

    // Each driver made 100 adds, 33 changes and 20 deletes. Had the two not
    // run at once (one before the other), the first would never have found
    // the other's changes in the file, and the test would have shown nothing.
    for (const auto& [name, report] : reports) {
        QCOMPARE(report.keep.size(), qsizetype(kRounds - kRounds / 5));
        QCOMPARE(report.gone.size(), qsizetype(kRounds / 3 + kRounds / 5));
        qInfo("%s took in the other's changes %d times", qPrintable(name), report.takenIn);
        QVERIFY2(report.takenIn > 0, qPrintable(name + " never met the other's changes"));
    }

    const Lines final = CatalogueFile::SplitLines(ReadBytes(path));
    QHash<QByteArray, int> count;
    for (const QByteArray& line : final)
        ++count[line];
    QHash<QByteArray, int> expected;
    for (const QByteArray& line : seed)
        ++expected[line];
    for (const auto& [name, report] : reports) {
        for (const QByteArray& line : report.keep)
            ++expected[line];
    }
    QStringList faults;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const int found = count.value(it.key());
        if (found == 0)
            faults << QStringLiteral("lost: %1").arg(QString::fromLatin1(it.key()));
        else if (found > 1)
            faults << QStringLiteral("%1 times: %2").arg(found).arg(QString::fromLatin1(it.key()));
    }
    for (const auto& [name, report] : reports) {
        for (const QByteArray& line : report.gone) {
            if (count.contains(line))
                faults << QStringLiteral("deleted, yet there: %1").arg(QString::fromLatin1(line));
        }
    }
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (!expected.contains(it.key()))
            faults << QStringLiteral("foreign: %1").arg(QString::fromLatin1(it.key()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(final.size(), seed.size() + 2 * qsizetype(kRounds - kRounds / 5));

    // No save left its temporary file; the versions stay within bounds.
    QCOMPARE(QDir(dir.path()).entryList({".楽譜一覧.csv.saving-*"}, QDir::Files | QDir::Hidden),
             QStringList());
    const QStringList versions =
        QDir(dir.filePath(QStringLiteral("楽譜一覧.backup"))).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(!versions.isEmpty() && versions.size() <= 50,
             qPrintable(QString::number(versions.size())));
}

QTEST_GUILESS_MAIN(tst_CatalogueTwoWriters)
#include "tst_CatalogueTwoWriters.moc"
