/*
 * Checks how missing records are matched by file name with the files under a chosen folder, and
 * how the matches reach the catalogue. MissingScores::Find yields the missing records, and
 * NameRelink::Plan sorts them into proposals, ambiguous, contested, refused and still missing
 * ones. Relink::Propose makes a proposal from a candidate the user picked; Relink::Changes turns
 * proposals into what ScoreList::Commit writes. The tree from initTestCase is shared and must stay
 * as it is, so tests that need other files make their own.
 */
#include "TestFiles.h"
#include <catalogue/CatalogueFile.h>
#include <catalogue/MissingScores.h>
#include <catalogue/NameRelink.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScanControl.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/EInOutError.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The other fields are the same for each record, so comparing a whole NewLine with Record(new
// path) also shows that a relink leaves artist, title and memo alone.
QByteArray Record(const QString& path) {
    return BuildRecordLine(0, "Artist", "Title", ShiftJisCodec::Encode(path), "memo");
}

QStringList NewPaths(const QList<RelinkProposal>& proposals) {
    QStringList paths;
    for (const RelinkProposal& proposal : proposals)
        paths.append(proposal.NewPath);
    return paths;
}

QList<int> Indexes(const QList<MissingRecord>& records) {
    QList<int> indexes;
    for (const MissingRecord& record : records)
        indexes.append(record.Index);
    return indexes;
}

} // namespace

class TestNameRelink : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString P(const QString& relative) const { return dir_.path() + '/' + relative; }

    // Runs the real search without a resolver: records whose file exists drop out, and the rest
    // keep their Index into the lines given.
    static QList<MissingRecord> Missing(const QList<QByteArray>& lines) {
        ScanControl control;
        return MissingScores::Find(lines, {}, control).Records;
    }

    NameRelinkPlan Plan(const QList<MissingRecord>& missing) const {
        ScanControl control;
        return NameRelink::Plan(missing, P("search"), control);
    }

private slots:
    void initTestCase() {
        // The second one.pdf lies in a hidden folder; were that folder searched, one.pdf would be
        // ambiguous. "Björk" holds a letter that Shift-JIS lacks, and Case.PDF differs from the
        // record's name in case alone.
        TestFiles::MakeTree(dir_.path(),
                            {"search/", "search/X/", "search/X/one.pdf", "search/Y/", "search/Z/",
                             "search/.hidden/", "search/.hidden/one.pdf", "search/a\u301Cb.gp5",
                             "search/Björk/", "search/Björk/only.pdf", "search/Case.PDF"});
        // Two files of one name, with 3 and 5 bytes so that the sizes reported can be told apart.
        QVERIFY(TestFiles::WriteBytes(P("search/Y/twice.pdf"), "abc"));
        QVERIFY(TestFiles::WriteBytes(P("search/Z/twice.pdf"), "abcde"));
    }

    void FindsFilesByName() {
        const QList<QByteArray> lines{Record(P("old/one.pdf")),  Record(P("old/twice.pdf")),
                                      Record(P("old/none.pdf")), Record(P("old/a\uFF5Eb.gp5")),
                                      Record(P("old/case.pdf")), Record(P("old/only.pdf"))};
        const QList<MissingRecord> missing = Missing(lines);
        QCOMPARE(missing.size(), 6);
        ScanControl control;
        const NameRelinkPlan plan = NameRelink::Plan(missing, P("search"), control);
        QVERIFY(!plan.Cancelled);
        // Found once (the hidden copy is not looked at); ～ found as the
        // WAVE DASH the disk names it with.
        QCOMPARE(plan.Proposals.size(), 2);
        QCOMPARE(plan.Proposals[0].Index, 0);
        QCOMPARE(plan.Proposals[0].NewPath, P("search/X/one.pdf"));
        QCOMPARE(plan.Proposals[0].NewLine, Record(P("search/X/one.pdf")));
        QCOMPARE(plan.Proposals[1].Index, 3);
        QCOMPARE(plan.Proposals[1].NewPath, P("search/a\u301Cb.gp5"));
        // NewPath keeps the disk's U+301C, while the stored line must have the bytes that U+FF5E
        // encodes to, the form the catalogue's own records use.
        QCOMPARE(plan.Proposals[1].NewLine, Record(P("search/a\uFF5Eb.gp5")));
        // Found twice: both offered, with their sizes.
        QCOMPARE(plan.Ambiguous.size(), 1);
        QCOMPARE(plan.Ambiguous[0].Record.Index, 1);
        QCOMPARE(plan.Ambiguous[0].Candidates.size(), 2);
        // The candidates are expected in path order, Y before Z; the tests that pick one by its
        // position depend on it.
        QCOMPARE(plan.Ambiguous[0].Candidates[0].Path, P("search/Y/twice.pdf"));
        QCOMPARE(plan.Ambiguous[0].Candidates[0].Size, 3);
        QCOMPARE(plan.Ambiguous[0].Candidates[1].Path, P("search/Z/twice.pdf"));
        QCOMPARE(plan.Ambiguous[0].Candidates[1].Size, 5);
        // Names are told apart by case, as the disk tells them.
        QCOMPARE(Indexes(plan.StillMissing), QList<int>({2, 4}));
        // The file was found, but its folder's name cannot be encoded, so no line could be written
        // for it. It is reported with the reason and does not count as still missing.
        QCOMPARE(plan.Refused.size(), 1);
        QCOMPARE(plan.Refused[0].Record.Index, 5);
        QCOMPARE(plan.Refused[0].NewPath, P("search/Björk/only.pdf"));
        QCOMPARE(plan.Refused[0].Reason,
                 QStringLiteral("「ö」(U+00F6) は Shift-JIS で保存できない文字です"));
        // Counts files, not records: one.pdf, both twice.pdf, the .gp5 and only.pdf make 5, though
        // only four records found anything.
        QCOMPARE(control.Found(), 5);
    }

    // The user picks one of the files found twice.
    void ThePickedCandidateIsProposed() {
        // The line before the record gives it Index 1, so an index counted among the missing
        // records, which would be 0, would show up.
        const QList<QByteArray> lines{"x", Record(P("old/twice.pdf"))};
        const NameRelinkPlan plan = Plan(Missing(lines));
        QCOMPARE(plan.Ambiguous.size(), 1);
        const AmbiguousRecord& ambiguous = plan.Ambiguous[0];
        const RelinkProposal picked =
            Relink::Propose(ambiguous.Record, ambiguous.Candidates[1].Path);
        QCOMPARE(picked.Index, 1);
        QCOMPARE(picked.OldLine, lines[1]);
        QCOMPARE(picked.NewLine, Record(P("search/Z/twice.pdf")));
    }

    // One file that several records' names lead to is none's until the
    // user says whose it is; a name one record has still finds its file.
    void OneFileForSeveralRecordsIsAsked() {
        QTemporaryDir tree;
        TestFiles::MakeTree(tree.path(), {"new/", "new/X/", "new/X/tab.pdf", "new/solo.pdf"});
        const QString root = tree.path() + '/';
        const QList<QByteArray> lines{Record(root + "old/X/tab.pdf"), Record(root + "old/solo.pdf"),
                                      Record(root + "old/Y/tab.pdf"),
                                      Record(root + "old/Z/tab.pdf")};
        ScanControl control;
        const NameRelinkPlan plan = NameRelink::Plan(Missing(lines), root + "new", control);
        QCOMPARE(plan.Proposals.size(), 1);
        QCOMPARE(plan.Proposals[0].NewPath, root + "new/solo.pdf");
        QCOMPARE(plan.Contested.size(), 1);
        QCOMPARE(plan.Contested[0].File.Path, root + "new/X/tab.pdf");
        // Record 0 came from a folder also called X, like the file's, but that does not settle it:
        // all three records that end in tab.pdf are listed.
        QCOMPARE(Indexes(plan.Contested[0].Records), QList<int>({0, 2, 3}));
        QVERIFY(plan.Ambiguous.isEmpty());
        QVERIFY(plan.StillMissing.isEmpty());
    }

    // A record made on Windows names its file after the last "\\"; Windows
    // ignores letter case, so a file found only in another case is taken
    // when it is the only one, and a file another record names exactly is
    // that record's.
    void FindsWindowsNamesInAnyCase() {
        QTemporaryDir tree;
        // Needs a filesystem that tells case apart, since exact.pdf and EXACT.pdf must be two
        // files.
        TestFiles::MakeTree(tree.path(), {"new/", "new/ロビンソン.pdf", "new/yesterday.pdf",
                                          "new/Help.pdf", "new/A/", "new/A/twin.pdf", "new/B/",
                                          "new/B/TWIN.pdf", "new/exact.pdf", "new/EXACT.pdf"});
        // 0x83 0x5C: ソ, whose second byte is "\\" on its own.
        const QByteArray robinson =
            "D:\\\x8a\x79\x95\x88\\\x83\x8d\x83\x72\x83\x93\x83\x5c\x83\x93.pdf";
        const QList<QByteArray> lines{BuildRecordLine(0, "A", "T", robinson, ""),
                                      BuildRecordLine(0, "A", "T", "D:\\Scores\\Yesterday.PDF", ""),
                                      BuildRecordLine(0, "A", "T", "\\\\NAS\\s\\twin.PDF", ""),
                                      BuildRecordLine(0, "A", "T", "D:\\x\\exact.pdf", ""),
                                      BuildRecordLine(0, "A", "T", "D:\\x\\Exact.pdf", ""),
                                      Record(tree.path() + "/old/help.pdf")};
        const QList<MissingRecord> missing = Missing(lines);
        QCOMPARE(missing.size(), 6);
        ScanControl control;
        const NameRelinkPlan plan = NameRelink::Plan(missing, tree.path() + "/new", control);
        const QString root = tree.path() + "/new/";
        // Record 4, "Exact.pdf", fits both exact.pdf and EXACT.pdf when case is ignored. Record 3
        // names exact.pdf exactly and takes it, which leaves EXACT.pdf as the single file for
        // record 4.
        QCOMPARE(NewPaths(plan.Proposals),
                 QStringList({root + "ロビンソン.pdf", root + "yesterday.pdf", root + "exact.pdf",
                              root + "EXACT.pdf"}));
        // The name has to be split off after decoding. Cut at the last 0x5C byte, it would lose
        // everything up to the middle of ソ and leave "ン.pdf".
        QCOMPARE(plan.Proposals[0].NewLine,
                 BuildRecordLine(0, "A", "T", ShiftJisCodec::Encode(root + "ロビンソン.pdf"), ""));
        // Two files Windows could not tell apart: the user picks.
        QCOMPARE(plan.Ambiguous.size(), 1);
        // "twin.PDF" matches neither twin.pdf nor TWIN.pdf exactly, so no exact match can decide
        // between them.
        QCOMPARE(plan.Ambiguous[0].Record.Index, 2);
        QCOMPARE(plan.Ambiguous[0].Candidates.size(), 2);
        // A Linux record's name is compared as the disk compares it.
        QCOMPARE(Indexes(plan.StillMissing), QList<int>({5}));
    }

    void AFolderThatCannotBeListedFails() {
        ScanControl control;
        // A folder that cannot be read must throw; an empty plan would look as if the search had
        // been made and found nothing.
        QVERIFY_THROWS_EXCEPTION(EInOutError, NameRelink::Plan(Missing({Record(P("old/one.pdf"))}),
                                                               P("no such folder"), control));
    }

    void CancelledProposesNothing() {
        ScanControl control;
        control.Cancel();
        // Missing uses a ScanControl of its own, so the cancelled one stops the plan and not the
        // search before it. StillMissing stays empty too, because a search that was broken off
        // cannot say that a file is absent.
        const NameRelinkPlan plan =
            NameRelink::Plan(Missing({Record(P("old/one.pdf"))}), P("search"), control);
        QVERIFY(plan.Cancelled);
        QVERIFY(plan.Proposals.isEmpty());
        QVERIFY(plan.StillMissing.isEmpty());
    }

    void CommittedTheyChangeOnlyTheirLines() {
        QTemporaryDir home;
        const QList<QByteArray> lines{Record(P("old/none.pdf")), Record(P("old/one.pdf")),
                                      Record(P("search/X/one.pdf")), Record(P("old/twice.pdf"))};
        // The catalogue has to be on disk before LoadOrCreateCatalogue runs, so that it is loaded
        // and not created.
        QVERIFY(
            TestFiles::WriteBytes(home.filePath("楽譜一覧.csv"), CatalogueFile::JoinLines(lines)));
        ScoreList list(home.path());
        list.LoadOrCreateCatalogue();
        // The plan sees records 0, 1 and 3, not record 2, whose file exists. It therefore still
        // proposes search/X/one.pdf for record 1, and the clash comes out in Commit.
        const NameRelinkPlan plan = Plan(Missing(list.Lines()));
        QList<RelinkProposal> proposals = plan.Proposals;
        proposals.append(Relink::Propose(plan.Ambiguous[0].Record, P("search/Y/twice.pdf")));
        const CommitOutcome outcome = list.Commit(Relink::Changes(proposals));
        QVERIFY(!outcome.conflict);
        // search/X/one.pdf has a record already: it gets no second one.
        QCOMPARE(outcome.leftOut, 1);
        QList<QByteArray> expected = lines;
        expected[3] = Record(P("search/Y/twice.pdf"));
        // Read back from the file, so this also shows that Commit wrote to disk and not just to
        // the list in memory.
        QCOMPARE(TestFiles::ReadBytes(home.filePath("楽譜一覧.csv")),
                 CatalogueFile::JoinLines(expected));
    }
};

QTEST_APPLESS_MAIN(TestNameRelink)
#include "tst_NameRelink.moc"
