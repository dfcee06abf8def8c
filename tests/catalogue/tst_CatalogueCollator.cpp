#include <catalogue/CatalogueCollator.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/CollationLocale.h>

#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

// While set, every allocation of a thread other than the main thread fails,
// as memory running out on the collator's helper thread.
std::atomic<bool> failAllocationsOffMainThread{false};
const std::thread::id mainThread = std::this_thread::get_id();

} // namespace

void* operator new(std::size_t size) {
    if (failAllocationsOffMainThread.load(std::memory_order_relaxed) &&
        std::this_thread::get_id() != mainThread)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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

// Lines as a catalogue holds them and worse: Japanese and Latin text in
// mixed case, long shared beginnings (so keys tie far into the line), empty
// lines, control bytes, half-width katakana, and bytes that are no
// Shift-JIS character at all.
QList<QByteArray> MixedLines(int count, quint32 seed) {
    static const QList<QByteArray> pieces = [] {
        QList<QByteArray> list;
        for (const QString& text :
             {QStringLiteral("a"),    QStringLiteral("A"),    QStringLiteral("b"),
              QStringLiteral("Z"),    QStringLiteral("1"),    QStringLiteral("10"),
              QStringLiteral(" "),    QStringLiteral(","),    QStringLiteral("\""),
              QStringLiteral("あ"),   QStringLiteral("ア"),   QStringLiteral("ｱ"),
              QStringLiteral("ｶﾞ"),   QStringLiteral("が"),   QStringLiteral("ー"),
              QStringLiteral("ゝ"),   QStringLiteral("ａ"),   QStringLiteral("Ａ"),
              QStringLiteral("亜"),   QStringLiteral("山田"), QStringLiteral("夜空"),
              QStringLiteral("～"),   QStringLiteral("　"),   QStringLiteral("㈱"),
              QStringLiteral("The "), QStringLiteral("the "), QStringLiteral("Ⅳ"),
              QStringLiteral("\\")})
            list.append(ShiftJisCodec::Encode(text));
        // Not characters: a lone lead byte, an unassigned pair, bytes no
        // character uses, a control byte.
        list += {QByteArray("\x81"), QByteArray("\x85\x40"), QByteArray("\x80"), QByteArray("\xFD"),
                 QByteArray("\xA0"), QByteArray("\x01"),     QByteArray("\x7F")};
        return list;
    }();
    static const QByteArray shared = ShiftJisCodec::Encode(
        QStringLiteral("2,\"山田太郎とザ・ロングネームズ \",\"夜空ノムコウ "));
    QRandomGenerator random(seed);
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        QByteArray line = random.bounded(3) == 0 ? shared : QByteArray();
        const int length = random.bounded(0, 8);
        for (int p = 0; p < length; ++p)
            line += pieces[random.bounded(pieces.size())];
        lines.append(line);
    }
    return lines;
}

QCollator ReferenceCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Whether order puts lines in ascending order by comparing the decoded
// lines with QCollator, each line once; reports the first pair out of order.
bool FollowsReference(const QList<QByteArray>& lines, const QList<qsizetype>& order,
                      const QLocale& locale, QByteArray& failure) {
    QList<qsizetype> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (sorted[i] != i) {
            failure = "not a permutation";
            return false;
        }
    }
    if (order.size() != lines.size()) {
        failure = "wrong size";
        return false;
    }
    const QCollator reference = ReferenceCollator(locale);
    for (qsizetype i = 1; i < order.size(); ++i) {
        const QByteArray& before = lines[order[i - 1]];
        const QByteArray& after = lines[order[i]];
        if (reference.compare(ShiftJisCodec::Decode(before), ShiftJisCodec::Decode(after)) > 0) {
            failure = before.toHex(' ') + " before " + after.toHex(' ');
            return false;
        }
    }
    return true;
}

} // namespace

class TestCatalogueCollator : public QObject {
    Q_OBJECT

private slots:
    // The locale the collator is made for, and the one whose QCollator it
    // must equal: a C locale names no language and collates as Japanese.
    void initTestCase_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QLocale>("reference");
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("ja_JP") << japanese << japanese;
        QTest::newRow("en_US") << english << english;
        QTest::newRow("C") << QLocale::c() << japanese;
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

    // A catalogue as it is saved: in order but for the lines edited last.
    // The first sort sorts it exactly as a list in any order, and so do the
    // sorts after later edits, however few of its lines were keyed.
    void FirstSortOfLinesNearlyInOrder_data() {
        QTest::addColumn<QString>("disorder");
        for (const char* disorder : {"none", "tail appended", "early line moved late",
                                     "late line moved early", "halves swapped", "shuffled"})
            QTest::newRow(disorder) << QString::fromLatin1(disorder);
    }
    void FirstSortOfLinesNearlyInOrder() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        QFETCH(QString, disorder);
        QList<QByteArray> lines = MixedLines(6000, 31);
        CatalogueCollator(locale).Sort(lines);
        if (disorder == "tail appended") {
            lines += MixedLines(3, 32);
        } else if (disorder == "early line moved late") {
            lines.move(10, 4000);
        } else if (disorder == "late line moved early") {
            lines.move(5990, 100);
        } else if (disorder == "halves swapped") {
            lines = lines.mid(3000) + lines.first(3000);
        } else if (disorder == "shuffled") {
            std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
        }
        const QList<QByteArray> before = lines;
        CatalogueCollator collator(locale);
        const bool changed = collator.Sort(lines);
        QCOMPARE(changed, lines != before);
        QList<qsizetype> inPlace(lines.size());
        std::iota(inPlace.begin(), inPlace.end(), 0);
        QByteArray failure;
        QVERIFY2(FollowsReference(lines, inPlace, reference, failure), failure.constData());
        QList<QByteArray> sortedBefore = before;
        QList<QByteArray> sortedAfter = lines;
        std::sort(sortedBefore.begin(), sortedBefore.end());
        std::sort(sortedAfter.begin(), sortedAfter.end());
        QCOMPARE(sortedAfter, sortedBefore);

        // Edits place their lines among lines never keyed before, and
        // among the lines earlier edits placed.
        QRandomGenerator random(disorder.size());
        for (int round = 0; round < 6; ++round) {
            for (int k = 0; k < 3; ++k)
                lines.removeAt(random.bounded(lines.size()));
            for (int k = 0; k < 2; ++k)
                lines[random.bounded(lines.size())] = lines[random.bounded(lines.size())] + "A";
            for (int k = 0; k < 3; ++k)
                lines.append(lines[random.bounded(lines.size())] + "a");
            collator.Sort(lines);
            QVERIFY2(FollowsReference(lines, inPlace.first(lines.size()), reference, failure),
                     failure.constData());
        }
        CatalogueCollator fresh(locale);
        const auto sign = [](int c) { return (c > 0) - (c < 0); };
        for (const qsizetype i : {qsizetype(0), qsizetype(999), qsizetype(3000)})
            QCOMPARE(sign(collator.Compare(lines[i + 1], lines[i])),
                     sign(fresh.Compare(lines[i + 1], lines[i])));
        QVERIFY(!collator.Sort(lines));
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

    // The order equals sorting by QCollator::compare on the decoded lines,
    // ties decided deep in the keys included.
    void OrderEqualsQCollatorSort() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        for (const quint32 seed : {1u, 2u, 3u}) {
            const QList<QByteArray> lines = MixedLines(4000, seed);
            CatalogueCollator collator(locale);
            QByteArray failure;
            QVERIFY2(FollowsReference(lines, collator.Order(lines), reference, failure),
                     failure.constData());
            // Cached keys, a changed line and an appended one keep it so.
            QList<QByteArray> edited = lines;
            edited[17] = edited[18] + "A";
            edited.append(edited[5] + "a");
            QVERIFY2(FollowsReference(edited, collator.Order(edited), reference, failure),
                     failure.constData());
            const auto textAt = [&lines](qsizetype i, QByteArray& out) { out = lines[i]; };
            QVERIFY2(FollowsReference(lines, collator.OrderOnce(lines.size(), textAt), reference,
                                      failure),
                     failure.constData());
        }
    }

    // A list large enough to be sorted on two cores orders as QCollator
    // orders it, also where a third of its lines tie deep into their keys.
    void LargeListsOrderAsQCollator() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        const QList<QByteArray> lines = MixedLines(50000, 5);
        CatalogueCollator collator(locale);
        QByteArray failure;
        QVERIFY2(FollowsReference(lines, collator.Order(lines), reference, failure),
                 failure.constData());
        const auto textAt = [&lines](qsizetype i, QByteArray& out) { out = lines[i]; };
        QVERIFY2(
            FollowsReference(lines, collator.OrderOnce(lines.size(), textAt), reference, failure),
            failure.constData());
        QList<QByteArray> sorted = lines;
        QVERIFY(collator.Sort(sorted));
        QList<qsizetype> identity(sorted.size());
        std::iota(identity.begin(), identity.end(), qsizetype{0});
        QVERIFY2(FollowsReference(sorted, identity, reference, failure), failure.constData());
    }

    // Lines of a hundred kilobytes that differ only near their ends (their
    // whole keys decide) order as QCollator orders them.
    void LongLinesOrderAsQCollator() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        const QByteArray body =
            ShiftJisCodec::Encode(QStringLiteral("夜空ノムコウ The Band ")).repeated(5000);
        QList<QByteArray> lines;
        for (const QByteArray& end : MixedLines(40, 11) + QList<QByteArray>{"", "a", "A", "b"})
            lines.append(body + end);
        CatalogueCollator collator(locale);
        QByteArray failure;
        QVERIFY2(FollowsReference(lines, collator.Order(lines), reference, failure),
                 failure.constData());
    }

    // Compare gives QCollator's sign, the empty line before every other.
    void CompareEqualsQCollator() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        const QCollator expected = ReferenceCollator(reference);
        CatalogueCollator collator(locale);
        QList<QByteArray> lines = MixedLines(600, 9);
        lines += {QByteArray(), QByteArray("\x01"), QByteArray(" ")};
        const auto sign = [](int value) { return (value > 0) - (value < 0); };
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray& a = lines[i];
            const QByteArray& b = lines[(i * 7 + 3) % lines.size()];
            QCOMPARE(sign(collator.Compare(a, b)),
                     sign(expected.compare(ShiftJisCodec::Decode(a), ShiftJisCodec::Decode(b))));
        }
    }

    // Equal says what Compare says about equality, and keys nothing.
    void EqualAgreesWithCompare() {
        QFETCH_GLOBAL(QLocale, locale);
        CatalogueCollator collator(locale);
        QList<QByteArray> lines = MixedLines(600, 13);
        lines += {QByteArray(),      QByteArray("\x01"), QByteArray("\x7F"),
                  QByteArray("abc"), QByteArray("ABC"),  QByteArray("\x82\x60\x82\x61\x82\x62")};
        CatalogueCollator comparing(locale);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            for (const qsizetype j : {i, (i * 7 + 3) % lines.size(), lines.size() - 1 - i}) {
                const QByteArray& a = lines[i];
                const QByteArray& b = lines[j];
                QVERIFY2(collator.Equal(a, b) == (comparing.Compare(a, b) == 0),
                         qPrintable(a.toHex(' ') + " / " + b.toHex(' ')));
            }
        }
        QVERIFY(collator.Equal("abc", "ABC"));
        QVERIFY(!collator.Equal("abc", "abd"));
        QVERIFY(!collator.Equal("", "\x7F"));
        QCOMPARE(collator.CachedKeyCount(), 0);
    }

    // Every character code page 932 holds, and every byte pair it does not,
    // orders as the codec decodes it.
    void EveryDoubleByteCharacterOrdersAsDecoded() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        QList<QByteArray> lines;
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            for (int trail = 0x30; trail <= 0xFF; ++trail)
                lines.append(QByteArray(1, static_cast<char>(lead)) + static_cast<char>(trail));
        }
        CatalogueCollator collator(locale);
        QByteArray failure;
        QVERIFY2(FollowsReference(lines, collator.Order(lines), reference, failure),
                 failure.constData());
    }

    void OrderLeavesLinesInPlace() {
        QFETCH_GLOBAL(QLocale, locale);
        CatalogueCollator collator(locale);
        const QList<QByteArray> lines{"c", "a", "b"};
        QCOMPARE(collator.Order(lines), QList<qsizetype>({1, 2, 0}));
    }

    // Japanese readers look for a word in hiragana and in katakana in one
    // place, and for full-width letters among the Latin ones; a C locale
    // sorts as Japanese does, not by code point.
    void KanaOfOneWordSortTogether_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("sorted");
        // Code-point order: あか あさ アカ アサ 亜 Ｂ.
        QTest::newRow("kana") << QStringList{"アサ", "あさ", "アカ", "あか"}
                              << QStringList{"あか|アカ", "あさ|アサ"};
        QTest::newRow("full-width letters before kanji")
            << QStringList{"亜", "Ｂ", "ａ", "c"} << QStringList{"ａ", "Ｂ", "c", "亜"};
        QTest::newRow("records by artist")
            << QStringList{"0,\"ビオラ \",\"b \"", "0,\"ぴあの \",\"a \"", "0,\"びおら \",\"a \"",
                           "0,\"ピアノ \",\"b \""}
            << QStringList{"0,\"ぴあの \",\"a \"", "0,\"ピアノ \",\"b \"", "0,\"びおら \",\"a \"",
                           "0,\"ビオラ \",\"b \""};
    }

    void KanaOfOneWordSortTogether() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, sorted);
        QList<QByteArray> lines;
        for (const QString& text : texts)
            lines.append(ShiftJisCodec::Encode(text));
        CatalogueCollator collator(locale);
        collator.Sort(lines);
        // Each entry of sorted lists the texts, "|" between, that may stand
        // in either order (they compare equal when case is ignored).
        qsizetype at = 0;
        for (const QString& entry : sorted) {
            QStringList expected = entry.split(QLatin1Char('|'));
            QStringList got;
            for (qsizetype n = 0; n < expected.size(); ++n)
                got.append(ShiftJisCodec::Decode(lines.value(at++)));
            expected.sort();
            got.sort();
            QCOMPARE(got, expected);
        }
        QCOMPARE(at, lines.size());
    }
    // A text writer that fails on either thread of the sort: the failure
    // reaches the caller as an ordinary exception once both threads have
    // ended, and the collator goes on working.
    void WriterFailureReachesTheCaller_data() {
        QTest::addColumn<qsizetype>("failingText");
        // 5000 texts are written by two threads, the second half by the helper.
        QTest::newRow("on the calling thread") << qsizetype(100);
        QTest::newRow("on the helper thread") << qsizetype(4000);
    }
    void WriterFailureReachesTheCaller() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        QFETCH(qsizetype, failingText);
        const QList<QByteArray> lines = MixedLines(5000, 21);
        CatalogueCollator collator(locale);
        const auto failing = [&](qsizetype i, QByteArray& out) {
            if (i == failingText)
                throw std::runtime_error("writer failed");
            out = lines[i];
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, collator.OrderOnce(lines.size(), failing));
        const auto textAt = [&lines](qsizetype i, QByteArray& out) { out = lines[i]; };
        QByteArray failure;
        QVERIFY2(
            FollowsReference(lines, collator.OrderOnce(lines.size(), textAt), reference, failure),
            failure.constData());
    }

    // Memory running out on the helper thread while keying lines: the sort
    // fails as an ordinary exception, and keeps no half-made keys that a
    // later sort would trust.
    void HelperThreadOutOfMemoryLeavesNoHalfKeys() {
        QFETCH_GLOBAL(QLocale, locale);
        QFETCH_GLOBAL(QLocale, reference);
        if (std::thread::hardware_concurrency() < 2)
            QSKIP("one processor: the keys are made on one thread");
        const QList<QByteArray> lines = MixedLines(5000, 23);
        CatalogueCollator collator(locale);
        failAllocationsOffMainThread = true;
        bool threw = false;
        try {
            collator.Order(lines);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failAllocationsOffMainThread = false;
        QVERIFY(threw);
        QCOMPARE(collator.CachedKeyCount(), 0);
        QByteArray failure;
        QVERIFY2(FollowsReference(lines, collator.Order(lines), reference, failure),
                 failure.constData());
    }

    // The one rule the catalogue and the folder lists collate by.
    void CollationLocaleOfTheDesktop_data() {
        QTest::addColumn<QLocale>("desktop");
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("C") << QLocale::c() << QLocale::Japanese;
        QTest::newRow("C by name") << QLocale(QStringLiteral("C")) << QLocale::Japanese;
        QTest::newRow("POSIX") << QLocale(QStringLiteral("POSIX")) << QLocale::Japanese;
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << QLocale::Japanese;
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << QLocale::English;
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << QLocale::German;
    }

    void CollationLocaleOfTheDesktop() {
        QFETCH(QLocale, desktop);
        QFETCH(QLocale::Language, language);
        QCOMPARE(CollationLocale(desktop).language(), language);
        if (desktop.language() != QLocale::C)
            QCOMPARE(CollationLocale(desktop), desktop);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueCollator)
#include "tst_CatalogueCollator.moc"
