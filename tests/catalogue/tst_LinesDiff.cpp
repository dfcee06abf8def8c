#include <catalogue/LinesDiff.h>

#include <QRandomGenerator>

#include <QTest>
#include <algorithm>

using Lines = QList<QByteArray>;

namespace {

Lines Numbered(int count) {
    Lines lines;
    for (int i = 0; i < count; ++i)
        lines.append("line " + QByteArray::number(i));
    return lines;
}

// The later list rebuilt from the earlier one and the diff: the lines not
// removed, in order, with the added ones put at their places.
Lines Replayed(const Lines& before, const Lines& after, const LinesDiff& diff) {
    Lines kept;
    size_t d = 0;
    for (qsizetype j = 0; j < before.size(); ++j) {
        if (d < diff.Removed().size() && diff.Removed()[d] == j)
            ++d;
        else
            kept.append(before[j]);
    }
    Lines replayed;
    size_t a = 0;
    qsizetype k = 0;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (a < diff.Added().size() && diff.Added()[a] == i) {
            replayed.append(after[i]);
            ++a;
        } else if (k < kept.size()) {
            // A kept line is the very line of the earlier list.
            if (kept[k].constData() != after[i].constData())
                return {};
            replayed.append(kept[k++]);
        }
    }
    return replayed;
}

} // namespace

class TestLinesDiff : public QObject {
    Q_OBJECT

private slots:
    // Edits as the catalogue makes them: lines copied, a few added, replaced
    // or removed; the diff names exactly those.
    void NamesTheEditedLines_data() {
        QTest::addColumn<QList<int>>("removeAt"); // positions in the earlier list
        QTest::addColumn<QList<int>>("insertAt"); // positions in the later list
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("added");
        QTest::newRow("nothing") << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("added first")
            << QList<int>{} << QList<int>{0} << QList<int>{} << QList<int>{0};
        QTest::newRow("added in the middle")
            << QList<int>{} << QList<int>{50} << QList<int>{} << QList<int>{50};
        QTest::newRow("added last")
            << QList<int>{} << QList<int>{100} << QList<int>{} << QList<int>{100};
        QTest::newRow("removed first")
            << QList<int>{0} << QList<int>{} << QList<int>{0} << QList<int>{};
        QTest::newRow("removed last")
            << QList<int>{99} << QList<int>{} << QList<int>{99} << QList<int>{};
        QTest::newRow("replaced in place")
            << QList<int>{40} << QList<int>{40} << QList<int>{40} << QList<int>{40};
        QTest::newRow("replaced and moved")
            << QList<int>{10} << QList<int>{80} << QList<int>{10} << QList<int>{80};
        QTest::newRow("neighbours added")
            << QList<int>{} << QList<int>{30, 31, 32} << QList<int>{} << QList<int>{30, 31, 32};
        QTest::newRow("scattered") << QList<int>{5, 60, 61} << QList<int>{0, 20, 97}
                                   << QList<int>{5, 60, 61} << QList<int>{0, 20, 97};
    }

    void NamesTheEditedLines() {
        QFETCH(QList<int>, removeAt);
        QFETCH(QList<int>, insertAt);
        QFETCH(QList<int>, removed);
        QFETCH(QList<int>, added);
        const Lines before = Numbered(100);
        Lines after = before;
        for (qsizetype k = removeAt.size(); k-- > 0;)
            after.remove(removeAt[k]);
        for (const int at : insertAt)
            after.insert(at, "new " + QByteArray::number(at));
        const std::optional<LinesDiff> diff = LinesDiff::Between(before, after, 64);
        QVERIFY(diff);
        QCOMPARE(QList<int>(diff->Removed().begin(), diff->Removed().end()), removed);
        QCOMPARE(QList<int>(diff->Added().begin(), diff->Added().end()), added);
    }

    // A line equal in bytes but not shared is a new line: the lists of a
    // catalogue read again share nothing and are read whole.
    void EqualBytesAreNotTheSameLine() {
        const Lines before = Numbered(10);
        Lines after;
        for (const QByteArray& line : before)
            after.append(QByteArray(line.constData(), line.size()));
        QVERIFY(!LinesDiff::Between(before, after, 64));
        const std::optional<LinesDiff> all = LinesDiff::Between(before, after, 100);
        // Within the limit the diff may still be found as every line anew.
        if (all)
            QCOMPARE(Replayed(before, after, *all), after);
    }

    // One line stored twice shares its data: either copy may be the one kept.
    void LineStoredTwice() {
        Lines before = Numbered(5);
        before.insert(2, before[1]);
        Lines after = before;
        after.remove(1);
        const std::optional<LinesDiff> diff = LinesDiff::Between(before, after, 64);
        QVERIFY(diff);
        QCOMPARE(diff->Removed().size(), size_t(1));
        QVERIFY(diff->Added().empty());
        QCOMPARE(Replayed(before, after, *diff), after);
    }

    void TooManyChangesOrKeptLinesReordered() {
        const Lines before = Numbered(200);
        Lines grown = before;
        for (int i = 0; i < 10; ++i)
            grown.append("new " + QByteArray::number(i));
        QVERIFY(!LinesDiff::Between(before, grown, 9));
        QVERIFY(LinesDiff::Between(before, grown, 10));
        // A reversed list keeps every line but in another order.
        Lines reversed(before.crbegin(), before.crend());
        const std::optional<LinesDiff> diff = LinesDiff::Between(before, reversed, 64);
        if (diff)
            QCOMPARE(Replayed(before, reversed, *diff), reversed);
    }

    // Random rounds of edits: whatever the diff says replays to the later list.
    void RandomEditsReplay() {
        QRandomGenerator random(11);
        Lines before = Numbered(300);
        for (int round = 0; round < 200; ++round) {
            Lines after = before;
            const int edits = random.bounded(1, 6);
            for (int e = 0; e < edits; ++e) {
                const int at = random.bounded(static_cast<int>(after.size()) + 1);
                switch (random.bounded(3)) {
                case 0:
                    after.insert(at, "r" + QByteArray::number(round * 10 + e));
                    break;
                case 1:
                    if (at < after.size())
                        after.remove(at);
                    break;
                default:
                    if (at < after.size())
                        after[at] = "p" + QByteArray::number(round * 10 + e);
                    break;
                }
            }
            const std::optional<LinesDiff> diff = LinesDiff::Between(before, after, 64);
            QVERIFY(diff);
            QVERIFY(diff->Removed().size() + diff->Added().size() <= size_t(2 * edits));
            QCOMPARE(Replayed(before, after, *diff), after);
            // Every earlier line is found where it stands now, or is gone.
            for (qint32 j = 0; j < before.size(); ++j) {
                const qint32 i = diff->Renumbered(j);
                const bool removed =
                    std::binary_search(diff->Removed().begin(), diff->Removed().end(), j);
                QCOMPARE(i < 0, removed);
                if (i >= 0)
                    QVERIFY(after[i].constData() == before[j].constData());
            }
            // The lines kept, counted in order, in both lists.
            qint32 k = 0;
            for (qint32 j = 0; j < before.size(); ++j) {
                if (diff->Renumbered(j) < 0)
                    continue;
                QCOMPARE(diff->KeptBefore(k), j);
                QCOMPARE(diff->KeptAfter(k), diff->Renumbered(j));
                ++k;
            }
            before = after;
        }
    }
};

QTEST_GUILESS_MAIN(TestLinesDiff)
#include "tst_LinesDiff.moc"
