// The rules of stored score paths, Linux and Windows alike, the folders
// mapped between the two, and where a stored path's file is on this disk.
#include "TestFiles.h"
#include <catalogue/FolderMapping.h>
#include <catalogue/PathOnDisk.h>
#include <catalogue/ScoreLocation.h>
#include <catalogue/ShiftJisCodec.h>
#include <catalogue/StoredPath.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A path as a Shift-JIS catalogue holds it, read back: "ソ" and "表" end in
// the byte 0x5C, which is "\" on its own.
QString FromShiftJis(const char* bytes) {
    // The bytes end at the first zero byte, which no test text here holds. Going through the codec
    // is the point: a path split before decoding would be cut inside "ソ" or "表".
    return ShiftJisCodec::Decode(QByteArray(bytes));
}

} // namespace

// A slot ending in _data fills the rows, and Qt Test runs the slot of the same name without the
// ending once for each row. Location and IgnoringCaseNeedsOneMatch look at the tree made in dir_;
// the other tests compare paths as text and make no files.
class TestStoredPath : public QObject {
    Q_OBJECT

private:
    // One folder serves all rows and goes away with the test object. The tests only read it after
    // initTestCase, so their order does not matter.
    QTemporaryDir dir_;
    // Joins text and cleans nothing, so a wrongly cased path reaches the code under test exactly
    // as written.
    QString P(const QString& relative) const { return dir_.path() + '/' + relative; }

private slots:
    // Qt Test calls this once, before the first test. The capital B in "Beatles" and the small
    // letters of "yesterday.pdf" let rows ask in another case. The two files in "twice" need a
    // file system that tells case apart.
    void initTestCase() {
        TestFiles::MakeTree(dir_.path(), {"楽譜/", "楽譜/スピッツ/", "楽譜/スピッツ/ロビンソン.pdf",
                                          "楽譜/Beatles/", "楽譜/Beatles/yesterday.pdf", "twice/",
                                          "twice/A.pdf", "twice/a.pdf"});
    }

    // "folders" lists the folders above the file from the innermost outwards. A Windows list ends
    // with its root, while a Linux list leaves "/" out.
    void Rules_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("folders");
        // Cutting at the last separator gives the folder and the name; cutting again gives D:\楽譜
        // and then D:\. The root keeps its backslash, because "D:" alone means the current folder
        // of that drive.
        QTest::newRow("drive") << "D:\\楽譜\\スピッツ\\ロビンソン.pdf" << true
                               << "D:\\楽譜\\スピッツ"
                               << "ロビンソン.pdf"
                               << QStringList{"D:\\楽譜\\スピッツ", "D:\\楽譜", "D:\\"};
        QTest::newRow("drive root file") << "D:\\a.pdf" << true << "D:\\"
                                         << "a.pdf" << QStringList{"D:\\"};
        // A share's root is server and share together, \\NAS\scores\, with a closing separator
        // like a drive's. The list stops there: \\NAS alone is not a folder.
        QTest::newRow("share") << "\\\\NAS\\scores\\Beatles\\a.pdf" << true
                               << "\\\\NAS\\scores\\Beatles"
                               << "a.pdf"
                               << QStringList{"\\\\NAS\\scores\\Beatles", "\\\\NAS\\scores\\"};
        QTest::newRow("share root file") << "\\\\NAS\\scores\\a.pdf" << true << "\\\\NAS\\scores\\"
                                         << "a.pdf" << QStringList{"\\\\NAS\\scores\\"};
        // With nothing after the last separator the name is empty, and the folder is the path
        // without that separator.
        QTest::newRow("trailing separator") << "D:\\楽譜\\" << true << "D:\\楽譜"
                                            << "" << QStringList{"D:\\楽譜", "D:\\"};
        // Either separator splits a Windows path, but the pieces keep the separators and the case
        // they came with: nothing is normalised.
        QTest::newRow("mixed separators") << "d:/楽譜\\B/a.pdf" << true << "d:/楽譜\\B"
                                          << "a.pdf" << QStringList{"d:/楽譜\\B", "d:/楽譜", "d:/"};
        // 0x83 0x5C is ソ, 0x95 0x5C is 表: never a separator.
        QTest::newRow("second byte 0x5C")
            << FromShiftJis("D:\\\x83\x5C\x83\x8D\\\x95\x5C.pdf") << true << "D:\\ソロ"
            << "表.pdf" << QStringList{"D:\\ソロ", "D:\\"};
        QTest::newRow("Linux") << "/home/u/楽譜/a.pdf" << false << "/home/u/楽譜"
                               << "a.pdf" << QStringList{"/home/u/楽譜", "/home/u", "/home"};
        // Folder still gives "/" here though Folders is empty, so a caller cannot take the first
        // list entry for the folder without checking.
        QTest::newRow("Linux root file") << "/x.pdf" << false << "/"
                                         << "x.pdf" << QStringList{};
        // A Linux name may hold "\": it stays a Linux path, split at "/" alone.
        QTest::newRow("Linux name with a backslash")
            << "/home/u/a\\b.pdf" << false << "/home/u"
            << "a\\b.pdf" << QStringList{"/home/u", "/home"};
        // Text without a root is neither kind of path: no folder, and the whole text is the name.
        QTest::newRow("relative text") << "右ファイル一覧から" << false << ""
                                       << "右ファイル一覧から" << QStringList{};
        // A drive letter alone does not make a Windows path; a separator must follow the colon. So
        // "D:a.pdf" counts as relative text and keeps its "D:" in the name.
        QTest::newRow("drive-relative") << "D:a.pdf" << false << ""
                                        << "D:a.pdf" << QStringList{};
    }
    void Rules() {
        QFETCH(QString, path);
        QFETCH(bool, windows);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QStringList, folders);
        // All four answers are checked on the same path, so they must agree: where the list is not
        // empty, its first entry is the folder.
        QCOMPARE(StoredPath::IsWindows(path), windows);
        QCOMPARE(StoredPath::Folder(path), folder);
        QCOMPARE(StoredPath::FileName(path), name);
        QCOMPARE(StoredPath::Folders(path), folders);
    }

    // The part below the folder is expected with "/" between names for both kinds of path, ready
    // to be joined to a Linux folder.
    void Below_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("below"); // "-": not below it
        QTest::newRow("Windows") << "D:\\楽譜\\スピッツ\\a.pdf"
                                 << "D:\\楽譜"
                                 << "スピッツ/a.pdf";
        // Case and separators are ignored when the folder is compared, yet the rest keeps the
        // path's own spelling, "Beatles".
        QTest::newRow("Windows, case and separators") << "d:/SCORES\\Beatles\\a.pdf"
                                                      << "D:\\Scores\\"
                                                      << "Beatles/a.pdf";
        // The folder already ends in its separator, so exactly "D:\" is taken off and "a\b.pdf"
        // becomes "a/b.pdf".
        QTest::newRow("Windows drive root") << "D:\\a\\b.pdf"
                                            << "D:\\"
                                            << "a/b.pdf";
        // Server and share names match in any case too, and the share root is accepted without its
        // closing backslash.
        QTest::newRow("Windows share") << "\\\\nas\\Scores\\a.pdf"
                                       << "\\\\NAS\\scores"
                                       << "a.pdf";
        // The folder's text is a prefix of the path, but the next character is "2" and not a
        // separator. Only whole names count.
        QTest::newRow("Windows, a name's start only") << "D:\\楽譜2\\a.pdf"
                                                      << "D:\\楽譜"
                                                      << "-";
        QTest::newRow("Windows, another drive") << "E:\\楽譜\\a.pdf"
                                                << "D:\\楽譜"
                                                << "-";
        QTest::newRow("Linux") << "/s/A/a.pdf"
                               << "/s/"
                               << "A/a.pdf";
        QTest::newRow("Linux root") << "/s/a.pdf"
                                    << "/"
                                    << "s/a.pdf";
        QTest::newRow("Linux is case-sensitive") << "/S/a.pdf"
                                                 << "/s"
                                                 << "-";
        QTest::newRow("Linux, a name's start only") << "/s2/a.pdf"
                                                    << "/s"
                                                    << "-";
        // The Linux root holds every Linux path, but a Windows path is not below it.
        QTest::newRow("kinds never mix") << "D:\\s\\a.pdf"
                                         << "/"
                                         << "-";
    }
    void Below() {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, below);
        // An empty optional becomes "-", so "not below" shows in the failure message as plain
        // text.
        QCOMPARE(StoredPath::Below(path, folder).value_or(QStringLiteral("-")), below);
    }

    // The rows are to be read against the four pairs that Mapping sets.
    void Mapping_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("linux"); // "-": none
        QTest::newRow("in the folder") << "D:\\楽譜\\スピッツ\\ロビンソン.pdf"
                                       << "/home/u/楽譜/スピッツ/ロビンソン.pdf";
        // Both D:\楽譜 and D:\楽譜\Live hold this file. The longer one wins, otherwise the result
        // would be /home/u/楽譜/Live/a.pdf.
        QTest::newRow("the innermost pair") << "D:\\楽譜\\Live\\a.pdf"
                                            << "/media/live/a.pdf";
        // The small drive letter also keeps this row out of the way back in Mapping, which takes
        // rows starting with a capital D: ToWindows could only give the letter as the pair spells
        // it.
        QTest::newRow("any case") << "d:\\楽譜\\b.pdf"
                                  << "/home/u/楽譜/b.pdf";
        QTest::newRow("a whole drive") << "E:\\x\\a.pdf"
                                       << "/mnt/e/x/a.pdf";
        QTest::newRow("a share") << "\\\\NAS\\scores\\a.pdf"
                                 << "/srv/scores/a.pdf";
        QTest::newRow("outside") << "C:\\楽譜\\a.pdf"
                                 << "-";
        // The path lies in a pair's Linux folder, but ToLinux answers for Windows paths alone.
        QTest::newRow("Linux paths are not mapped") << "/home/u/楽譜/a.pdf"
                                                    << "-";
    }
    void Mapping() {
        QFETCH(QString, stored);
        QFETCH(QString, linux);
        FolderMapping mapping;
        // The first pair is set with closing separators and the second without, so both forms must
        // give the same kind of result.
        mapping.Set("D:\\楽譜\\", "/home/u/楽譜/");
        mapping.Set("D:\\楽譜\\Live", "/media/live");
        mapping.Set("E:\\", "/mnt/e");
        mapping.Set("\\\\NAS\\scores", "/srv/scores");
        QCOMPARE(mapping.ToLinux(stored).value_or(QStringLiteral("-")), linux);
        // Back again, a file added here is stored as Windows names it.
        if (linux != "-" && stored.startsWith(QLatin1Char('D')))
            QCOMPARE(mapping.ToWindows(linux), stored);
    }

    void MappingToWindows_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("windows"); // "-": stays a Linux path
        QTest::newRow("in the folder") << "/home/u/楽譜/B/a.pdf"
                                       << "D:\\楽譜\\B\\a.pdf";
        // Both sides of this pair end in a separator, and the result must still have a single
        // backslash after "E:".
        QTest::newRow("a drive root") << "/mnt/e/a.pdf"
                                      << "E:\\a.pdf";
        QTest::newRow("outside") << "/home/u/other/a.pdf"
                                 << "-";
        // Windows allows no ":" in a file name, so the file has no Windows path and keeps its
        // Linux one.
        QTest::newRow("a name Windows cannot hold") << "/home/u/楽譜/a:b.pdf"
                                                    << "-";
        // Stored as D:\楽譜\a\b.pdf, this one file would read back as b.pdf in a folder "a".
        QTest::newRow("a backslash in a name") << "/home/u/楽譜/a\\b.pdf"
                                               << "-";
    }
    void MappingToWindows() {
        QFETCH(QString, local);
        QFETCH(QString, windows);
        FolderMapping mapping;
        mapping.Set("D:\\楽譜", "/home/u/楽譜");
        mapping.Set("E:\\", "/mnt/e/");
        QCOMPARE(mapping.ToWindows(local).value_or(QStringLiteral("-")), windows);
    }

    // A Windows folder is the key of a pair, compared without regard to case or a closing
    // separator. Setting it again replaces the pair.
    void MappingKeepsOnePairAFolder() {
        FolderMapping mapping;
        mapping.Set("D:\\楽譜", "/a");
        mapping.Set("d:\\楽譜\\", "/b");
        // The later spelling stays, "d:" and all, but without its closing backslash.
        QCOMPARE(mapping.Pairs(), (QList<FolderPair>{{"d:\\楽譜", "/b"}}));
        const FolderPair pair = mapping.Pairs()[0];
        QCOMPARE(FolderMapping::FromText(FolderMapping::Text(pair)), pair);
        QVERIFY(!FolderMapping::FromText("no pair"));
        // The Windows folder comes first; a pair the wrong way round is refused, not swapped.
        QVERIFY(!FolderMapping::FromText("/home|D:\\x"));
    }

    // A Windows path names a file here only through a mapped folder, with
    // its names in any case when just one file matches; never as the
    // relative name it would be on Linux.
    void Location_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("local"); // relative to the test folder; "" for none
        QTest::newRow("mapped") << "D:\\楽譜\\スピッツ\\ロビンソン.pdf"
                                << "楽譜/スピッツ/ロビンソン.pdf";
        // The folder and the file name both differ in case from the disk, and both are found.
        QTest::newRow("mapped, another case") << "D:\\楽譜\\BEATLES\\Yesterday.PDF"
                                              << "楽譜/Beatles/yesterday.pdf";
        // A missing file still gets the path where it would be, so an empty result means "no known
        // place" and not "no such file".
        QTest::newRow("mapped, missing") << "D:\\楽譜\\none.pdf"
                                         << "楽譜/none.pdf";
        QTest::newRow("unmapped") << "C:\\楽譜\\スピッツ\\ロビンソン.pdf"
                                  << "";
        // The file is there below the test folder, but relative text has no folder to start from.
        QTest::newRow("relative") << "楽譜/スピッツ/ロビンソン.pdf"
                                  << "";
    }
    void Location() {
        QFETCH(QString, stored);
        QFETCH(QString, local);
        FolderMapping mapping;
        mapping.Set("D:\\楽譜", P("楽譜"));
        const ScoreLocation location(mapping);
        // P("") would be the test folder with a slash, so rows without a local path compare with
        // an empty string instead.
        QCOMPARE(location.Local(stored), local.isEmpty() ? QString() : P(local));
        // Linux paths stand as they are, whatever is mapped.
        QCOMPARE(location.Local(P("楽譜/スピッツ/ロビンソン.pdf")),
                 P("楽譜/スピッツ/ロビンソン.pdf"));
        // The disk has "Beatles", not "beatles". Matching in any case is for mapped Windows paths;
        // a Linux path comes back unchanged.
        QCOMPARE(location.Local(P("楽譜/beatles/yesterday.pdf")), P("楽譜/beatles/yesterday.pdf"));
    }

    void IgnoringCaseNeedsOneMatch() {
        // "TWICE" has one match, but x.pdf has none, so the path comes back as given and not half
        // corrected.
        QCOMPARE(PathOnDisk::Resolve(P("TWICE/x.pdf"), PathOnDisk::Names::IgnoringCase),
                 P("TWICE/x.pdf"));
        // An exact name settles it, so a.pdf beside A.pdf does no harm; only the folder's case is
        // put right.
        QCOMPARE(PathOnDisk::Resolve(P("Twice/A.pdf"), PathOnDisk::Names::IgnoringCase),
                 P("twice/A.pdf"));
        // a.pdf and A.pdf are two files on Linux and one name on Windows.
        QCOMPARE(PathOnDisk::Resolve(P("twice/A.PDF"), PathOnDisk::Names::IgnoringCase),
                 P("twice/A.PDF"));
        // Without the second argument names count exactly, so "beatles" is not turned into
        // "Beatles".
        QCOMPARE(PathOnDisk::Resolve(P("楽譜/beatles/yesterday.pdf")),
                 P("楽譜/beatles/yesterday.pdf"));
    }
};

// No application object is made, so a test that needs an event loop cannot go here.
QTEST_APPLESS_MAIN(TestStoredPath)
#include "tst_StoredPath.moc"
