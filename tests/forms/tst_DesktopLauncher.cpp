// Opening items with the desktop: the real environment hands each item to
// the opener found on PATH (a stub here) as one argument, in the working
// folder asked for, and tells the user when nothing could open it.
#include <core/Exception.h>
#include <forms/DesktopLauncher.h>
#include <forms/TApplication.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An opener that records its arguments and working folder, then exits with
// the status the test sets.
const char* const kStub = "#!/bin/sh\n"
                          "printf '%s\\n' \"$@\" > \"$STUB_RECORD/args\"\n"
                          "pwd > \"$STUB_RECORD/pwd\"\n"
                          "exit \"${STUB_EXIT:-0}\"\n";
} // namespace

class tst_DesktopLauncher : public QObject {
    Q_OBJECT

private slots:
    void init() {
        stubs = std::make_unique<QTemporaryDir>();
        record = std::make_unique<QTemporaryDir>();
        files = std::make_unique<QTemporaryDir>();
        oldPath = qgetenv("PATH");
        errors.clear();
        Environment env = TApplication::RealEnvironment(QDir(files->path()).filePath("fretmara"));
        env.ErrorBox = [this](const QString&, const QString& message) { errors << message; };
        Application().SetEnvironment(env);
        qputenv("STUB_RECORD", record->path().toLocal8Bit());
    }
    void cleanup() { qputenv("PATH", oldPath); }

    void opensThroughTheOpener_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "song.pdf";
        QTest::newRow("japanese") << "練習曲 1.pdf";
        QTest::newRow("command substitution") << "$(touch y)";
        QTest::newRow("option") << "-x";
        QTest::newRow("url characters") << "100% #1?.pdf";
    }
    void opensThroughTheOpener() {
        QFETCH(QString, name);
        InstallStub(0);
        const QString path = QDir(files->path()).filePath(name);
        QFile(path).open(QIODevice::WriteOnly);
        QStringList failed;
        RunToTheEnd(QUrl::fromLocalFile(path), files->path(), failed);
        // One argument, the file's URL; the opener turns it back into the path.
        const QStringList args = Read("args");
        QCOMPARE(args.size(), 1);
        QCOMPARE(QUrl::fromEncoded(args[0].toLatin1()).toLocalFile(), path);
        QCOMPARE(Read("pwd"), QStringList{files->path()});
        QVERIFY(failed.isEmpty());
        QCOMPARE(QDir(files->path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{name});
    }

    void webAddressGoesAsItIs() {
        InstallStub(0);
        QStringList failed;
        RunToTheEnd(QUrl(QStringLiteral("https://www.example.com/tabs?q=a b")), {}, failed);
        QCOMPARE(Read("args"), QStringList{"https://www.example.com/tabs?q=a%20b"});
        QVERIFY(failed.isEmpty());
    }

    // Exit statuses of xdg-open: 2 no such file, 3 no tool to open it, 4 failed.
    void failureIsTold_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("no such file") << 2;
        QTest::newRow("no application") << 3;
        QTest::newRow("action failed") << 4;
    }
    void failureIsTold() {
        QFETCH(int, status);
        InstallStub(status);
        const QString path = QDir(files->path()).filePath("score.gp5");
        QStringList failed;
        RunToTheEnd(QUrl::fromLocalFile(path), {}, failed);
        QCOMPARE(failed, QStringList{path});
        // The window's own opener tells the user in an error box.
        Application().ShellOpenPath(path);
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(path + " を開けませんでした"), qPrintable(errors[0]));
    }

    void missingOpenerIsTold() {
        qputenv("PATH", stubs->path().toLocal8Bit()); // holds no opener
        Application().ShellOpenAddress(QStringLiteral("https://www.example.com/"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(
            errors[0].startsWith(QStringLiteral("https://www.example.com/ を開けませんでした")));
    }

    // Nothing selected hands over an empty path: nothing opens, nothing is said.
    void emptyOpensNothing() {
        InstallStub(4);
        QStringList failed;
        QCOMPARE(
            DesktopLauncher::Open(QUrl(), {}, [&failed](const QString& item) { failed << item; }),
            nullptr);
        Application().ShellOpenPath(QString());
        QVERIFY(failed.isEmpty());
        QVERIFY(errors.isEmpty());
    }

    // A name whose bytes are not UTF-8 shows with U+FFFD; opening it would
    // open another file. It is refused before any opener starts.
    void undecodableNameIsRefused() {
        InstallStub(0);
        const QString path = QFile::decodeName(QFile::encodeName(files->path()) + "/caf\xe9.pdf");
        try {
            Application().ShellOpenPath(path);
            QFAIL("opened a name that is not UTF-8");
        } catch (const Exception& e) {
            QVERIFY(e.Message().contains(QStringLiteral("UTF-8")));
        }
    }

private:
    void InstallStub(int status) {
        const QString opener = QDir(stubs->path()).filePath("xdg-open");
        QFile file(opener);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kStub);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("STUB_EXIT", QByteArray::number(status));
        qputenv("PATH", stubs->path().toLocal8Bit() + ":/usr/bin:/bin");
    }
    // Opens through the launcher and waits for the opener to finish.
    void RunToTheEnd(const QUrl& url, const QString& workingDirectory, QStringList& failed) {
        QProcess* opener = DesktopLauncher::Open(
            url, workingDirectory, [&failed](const QString& item) { failed << item; });
        QVERIFY(opener);
        QSignalSpy finished(opener, &QProcess::finished);
        QVERIFY(finished.wait(10000));
    }
    QString Recorded(const char* name) const { return QDir(record->path()).filePath(name); }
    QStringList Read(const char* name) const {
        QFile file(Recorded(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<QTemporaryDir> stubs, record, files;
    QByteArray oldPath;
    QStringList errors;
};

QTEST_MAIN(tst_DesktopLauncher)
#include "tst_DesktopLauncher.moc"
