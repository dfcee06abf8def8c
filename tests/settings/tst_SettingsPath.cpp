/*
 * Checks how the path of the .ini file is derived from the path of the executable, comparing whole
 * strings. Qt Test runs the _data slot first and then calls the slot of the same name once per
 * row, so a new case needs only a new row.
 */
#include <settings/SettingsPath.h>

#include <QTest>

class tst_SettingsPath : public QObject {
    Q_OBJECT

private slots:
    void settingsPath_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no extension") << "/opt/fretmara/fretmara"
                                      << "/opt/fretmara/fretmara.ini";
        QTest::newRow("extension replaced") << "/opt/fretmara/fretmara.exe"
                                            << "/opt/fretmara/fretmara.ini";
        QTest::newRow("only the last extension") << "/opt/fretmara/fret.mara.bin"
                                                 << "/opt/fretmara/fret.mara.ini";
        // The only dot here belongs to the folder. Cutting at the last dot of the whole path would
        // give "/opt/fretmara-1.ini".
        QTest::newRow("dotted folder, no extension") << "/opt/fretmara-1.2/fretmara"
                                                     << "/opt/fretmara-1.2/fretmara.ini";
        QTest::newRow("dotted folder and extension") << "/home/a.b/c.d/fretmara.x"
                                                     << "/home/a.b/c.d/fretmara.ini";
        // A lone dot at the end counts as an empty extension, so the result has one dot and not
        // two.
        QTest::newRow("trailing dot") << "/opt/fretmara."
                                      << "/opt/fretmara.ini";
        QTest::newRow("renamed executable") << "/opt/fretmara/tabs"
                                            << "/opt/fretmara/tabs.ini";
        QTest::newRow("japanese names")
            << QString::fromUtf8("/home/ユーザー/楽譜.フォルダ/フレットマーラ")
            << QString::fromUtf8("/home/ユーザー/楽譜.フォルダ/フレットマーラ.ini");
        QTest::newRow("colon is an ordinary character") << "/opt/a:b/fret:mara"
                                                        << "/opt/a:b/fret:mara.ini";
    }
    void settingsPath() {
        QFETCH(QString, executable);
        QFETCH(QString, expected);
        QCOMPARE(SettingsPath(executable), expected);
    }
};

QTEST_APPLESS_MAIN(tst_SettingsPath)
#include "tst_SettingsPath.moc"
