#include "CatalogueGenerator.h"
#include "ReferenceCatalogueView.h"
#include <catalogue/CatalogueView.h>
#include <catalogue/CommaText.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScoreList.h>
#include <catalogue/SearchKey.h>
#include <catalogue/SearchQuery.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Lines = QList<QByteArray>;

namespace {

QByteArray Record(const QByteArray& category, const QByteArray& artist, const QByteArray& title) {
    return category + ",\"" + artist + "\",\"" + title + "\",/s/" + title.trimmed() + ".pdf,";
}

QList<QByteArray> Cells(const CatalogueView& view, int cell) {
    QList<QByteArray> cells;
    for (const ListRow& row : view.Rows)
        cells.append(row[cell]);
    return cells;
}

QList<QByteArray> GroupTexts(const CatalogueView& view) {
    QList<QByteArray> texts;
    for (const ArtistGroup& group : view.Groups)
        texts.append(group.Text);
    return texts;
}

QList<QByteArray> AllTitles(const CatalogueView& view) {
    QList<QByteArray> titles;
    for (const ArtistGroup& group : view.Groups)
        titles += group.Titles;
    std::sort(titles.begin(), titles.end());
    return titles;
}

} // namespace

class TestCatalogueView : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    std::unique_ptr<ScoreList> list_;

    ScoreList& ListOf(const Lines& lines) {
        list_ = std::make_unique<ScoreList>(folder_.path());
        for (const QByteArray& line : lines)
            list_->Add(line);
        return *list_;
    }

    // The view of the list as it is equals the view computed from scratch.
    static void CompareWithFreshView(ScoreList& list, bool categoryOn = false, qint32 code = 0,
                                     const QByteArray& filter = {}) {
        const CatalogueView view = ComputeCatalogueView(list, categoryOn, code, filter);
        QList<QByteArray> sorted = list.Lines();
        const CatalogueView expected =
            ReferenceCatalogueView().Compute(sorted, categoryOn, code, filter);
        QCOMPARE(sorted, list.Lines());
        QCOMPARE(view.Rows.size(), expected.Rows.size());
        for (qsizetype r = 0; r < view.Rows.size(); ++r)
            QCOMPARE(view.Rows[r], expected.Rows[r]);
        QCOMPARE(GroupTexts(view), GroupTexts(expected));
        for (qsizetype g = 0; g < view.Groups.size(); ++g)
            QCOMPARE(view.Groups[g].Titles, expected.Groups[g].Titles);
    }

private slots:
    void EmptyCatalogue() {
        const CatalogueView view = ComputeCatalogueView(ListOf({}), false, 0, {});
        QVERIFY(view.Empty);
        QVERIFY(view.Rows.isEmpty());
        QVERIFY(view.Groups.isEmpty());
    }

    void OnlyLinesThatAreNotRecords() {
        const CatalogueView view = ComputeCatalogueView(ListOf({"", "a,b,c,d"}), false, 0, {});
        QVERIFY(!view.Empty);
        QVERIFY(view.Rows.isEmpty());
        QVERIFY(view.Groups.isEmpty());
    }

    void CategoryFilter_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<bool>("on");
        QTest::addColumn<qint32>("code");
        QTest::addColumn<Lines>("category");
        QTest::addColumn<Lines>("mark");
        const QByteArray mi("\x96\xA2"), yo("\x97\x5C"), ren("\x97\xFB");
        QTest::newRow("code 3 of 0 and 3")
            << Lines{Record("0", "A ", "a "), Record("3", "B ", "b ")} << true << 3 << Lines{"3"}
            << Lines{mi};
        QTest::newRow("filter off shows all")
            << Lines{Record("0", "A ", "a "), Record("3", "B ", "b ")} << false << 3
            << Lines{"0", "3"} << Lines{ren, mi};
        QTest::newRow("not an integer, filter on")
            << Lines{Record("x", "A ", "a ")} << true << 0 << Lines{} << Lines{};
        QTest::newRow("not an integer, filter off")
            << Lines{Record("x", "A ", "a ")} << false << 0 << Lines{"x"} << Lines{""};
        QTest::newRow("written forms of 2")
            << Lines{Record("2", "A ", "a "), Record("+2", "B ", "b "), Record("$2", "C ", "c ")}
            << true << 2 << Lines{"$2", "+2", "2"} << Lines{yo, yo, yo};
        QTest::newRow("code outside the table")
            << Lines{Record("7", "A ", "a ")} << true << 7 << Lines{"7"} << Lines{""};
        QTest::newRow("no category chosen")
            << Lines{Record("-1", "A ", "a ")} << true << -1 << Lines{"-1"} << Lines{""};
        QTest::newRow("blank after digit fails")
            << Lines{Record("\"3 \"", "A ", "a ")} << true << 3 << Lines{} << Lines{};
    }

    // Filters decide the rows; every record stays in the tree.
    void CategoryFilter() {
        QFETCH(Lines, lines);
        QFETCH(bool, on);
        QFETCH(qint32, code);
        QFETCH(Lines, category);
        QFETCH(Lines, mark);
        const CatalogueView view = ComputeCatalogueView(ListOf(lines), on, code, {});
        Lines shown = Cells(view, 0);
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, category);
        Lines marks = Cells(view, 6);
        std::sort(marks.begin(), marks.end());
        std::sort(mark.begin(), mark.end());
        QCOMPARE(marks, mark);
        QCOMPARE(AllTitles(view).size(), lines.size());
    }

    void ArtistFilter_data() {
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<QByteArray>("artist");
        QTest::addColumn<bool>("shown");
        QTest::newRow("prefix") << QByteArray("AB") << QByteArray("ABC ") << true;
        QTest::newRow("lower-case artist") << QByteArray("AB") << QByteArray("abd ") << true;
        QTest::newRow("prefix holds the blank") << QByteArray("AB") << QByteArray("A ") << false;
        QTest::newRow("shorter artist") << QByteArray("AB") << QByteArray("A") << false;
        QTest::newRow("filter with blank") << QByteArray("ABC ") << QByteArray("ABC ") << true;
        QTest::newRow("filter with blank, longer name")
            << QByteArray("ABC ") << QByteArray("ABCD ") << false;
        QTest::newRow("lower-case filter") << QByteArray("abc") << QByteArray("ABC ") << true;
        QTest::newRow("leading blank not removed") << QByteArray(" A") << QByteArray("A ") << false;
        QTest::newRow("full-width not folded")
            << QByteArray("\x82\x81") << QByteArray("\x82\x60 ") << false;
        QTest::newRow("katakana second byte folds")
            << QByteArray("\x83\x41") << QByteArray("\x83\x61 ") << true;
        QTest::newRow("katakana other way")
            << QByteArray("\x83\x61") << QByteArray("\x83\x41 ") << true;
        QTest::newRow("cut inside a character")
            << QByteArray("\x83") << QByteArray("\x83\x41 ") << true;
        QTest::newRow("non-letters not folded") << QByteArray("[") << QByteArray("{ ") << false;
        QTest::newRow("NUL from an unencodable search")
            << QByteArray("A\0", 2) << QByteArray("A ") << false;
    }

    void ArtistFilter() {
        QFETCH(QByteArray, filter);
        QFETCH(QByteArray, artist);
        QFETCH(bool, shown);
        const CatalogueView view =
            ComputeCatalogueView(ListOf({Record("1", artist, "t ")}), false, 0, filter);
        QCOMPARE(view.Rows.size(), shown ? 1 : 0);
        QCOMPARE(view.Groups.size(), 1);
    }

    void BothFiltersMustPass() {
        ScoreList& list =
            ListOf({Record("1", "AB ", "a "), Record("2", "AB ", "b "), Record("1", "X ", "c ")});
        const CatalogueView view = ComputeCatalogueView(list, true, 1, "ab");
        QCOMPARE(Cells(view, 2), Lines{"a "});
    }

    void CellsAndIndices() {
        // The empty line sorts first and takes index 0; the gaps stay in the indices.
        ScoreList& list = ListOf({Record("2", "C ", "c "), "", Record("1", "B ", "b "),
                                  "0,\"A \",\"a \",\"/x y/a.pdf\",\"capo 2\",extra"});
        CatalogueView view = ComputeCatalogueView(list, false, 0, {});
        QCOMPARE(list.Get(0), QByteArray());
        QCOMPARE(Cells(view, 5), Lines({"1", "2", "3"}));
        const ListRow& first = view.Rows.first();
        QCOMPARE(first[0], QByteArray("0"));
        QCOMPARE(first[1], QByteArray("A "));
        QCOMPARE(first[2], QByteArray("a "));
        QCOMPARE(first[3], QByteArray("/x y/a.pdf"));
        QCOMPARE(first[4], QByteArray("capo 2"));
        QCOMPARE(first[6], QByteArray("\x97\xFB"));
        view = ComputeCatalogueView(list, false, 0, "C");
        QCOMPARE(Cells(view, 5), Lines({"3"}));
        // Every index names the line it was computed from.
        for (const ListRow& row : ComputeCatalogueView(list, false, 0, {}).Rows)
            QCOMPARE(ParseRecordLine(list.Get(row[5].toInt())).Title, row[2]);
    }

    void GroupsIgnoreBlanksAtTheEnds() {
        ScoreList& list = ListOf({Record("0", "ABC ", "One "), Record("0", "ABC  ", "Two "),
                                  Record("0", "XYZ ", "Three ")});
        const CatalogueView view = ComputeCatalogueView(list, false, 0, {});
        QCOMPARE(view.Groups.size(), 2);
        const ArtistGroup& abc = view.Groups[0];
        QCOMPARE(abc.Titles.size(), 2);
        // The group's text is the artist of its first line, as read.
        QCOMPARE(abc.Text, abc.Titles[0] == "One " ? QByteArray("ABC ") : QByteArray("ABC  "));
        QCOMPARE(view.Groups[1].Text, QByteArray("XYZ "));
        QCOMPARE(view.Groups[1].Titles, Lines{"Three "});
    }

    // The tree groups artists as the sort compares them: spellings that
    // differ only in letter case (which the sort interleaves) are one group,
    // shown in the first record's spelling as stored, blanks included.
    void GroupsFollowTheComparison_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<Lines>("texts");
        QTest::addColumn<QList<Lines>>("titles");
        QTest::newRow("case variants interleaved")
            << Lines{Record("0", "abc ", "t1 "), Record("0", "ABC ", "t2 "),
                     Record("0", "abc ", "t3 ")}
            << Lines{"abc "} << QList<Lines>{{"t1 ", "t2 ", "t3 "}};
        QTest::newRow("three spellings of one band")
            << Lines{Record("1", "beatles ", "Help "), Record("0", "Beatles ", "Yesterday "),
                     Record("2", "Beatles ", "Abbey Road "), Record("3", "BEATLES ", "Girl ")}
            << Lines{"Beatles "} << QList<Lines>{{"Abbey Road ", "Girl ", "Help ", "Yesterday "}};
        // The blank sorts before the quote that ends the other artist.
        QTest::newRow("text is the first record's, untrimmed")
            << Lines{Record("0", "Beatles ", "B "), Record("0", "beatles  ", "A ")}
            << Lines{"beatles  "} << QList<Lines>{{"A ", "B "}};
        // The leading blank sorts " Queen " first; trimmed, all three match.
        QTest::newRow("blanks at the ends and case")
            << Lines{Record("0", "queen ", "a "), Record("0", "QUEEN ", "c "),
                     Record("0", " Queen ", "b ")}
            << Lines{" Queen "} << QList<Lines>{{"b ", "a ", "c "}};
        QTest::newRow("more than case differs")
            << Lines{Record("0", "abc ", "t1 "), Record("0", "abd ", "t2 "),
                     Record("0", "ABC ", "t3 ")}
            << Lines{"abc ", "abd "} << QList<Lines>{{"t1 ", "t3 "}, {"t2 "}};
        QTest::newRow("inner blank differs")
            << Lines{Record("0", "AB ", "t1 "), Record("0", "a b ", "t2 ")} << Lines{"a b ", "AB "}
            << QList<Lines>{{"t2 "}, {"t1 "}};
        // The comparison ties katakana with hiragana and full-width with
        // half-width letters as it ties letter case: ビオラ, びおら, ＡＢＣ, abc.
        QTest::newRow("kana and width variants")
            << Lines{Record("0", "\x83\x72\x83\x49\x83\x89 ", "t1 "),
                     Record("0", "\x82\xD1\x82\xA8\x82\xE7 ", "t2 "),
                     Record("0", "\x83\x72\x83\x49\x83\x89 ", "t3 "),
                     Record("0", "\x82\x60\x82\x61\x82\x62 ", "u1 "), Record("0", "abc ", "u2 ")}
            << Lines{"\x82\x60\x82\x61\x82\x62 ", "\x83\x72\x83\x49\x83\x89 "}
            << QList<Lines>{{"u1 ", "u2 "}, {"t1 ", "t2 ", "t3 "}};
        // ハ and バ (83 6E, 83 6F) differ by the voiced mark: other names,
        // even where the sort, weighing the mark after the titles,
        // interleaves them.
        QTest::newRow("voiced mark differs")
            << Lines{Record("0", "\x83\x6E ", "t1 "), Record("0", "\x83\x6F ", "t2 ")}
            << Lines{"\x83\x6E ", "\x83\x6F "} << QList<Lines>{{"t1 "}, {"t2 "}};
        QTest::newRow("voiced mark differs, interleaved")
            << Lines{Record("0", "\x83\x6E ", "t1 "), Record("0", "\x83\x6F ", "t2 "),
                     Record("0", "\x83\x6E ", "t3 ")}
            << Lines{"\x83\x6E ", "\x83\x6F ", "\x83\x6E "}
            << QList<Lines>{{"t1 "}, {"t2 "}, {"t3 "}};
        QTest::newRow("Japanese names, case of a Latin part")
            << Lines{Record("0", "\x8E\x52\x93\x63 band ", "t1 "),
                     Record("0", "\x8E\x52\x93\x63 Band ", "t2 "),
                     Record("0", "\x8E\x52\x93\x63 ", "t3 ")}
            << Lines{"\x8E\x52\x93\x63 ", "\x8E\x52\x93\x63 band "}
            << QList<Lines>{{"t3 "}, {"t1 ", "t2 "}};
    }

    void GroupsFollowTheComparison() {
        QFETCH(Lines, lines);
        QFETCH(Lines, texts);
        QFETCH(QList<Lines>, titles);
        ScoreList& list = ListOf(lines);
        const CatalogueView view = ComputeCatalogueView(list, false, 0, {});
        QCOMPARE(GroupTexts(view), texts);
        QList<Lines> groupTitles;
        for (const ArtistGroup& group : view.Groups)
            groupTitles.append(group.Titles);
        QCOMPARE(groupTitles, titles);
        // The same as the view computed without caches.
        Lines sorted = lines;
        const CatalogueView expected = ReferenceCatalogueView().Compute(sorted, false, 0, {});
        QCOMPARE(GroupTexts(expected), texts);
        for (qsizetype g = 0; g < view.Groups.size(); ++g)
            QCOMPARE(expected.Groups[g].Titles, titles[g]);
        // Grouping keys no artist text: the cache holds the lines' keys only.
        QCOMPARE(list.Collator().CachedKeyCount(), list.Count());
        // A filter changes the rows, never the tree.
        QCOMPARE(GroupTexts(ComputeCatalogueView(list, true, 1, "x")), texts);
    }

    void BlankArtistOpensGroup() {
        ScoreList& list = ListOf({Record("0", " ", "t1 "), Record("0", "  ", "t2 ")});
        const CatalogueView view = ComputeCatalogueView(list, false, 0, {});
        QCOMPARE(view.Groups.size(), 1);
        QVERIFY(view.Groups[0].Text == " " || view.Groups[0].Text == "  ");
        QCOMPARE(view.Groups[0].Titles.size(), 2);
    }

    // Lines of odd shape (fields the comma text quotes or leaves bare, empty
    // ones, blanks around commas, unclosed quotes, trailing commas, more or
    // fewer than five texts) read, group and order exactly as the reference
    // reads them with ParseRecordLine and sorts their artist-first lines.
    void OddLinesReadAndGroupAsTheReference_data() {
        QTest::addColumn<bool>("joined");
        QTest::newRow("fields joined as comma text") << true;
        QTest::newRow("raw bytes") << false;
    }
    void OddLinesReadAndGroupAsTheReference() {
        QFETCH(bool, joined);
        // No two pieces collate alike (no case variants, no ignorable control
        // bytes), so the order of the lines is one and the same for both.
        static const QList<QByteArray> pieces{"A",   "b",        " ", "\"", ",", "\"\"",
                                              "x y", "\x82\xA0", "1", "",   "C"};
        QRandomGenerator random(joined ? 21 : 22);
        const auto text = [&random](int most) {
            QByteArray out;
            for (int n = random.bounded(most + 1); n > 0; --n)
                out += pieces[random.bounded(pieces.size())];
            return out;
        };
        Lines lines;
        for (int i = 0; i < 600; ++i) {
            const QByteArray category = QByteArray::number(random.bounded(-1, 6));
            lines.append(
                joined ? JoinCommaText({category + text(1), text(3), text(3), text(2), text(2)})
                       : category + text(14));
        }
        const CatalogueView view = ComputeCatalogueView(ListOf(lines), false, 0, {});
        const CatalogueView expected = ReferenceCatalogueView().Compute(lines, false, 0, {});
        QCOMPARE(lines, list_->Lines());
        QCOMPARE(view.Rows.size(), expected.Rows.size());
        for (qsizetype r = 0; r < view.Rows.size(); ++r) {
            QCOMPARE(view.Rows[r], expected.Rows[r]);
            for (size_t c = 0; c < 5; ++c)
                QCOMPARE(view.Rows[r][c].isNull(), expected.Rows[r][c].isNull());
        }
        QCOMPARE(GroupTexts(view), GroupTexts(expected));
        for (qsizetype g = 0; g < view.Groups.size(); ++g)
            QCOMPARE(view.Groups[g].Titles, expected.Groups[g].Titles);
    }

    // Every later view, after any edit or filter change, equals the view
    // computed from scratch without caches.
    void CachedViewsEqualFreshViews() {
        CatalogueGenerator generator(3, 300);
        ScoreList& list = ListOf(generator.Lines(1500));
        const QList<QByteArray> filters =
            generator.ArtistFilters(6) + QList<QByteArray>{"", "T", "th"};
        QRandomGenerator random(5);
        for (int step = 0; step < 24; ++step) {
            switch (step % 4) {
            case 1:
                list.Add(generator.NextRecordLine());
                break;
            case 2:
                list.Put(random.bounded(list.Count()), generator.NextRecordLine());
                break;
            case 3:
                list.Delete(random.bounded(list.Count()));
                break;
            default:
                break;
            }
            for (int f = 0; f < 3; ++f) {
                const QByteArray filter = filters[(step * 3 + f) % filters.size()];
                const bool on = f == 1;
                CompareWithFreshView(list, on, step % 5, filter);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Words typed letter by letter and taken back, with the path searched
    // or not, between edits of the list: each view holds exactly the rows
    // that the query matches when each row is tested on its own, however
    // the search was reached (a recent one narrowed, a recent one found
    // again, all the texts looked through).
    void SearchesAsTypedEqualEachRowTested() {
        CatalogueGenerator generator(7, 200);
        ScoreList& list = ListOf(generator.Lines(1200));
        const QString letters = QStringLiteral("yozrakpu ブルー夜空のs");
        QRandomGenerator random(31);
        QString typed;
        bool paths = false;
        for (int step = 0; step < 300; ++step) {
            const int action = random.bounded(20);
            if (action < 11) {
                typed += letters[random.bounded(letters.size())];
            } else if (action < 17) {
                typed.chop(1);
            } else if (action == 17) {
                paths = !paths;
            } else if (action == 18) {
                list.Add(generator.NextRecordLine());
            } else {
                list.Delete(random.bounded(list.Count()));
            }
            const SearchQuery query(typed, paths);
            const CatalogueView view = ComputeCatalogueView(list, false, 0, {}, query);
            const CatalogueView all = ComputeCatalogueView(list, false, 0, {});
            QList<ListRow> expected;
            for (const ListRow& row : all.Rows) {
                const QString key = SearchKey::OfRow(row, list.Encoding()).toString();
                const QString path = SearchKey::PathOfRow(row, list.Encoding()).toString();
                if (query.IsEmpty() || query.Matches(SearchKey::Split(key), path))
                    expected.append(row);
            }
            QCOMPARE(view.Rows.size(), expected.size());
            for (qsizetype r = 0; r < expected.size(); ++r)
                QCOMPARE(view.Rows[r], expected[r]);
        }
    }

    // A record of another artist that sorts inside an artist's run parts it
    // in two; removing it joins them again.
    void ArtistPartedAndJoinedAgain() {
        const QByteArray parting = Record("0", "Beatles\x81\x43T2", "x");
        ScoreList& list = ListOf({Record("0", "Beatles", "T1"), Record("1", "beatles", "T3"),
                                  Record("0", "ABBA", "S"), Record("0", "Queen", "Q")});
        QCOMPARE(GroupTexts(ComputeCatalogueView(list, false, 0, {})),
                 (Lines{"ABBA", "Beatles", "Queen"}));
        list.Add(parting);
        CompareWithFreshView(list);
        QCOMPARE(GroupTexts(ComputeCatalogueView(list, false, 0, {})),
                 (Lines{"ABBA", "Beatles", "Beatles\x81\x43T2", "beatles", "Queen"}));
        list.Delete(static_cast<int>(list.Lines().indexOf(parting)));
        CompareWithFreshView(list);
        QCOMPARE(ComputeCatalogueView(list, false, 0, {}).Groups.size(), 3);
        // The first record of an artist replaced: the next one names it.
        list.Put(static_cast<int>(list.Lines().indexOf(Record("0", "Beatles", "T1"))),
                 Record("0", "Beatles", "T4"));
        CompareWithFreshView(list);
        QCOMPARE(GroupTexts(ComputeCatalogueView(list, false, 0, {})),
                 (Lines{"ABBA", "beatles", "Queen"}));
    }

    // After each edit the view is brought up to date in place, placing only
    // the records added or gone; it must equal the view read whole, also
    // where a record parts one artist's run ("Beatles-x" sorts between
    // "beatles " and "Beatles") or its removal joins two runs into one.
    void EditedViewsEqualFreshViewsWhereArtistsPartAndJoin() {
        // A full-width comma collates as the comma that ends an artist in
        // the artist-first line, letter case and width ignored.
        const QList<QByteArray> artists{
            "Beatles",           "beatles ",  "BEATLES", " beatles", "Beatles\x81\x43T5",
            "BEATLES\x81\x43T2", "Beatles-x", "B",       ""};
        int title = 0;
        const auto next = [&](QRandomGenerator& random) {
            // Titles differ, so no two records tie in either order, and
            // interleave, so that a record may land inside another's run.
            return Record(QByteArray::number(random.bounded(5)),
                          artists[random.bounded(static_cast<int>(artists.size()))],
                          "T" + QByteArray::number(random.bounded(10)) + "." +
                              QByteArray::number(title++));
        };
        QRandomGenerator random(17);
        Lines lines;
        for (int i = 0; i < 40; ++i)
            lines.append(next(random));
        ScoreList& list = ListOf(lines);
        for (int step = 0; step < 300; ++step) {
            switch (random.bounded(3)) {
            case 0:
                list.Add(next(random));
                break;
            case 1:
                list.Put(random.bounded(list.Count()), next(random));
                break;
            default:
                if (list.Count() > 1)
                    list.Delete(random.bounded(list.Count()));
                break;
            }
            CompareWithFreshView(list);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The first view after loading keys the tree's texts on a second core
    // while the rows are read; in either order of the file's lines it
    // equals the reference, lines twice and lines out of place included.
    void FirstViewInEitherOrderEqualsTheReference_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("generated order") << false;
        QTest::newRow("saved order, a few lines appended") << true;
    }
    void FirstViewInEitherOrderEqualsTheReference() {
        QFETCH(bool, saved);
        CatalogueGenerator generator(7, 250);
        Lines lines = generator.Lines(6000);
        lines.append(lines[10]);
        const ReferenceCatalogueView reference;
        if (saved) {
            reference.Compute(lines, false, 0, {});
            for (int i = 0; i < 5; ++i)
                lines.append(generator.NextRecordLine());
            lines.append(lines[3000]);
        }
        const CatalogueView view = ComputeCatalogueView(ListOf(lines), false, 0, {});
        const CatalogueView expected = reference.Compute(lines, false, 0, {});
        QCOMPARE(Cells(view, 5), Cells(expected, 5));
        QCOMPARE(GroupTexts(view), GroupTexts(expected));
        for (qsizetype g = 0; g < view.Groups.size(); ++g)
            QCOMPARE(view.Groups[g].Titles, expected.Groups[g].Titles);
    }

    // Rounds of edits that replace most lines make the key cache drop the
    // keys of lines gone; the tree's order, which keeps its keys with the
    // lines', stays that of a fresh view.
    void ViewsAfterTheKeyCacheIsTrimmedEqualFreshViews() {
        CatalogueGenerator generator(5, 200);
        // Enough lines that new texts are keyed on two threads.
        ScoreList& list = ListOf(generator.Lines(2500));
        const ReferenceCatalogueView reference;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < list.Count(); i += 1 + round % 2) {
                list.Put(i, generator.NextRecordLine());
                if (i % 97 == 0)
                    ComputeCatalogueView(list, false, 0, ""); // a refresh between edits
            }
            list.Add(list.Get(0)); // a line twice
            const CatalogueView view = ComputeCatalogueView(list, false, 0, "");
            QList<QByteArray> lines = list.Lines();
            const CatalogueView expected = reference.Compute(lines, false, 0, "");
            QCOMPARE(GroupTexts(view), GroupTexts(expected));
            for (qsizetype g = 0; g < view.Groups.size(); ++g)
                QCOMPARE(view.Groups[g].Titles, expected.Groups[g].Titles);
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalogueView)
#include "tst_CatalogueView.moc"
