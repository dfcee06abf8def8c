// Two computers sharing the catalogue through a sync engine that keeps one
// file of two changed at once: the journals bring back what the engine
// dropped, no deleted record returns, and conflict copies merge three ways.
// The engine here is played by copying files between two folders.
#include <TestFiles.h>
#include <catalogue/CatalogueJournal.h>
#include <catalogue/ConflictCopies.h>
#include <catalogue/JournalFile.h>
#include <catalogue/ScoreList.h>
#include <catalogue/TextCodec.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Each id serves as the computer's name in the journals, as its folder's name and as the base name
// of its journal file. Carry relies on these being the same to tell whose journal a file is.
const QString kA = QStringLiteral("aaaaaaaa");
const QString kB = QStringLiteral("bbbbbbbb");

// One simulated computer: a folder of its own with a ScoreList on it. Both computers live in one
// process, so the constructor gives the journal and the kept versions their id before anything is
// loaded or saved.
struct Computer {
    QString folder;
    std::unique_ptr<ScoreList> list;

    Computer(const QString& root, const QString& id) : folder(root + QLatin1Char('/') + id) {
        QDir().mkpath(folder);
        list = std::make_unique<ScoreList>(folder);
        list->Journal().SetComputer(id);
        list->KeptVersions().SetComputer(id);
    }
    QString Catalogue() const { return ScoreList::CataloguePathIn(folder); }
    QString JournalFolder() const { return folder + QStringLiteral("/楽譜一覧.journal"); }
    // Commits one change as the program would. An Add leaves oldLine empty and a Delete leaves
    // newLine empty; a Replace needs both. A failed check here leaves only this helper, so callers
    // that must stop look at currentTestFailed().
    void Save(CatalogueChange::Kind kind, const QByteArray& oldLine, const QByteArray& newLine) {
        CatalogueChange change;
        change.kind = kind;
        change.oldLine = oldLine;
        change.newLine = newLine;
        // The place of the old line in the list as it stands now: with "r s", deleting s gives 1.
        // A line that is not there gives -1, as for an ordinary Add.
        change.indexHint = int(list->Lines().indexOf(oldLine));
        const CommitOutcome outcome = list->Commit(change);
        QVERIFY2(outcome.journalProblem.isEmpty(), qPrintable(outcome.journalProblem));
    }
    ReconcileOutcome Reconcile() { return list->Reconcile(); }
    // The two computers may hold the same records in a different order, depending on which change
    // was put back when, so the tests compare sorted lists.
    QStringList Sorted() const {
        QStringList lines;
        for (const QByteArray& line : list->Lines())
            lines.append(QString::fromUtf8(line));
        lines.sort();
        return lines;
    }
};

// The engine carries one folder's files to the other: the catalogue (over
// whatever the other had, as when the other's change was not seen) and the
// journals.
void Carry(const Computer& from, const Computer& to, bool catalogue = true) {
    if (catalogue)
        QVERIFY(TestFiles::WriteBytes(to.Catalogue(), TestFiles::ReadBytes(from.Catalogue())));
    QDir().mkpath(to.JournalFolder());
    for (const QString& name : QDir(from.JournalFolder()).entryList(QDir::Files)) {
        const QString target = to.JournalFolder() + QLatin1Char('/') + name;
        // Only the computer's own journal goes from it: the other's own
        // is the other's to write.
        if (QFileInfo(name).completeBaseName() != QFileInfo(from.folder).fileName())
            continue;
        QVERIFY(TestFiles::WriteBytes(
            target, TestFiles::ReadBytes(from.JournalFolder() + QLatin1Char('/') + name)));
    }
}

// Both sides look and carry until nothing changes: what the engine does
// once the computers are connected and idle.
void Settle(Computer& a, Computer& b) {
    // Carrying overwrites the receiver's whole catalogue, so the receiver must reconcile before
    // its own file is carried back: that is when it puts back what the copy dropped. The number of
    // rounds is fixed, and the tests check afterwards that both sides agree.
    for (int round = 0; round < 6; ++round) {
        a.Reconcile();
        Carry(a, b);
        b.Reconcile();
        Carry(b, a);
    }
    a.Reconcile();
    b.Reconcile();
}

// Both computers read the catalogue and see each other's journals.
void StartBoth(Computer& a, Computer& b) {
    // Loading alone is not enough: a computer that knows of no other keeps no changes in its
    // journal, as aloneKeepsNoChanges shows. Settling first makes each known to the other, so that
    // later saves are recorded.
    a.list->LoadOrCreateCatalogue();
    b.list->LoadOrCreateCatalogue();
    Settle(a, b);
}

} // namespace

// The tests go from the journal's text form, through fixed and random sessions of two computers,
// to conflict copies. Sessions end with Settle, since the promise is about where both sides arrive
// and not about each state on the way.
class tst_CatalogueJournal : public QObject {
    Q_OBJECT

private slots:
    void journalFileRoundTrips();
    void journalFileIgnoresWhatItCannotRead();
    void mergeRules_data();
    void mergeRules();
    void journalsShrinkOnceBothHaveSeen();
    void aloneKeepsNoChanges();
    void aRestoreIsNotUndone();
    void randomSessionsLoseNothing();
    void copyChanges_data();
    void copyChanges();
    void conflictCopyIsMergedAndKept();
    void conflictCopyOfVersionIsListed();
};

// Each text holds something that could upset a format of blank-separated words: blanks and
// Japanese letters, a lone "-", a percent sign, a tab, or nothing at all. The numbers 1, 2, 4
// leave a gap that must survive as well.
void tst_CatalogueJournal::journalFileRoundTrips() {
    JournalFile journal;
    journal.next = 5;
    journal.seen[kB] = 3;
    journal.entries.append({1,
                            1700000000000,
                            CatalogueChange::Kind::Add,
                            {},
                            QStringLiteral("1,歌手,曲 名,,/a b.pdf")});
    // In a journal line "-" stands for a text that is not there, so a record that really reads "-"
    // must come back as that text and not as null.
    journal.entries.append({2, 1700000000001, CatalogueChange::Kind::Replace, QStringLiteral("-"),
                            QStringLiteral("50%\t")});
    // An empty text that is not null: a blank line was deleted, which differs from a change with
    // no old line.
    journal.entries.append(
        {4, 1700000000002, CatalogueChange::Kind::Delete, QLatin1String(""), {}});
    const std::optional<JournalFile> back = JournalFile::Parse(journal.Format());
    QVERIFY(back);
    QCOMPARE(back->next, 5);
    QCOMPARE(back->seen, journal.seen);
    QCOMPARE(back->entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back->entries[i], journal.entries[i]);
        // QString's == calls a null and an empty text equal, so the comparison above would not
        // notice if one became the other.
        QCOMPARE(back->entries[i].before.isNull(), journal.entries[i].before.isNull());
    }
}

void tst_CatalogueJournal::journalFileIgnoresWhatItCannotRead() {
    QVERIFY(!JournalFile::Parse("not a journal\n"));
    // Only a wrong first line refuses the whole text; further down, a line that makes no sense is
    // passed over. Change 7 has an unknown kind and change 9 replaces without an old text, so
    // neither counts. The unreadable "next x" is made up for from the one whole change: 8 + 1 = 9.
    // Had the refused change 9 counted, it would be 10.
    const std::optional<JournalFile> journal = JournalFile::Parse(
        "fretmara-journal 1\nnext x\nseen zz 3\nchange 7 1 move a b\nchange 8 1 add - x\n"
        "change 9 1 replace - x\nfuture line\n");
    QVERIFY(journal);
    QCOMPARE(journal->entries.size(), 1); // only the add is whole
    QCOMPARE(journal->next, 9);           // after the highest number seen
    QVERIFY(journal->seen.isEmpty());
}

// Steps, separated by blanks:
//   A+x      A adds x            A~x>y   A changes x to y     A-x   A deletes x
//   A>B      the engine carries A's catalogue and journal to B, over B's
//            catalogue (B's unseen change is lost); B then looks
//   A.B      only A's journal is carried
//   A?       A looks (applies again what it lost)
// Both start from the same catalogue "r s", having seen each other.
void tst_CatalogueJournal::mergeRules_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("expected");
    const auto lines = [](const char* text) {
        return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    // A holds "r s a" and B "r s b". B>A leaves A with "r s b"; A looks, finds its own add missing
    // and puts a back, and A>B then takes all four to B.
    QTest::newRow("both add, the later file wins") << "A+a B+b B>A A>B" << lines("a b r s");
    QTest::newRow("both add, the earlier file wins") << "A+a B+b A>B B>A" << lines("a b r s");
    // B never hears of a, so its catalogue drops a from A both times. A must put it back after
    // each loss, yet not end with two.
    QTest::newRow("an add lost twice comes back once")
        << "A+a B+b B>A B+c B>A" << lines("a b c r s");
    QTest::newRow("change and delete: the change stays") << "A~r>r1 B-r B>A" << lines("r1 s");
    QTest::newRow("delete and change: the change stays") << "A~r>r1 B-r A>B" << lines("r1 s");
    // Neither computer saw the other's change, and nothing tells which is right, so r becomes two
    // records for the user to sort out.
    QTest::newRow("two changes keep both") << "A~r>ra B~r>rb B>A" << lines("ra rb s");
    QTest::newRow("both delete") << "A-r B-r A>B" << lines("s");
    // A's catalogue comes back without a, just as if the add had been lost. This time B deleted it
    // after seeing it, so A must not put it back.
    QTest::newRow("a deleted record stays deleted") << "A+a A>B B-a B>A" << lines("r s");
    QTest::newRow("a delete lost comes back as a delete") << "A-r B+b B>A" << lines("b s");
    QTest::newRow("a change lost comes back") << "A~s>s1 B+b B>A" << lines("b r s1");
    QTest::newRow("a record deleted, then added again") << "A-r A>B B+r B>A" << lines("r s");
    // The second change starts from the result of the first. A gets the old r back and must arrive
    // at r2, without r or r1 left standing.
    QTest::newRow("changed twice while apart") << "A~r>r1 A~r1>r2 B+b B>A" << lines("b r2 s");
    QTest::newRow("journal first, catalogue later") << "A+a A.B B+b B>A A>B" << lines("a b r s");
    // B never had a9, so its change has no old line to replace; the new line x must still be there
    // at the end.
    QTest::newRow("apart, many on both sides")
        << "A+a1 A+a2 A~r>r1 B+b1 B-s B~a9>x B>A" << lines("a1 a2 b1 r1 x");
}

void tst_CatalogueJournal::mergeRules() {
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);
    QTemporaryDir root;
    Computer a(root.path(), kA);
    Computer b(root.path(), kB);
    QVERIFY(TestFiles::WriteBytes(a.Catalogue(), "r\r\ns\r\n"));
    QVERIFY(TestFiles::WriteBytes(b.Catalogue(), "r\r\ns\r\n"));
    a.list->LoadOrCreateCatalogue();
    b.list->LoadOrCreateCatalogue();
    a.Reconcile();
    b.Reconcile();
    // The catalogues are equal already, so only the journals travel. Each side has written its
    // journal by the first Reconcile and reads the other's in the second; without that the steps
    // would start between strangers.
    Carry(a, b, false);
    Carry(b, a, false);
    a.Reconcile();
    b.Reconcile();
    const auto side = [&](QChar c) -> Computer& { return c == u'A' ? a : b; };
    // The first letter says who acts and the second what is done; the rest is the record or the
    // receiver. In "A~r>r1" the second character is ~, so the > there only parts the old text r
    // from the new r1, while in "A>B" it is the step itself.
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        Computer& self = side(step[0]);
        const QString rest = step.mid(2);
        switch (step[1].unicode()) {
        case u'+':
            self.Save(CatalogueChange::Kind::Add, {}, rest.toUtf8());
            break;
        case u'-':
            self.Save(CatalogueChange::Kind::Delete, rest.toUtf8(), {});
            break;
        case u'~':
            self.Save(CatalogueChange::Kind::Replace, rest.section(u'>', 0, 0).toUtf8(),
                      rest.section(u'>', 1).toUtf8());
            break;
        // Only the receiver looks. The sender's files go as they are, without what it might still
        // have to put back.
        case u'>':
            Carry(self, side(step[2]));
            side(step[2]).Reconcile();
            break;
        case u'.':
            Carry(self, side(step[2]), false);
            break;
        case u'?':
            self.Reconcile();
            break;
        default:
            QFAIL(qPrintable(step));
        }
        // The checks inside Save and Carry return from those helpers alone, so a failure there has
        // to be asked for here to end the row.
        if (QTest::currentTestFailed())
            return;
    }
    // The expected list is what both sides hold once all has been exchanged, not what the last
    // step left on one of them.
    Settle(a, b);
    QCOMPARE(a.Sorted(), expected);
    QCOMPARE(b.Sorted(), expected);
}

void tst_CatalogueJournal::journalsShrinkOnceBothHaveSeen() {
    QTemporaryDir root;
    Computer a(root.path(), kA);
    Computer b(root.path(), kB);
    StartBoth(a, b);
    for (int i = 0; i < 20; ++i) {
        a.Save(CatalogueChange::Kind::Add, {}, "a" + QByteArray::number(i));
        b.Save(CatalogueChange::Kind::Add, {}, "b" + QByteArray::number(i));
    }
    // Nothing has been carried since the saves, so A cannot know that B has seen any of them and
    // must still keep all 20.
    QCOMPARE(a.list->Journal().Own().entries.size(), 20);
    Settle(a, b);
    QCOMPARE(a.list->Lines().size(), 40);
    QCOMPARE(a.Sorted(), b.Sorted());
    for (Computer* c : {&a, &b}) {
        c->list->Journal().Read();
        QVERIFY(c->list->Journal().Own().entries.isEmpty());
        // The journal file is what the journal holds.
        const QByteArray bytes =
            TestFiles::ReadBytes(c->list->Journal().PathOf(c->list->Journal().Computer()));
        QVERIFY(JournalFile::Parse(bytes));
        QVERIFY(JournalFile::Parse(bytes)->entries.isEmpty());
    }
}

void tst_CatalogueJournal::aloneKeepsNoChanges() {
    // One computer: nobody else can lose its changes, so it keeps none, and
    // its journal tells only that it is there.
    QTemporaryDir root;
    Computer a(root.path(), kA);
    a.list->LoadOrCreateCatalogue();
    a.Reconcile();
    // The first Reconcile has written the journal file. Saving x must leave it byte for byte the
    // same, for there is no other computer to keep the change for.
    const QByteArray before = TestFiles::ReadBytes(a.list->Journal().PathOf(kA));
    QVERIFY(JournalFile::Parse(before));
    a.Save(CatalogueChange::Kind::Add, {}, "x");
    QCOMPARE(TestFiles::ReadBytes(a.list->Journal().PathOf(kA)), before);
}

// A restore takes records out on purpose: this computer does not save them
// again as lost. A record the other saved meanwhile, which the restored
// catalogue never held, stays.
void tst_CatalogueJournal::aRestoreIsNotUndone() {
    QTemporaryDir root;
    Computer a(root.path(), kA);
    Computer b(root.path(), kB);
    QVERIFY(TestFiles::WriteBytes(a.Catalogue(), "r\r\n"));
    StartBoth(a, b);
    a.Save(CatalogueChange::Kind::Add, {}, "x"); // the version kept holds only r
    b.Save(CatalogueChange::Kind::Add, {}, "b");
    // A now knows from the journal that b was added, while its own catalogue does not hold it yet.
    // The restore must not take that absence for a removal.
    Carry(b, a, false); // only B's journal has come
    const QList<CatalogueVersions::Entry> versions = a.list->KeptVersions().List();
    QVERIFY(!versions.isEmpty());
    QCOMPARE(TestFiles::ReadBytes(versions.front().Path), QByteArray("r\r\n"));
    // The add of x is A's own change, which a mere loss would bring back, as the merge rules show.
    // Taken out by a restore, it must stay away on both sides.
    a.list->Restore(versions.front().Path);
    Settle(a, b);
    QCOMPARE(a.Sorted(), (QStringList{QStringLiteral("b"), QStringLiteral("r")}));
    QCOMPARE(b.Sorted(), (QStringList{QStringLiteral("b"), QStringLiteral("r")}));
}

// Seeded random sessions against a reference: every record either side
// saved is in both catalogues once at the end, every one removed is gone.
void tst_CatalogueJournal::randomSessionsLoseNothing() {
    for (quint32 seed = 1; seed <= 30; ++seed) {
        // The seed fixes the whole session, so a failure that names its seed and step can be run
        // again exactly.
        QRandomGenerator random(seed);
        QTemporaryDir root;
        Computer a(root.path(), kA);
        Computer b(root.path(), kB);
        StartBoth(a, b);
        QSet<QByteArray> live;
        QSet<QByteArray> gone;
        int made = 0;
        for (int step = 0; step < 40; ++step) {
            Computer& self = random.bounded(2) ? a : b;
            Computer& other = &self == &a ? b : a;
            const QList<QByteArray> own = self.list->Lines();
            // Out of ten, 0 to 4 add, 5 and 6 change, 7 deletes, and 8 and 9 carry the files
            // across. An empty catalogue has nothing to pick from, so it gets an add whatever the
            // number.
            const int action = random.bounded(10);
            if (action < 5 || own.isEmpty()) {
                // The counter never repeats, so no two saves make the same text: n3 may become
                // n3~7, but no other record does. Without that, counting a line exactly once at
                // the end would prove nothing.
                const QByteArray line = "n" + QByteArray::number(++made);
                self.Save(CatalogueChange::Kind::Add, {}, line);
                live.insert(line);
            } else if (action < 7) {
                const QByteArray old = own[random.bounded(int(own.size()))];
                const QByteArray line = old + "~" + QByteArray::number(++made);
                self.Save(CatalogueChange::Kind::Replace, old, line);
                // A change of a record the other deleted unseen stays.
                live.insert(line);
                // The record may be gone already: B deleted n3, and A, not having seen it, changes
                // n3 to n3~9. Then n3 is not in live any more and stands in gone since the delete,
                // while n3~9 must survive.
                if (live.remove(old))
                    gone.insert(old);
            } else if (action < 8) {
                const QByteArray old = own[random.bounded(int(own.size()))];
                self.Save(CatalogueChange::Kind::Delete, old, {});
                if (live.remove(old))
                    gone.insert(old);
            } else {
                // The engine carries this side's file over the other's.
                Carry(self, other);
                other.Reconcile();
            }
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
        }
        Settle(a, b);
        // Both sides being equal, the checks below need to look at A's lines only.
        QCOMPARE(a.Sorted(), b.Sorted());
        for (const QByteArray& line : std::as_const(gone))
            QVERIFY2(!a.list->Lines().contains(line),
                     qPrintable(QStringLiteral("seed %1: %2 is back")
                                    .arg(seed)
                                    .arg(QString::fromLatin1(line))));
        // Made and never taken away by anyone: there exactly once.
        for (const QByteArray& line : std::as_const(live))
            QVERIFY2(a.list->Lines().count(line) == 1,
                     qPrintable(QStringLiteral("seed %1: %2 stands %3 times")
                                    .arg(seed)
                                    .arg(QString::fromLatin1(line))
                                    .arg(a.list->Lines().count(line))));
    }
}

// base, copy, current (blank-separated), texts a journal accounts for ->
// what is added and what deleted.
void tst_CatalogueJournal::copyChanges_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("accounted");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("removed");
    QTest::newRow("the copy added one") << "r s"
                                        << "r s x"
                                        << "r s y"
                                        << ""
                                        << "x"
                                        << "";
    QTest::newRow("the copy deleted one") << "r s"
                                          << "r"
                                          << "r s y"
                                          << ""
                                          << ""
                                          << "s";
    // A changed line comes out as one add and one delete, not as a replacement.
    QTest::newRow("the copy changed one") << "r s"
                                          << "r s2"
                                          << "r s"
                                          << ""
                                          << "s2"
                                          << "s";
    QTest::newRow("both made the same change") << "r s"
                                               << "r s2"
                                               << "r s2"
                                               << ""
                                               << ""
                                               << "";
    QTest::newRow("deleted here already") << "r s"
                                          << "r"
                                          << "r"
                                          << ""
                                          << ""
                                          << "";
    // The copy lacks s, but s does not stand here any more either: it became s1, which the copy
    // never knew and so cannot have deleted.
    QTest::newRow("changed here, deleted there: the change stays") << "r s"
                                                                   << "r"
                                                                   << "r s1"
                                                                   << ""
                                                                   << ""
                                                                   << "";
    QTest::newRow("a journal looks after it") << "r s"
                                              << "r x"
                                              << "r s"
                                              << "x s"
                                              << ""
                                              << "";
    // Equal lines are counted, not merely looked up: the copy has two s against one in the base,
    // so one more is added.
    QTest::newRow("a second copy of a line") << "r s"
                                             << "r s s"
                                             << "r s"
                                             << ""
                                             << "s"
                                             << "";
    // Without a base nobody can tell whether s was deleted in the copy or added here, so nothing
    // is removed; x is missing here and is added. The test turns "-" into no base at all, which is
    // not the same as an empty one.
    QTest::newRow("no base: only what is missing") << "-"
                                                   << "r x"
                                                   << "r s"
                                                   << ""
                                                   << "x"
                                                   << "";
}

void tst_CatalogueJournal::copyChanges() {
    QFETCH(QString, base);
    QFETCH(QString, copy);
    QFETCH(QString, current);
    QFETCH(QString, accounted);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    const auto words = [](const QString& text) { return text.split(u' ', Qt::SkipEmptyParts); };
    const std::optional<QStringList> baseLines =
        base == QStringLiteral("-") ? std::nullopt : std::optional<QStringList>(words(base));
    const QStringList looked = words(accounted);
    const ConflictCopies::Merge merge =
        ConflictCopies::Changes(baseLines, words(copy), words(current), TextEncoding::ShiftJis,
                                [&](const QString& text) { return looked.contains(text); });
    QStringList gotAdded;
    QStringList gotRemoved;
    for (const CatalogueChange& change : merge.changes) {
        if (change.kind == CatalogueChange::Kind::Add)
            gotAdded.append(QString::fromLatin1(change.newLine));
        else
            gotRemoved.append(QString::fromLatin1(change.oldLine));
    }
    QCOMPARE(gotAdded, words(added));
    QCOMPARE(gotRemoved, words(removed));
    QCOMPARE(merge.added, gotAdded.size());
    QCOMPARE(merge.removed, gotRemoved.size());
}

void tst_CatalogueJournal::conflictCopyIsMergedAndKept() {
    // Another program changed a copy of the catalogue (written in UTF-8)
    // while this computer changed it too; the engine kept this computer's
    // file and the other as a conflict copy.
    QTemporaryDir root;
    Computer a(root.path(), kA);
    // The catalogue starts in Shift-JIS with records 1 and 2. Here 3 is added, while the copy
    // drops 2 and adds 4, so the merge must hold 1, 3 and 4. Record 3 is missing from the copy
    // too, but was not in the base, so that is no deletion.
    const QByteArray sjisBase = TextCodec().Encode(QStringLiteral("1,歌手,曲,,/a.pdf")) + "\r\n" +
                                TextCodec().Encode(QStringLiteral("2,歌手,消す曲,,/b.pdf")) +
                                "\r\n";
    QVERIFY(TestFiles::WriteBytes(a.Catalogue(), sjisBase));
    a.list->LoadOrCreateCatalogue();
    a.Save(CatalogueChange::Kind::Add, {},
           TextCodec().Encode(QStringLiteral("3,歌手,ここで,,/c.pdf")));
    const QString copyPath =
        a.folder + QStringLiteral("/楽譜一覧.sync-conflict-20261218-101010-ABCDEF7.csv");
    QVERIFY(TestFiles::WriteBytes(copyPath, QStringLiteral("\uFEFF1,歌手,曲,,/a.pdf\r\n"
                                                           "4,歌手,あちらで,,/d.pdf\r\n")
                                                .toUtf8()));
    QVERIFY(a.list->HasConflictCopies());
    const ReconcileOutcome outcome = a.Reconcile();
    QCOMPARE(outcome.copiesMerged, 1);
    QCOMPARE(outcome.copyAdded, 1);
    // A removal can be told only against a base, as the rows of copyChanges show, so this count
    // also proves that the merge found the state from before both changes.
    QCOMPARE(outcome.copyRemoved, 1);
    QStringList texts;
    for (const QByteArray& line : a.list->Lines())
        texts.append(TextCodec().Decode(line));
    QCOMPARE(texts, QStringList({QStringLiteral("1,歌手,曲,,/a.pdf"),
                                 QStringLiteral("3,歌手,ここで,,/c.pdf"),
                                 QStringLiteral("4,歌手,あちらで,,/d.pdf")}));
    // Moved to the versions, never deleted, and merged once.
    QVERIFY(!QFile::exists(copyPath));
    QVERIFY(!a.list->HasConflictCopies());
    // The copy is the only file here written in UTF-8, so a version with this UTF-8 sequence in it
    // must be the copy itself, kept with its bytes as they were and not encoded anew.
    bool kept = false;
    for (const CatalogueVersions::Entry& version : a.list->KeptVersions().List())
        kept = kept || TestFiles::ReadBytes(version.Path).contains("\xE3\x81\x82");
    QVERIFY(kept);
    QCOMPARE(a.Reconcile().copiesMerged, 0);
}

void tst_CatalogueJournal::conflictCopyOfVersionIsListed() {
    QTemporaryDir root;
    Computer a(root.path(), kA);
    a.list->LoadOrCreateCatalogue();
    const QString folder = a.list->KeptVersions().Folder();
    // Nothing has been saved yet, so the folder for versions may not exist, and the files written
    // below need it.
    QVERIFY(QDir().mkpath(folder));
    // The second file has the name of the first with the engine's mark put in before ".csv". It
    // must be listed as a version of its own, neither passed over nor merged with the first, which
    // makes three with the other computer's.
    QVERIFY(TestFiles::WriteBytes(folder + QStringLiteral("/楽譜一覧-20261218-101010-aaaaaaaa.csv"),
                                  "x\r\n"));
    QVERIFY(TestFiles::WriteBytes(
        folder +
            QStringLiteral(
                "/楽譜一覧-20261218-101010-aaaaaaaa.sync-conflict-20261218-101011-ABCDEF7.csv"),
        "y\r\n"));
    QVERIFY(TestFiles::WriteBytes(folder + QStringLiteral("/楽譜一覧-20261218-101012-bbbbbbbb.csv"),
                                  "z\r\n"));
    QCOMPARE(a.list->KeptVersions().List().size(), 3);
}

QTEST_GUILESS_MAIN(tst_CatalogueJournal)
#include "tst_CatalogueJournal.moc"
