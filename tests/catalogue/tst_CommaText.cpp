/*
 * Checks SplitCommaText, which cuts a line into texts, and JoinCommaText, which builds a line from
 * texts, against each other. Two tables fix exact results for chosen lines and lists, and Qt Test
 * runs each _data slot first, then its namesake once per row. A last test joins random lists and
 * splits them again, to reach byte mixes the tables don't name.
 */
#include <catalogue/CommaText.h>

#include <QRandomGenerator>
#include <QTest>

using Texts = QList<QByteArray>;

class TestCommaText : public QObject {
    Q_OBJECT

private slots:
    void ReadsLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Texts>("texts");
        QTest::newRow("comma only") << QByteArray(",") << Texts{"", ""};
        QTest::newRow("trailing comma") << QByteArray("a,") << Texts{"a", ""};
        // Unlike "a,", which ends in an empty text, a blank after the last comma leaves no text
        // behind it.
        QTest::newRow("comma blank end") << QByteArray("a, ") << Texts{"a"};
        QTest::newRow("leading comma") << QByteArray(",a") << Texts{"", "a"};
        QTest::newRow("empty between") << QByteArray("a,,b") << Texts{"a", "", "b"};
        QTest::newRow("blank separates") << QByteArray("a b,c") << Texts{"a", "b", "c"};
        QTest::newRow("blanks around") << QByteArray("  a  ,  b  ") << Texts{"a", "b"};
        // The closing quote ends a text by itself, so cd starts a new one with no separator
        // between.
        QTest::newRow("text after closing quote")
            << QByteArray("\"ab\"cd,e") << Texts{"ab", "cd", "e"};
        QTest::newRow("quote inside unquoted") << QByteArray("ab\"c") << Texts{"ab\"c"};
        QTest::newRow("unclosed quote") << QByteArray("\"abc") << Texts{"abc"};
        QTest::newRow("unclosed with pair") << QByteArray("\"a\"\"b") << Texts{"a\"b"};
        // An empty line holds no texts at all, while a pair of quotes holds one empty text.
        QTest::newRow("empty line") << QByteArray() << Texts{};
        QTest::newRow("two quotes") << QByteArray("\"\"") << Texts{""};
        // The literal is split because a hex escape takes every hex digit after it: "\x01c" would
        // be the single byte 0x1C.
        QTest::newRow("control bytes separate") << QByteArray("a\tb\x01"
                                                              "c")
                                                << Texts{"a", "b", "c"};
        QTest::newRow("quoted comma and blank") << QByteArray("\"a, b\",c") << Texts{"a, b", "c"};
        QTest::newRow("record line")
            << QByteArray("3,\"ABC \",\"Song \",,") << Texts{"3", "ABC ", "Song ", "", ""};
        // 0x83 0x5C (ソ) has a second byte 0x5C; it is an ordinary byte here.
        QTest::newRow("double-byte")
            << QByteArray("\x83\x5C,\"\x83\x5C \"") << Texts{"\x83\x5C", "\x83\x5C "};
    }

    void ReadsLine() {
        QFETCH(QByteArray, line);
        QFETCH(Texts, texts);
        QCOMPARE(SplitCommaText(line), texts);
    }

    void WritesTexts_data() {
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no texts") << Texts{} << QByteArray();
        // A lone empty text needs its quotes, since an empty line would read back as no texts.
        // With two, the comma is enough to show both.
        QTest::newRow("one empty text") << Texts{""} << QByteArray("\"\"");
        QTest::newRow("two empty texts") << Texts{"", ""} << QByteArray(",");
        QTest::newRow("plain") << Texts{"a", "b"} << QByteArray("a,b");
        QTest::newRow("blank quotes") << Texts{"capo 2"} << QByteArray("\"capo 2\"");
        QTest::newRow("control byte quotes") << Texts{"a\x1F"} << QByteArray("\"a\x1F\"");
        QTest::newRow("quotes doubled")
            << Texts{"say \"hi\", twice"} << QByteArray("\"say \"\"hi\"\", twice\"");
        QTest::newRow("comma quotes") << Texts{"a,b"} << QByteArray("\"a,b\"");
        QTest::newRow("path unquoted")
            << Texts{"C:\\Scores\\blue.pdf"} << QByteArray("C:\\Scores\\blue.pdf");
        QTest::newRow("high bytes unquoted")
            << Texts{"\x83\x5C\x97\x5C"} << QByteArray("\x83\x5C\x97\x5C");
    }

    void WritesTexts() {
        QFETCH(Texts, texts);
        QFETCH(QByteArray, line);
        QCOMPARE(JoinCommaText(texts), line);
        // Every row must also read back, so this table can only hold lines that split into exactly
        // the texts they were made from.
        QCOMPARE(SplitCommaText(line), texts);
    }

    // Any list of texts without NUL reads back as itself, whatever bytes it holds.
    void RoundTripsRandomTexts() {
        // The fixed seed gives the same lists on each run, so a failure can be repeated.
        QRandomGenerator random(20240611);
        // Quote and comma stand here twice, so each is drawn in 2 of 9 picks.
        const QByteArray special("\"\", ,\t\x01\x1F\x7F");
        for (int round = 0; round < 5000; ++round) {
            Texts texts;
            const int count = random.bounded(0, 8);
            for (int t = 0; t < count; ++t) {
                QByteArray text;
                // The upper bound is exclusive, so this is 0 to 11 steps, and up to 22 bytes when
                // each step adds a pair.
                const int length = random.bounded(0, 12);
                for (int b = 0; b < length; ++b) {
                    switch (random.bounded(4)) {
                    case 0:
                        text += special[random.bounded(special.size())];
                        break;
                    case 1: // a Shift-JIS double-byte character, 0x5C or 0x7C second bytes included
                        text += char(random.bounded(0x81, 0xA0));
                        text += char(random.bounded(0x40, 0xFD));
                        break;
                    default:
                        // Starts at 1 to keep NUL out of the texts.
                        text += char(random.bounded(1, 256));
                    }
                }
                texts.append(text);
            }
            const QByteArray line = JoinCommaText(texts);
            QVERIFY2(!line.contains('\0'), line.toHex().constData());
            QCOMPARE(SplitCommaText(line), texts);
        }
    }
};

QTEST_APPLESS_MAIN(TestCommaText)
#include "tst_CommaText.moc"
