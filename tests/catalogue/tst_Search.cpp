// Finding a record as a Japanese user types: width, case, hiragana or
// katakana, long-vowel marks and small kana either way, Latin letters for
// kana (Hepburn or kunrei), the readings of kanji, several words at once;
// and where a shown text matches, for the highlight.
#include <catalogue/KanjiReadings.h>
#include <catalogue/SearchFolding.h>
#include <catalogue/SearchKey.h>
#include <catalogue/SearchQuery.h>
#include <catalogue/SearchTexts.h>

#include <QtTest>

// The reading dictionary may be absent on a machine. Rows that need it are then left out of
// matches_data(), and readings() skips, while the other tests run with or without it.
class tst_Search : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void spans_data();
    void spans();
    void widens();
    void readings_data();
    void readings();
    void narrowingKeepsEveryMatch();
    void textsAgainstStrings();
};

void tst_Search::matches_data() {
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paths");
    QTest::addColumn<bool>("found");
    const QString spitz = QStringLiteral("スピッツ");
    const QString robinson = QStringLiteral("ロビンソン");
    const QString memo = QStringLiteral("カポ2 イントロ練習");
    // The arguments end with found and then paths, so that paths can default to false; the table's
    // columns have them the other way round. The memo is the same in every row, so a typed word
    // could also be found there.
    const auto row = [&](const char* name, const QString& artist, const QString& title,
                         const char* typed, bool found, bool paths = false) {
        QTest::newRow(name) << artist << title << memo << QString::fromUtf8(typed) << paths
                            << found;
    };
    row("title as stored", spitz, robinson, "ロビンソン", true);
    row("middle of the artist", spitz, robinson, "ピッ", true);
    row("a word of the memo", spitz, robinson, "カポ2", true);
    row("hiragana for katakana", spitz, robinson, "ろびんそん", true);
    row("half-width katakana", spitz, robinson, "ﾛﾋﾞﾝｿﾝ", true);
    row("full-width digit", spitz, robinson, "カポ２", true);
    // The stored text has ピッツ and the typed one ピツ, so the small ッ must not count on either side.
    row("small tsu left out", spitz, robinson, "スピツ", true);
    row("romaji", spitz, robinson, "robinson", true);
    row("romaji, upper case", spitz, robinson, "ROBINSON", true);
    row("romaji with double consonant", spitz, robinson, "supittsu", true);
    row("romaji without it", spitz, robinson, "supitsu", true);
    row("kunrei tu", spitz, robinson, "supitu", true);
    row("two words narrow", spitz, robinson, "スピッツ ロビ", true);
    // The blank between the words is U+3000, which Japanese input methods type, and it must
    // separate words like an ASCII blank.
    row("two words, full-width blank", spitz, robinson, "スピッツ　ロビ", true);
    // Every word has to be found: スピッツ is there, but チェリー is not, so the record does not match.
    row("two words, one missing", spitz, robinson, "スピッツ チェリー", false);
    row("not there", spitz, robinson, "チェリー", false);
    // "scores" occurs only in the path that matches() builds, so this row and the next differ just
    // in the paths flag.
    row("path not searched unless asked", spitz, robinson, "scores", false);
    row("path searched when asked", spitz, robinson, "scores", true, true);
    row("case folding", QStringLiteral("The Beatles"), QStringLiteral("Yesterday"), "beatles",
        true);
    row("full-width Latin", QStringLiteral("ＡＢＣ"), QStringLiteral("x"), "abc", true);
    // The stored name has a long-vowel mark after タ that the typed text lacks.
    row("long vowel typed or not", QStringLiteral("ミスター・チルドレン"), QStringLiteral("x"),
        "misuta", true);
    // Fails at the second syllable, not at "si": the typed text reads si-ta-ta-ki, the stored one
    // shi-ra-ta-ki.
    row("shi and si", QStringLiteral("しらたき"), QStringLiteral("x"), "sitataki", false);
    // Reads si-ra-ta and an open "k", which has to match the start of き.
    row("kunrei si", QStringLiteral("しらたき"), QStringLiteral("x"), "siratak", true);
    // The last "s" is not yet a syllable; it must be accepted as the beginning of ソ.
    row("a syllable still being typed", spitz, robinson, "robins", true);
    row("kunrei hu", QStringLiteral("ふじ"), QStringLiteral("x"), "huzi", true);
    row("kunrei ti", QStringLiteral("ちび"), QStringLiteral("x"), "tibi", true);
    row("hepburn chi", QStringLiteral("ちび"), QStringLiteral("x"), "chibi", true);
    // Without a dictionary the readings are empty, and the rows that look for one would fail.
    if (!KanjiReadings::Of(QStringLiteral("米津玄師")).isEmpty()) {
        // The reading pinned in readings_data() is ヨネツゲンシ, with ツ, yet the typed よねづ has to be
        // found.
        row("reading in kana", QStringLiteral("米津玄師"), QStringLiteral("Lemon"), "よねづ", true);
        row("reading in romaji", QStringLiteral("米津玄師"), QStringLiteral("Lemon"), "yonezu",
            true);
        row("reading of a title", QStringLiteral("中島みゆき"), QStringLiteral("時代"), "じだい",
            true);
        row("reading, not there", QStringLiteral("米津玄師"), QStringLiteral("Lemon"), "よねだ",
            false);
    }
    // Stands outside the condition because 玄師 is found in the stored text itself, without any
    // reading.
    row("stored kanji as typed", QStringLiteral("米津玄師"), QStringLiteral("Lemon"), "玄師", true);
}

void tst_Search::matches() {
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, memo);
    QFETCH(QString, typed);
    QFETCH(bool, paths);
    QFETCH(bool, found);
    const QString key = SearchKey::Of(artist, title, memo);
    const QString path = SearchKey::OfPath(QStringLiteral("/home/u/scores/a.pdf"));
    // The path is always handed over; a query made with paths false has to ignore it.
    QCOMPARE(SearchQuery(typed, paths).Matches(SearchKey::Split(key), path), found);
}

void tst_Search::spans_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("marked"); // the spans' texts joined by "|"
    QTest::newRow("as typed") << "ロビンソン"
                              << "ビン"
                              << "ビン";
    QTest::newRow("hiragana for katakana") << "ロビンソン"
                                           << "ろび"
                                           << "ロビ";
    // The voiced mark is a character of its own in half-width text, so the two typed characters
    // cover three shown ones. Spans therefore count in the shown text, not in its folded form.
    QTest::newRow("half-width") << "ﾛﾋﾞﾝｿﾝ"
                                << "ロビ"
                                << "ﾛﾋﾞ";
    QTest::newRow("long vowel inside") << "ミスター"
                                       << "みすた"
                                       << "ミスター";
    // The span takes in the long-vowel mark that follows the match, but stops before the middle
    // dot.
    QTest::newRow("long vowel after") << "ミスター・X"
                                      << "みすた"
                                      << "ミスター";
    QTest::newRow("romaji") << "スピッツ"
                            << "supitsu"
                            << "スピッツ";
    // Spans come word by word, not by position: both places of "ab" (0 and 3) are listed before
    // "c" (2). Position order would give "ab|c|ab".
    QTest::newRow("two words, twice") << "abcab"
                                      << "ab c"
                                      << "ab|ab|c";
    // With no span at all the joined text is empty.
    QTest::newRow("none") << "ロビンソン"
                          << "チェリー"
                          << "";
}

void tst_Search::spans() {
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, marked);
    QStringList texts;
    for (const auto& [start, length] : SearchQuery(typed, false).Spans(shown))
        texts.append(shown.mid(start, length));
    QCOMPARE(texts.join(u'|'), marked);
}

void tst_Search::widens() {
    // A query widens another when every record the other matches is matched by it too. ロビ is part
    // of ロビン, so it finds at least as much.
    QVERIFY(SearchQuery(QStringLiteral("ロビ"), false)
                .Widens(SearchQuery(QStringLiteral("ロビン"), false)));
    // A further word can only take records away, so the query without it is the wider one.
    QVERIFY(SearchQuery(QStringLiteral("ロビ"), false)
                .Widens(SearchQuery(QStringLiteral("ロビ スピ"), false)));
    QVERIFY(!SearchQuery(QStringLiteral("ロビン"), false)
                 .Widens(SearchQuery(QStringLiteral("ロビ"), false)));
    // The same word with paths on can match a record by its path alone, which the query without
    // paths would miss.
    QVERIFY(!SearchQuery(QStringLiteral("ロビ"), false)
                 .Widens(SearchQuery(QStringLiteral("ロビ"), true)));
    // Latin letters read as kana change as more are typed ("s" alone, "su").
    QVERIFY(
        !SearchQuery(QStringLiteral("s"), false).Widens(SearchQuery(QStringLiteral("su"), false)));
}

// What Debian's IPA dictionary answers for a few artists' names, wrong
// guesses included (達郎 is タツロウ, 米津 is ヨネヅ): pinned, so that a
// new dictionary that reads them otherwise shows here.
void tst_Search::readings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reading");
    const auto row = [](const char* name, const char* reading) {
        // The name serves as the row's title and as its input, so a failure shows which artist was
        // read differently.
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(reading);
    };
    row("米津玄師", "ヨネツゲンシ");
    row("中島みゆき", "ナカジマミユキ");
    row("山下達郎", "ヤマシタタツオ");
    row("宇多田ヒカル", "ウタダヒカル");
    row("松任谷由実", "マツトウヤユミ");
    row("井上陽水", "イノウエヨウスイ");
    row("桑田佳祐", "クワタケイスケ");
    row("長渕剛", "ナガブチツヨシ");
}

void tst_Search::readings() {
    QFETCH(QString, name);
    QFETCH(QString, reading);
    const QString read = KanjiReadings::Of(name);
    // An empty reading is taken as a missing dictionary, so the row is skipped instead of failed.
    if (read.isEmpty())
        QSKIP("no reading dictionary installed");
    QCOMPARE(read, reading);
}

// Records of every kind the rules read (kana, Latin, kanji with readings),
// and what a user types on the way to a word: each query that Widens()
// another matches every record that one does, and a pass through all the
// texts at once finds what testing each record finds.
void tst_Search::narrowingKeepsEveryMatch() {
    const QList<QStringList> records{
        {"スピッツ", "ロビンソン", "カポ2"},  {"米津玄師", "Lemon", ""},
        {"ナンバーガール", "透明少女", "n"},  {"中島みゆき", "時代", "夜空"},
        {"Neil Young", "Harvest Moon", "na"}, {"ｶﾀｶﾅ", "ＡＢＣ", "ちび"},
    };
    SearchTexts keys;
    SearchTexts paths;
    for (const QStringList& record : records) {
        keys.Append(SearchKey::Of(record[0], record[1], record[2]));
        // Row r of paths must belong to the same record as row r of keys, so both are appended in
        // one step.
        paths.Append(SearchKey::OfPath(QStringLiteral("/home/u/") + record[1] + ".pdf"));
    }
    QStringList typed;
    for (const char* word : {"supittsu", "robinson", "nanba", "yozora", "yonezu", "ロビン",
                             "ろびん", "kapo 2", "よねづ", "tibi", "harvest moon", "ナンバー ガ"}) {
        const QString text = QString::fromUtf8(word);
        // Adds each beginning of the word, as it stands after every key press: "tibi" gives "t",
        // "ti", "tib" and "tibi".
        for (qsizetype n = 1; n <= text.size(); ++n)
            typed.append(text.left(n));
    }
    int widened = 0;
    for (const bool withPaths : {false, true}) {
        for (const QString& wide : typed) {
            const SearchQuery wider(wide, withPaths);
            // The rows found by testing one record after another, in ascending order; the pass
            // through the whole block must give the same list.
            QList<qint32> each;
            for (size_t r = 0; r < keys.Size(); ++r) {
                if (wider.Matches(keys.At(r), paths.At(r).fields))
                    each.append(static_cast<qint32>(r));
            }
            SearchQuery::Marks marks;
            QCOMPARE(wider.MatchingRows(keys, paths, marks), each);
            for (const QString& narrow : typed) {
                const SearchQuery narrower(narrow, withPaths);
                // Only a true answer is held to account here. A false one is never wrong in this
                // loop, since it merely rules out narrowing an earlier result.
                if (!wider.Widens(narrower))
                    continue;
                ++widened;
                for (size_t r = 0; r < keys.Size(); ++r) {
                    // A record that the narrower query finds and the wider one misses would be
                    // lost if the narrower search looked only through the wider one's results.
                    if (narrower.Matches(keys.At(r), paths.At(r).fields) &&
                        !wider.Matches(keys.At(r), paths.At(r).fields))
                        QFAIL(qPrintable(QStringLiteral("%1 widens %2 but misses record %3")
                                             .arg(wide, narrow)
                                             .arg(r)));
                }
            }
        }
    }
    // Romaji typed letter by letter narrows once a syllable is whole.
    QVERIFY(SearchQuery(QStringLiteral("yoz"), false)
                .Widens(SearchQuery(QStringLiteral("yozo"), false)));
    // A Widens() that always answered false would pass the loop above without a single comparison.
    QVERIFY(widened > 100);
}

// The block of texts as rows are appended, inserted and erased in any
// order (and left-over text dropped), against a list of strings: each
// row's sections, and the rows a pass through the block marks.
void tst_Search::textsAgainstStrings() {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    QRandomGenerator random(30);
    // The pieces are chosen to overlap and join: "a" followed by "b" also makes "ab", and すぴ
    // followed by かぽ contains すぴか.
    const QStringList pieces{"ろびん", "すぴ", "ab", "b", "かぽ", "a", "ン"};
    const auto text = [&] {
        QString made;
        for (int field = 0; field < 3; ++field) {
            if (field > 0)
                made += SearchKey::kField;
            // Between 0 and 2 pieces, so empty fields and wholly empty texts occur too.
            for (int n = random.bounded(3); n > 0; --n)
                made += pieces[random.bounded(pieces.size())];
        }
        // About half of the texts get a second section, so rows with and without readings are
        // mixed.
        if (random.bounded(2) == 0)
            made += SearchKey::kSection + pieces[random.bounded(pieces.size())];
        return made;
    };
    SearchTexts texts;
    std::vector<QString> model;
    for (int step = 0; step < 4000; ++step) {
        // Growing first, then mostly erasing, so that left-over text is
        // dropped on the way.
        const int action = random.bounded(10) + (step < 2000 ? 0 : 4);
        // An empty list always gets a row, so the erase branch below never draws from nothing.
        if (action < 3 || model.empty()) {
            model.push_back(text());
            texts.Append(model.back());
        } else if (action < 6) {
            // The upper bound is Size() + 1, so the drawn row may equal Size(), which inserts at
            // the end.
            const auto row = static_cast<size_t>(random.bounded(int(model.size()) + 1));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(row), text());
            texts.Insert(row, model[row]);
        } else if (action == 6) {
            // Joins a whole block of three rows at once; they must keep their order behind the
            // existing ones.
            SearchTexts more;
            for (int n = 0; n < 3; ++n) {
                model.push_back(text());
                more.Append(model.back());
            }
            texts.Append(more);
        } else {
            const auto row = static_cast<size_t>(random.bounded(int(model.size())));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(row));
            texts.Erase(row);
        }
        // Comparing every row for each needle is slow, so it is done at step 0 and every 97th step
        // after it.
        if (step % 97 != 0)
            continue;
        QCOMPARE(texts.Size(), model.size());
        // "ンろ" and "すぴか" arise only where two pieces meet. They must be found inside a field, but
        // not where one row ends with ン and the next begins with ろ.
        const QStringList needles{"ろ", "びん", "a", "ab", "ba", "すぴか", "ンろ"};
        for (qsizetype n = 0; n < needles.size(); ++n) {
            // One text, or two looked for in different sections at once.
            const SearchTexts::Sought sought[] = {{needles[n], n % 2 == 1},
                                                  {needles[(n + 3) % needles.size()], n % 3 == 0}};
            const auto one = std::span(sought).first(n % 2 == 0 ? 1 : 2);
            // One zeroed mark per row; Mark() has to set those of the matching rows.
            std::vector<quint8> marks(model.size());
            texts.Mark(one, marks);
            for (size_t r = 0; r < model.size(); ++r) {
                const SearchKey::Sections expected = SearchKey::Split(model[r]);
                const SearchKey::Sections stored = texts.At(r);
                QCOMPARE(stored.fields, expected.fields);
                QCOMPARE(stored.readings, expected.readings);
                bool found = false;
                // The texts are alternatives: a row counts as soon as one of them is in its
                // section, unlike the words of a query, which must all be found.
                for (const SearchTexts::Sought& s : one)
                    found |= (s.readings ? expected.readings : expected.fields).contains(s.text);
                QCOMPARE(bool(marks[r]), found);
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_Search)
#include "tst_Search.moc"
