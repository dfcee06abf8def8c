// The switch of the catalogue and the settings file to UTF-8 as the user
// sees it: both files or neither. What cannot be written is found before
// either file changes; a failure after the catalogue switched says so, and
// the next switch finishes the settings file alone.
#include "OrdinaryUser.h"
#include "TestFiles.h"
#include <app/UnicodeSwitch.h>
#include <catalogue/ScoreList.h>
#include <core/EFCreateError.h>
#include <core/EIniFileException.h>
#include <core/Exception.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestFiles;

namespace {

const QByteArray kMark("\xEF\xBB\xBF");

QByteArray Sjis(const QString& text) {
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

bool SetMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool GiveToOrdinaryUser(const QString& path) {
    return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), OrdinaryUser::Uid(),
                                       OrdinaryUser::Gid()) == 0;
}

// The message of what f throws; a marker when it throws nothing.
template <class F> QString Thrown(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing thrown>");
}

// A program folder with a Shift-JIS catalogue and settings file.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& path) : path_(path) {}
    bool Write() const {
        return WriteBytes(Catalogue(), catalogue) && WriteBytes(Settings(), settings);
    }
    QString Catalogue() const { return QDir(path_).filePath(QStringLiteral("楽譜一覧.csv")); }
    QString Settings() const { return QDir(path_).filePath(QStringLiteral("fretmara.ini")); }
    QString CatalogueCopy() const {
        return QDir(path_).filePath(QStringLiteral("楽譜一覧.sjis.csv"));
    }
    QString SettingsCopy() const {
        return QDir(path_).filePath(QStringLiteral("fretmara.sjis.ini"));
    }
    // What is wrong with the folder if the switch changed anything.
    QString Unchanged() const {
        if (ReadBytes(Catalogue()) != catalogue)
            return QStringLiteral("the catalogue changed");
        if (ReadBytes(Settings()) != settings)
            return QStringLiteral("the settings file changed");
        const QStringList copies = QDir(path_).entryList({QStringLiteral("*.sjis.*")}, QDir::Files);
        if (!copies.isEmpty())
            return QStringLiteral("copies made: ") + copies.join(u' ');
        return {};
    }

    const QByteArray catalogue = Sjis(QStringLiteral(
        "0,\"スピッツ \",\"ロビンソン \",/s/スピッツ/ロビンソン.pdf,\"表示～\"\r\n"));
    const QByteArray settings = Sjis(QStringLiteral("[folder]\r\ndefault=/s/楽譜\r\n"));

private:
    QString path_;
};

} // namespace

class tst_UnicodeSwitch : public QObject {
    Q_OBJECT

private slots:
    void switchesBothFiles();
    void fileThatCannotBeWrittenStopsTheSwitchBeforeAnyChange_data();
    void fileThatCannotBeWrittenStopsTheSwitchBeforeAnyChange();
    void fileTheUserMayNotWriteStopsTheSwitchBeforeAnyChange_data();
    void fileTheUserMayNotWriteStopsTheSwitchBeforeAnyChange();
    void settingsFailingAfterTheCatalogueSaysSoAndTheNextSwitchFinishes();
    void readOnlySettingsInUtf8AlreadyLetTheCatalogueSwitch();
};

void tst_UnicodeSwitch::switchesBothFiles() {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QVERIFY(folder.Write());
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    const QString done = UnicodeSwitch::Run(list, folder.Settings());
    QVERIFY2(done.contains(QStringLiteral("楽譜一覧.sjis.csv")), qPrintable(done));
    QCOMPARE(list.Encoding(), TextEncoding::Utf8);
    QVERIFY(ReadBytes(folder.Catalogue()).startsWith(kMark));
    QCOMPARE(ReadBytes(folder.Settings()), kMark + "[folder]\r\ndefault=/s/楽譜\r\n");
    QCOMPARE(ReadBytes(folder.CatalogueCopy()), folder.catalogue);
    QCOMPARE(ReadBytes(folder.SettingsCopy()), folder.settings);
}

void tst_UnicodeSwitch::fileThatCannotBeWrittenStopsTheSwitchBeforeAnyChange_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // No write bits: read-only even for root.
    QTest::newRow("settings file") << "fretmara.ini"
                                   << "%1 に書き込めません";
    QTest::newRow("catalogue") << "楽譜一覧.csv"
                               << "ファイル %1 を作成できません";
    // A copy left from an earlier switch, undone by copying the file back.
    QTest::newRow("copy of the settings file") << "fretmara.sjis.ini"
                                               << "%1 に書き込めません";
    QTest::newRow("copy of the catalogue") << "楽譜一覧.sjis.csv"
                                           << "ファイル %1 を作成できません";
}

void tst_UnicodeSwitch::fileThatCannotBeWrittenStopsTheSwitchBeforeAnyChange() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QVERIFY(folder.Write());
    const QString path = dir.filePath(file);
    const bool copy = file.contains(QStringLiteral(".sjis."));
    if (copy)
        QVERIFY(WriteBytes(path, "an old copy"));
    QVERIFY(SetMode(path, 0444));
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();

    QCOMPARE(Thrown([&] { UnicodeSwitch::Run(list, folder.Settings()); }), message.arg(path));
    if (copy) {
        QCOMPARE(ReadBytes(path), QByteArray("an old copy"));
        QVERIFY(QFile::remove(path));
    }
    const QString changed = folder.Unchanged();
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(list.Encoding(), TextEncoding::ShiftJis);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("楽譜一覧.backup"))));
}

void tst_UnicodeSwitch::fileTheUserMayNotWriteStopsTheSwitchBeforeAnyChange_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("settings file of another user") << "settings";
    QTest::newRow("a folder the user may not write into") << "folder";
}

// Write bits the user does not have: another user's file, or a folder in
// which no temporary file can be made to replace the files with.
void tst_UnicodeSwitch::fileTheUserMayNotWriteStopsTheSwitchBeforeAnyChange() {
    QFETCH(QString, fault);
    if (fault == "settings" && ::geteuid() != 0)
        QSKIP("only root can give the test a file that another user owns");
    QTemporaryDir dir;
    QVERIFY(SetMode(dir.path(), 0777));
    const QString program = dir.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkdir(program));
    const ProgramFolder folder(program);
    QVERIFY(folder.Write());
    for (const QString& path : {folder.Catalogue(), folder.Settings()}) {
        QVERIFY(SetMode(path, 0644));
        if (fault == "folder" || path == folder.Catalogue())
            QVERIFY(GiveToOrdinaryUser(path));
    }
    QVERIFY(SetMode(program, fault == "folder" ? 0755 : 0777));
    if (fault == "folder" && ::geteuid() != 0)
        QVERIFY(SetMode(program, 0555));
    const QString expected =
        fault == "settings"
            ? folder.Settings() + QStringLiteral(" に書き込めません")
            : QStringLiteral("ファイル %1 を作成できません").arg(folder.Catalogue());

    const OrdinaryUser::Outcome outcome = OrdinaryUser::Run(dir.path(), [&] {
        ScoreList list(program);
        list.LoadOrCreateCatalogue();
        const QString message = Thrown([&] { UnicodeSwitch::Run(list, folder.Settings()); });
        if (message != expected)
            return QStringLiteral("the switch said: ") + message;
        return list.Encoding() == TextEncoding::ShiftJis ? folder.Unchanged()
                                                         : QStringLiteral("the list switched");
    });
    QVERIFY(SetMode(program, 0777));
    if (!outcome.ran)
        QSKIP("could not run as an ordinary user in the test's folder");
    QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
    const QString changed = folder.Unchanged();
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

// The settings file becomes read-only after the check, while the catalogue
// switches (another program, a race): the message says that the catalogue
// is UTF-8 and the settings file is not, why, and what to do. Once the file
// can be written, the switch again converts it alone.
void tst_UnicodeSwitch::settingsFailingAfterTheCatalogueSaysSoAndTheNextSwitchFinishes() {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QVERIFY(folder.Write());
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    // The clock is read when the catalogue's version is kept: after the
    // check, before the settings file's turn.
    list.KeptVersions().SetClock([&folder] {
        SetMode(folder.Settings(), 0444);
        return QDateTime::currentDateTime();
    });

    const QString message = Thrown([&] { UnicodeSwitch::Run(list, folder.Settings()); });
    for (const QString& part : {QStringLiteral("楽譜一覧は Unicode (UTF-8) に切り替えました"),
                                QStringLiteral("設定ファイル fretmara.ini は Shift-JIS のまま"),
                                folder.Settings() + QStringLiteral(" に書き込めません"),
                                QStringLiteral("「楽譜一覧.sjis.csv」")})
        QVERIFY2(message.contains(part), qPrintable(message));
    QCOMPARE(list.Encoding(), TextEncoding::Utf8);
    const QByteArray switched = ReadBytes(folder.Catalogue());
    QVERIFY(switched.startsWith(kMark));
    QCOMPARE(ReadBytes(folder.CatalogueCopy()), folder.catalogue);
    QCOMPARE(ReadBytes(folder.Settings()), folder.settings);
    QVERIFY(!QFile::exists(folder.SettingsCopy()));

    // Made writable again: the next switch does the settings file alone.
    list.KeptVersions().SetClock([] { return QDateTime::currentDateTime(); });
    QVERIFY(SetMode(folder.Settings(), 0644));
    UnicodeSwitch::Run(list, folder.Settings());
    QCOMPARE(ReadBytes(folder.Catalogue()), switched);
    QCOMPARE(ReadBytes(folder.CatalogueCopy()), folder.catalogue);
    QCOMPARE(ReadBytes(folder.Settings()), kMark + "[folder]\r\ndefault=/s/楽譜\r\n");
    QCOMPARE(ReadBytes(folder.SettingsCopy()), folder.settings);
}

// The Shift-JIS catalogue restored after a switch, beside the settings file
// that stayed UTF-8 and was made read-only since: only the catalogue needs
// switching, and it switches.
void tst_UnicodeSwitch::readOnlySettingsInUtf8AlreadyLetTheCatalogueSwitch() {
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QVERIFY(folder.Write());
    ScoreList list(dir.path());
    list.LoadOrCreateCatalogue();
    UnicodeSwitch::Run(list, folder.Settings());
    const QList<CatalogueVersion> versions = list.Versions();
    QCOMPARE(versions.size(), 1);
    list.Restore(versions[0].Path);
    QCOMPARE(list.Encoding(), TextEncoding::ShiftJis);
    const QByteArray settings = ReadBytes(folder.Settings());
    QVERIFY(settings.startsWith(kMark));
    QVERIFY(SetMode(folder.Settings(), 0444));

    UnicodeSwitch::Run(list, folder.Settings());
    QCOMPARE(list.Encoding(), TextEncoding::Utf8);
    QVERIFY(ReadBytes(folder.Catalogue()).startsWith(kMark));
    QCOMPARE(ReadBytes(folder.Settings()), settings);
}

QTEST_GUILESS_MAIN(tst_UnicodeSwitch)
#include "tst_UnicodeSwitch.moc"
