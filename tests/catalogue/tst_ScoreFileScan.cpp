/*
 * Builds small folder trees in one temporary folder, walks them and compares the listed paths, the
 * names reported as problems and the counters of the ScanControl. Calls go through the Scan()
 * helpers, which supply the extension filter, except where a test needs a filter of its own.
 * init() empties the shared folder before each test. Expected lists are written relative to that
 * folder, made absolute by Paths(), and stand in the order the result must have. What a test
 * changes beyond plain files, such as the current directory or permissions, a scope guard puts
 * back.
 */
#include "OrdinaryUser.h"
#include "TestFiles.h"
#include <catalogue/ScanControl.h>
#include <catalogue/ScoreExtensions.h>
#include <catalogue/ScoreFileScan.h>
#include <core/EInOutError.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The filter refers to the local extensions object, so Run must not call it after returning.
ScannedFiles Scan(const QString& root, ScanControl& control) {
    const ScoreExtensions extensions;
    return ScoreFileScan::Run(
        root, [&extensions](const QString& name) { return extensions.Matches(name); }, control);
}

ScannedFiles Scan(const QString& root) {
    ScanControl control;
    return Scan(root, control);
}

// Runs the scan on a thread of its own and gives up (cancelling it) when it
// has not ended in time: a walk caught in a link loop fails the test instead
// of hanging it.
ScannedFiles ScanWithin(const QString& root, std::chrono::seconds limit, bool* ended) {
    // The thread uses root and control by reference; get() below waits for it to end before they
    // go out of scope.
    ScanControl control;
    // Without launch::async the call could be deferred: wait_for would then return at once with
    // another status, and *ended would be false for a healthy walk.
    auto scan = std::async(std::launch::async, [&] { return Scan(root, control); });
    *ended = scan.wait_for(limit) == std::future_status::ready;
    if (!*ended)
        control.Cancel();
    // This wait has no limit of its own and relies on the walk noticing the cancel. An exception
    // thrown by the scan comes out here.
    return scan.get();
}

} // namespace

class TestScoreFileScan : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString T() const { return dir_.path(); }
    // Keeps the given order, as QCOMPARE on lists compares position by position.
    QStringList Paths(const QStringList& relative) const {
        QStringList paths;
        for (const QString& path : relative)
            paths.append(T() + '/' + path);
        return paths;
    }

private slots:
    void init() {
        // Each test starts from an empty folder.
        QDir(T()).removeRecursively();
        // removeRecursively() deletes the folder itself too, so it is made again under the same
        // path.
        QDir().mkpath(T());
    }

    void FindsScoreFilesBelowTheFolder() {
        TestFiles::MakeTree(T(), {"a.pdf", "notes.doc", "README", "Artist/", "Artist/Song.GP5",
                                  "Artist/Album/", "Artist/Album/Track.b.txt", "Artist/cover.jpeg",
                                  "Empty/", "Other/", "Other/x.mid"});
        ScanControl control;
        const ScannedFiles scan = Scan(T(), control);
        // Upper case sorts before lower case: "Song.GP5" comes before "cover.jpeg", and "a.pdf" is
        // last. "GP5" shows that the case of an extension does not matter.
        QCOMPARE(scan.Files, Paths({"Artist/Album/Track.b.txt", "Artist/Song.GP5",
                                    "Artist/cover.jpeg", "Other/x.mid", "a.pdf"}));
        QVERIFY(scan.NotUtf8.isEmpty());
        QVERIFY(scan.UnreadableFolders.isEmpty());
        QVERIFY(!scan.Cancelled);
        // Five folders, the root among them; five score files.
        QCOMPARE(control.Done(), 5);
        // The folders are the root, Artist, Artist/Album, Empty and Other: one without files
        // counts as well, and at the end the total has been reached.
        QCOMPARE(control.Total(), 5);
        QCOMPARE(control.Found(), 5);
    }

    void SkipsHiddenFilesAndFolders() {
        // ".hidden/in.pdf" has a plain name and is left out because of its folder; ".dot.pdf" has
        // a score extension and is left out because of its dot.
        TestFiles::MakeTree(T(), {".hidden/", ".hidden/in.pdf", ".dot.pdf", "A/", "A/.x.pdf",
                                  "A/shown.pdf", "A/.git/", "A/.git/y.pdf"});
        QCOMPARE(Scan(T()).Files, Paths({"A/shown.pdf"}));
    }

    // The rule on hidden names holds for entries met on the walk, not for the folder the caller
    // chose.
    void WalksAHiddenFolderItWasGiven() {
        TestFiles::MakeTree(T(), {".scores/", ".scores/a.pdf"});
        QCOMPARE(Scan(T() + "/.scores").Files, Paths({".scores/a.pdf"}));
    }

    void PathsStartWithTheFolderMadeAbsolute() {
        TestFiles::MakeTree(T(), {"A/", "A/a.pdf"});
        const QString before = QDir::currentPath();
        // The current directory belongs to the whole process. The guard is set before the change,
        // so a failing check, which returns early, still restores it.
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(T()));
        QCOMPARE(Scan("./A/../A/").Files, Paths({"A/a.pdf"}));
    }

    void FollowsLinksWithoutLooping() {
        TestFiles::MakeTree(T(), {"A/", "A/a.pdf", "A/B/", "A/B/b.pdf"});
        // A loop back to the root, a loop to the folder itself, and a link
        // into a folder the walk also reaches directly.
        QVERIFY(QFile::link(T(), T() + "/A/B/up"));
        QVERIFY(QFile::link(T() + "/A", T() + "/A/self"));
        // "0" sorts before "A", so a walk in name order meets this link before the real folder and
        // must still report A/B/b.pdf.
        QVERIFY(QFile::link(T() + "/A/B", T() + "/0-link-to-B"));
        bool ended = false;
        const ScannedFiles scan = ScanWithin(T(), std::chrono::seconds(10), &ended);
        QVERIFY2(ended, "the walk did not end");
        // Each file once, under the path without a link.
        QCOMPARE(scan.Files, Paths({"A/B/b.pdf", "A/a.pdf"}));
    }

    void ListsFilesOfLinkedFoldersElsewhere() {
        QTemporaryDir elsewhere;
        TestFiles::MakeTree(elsewhere.path(), {"x.pdf", "Sub/", "Sub/y.gp5"});
        TestFiles::MakeTree(T(), {"A/"});
        QVERIFY(QFile::link(elsewhere.path(), T() + "/A/Linked"));
        // A linked file is listed under the link's own name, "A/link.pdf", even though its target
        // is also listed through the linked folder.
        QVERIFY(QFile::link(elsewhere.path() + "/x.pdf", T() + "/A/link.pdf"));
        // The name has a score extension, so only the missing target can keep it out of the
        // result.
        QVERIFY(QFile::link(T() + "/nothing.pdf", T() + "/A/dangling.pdf"));
        QCOMPARE(Scan(T()).Files, Paths({"A/Linked/Sub/y.gp5", "A/Linked/x.pdf", "A/link.pdf"}));
    }

    void ReportsNamesThatAreNotUtf8() {
        // Paths are put together as bytes here. The byte E9 starts a three-byte sequence in UTF-8,
        // so followed by "." or "/" it is invalid.
        const QByteArray root = QFile::encodeName(T());
        const auto removeNames = qScopeGuard([&root] {
            TestFiles::RemoveBytes(root + "/caf\xe9.pdf");
            TestFiles::RemoveBytes(root + "/d\xe9");
        });
        FILE* file = std::fopen((root + "/caf\xe9.pdf").constData(), "w");
        QVERIFY(file);
        std::fclose(file);
        QVERIFY(::mkdir((root + "/d\xe9").constData(), 0755) == 0);
        file = std::fopen((root + "/d\xe9/in.pdf").constData(), "w");
        QVERIFY(file);
        std::fclose(file);
        TestFiles::MakeTree(T(), {"ok.pdf"});
        const ScannedFiles scan = Scan(T());
        QCOMPARE(scan.Files, Paths({"ok.pdf"}));
        // Each bad byte shows as U+FFFD (EF BF BD). "in.pdf" is a valid name, but its folder's is
        // not, so its whole path is reported here.
        QCOMPARE(scan.NotUtf8, Paths({QString::fromUtf8("caf\xef\xbf\xbd.pdf"),
                                      QString::fromUtf8("d\xef\xbf\xbd/in.pdf")}));
    }

    // A root that cannot be listed throws, while such a folder further down is collected in
    // UnreadableFolders and the walk goes on.
    void AFolderThatCannotBeListedFails() {
        // The try block gives access to the message; the macro further down checks just the type.
        try {
            Scan(T() + "/no such folder");
            QFAIL("a missing folder was walked");
        } catch (const EInOutError& e) {
            QVERIFY(!e.Message().isEmpty());
        }
        TestFiles::MakeTree(T(), {"file.pdf"});
        QVERIFY_THROWS_EXCEPTION(EInOutError, Scan(T() + "/file.pdf"));
    }

    void ReportsFoldersItCannotList() {
        TestFiles::MakeTree(T(), {"Locked/", "Locked/a.pdf", "b.pdf"});
        // The root is opened to everyone so that the ordinary user can list it, while mode 0 keeps
        // that user out of Locked.
        QVERIFY(::chmod(QFile::encodeName(T()).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(T() + "/Locked").constData(), 0) == 0);
        // Without its permissions back, Locked could not be emptied by an ordinary user when the
        // folder is cleared.
        const auto unlock =
            qScopeGuard([this] { ::chmod(QFile::encodeName(T() + "/Locked").constData(), 0755); });
        // Root lists every folder: the walk runs as an ordinary user.
        const OrdinaryUser::Outcome outcome = OrdinaryUser::Run(T(), [this] {
            const ScannedFiles scan = Scan(T());
            if (scan.Files != Paths({"b.pdf"}))
                return QStringLiteral("files: ") + scan.Files.join(' ');
            if (scan.UnreadableFolders != Paths({"Locked"}))
                return QStringLiteral("unreadable: ") + scan.UnreadableFolders.join(' ');
            return QString();
        });
        if (!outcome.ran)
            QSKIP("could not run as an ordinary user in the test's folder");
        QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
    }

    void StopsPromptlyWhenCancelled() {
        QStringList entries;
        for (int folder = 0; folder < 100; ++folder) {
            // A trailing slash makes a folder, which is listed before its files. In all there are
            // 100 folders with 500 files.
            entries << QStringLiteral("F%1/").arg(folder);
            for (int file = 0; file < 5; ++file)
                entries << QStringLiteral("F%1/%2.pdf").arg(folder).arg(file);
        }
        TestFiles::MakeTree(T(), entries);
        // The user presses cancel as the first score file is found.
        ScanControl control;
        const ScannedFiles scan = ScoreFileScan::Run(
            T(),
            [&control](const QString&) {
                control.Cancel();
                return true;
            },
            control);
        QVERIFY(scan.Cancelled);
        // The folder holds five matching files, so a count of 1 shows that the walk looks at the
        // control between files, not just between folders.
        QCOMPARE(control.Found(), 1);
        QCOMPARE(scan.Files.size(), 1);
        // At most the root and the folder of that first file, out of 101.
        QVERIFY2(control.Done() <= 2, qPrintable(QString::number(control.Done())));

        ScanControl before;
        // A cancel given before the start must not be reset by the walk: not even the root is
        // counted.
        before.Cancel();
        const ScannedFiles none = Scan(T(), before);
        QVERIFY(none.Cancelled);
        QVERIFY(none.Files.isEmpty());
        QCOMPARE(before.Done(), 0);
    }
};

QTEST_APPLESS_MAIN(TestScoreFileScan)
#include "tst_ScoreFileScan.moc"
