/*
 * Checks how records whose score file is missing are matched to files under a new folder, using
 * real files in temporary folders. Catalogue lines go through MissingScores::Find, and the missing
 * records it returns go to PrefixRelink::Plan, which sorts them into proposed, refused, still
 * missing and outside the old folder. MovedFolders works out which old folder may be handed to
 * Plan. The last test carries the proposals on through ScoreList::Commit to the catalogue file.
 * Several tests share the tree in dir_, so a test must leave it as it found it.
 */
#include "TestFiles.h"
#include <catalogue/CatalogueFile.h>
#include <catalogue/MissingScores.h>
#include <catalogue/PrefixRelink.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScanControl.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Catalogue lines hold Shift-JIS bytes, so a path has to be encoded before it goes into a line.
QByteArray Sjis(const QString& text) {
    return ShiftJisCodec::Encode(text);
}

// Everything but the path is fixed, so Record(new path) is byte for byte the line that relinking
// Record(old path) must give.
QByteArray Record(const QString& path) {
    return BuildRecordLine(2, "Artist", "Title", Sjis(path), "capo 2");
}

// Keeps the order of the plan, so one comparison checks count, order and paths together.
QStringList NewPaths(const QList<RelinkProposal>& proposals) {
    QStringList paths;
    for (const RelinkProposal& proposal : proposals)
        paths.append(proposal.NewPath);
    return paths;
}

// Index is the place in the catalogue, not in the list passed in.
QList<int> Indexes(const QList<MissingRecord>& records) {
    QList<int> indexes;
    for (const MissingRecord& record : records)
        indexes.append(record.Index);
    return indexes;
}

} // namespace

// QTest runs initTestCase once before the tests, and takes the rows of a test from the slot of the
// same name ending in _data.
class TestPrefixRelink : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // A slash at the end of the argument is kept, so a test can pass "old/" as well as "old".
    QString P(const QString& relative) const { return dir_.path() + '/' + relative; }

    // The records of the lines whose file is missing, as the check finds them.
    static QList<MissingRecord> Missing(const QList<QByteArray>& lines,
                                        const MissingScores::PathResolver& resolve = {}) {
        // A fresh control that nobody cancels, so the search runs to its end.
        ScanControl control;
        return MissingScores::Find(lines, resolve, control).Records;
    }

    // For tests that look at neither progress nor cancellation; the others make their own control
    // and call PrefixRelink::Plan directly.
    static PrefixRelinkPlan Plan(const QList<MissingRecord>& missing, const QString& from,
                                 const QString& to,
                                 const MissingScores::PathResolver& resolve = {}) {
        ScanControl control;
        return PrefixRelink::Plan(missing, from, to, resolve, control);
    }

private slots:
    void initTestCase() {
        // A name ending in a slash makes a folder, so folder.pdf is a folder named like a score
        // file. Nothing is made under old/, which is why the records pointing there count as
        // missing.
        TestFiles::MakeTree(dir_.path(),
                            {"new/", "new/Artist/", "new/Artist/top.pdf", "new/Artist/Album/",
                             "new/Artist/Album/song.pdf", "new/Artist/odd.pdf", "nëw/", "nëw/x.pdf",
                             "new/a\u301Cb.pdf", "new/Artist/Album/folder.pdf/"});
    }

    void ProposesTheSamePlaceUnderTheNewFolder() {
        // The record at index 1 points at a file that exists, so it never becomes a missing record
        // and its index is skipped below.
        const QList<QByteArray> lines{Record(P("old/Artist/Album/song.pdf")),
                                      Record(P("new/Artist/top.pdf")),
                                      Record(P("old/Artist/top.pdf")),
                                      Record(P("old/Artist/lost.pdf")),
                                      Record(P("other/x.pdf")),
                                      Record(P("old-ish/Artist/top.pdf")),
                                      Record(P("old/Artist/Album/folder.pdf"))};
        const QList<MissingRecord> missing = Missing(lines);
        QCOMPARE(Indexes(missing), QList<int>({0, 2, 3, 4, 5, 6}));
        ScanControl control;
        // The old folder ends in a slash and the new one does not; the joined paths must still
        // have one slash at the seam.
        const PrefixRelinkPlan plan = PrefixRelink::Plan(missing, P("old/"), P("new"), {}, control);
        QVERIFY(!plan.Cancelled);
        QCOMPARE(NewPaths(plan.Proposals),
                 QStringList({P("new/Artist/Album/song.pdf"), P("new/Artist/top.pdf")}));
        QCOMPARE(plan.Proposals[0].Index, 0);
        QCOMPARE(plan.Proposals[0].OldLine, lines[0]);
        QCOMPARE(plan.Proposals[0].OldPath, P("old/Artist/Album/song.pdf"));
        QCOMPARE(plan.Proposals[0].NewLine, Record(P("new/Artist/Album/song.pdf")));
        QCOMPARE(plan.Proposals[1].Index, 2);
        // A folder where the file was is no file.
        QCOMPARE(Indexes(plan.StillMissing), QList<int>({3, 6}));
        // A folder whose name only begins like the old one is not under it.
        QCOMPARE(Indexes(plan.Outside), QList<int>({4, 5}));
        QVERIFY(plan.Refused.isEmpty());
        // Six missing records went in: 2 proposed, 2 still missing, 2 outside. Done counts them
        // all, Found the proposals alone.
        QCOMPARE(control.Done(), 6);
        QCOMPARE(control.Found(), 2);
    }

    void KeepsEveryOtherByteOfTheLine() {
        // Written by hand: blanks, odd quoting, texts beyond the fifth.
        const QByteArray old = " 1 , \"Art \"\"ist\"\" \" ,Title,  \"" +
                               Sjis(P("old/Artist/odd.pdf")) +
                               "\"  , \"memo, here\" ,extra,\"x y\"";
        const QList<MissingRecord> missing = Missing({old});
        QCOMPARE(missing.size(), 1);
        const PrefixRelinkPlan plan = Plan(missing, P("old"), P("new"));
        QCOMPARE(plan.Proposals.size(), 1);
        // The new path is written bare although the old one was quoted, because quotes follow what
        // the new text needs. The blanks outside the old quotes stay. This expects a temporary
        // folder whose own path needs no quotes.
        QCOMPARE(plan.Proposals[0].NewLine, " 1 , \"Art \"\"ist\"\" \" ,Title,  " +
                                                Sjis(P("new/Artist/odd.pdf")) +
                                                "  , \"memo, here\" ,extra,\"x y\"");
    }

    void RefusesANewPathShiftJisCannotHold() {
        const QList<MissingRecord> missing = Missing({Record(P("old/x.pdf"))});
        // The file nëw/x.pdf exists, so what stops the proposal is the character, not a missing
        // file.
        const PrefixRelinkPlan plan = Plan(missing, P("old"), P("nëw"));
        QVERIFY(plan.Proposals.isEmpty());
        QCOMPARE(plan.Refused.size(), 1);
        QCOMPARE(plan.Refused[0].NewPath, P("nëw/x.pdf"));
        QCOMPARE(plan.Refused[0].Reason,
                 QStringLiteral("「ë」(U+00EB) は Shift-JIS で保存できない文字です"));
        QCOMPARE(plan.Refused[0].Record.Index, 0);
    }

    // Stored with ～, named on disk with the WAVE DASH.
    void LooksUpTheNewPathAsTheDiskNamesIt() {
        // Turns a stored path into the spelling on disk: here U+FF5E becomes U+301C.
        const MissingScores::PathResolver resolve = [](const QString& path) {
            return ShiftJisCodec::JisStyle(path);
        };
        const QList<MissingRecord> missing = Missing({Record(P("old/a\uFF5Eb.pdf"))}, resolve);
        QCOMPARE(missing.size(), 1);
        // Without the resolver the path is looked up as stored and finds no file, which shows that
        // the proposal below is owed to the resolver.
        QCOMPARE(Plan(missing, P("old"), P("new")).Proposals.size(), 0);
        const PrefixRelinkPlan plan = Plan(missing, P("old"), P("new"), resolve);
        QCOMPARE(NewPaths(plan.Proposals), QStringList({P("new/a\u301Cb.pdf")}));
        // NewPath carries the WAVE DASH, yet the line equals one built with ～, since both
        // characters encode to the same bytes.
        QCOMPARE(plan.Proposals[0].NewLine, Record(P("new/a\uFF5Eb.pdf")));
    }

    // A catalogue made on Windows brought over: the folder that holds its
    // files here takes the place of the Windows folder (its names below
    // read as Linux names, in any case when only one file matches), and
    // which Windows folder that is, the files found tell.
    void BringsWindowsPathsOver() {
        QTemporaryDir tree;
        TestFiles::MakeTree(tree.path(), {"楽譜/", "楽譜/スピッツ/", "楽譜/スピッツ/ロビンソン.pdf",
                                          "楽譜/スピッツ/チェリー.pdf", "楽譜/Beatles/",
                                          "楽譜/Beatles/help.pdf", "root.pdf"});
        const QString here = tree.path();
        // The third record differs from the first two in drive letter case, slashes and name case;
        // the fourth has no file here, and the fifth lies on another drive.
        const QList<QByteArray> lines{Record("D:\\楽譜\\スピッツ\\ロビンソン.pdf"),
                                      Record("D:\\楽譜\\スピッツ\\チェリー.pdf"),
                                      Record("d:/楽譜/BEATLES/Help.pdf"),
                                      Record("D:\\楽譜\\gone.pdf"), Record("E:\\楽譜\\x.pdf")};
        const QList<MissingRecord> missing = Missing(lines);
        QCOMPARE(missing.size(), 5);
        // Picking the folder that holds 楽譜's files here: the artist's
        // folder would find nothing, the drive's nothing either.
        const QList<MovedFolderCandidate> candidates =
            PrefixRelink::MovedFolders(missing[0], missing, here + "/楽譜", {});
        QCOMPARE(candidates.size(), 1);
        // The folder comes back as the chosen record, missing[0], spells it. The record under d:/
        // counts all the same, which makes Found 3: two files of スピッツ and help.pdf.
        QCOMPARE(candidates[0].OldFolder, QStringLiteral("D:\\楽譜"));
        QCOMPARE(candidates[0].Found, 3);
        const PrefixRelinkPlan plan = Plan(missing, candidates[0].OldFolder, here + "/楽譜");
        QCOMPARE(NewPaths(plan.Proposals), QStringList({here + "/楽譜/スピッツ/ロビンソン.pdf",
                                                        here + "/楽譜/スピッツ/チェリー.pdf",
                                                        here + "/楽譜/Beatles/help.pdf"}));
        // BEATLES/Help.pdf gives way to the spelling on disk, so the new line names a file that a
        // case-sensitive system can open.
        QCOMPARE(plan.Proposals[2].NewLine, Record(here + "/楽譜/Beatles/help.pdf"));
        QCOMPARE(Indexes(plan.StillMissing), QList<int>({3}));
        QCOMPARE(Indexes(plan.Outside), QList<int>({4}));
        // A whole drive copied: its root is a folder too.
        const QList<MissingRecord> rootFile = Missing({Record("F:\\root.pdf")});
        const QList<MovedFolderCandidate> drive =
            PrefixRelink::MovedFolders(rootFile[0], rootFile, here, {});
        QCOMPARE(drive.size(), 1);
        // A drive root keeps its backslash, and Plan takes the folder in that form.
        QCOMPARE(drive[0].OldFolder, QStringLiteral("F:\\"));
        QCOMPARE(NewPaths(Plan(rootFile, "F:\\", here).Proposals),
                 QStringList({here + "/root.pdf"}));
    }

    void CancelledProposesNothing() {
        const QList<MissingRecord> missing = Missing({Record(P("old/Artist/top.pdf"))});
        ScanControl control;
        // Cancelled before the call: the file exists under new/, so the empty proposals below can
        // only come from the cancellation.
        control.Cancel();
        const PrefixRelinkPlan plan = PrefixRelink::Plan(missing, P("old"), P("new"), {}, control);
        QVERIFY(plan.Cancelled);
        QVERIFY(plan.Proposals.isEmpty());
    }

    // Which folder moved is told by the whole path below it: a file of the
    // record's name at the top of the new folder is no more evidence than
    // the file at its place under the artist's folder there.
    void WeighsEachFolderThatMayHaveMoved_data() {
        QTest::addColumn<QStringList>("missing"); // the chosen record first
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("candidates"); // old folder, example
        // With col as the old folder both files are found; with col/ArtistA only 01.pdf is, at the
        // top of col2. The folder with fewer finds is not offered.
        QTest::newRow("the collection, told by another artist")
            << QStringList{"col/ArtistA/01.pdf", "col/ArtistB/02.pdf"} << "col2"
            << QStringList{"col", "col2/ArtistA/01.pdf"};
        // With one record, col/ArtistA finds col2/01.pdf and col finds col2/ArtistA/01.pdf. At one
        // find each both are offered, the deeper old folder first.
        QTest::newRow("a tie, for the user")
            << QStringList{"col/ArtistA/01.pdf"} << "col2"
            << QStringList{"col/ArtistA", "col2/01.pdf", "col", "col2/ArtistA/01.pdf"};
        // Here col would need col2/ArtistA/ArtistA/01.pdf, which does not exist, so only the
        // artist's folder remains.
        QTest::newRow("the artist's folder")
            << QStringList{"col/ArtistA/01.pdf", "col/ArtistB/02.pdf"} << "col2/ArtistA"
            << QStringList{"col/ArtistA", "col2/ArtistA/01.pdf"};
        // The candidates are the folders above the chosen record, but the count uses the other
        // records: col finds 2, col/ArtistA finds 1. The example is a file that was found, not the
        // chosen one.
        QTest::newRow("the chosen file gone for good: the others tell")
            << QStringList{"col/ArtistA/gone.pdf", "col/ArtistA/01.pdf", "col/ArtistB/02.pdf"}
            << "col2" << QStringList{"col", "col2/ArtistA/01.pdf"};
        QTest::newRow("nothing found")
            << QStringList{"col/ArtistA/01.pdf"} << "col2/ArtistB" << QStringList{};
    }
    void WeighsEachFolderThatMayHaveMoved() {
        QFETCH(QStringList, missing);
        QFETCH(QString, to);
        QFETCH(QStringList, candidates);
        QTemporaryDir tree;
        TestFiles::MakeTree(tree.path(),
                            {"col2/", "col2/01.pdf", "col2/ArtistA/", "col2/ArtistA/01.pdf",
                             "col2/ArtistB/", "col2/ArtistB/02.pdf"});
        const QString root = tree.path() + '/';
        QList<QByteArray> lines;
        for (const QString& path : missing)
            lines.append(Record(root + path));
        const QList<MissingRecord> records = Missing(lines);
        // No col/ is made, so each path must come back as missing; if one were dropped, records[0]
        // might not be the chosen record.
        QCOMPARE(records.size(), missing.size());
        QStringList found;
        // Old folder and example alternate in one flat list, cut to paths relative to root so that
        // they compare with the row.
        for (const MovedFolderCandidate& candidate :
             PrefixRelink::MovedFolders(records[0], records, root + to, {}))
            found << candidate.OldFolder.mid(root.size()) << candidate.Example.mid(root.size());
        QCOMPARE(found, candidates);
    }

    // Confirmed, the proposals are one save that changes those lines alone.
    void CommittedTheyChangeOnlyTheirLines() {
        QTemporaryDir home;
        const QList<QByteArray> lines{Record(P("new/Artist/top.pdf")),
                                      Record(P("old/Artist/Album/song.pdf")),
                                      "a line that is no record", Record(P("old/Artist/lost.pdf")),
                                      "3,A,B,\"" + Sjis(P("old/Artist/odd.pdf")) + "\",m,extra"};
        // Written before the list is loaded, so that LoadOrCreateCatalogue reads this catalogue.
        QVERIFY(
            TestFiles::WriteBytes(home.filePath("楽譜一覧.csv"), CatalogueFile::JoinLines(lines)));
        ScoreList list(home.path());
        list.LoadOrCreateCatalogue();
        // Planned from the lines as loaded, so the old line in each proposal is the text the list
        // holds when Commit runs.
        const PrefixRelinkPlan plan = Plan(Missing(list.Lines()), P("old"), P("new"));
        QCOMPARE(plan.Proposals.size(), 2);
        const CommitOutcome outcome = list.Commit(Relink::Changes(plan.Proposals));
        QVERIFY(!outcome.conflict);
        QList<QByteArray> expected = lines;
        expected[1] = Record(P("new/Artist/Album/song.pdf"));
        // The quotes round the old path go, while the sixth text stays. The record of lost.pdf and
        // the line that is no record are expected unchanged.
        expected[4] = "3,A,B," + Sjis(P("new/Artist/odd.pdf")) + ",m,extra";
        QCOMPARE(list.Lines(), expected);
        QCOMPARE(TestFiles::ReadBytes(home.filePath("楽譜一覧.csv")),
                 CatalogueFile::JoinLines(expected));
    }
};

// Runs the tests without an application object. The include after it is needed because a class
// with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(TestPrefixRelink)
#include "tst_PrefixRelink.moc"
