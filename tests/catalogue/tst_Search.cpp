// Finding a record as a Japanese user types: width, case, hiragana or
// katakana, long-vowel marks and small kana either way, Latin letters for
// kana (Hepburn or kunrei), the readings of kanji, several words at once;
// and where a shown text matches, for the highlight.
#include <catalogue/KanjiReadings.h>
#include <catalogue/SearchFolding.h>
#include <catalogue/SearchKey.h>
#include <catalogue/SearchQuery.h>

#include <QtTest>

class tst_Search : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void spans_data();
    void spans();
    void widens();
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
    row("small tsu left out", spitz, robinson, "スピツ", true);
    row("romaji", spitz, robinson, "robinson", true);
    row("romaji, upper case", spitz, robinson, "ROBINSON", true);
    row("romaji with double consonant", spitz, robinson, "supittsu", true);
    row("romaji without it", spitz, robinson, "supitsu", true);
    row("kunrei tu", spitz, robinson, "supitu", true);
    row("two words narrow", spitz, robinson, "スピッツ ロビ", true);
    row("two words, full-width blank", spitz, robinson, "スピッツ　ロビ", true);
    row("two words, one missing", spitz, robinson, "スピッツ チェリー", false);
    row("not there", spitz, robinson, "チェリー", false);
    row("path not searched unless asked", spitz, robinson, "scores", false);
    row("path searched when asked", spitz, robinson, "scores", true, true);
    row("case folding", QStringLiteral("The Beatles"), QStringLiteral("Yesterday"), "beatles",
        true);
    row("full-width Latin", QStringLiteral("ＡＢＣ"), QStringLiteral("x"), "abc", true);
    row("long vowel typed or not", QStringLiteral("ミスター・チルドレン"), QStringLiteral("x"),
        "misuta", true);
    row("shi and si", QStringLiteral("しらたき"), QStringLiteral("x"), "sitataki", false);
    row("kunrei si", QStringLiteral("しらたき"), QStringLiteral("x"), "siratak", true);
    row("a syllable still being typed", spitz, robinson, "robins", true);
    row("kunrei hu", QStringLiteral("ふじ"), QStringLiteral("x"), "huzi", true);
    row("kunrei ti", QStringLiteral("ちび"), QStringLiteral("x"), "tibi", true);
    row("hepburn chi", QStringLiteral("ちび"), QStringLiteral("x"), "chibi", true);
    if (!KanjiReadings::Of(QStringLiteral("米津玄師")).isEmpty()) {
        row("reading in kana", QStringLiteral("米津玄師"), QStringLiteral("Lemon"), "よねづ", true);
        row("reading in romaji", QStringLiteral("米津玄師"), QStringLiteral("Lemon"), "yonezu",
            true);
        row("reading of a title", QStringLiteral("中島みゆき"), QStringLiteral("時代"), "じだい",
            true);
        row("reading, not there", QStringLiteral("米津玄師"), QStringLiteral("Lemon"), "よねだ",
            false);
    }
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
    QCOMPARE(SearchQuery(typed, paths).Matches(key, path), found);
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
    QTest::newRow("half-width") << "ﾛﾋﾞﾝｿﾝ"
                                << "ロビ"
                                << "ﾛﾋﾞ";
    QTest::newRow("long vowel inside") << "ミスター"
                                       << "みすた"
                                       << "ミスター";
    QTest::newRow("long vowel after") << "ミスター・X"
                                      << "みすた"
                                      << "ミスター";
    QTest::newRow("romaji") << "スピッツ"
                            << "supitsu"
                            << "スピッツ";
    QTest::newRow("two words, twice") << "abcab"
                                      << "ab c"
                                      << "ab|ab|c";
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
    QVERIFY(SearchQuery(QStringLiteral("ロビ"), false)
                .Widens(SearchQuery(QStringLiteral("ロビン"), false)));
    QVERIFY(SearchQuery(QStringLiteral("ロビ"), false)
                .Widens(SearchQuery(QStringLiteral("ロビ スピ"), false)));
    QVERIFY(!SearchQuery(QStringLiteral("ロビン"), false)
                 .Widens(SearchQuery(QStringLiteral("ロビ"), false)));
    QVERIFY(!SearchQuery(QStringLiteral("ロビ"), false)
                 .Widens(SearchQuery(QStringLiteral("ロビ"), true)));
    // Latin letters read as kana change as more are typed ("s" alone, "su").
    QVERIFY(
        !SearchQuery(QStringLiteral("s"), false).Widens(SearchQuery(QStringLiteral("su"), false)));
}

QTEST_GUILESS_MAIN(tst_Search)
#include "tst_Search.moc"
