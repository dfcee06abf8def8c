/*
 * Checks a filter that keeps artists whose names begin with a given text, ignoring case. A table
 * of hand-written cases fixes what Passes must answer for Shift-JIS and for UTF-8. A second test
 * then takes Passes as the reference and compares it with the quick path through the heads, over
 * many filter and artist pairs. PassesByHead joins the two paths, and both tests use it. The
 * encoding given to the filter must also be the one given to Head, or the two answers have no
 * common meaning.
 */
#include <catalogue/ArtistFilter.h>

#include <QTest>

// QFETCH and addColumn carry the encoding as a meta-type value.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// What the heads answer, asking the whole rule only when they cannot tell.
bool PassesByHead(const ArtistFilter& filter, QByteArrayView artist, TextEncoding encoding) {
    // A no from the heads is final here. Passes is not asked again, so a head that wrongly drops
    // an artist shows up as a difference from the rule.
    if (!filter.MayPass(ArtistFilter::Head(artist, encoding)))
        return false;
    // A yes is final only when HeadDecides says so. Otherwise the head may let through too much
    // and Passes settles it.
    return filter.HeadDecides() || filter.Passes(artist);
}

} // namespace

class TestArtistFilter : public QObject {
    Q_OBJECT

private slots:
    // The rule itself, where folding is easy to get wrong.
    void rule_data() {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("artist");
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<bool>("passes");
        const auto sjis = TextEncoding::ShiftJis;
        const auto utf8 = TextEncoding::Utf8;
        QTest::newRow("letters fold") << sjis << QByteArray("Albert") << QByteArray("aLB") << true;
        QTest::newRow("shorter artist") << sjis << QByteArray("Al") << QByteArray("Alb") << false;
        // The length 2 keeps the NUL in the filter. Without it the constructor would stop at the
        // NUL, the filter would be "a", and the artist "A" would pass.
        QTest::newRow("a NUL is no end")
            << sjis << QByteArray("A") << QByteArray("a\0", 2) << false;
        QTest::newRow("blanks count") << sjis << QByteArray(" Al") << QByteArray("Al") << false;
        // A pair's second byte folds too: the filter knows only bytes.
        QTest::newRow("second byte folds")
            << sjis << QByteArray("\x83\x61") << QByteArray("\x83\x41") << true;
        // In Shift-JIS a lone lead byte matches the start of a pair, unlike the cut UTF-8
        // character further down, which matches nothing.
        QTest::newRow("half a pair")
            << sjis << QByteArray("\x83\x41\x83\x43") << QByteArray("\x83") << true;
        QTest::newRow("accent folds") << utf8 << QByteArray("Björk") << QByteArray("BJÖ") << true;
        QTest::newRow("ö is not o") << utf8 << QByteArray("Björk") << QByteArray("bjo") << false;
        // U+212A folds to k, so three bytes of the artist answer to one byte of the filter:
        // lengths in bytes cannot be compared before folding. The literal is split because the "e"
        // would otherwise be read as part of the hex escape.
        QTest::newRow("kelvin sign is k") << utf8
                                          << QByteArray("\xE2\x84\xAA"
                                                        "elvin")
                                          << QByteArray("kel") << true;
        // The filter holds two of the three bytes of 日 (E6 97 A5).
        QTest::newRow("no character cut")
            << utf8 << QByteArray("日本") << QByteArray("\xE6\x97") << false;
        QTest::newRow("stray byte is itself") << utf8
                                              << QByteArray("\xFF\xFE"
                                                            "ab")
                                              << QByteArray("\xFF\xFE"
                                                            "A")
                                              << true;
        QTest::newRow("long filter")
            << utf8 << QByteArray("Björk Guðmundsdóttir") << QByteArray("björk guð") << true;
        // The texts part only at the ninth character, so a yes drawn from a shorter beginning must
        // not be taken as decided.
        QTest::newRow("long filter, last differs")
            << utf8 << QByteArray("Björk Guðmundsdóttir") << QByteArray("björk gux") << false;
        QTest::newRow("empty filter") << utf8 << QByteArray("") << QByteArray("") << true;
    }
    void rule() {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, artist);
        QFETCH(QByteArray, filter);
        QFETCH(bool, passes);
        const ArtistFilter artistFilter(filter, encoding);
        QCOMPARE(artistFilter.Passes(artist), passes);
        QCOMPARE(PassesByHead(artistFilter, artist, encoding), passes);
    }

    // Every byte prefix of every name, as a filter against every name: the
    // heads never drop an artist that passes and never keep one that does
    // not when they decide alone.
    void headsAgreeWithTheRule_data() {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::newRow("Shift-JIS")
            << TextEncoding::ShiftJis
            << QList<QByteArray>{
                   "",         "a",         "A",         "ab",       "Abc",
                   "abcd",     "ABCDE",     "\x83\x41",  "\x83\x61", "\x83\x41\x83\x43",
                   "\x82\xa0", "a\x83\x61", "\xff\x80z", " a"};
        // No expected results stand here, since only agreement is checked. Some neighbours have
        // case forms of different byte lengths, such as ß with two bytes and ẞ with three.
        QTest::newRow("UTF-8") << TextEncoding::Utf8
                               << QList<QByteArray>{"",
                                                    "b",
                                                    "B",
                                                    "Bj",
                                                    "Björk",
                                                    "BJÖRK",
                                                    "björk",
                                                    "\xE2\x84\xAA"
                                                    "elvin",
                                                    "kelvin",
                                                    "ß",
                                                    "ss",
                                                    "ẞ",
                                                    "ǅa",
                                                    "ǆA",
                                                    "ΣΑΣ",
                                                    "σας",
                                                    "日本",
                                                    "日本語",
                                                    "\xF0\x9F\x8E\xB8 riff",
                                                    "\xFF\xFE"
                                                    "ab",
                                                    "\xE6\x97",
                                                    "a\x80"
                                                    "b",
                                                    "\xC3"};
    }
    void headsAgreeWithTheRule() {
        QFETCH(TextEncoding, encoding);
        QFETCH(QList<QByteArray>, names);
        for (const QByteArray& source : names) {
            // Lengths count bytes, so filters also end inside characters: "Björk" has six bytes
            // and its third prefix ends in the middle of ö. The empty filter is left to the table
            // of the rule.
            for (qsizetype length = 1; length <= source.size(); ++length) {
                const QByteArray filterText = source.first(length);
                const ArtistFilter filter(filterText, encoding);
                for (const QByteArray& artist : names) {
                    // The names are printed in hex because many are not valid text.
                    if (PassesByHead(filter, artist, encoding) != filter.Passes(artist))
                        QFAIL(qPrintable(QStringLiteral("filter %1, artist %2")
                                             .arg(QString::fromLatin1(filterText.toHex()),
                                                  QString::fromLatin1(artist.toHex()))));
                }
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestArtistFilter)
#include "tst_ArtistFilter.moc"
