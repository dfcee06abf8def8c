#include "CatalogueCollator.h"
#include "ShiftJisCodec.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

QList<QByteArray> RandomLines(int count, quint32 seed) {
    static const QStringList pieces{"a",  "A",  "b",  "B",  "Ａ", "Z",    "1",    " ",
                                    ",",  "\"", "あ", "ア", "ａ", "亜",   "山田", "夜空",
                                    "ソ", "表", "～", "ー", "　", "The ", "the "};
    QRandomGenerator random(seed);
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        QString text;
        const int length = random.bounded(0, 6);
        for (int p = 0; p < length; ++p)
            text += pieces[random.bounded(pieces.size())];
        lines.append(ShiftJisCodec::Encode(text));
    }
    return lines;
}

} // namespace

class TestCatalogueCollator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("C") << QLocale::c();
    }

    void IgnoresCase() {
        QFETCH_GLOBAL(QLocale, locale);
        CatalogueCollator collator(locale);
        QList<QByteArray> lines{"b", "A", "a"};
        QVERIFY(collator.Sort(lines));
        QCOMPARE(lines.last(), QByteArray("b"));
        QCOMPARE(collator.Compare("A", "a"), 0);
        QVERIFY(collator.Compare("B", "a") > 0);
        QVERIFY(collator.Compare("a", "B") < 0);
    }

    // The cached keys order exactly as comparing the lines does.
    void SortEqualsComparisonSort() {
        QFETCH_GLOBAL(QLocale, locale);
        CatalogueCollator collator(locale);
        QList<QByteArray> lines = RandomLines(3000, 7);
        QList<QByteArray> expected = lines;
        collator.Sort(lines);
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY2(collator.Compare(lines[i - 1], lines[i]) <= 0, lines[i].toHex().constData());
        std::sort(expected.begin(), expected.end());
        QList<QByteArray> sortedCopy = lines;
        std::sort(sortedCopy.begin(), sortedCopy.end());
        QCOMPARE(sortedCopy, expected); // the same lines, none lost or doubled

        // A fresh collator (no cached keys) agrees with the cached one pairwise.
        CatalogueCollator fresh(locale);
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY(fresh.Compare(lines[i - 1], lines[i]) <= 0);
    }

    void SortReportsChange() {
        QFETCH_GLOBAL(QLocale, locale);
        CatalogueCollator collator(locale);
        QList<QByteArray> lines = RandomLines(5000, 11);
        QVERIFY(collator.Sort(lines));
        QVERIFY(!collator.Sort(lines));
        const QList<QByteArray> before = lines;
        // A line appended at the end is merged into place.
        lines.append(lines.first() + "zz");
        const bool changed = collator.Sort(lines);
        QVERIFY(std::is_sorted(lines.begin(), lines.end(), [&](const auto& a, const auto& b) {
            return collator.Compare(a, b) < 0;
        }));
        QCOMPARE(lines.size(), before.size() + 1);
        QCOMPARE(changed, lines.last() != before.first() + "zz");
        QVERIFY(!collator.Sort(lines));
        // A copy that is already in order is recognised as such.
        QList<QByteArray> copy;
        for (const QByteArray& line : lines)
            copy.append(QByteArray(line.constData(), line.size()));
        QVERIFY(!collator.Sort(copy));
    }

    // A line that changes is keyed anew, and keys of vanished lines go.
    void ChangedLinesGetNewKeysAndOldKeysGo() {
        QFETCH_GLOBAL(QLocale, locale);
        CatalogueCollator collator(locale);
        QList<QByteArray> lines{"b", "c", "d"};
        collator.Sort(lines);
        lines[0] = "z";
        QVERIFY(collator.Sort(lines));
        QCOMPARE(lines, QList<QByteArray>({"c", "d", "z"}));
        for (int round = 0; round < 200; ++round) {
            lines[round % lines.size()] = QByteArray::number(round);
            collator.Sort(lines);
        }
        QVERIFY2(collator.CachedKeyCount() <= 2 * lines.size() + 64,
                 qPrintable(QString::number(collator.CachedKeyCount())));
    }

    void OrderLeavesLinesInPlace() {
        QFETCH_GLOBAL(QLocale, locale);
        CatalogueCollator collator(locale);
        const QList<QByteArray> lines{"c", "a", "b"};
        QCOMPARE(collator.Order(lines), QList<qsizetype>({1, 2, 0}));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueCollator)
#include "tst_CatalogueCollator.moc"
