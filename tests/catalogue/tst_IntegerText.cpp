/*
 * Pins down which byte texts count as a 32-bit integer: decimals with an optional sign, or
 * unsigned hex after a prefix, either way with nothing behind the digits. Accepted texts go
 * through ParseIntegerText; refused ones go through both functions, since TryParseIntegerText must
 * come back empty where ParseIntegerText throws EConvertError.
 */
#include <catalogue/IntegerText.h>
#include <core/EConvertError.h>

#include <QTest>

class TestIntegerText : public QObject {
    Q_OBJECT

private slots:
    void ReadsInteger_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint32>("value");
        QTest::newRow("digit") << QByteArray("2") << 2;
        QTest::newRow("leading blanks") << QByteArray("  2") << 2;
        QTest::newRow("plus") << QByteArray("+2") << 2;
        QTest::newRow("minus one") << QByteArray("-1") << -1;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
        QTest::newRow("dollar hex") << QByteArray("$A") << 10;
        QTest::newRow("x hex") << QByteArray("x1f") << 31;
        QTest::newRow("X hex") << QByteArray("X1F") << 31;
        QTest::newRow("0x hex") << QByteArray("0x10") << 16;
        QTest::newRow("0X hex") << QByteArray("0Xff") << 255;
        // Eight hex digits fill all 32 bits and are read as a two's complement pattern, so this is
        // -1 and not out of range.
        QTest::newRow("hex sign pattern") << QByteArray("$FFFFFFFF") << -1;
        // Nine digits pass because the value counts, not the length; "$100000000" is as long and
        // is refused.
        QTest::newRow("hex leading zeros") << QByteArray("$000000002") << 2;
        // 2147483648 does not fit an int literal, hence the subtraction.
        QTest::newRow("minimum") << QByteArray("-2147483648") << qint32(-2147483647 - 1);
        QTest::newRow("maximum") << QByteArray("2147483647") << 2147483647;
        QTest::newRow("minus zero") << QByteArray("-0") << 0;
    }

    void ReadsInteger() {
        QFETCH(QByteArray, text);
        QFETCH(qint32, value);
        QCOMPARE(ParseIntegerText(text), value);
    }

    void RefusesText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("trailing blank") << QByteArray("2 ");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks only") << QByteArray("   ");
        QTest::newRow("sign only") << QByteArray("+");
        QTest::newRow("too large") << QByteArray("2147483648");
        QTest::newRow("too small") << QByteArray("-2147483649");
        // Too large for 64 bits as well, so a wider accumulator that wraps round would not go
        // unnoticed.
        QTest::newRow("far too large") << QByteArray("99999999999999999999");
        QTest::newRow("hex too large") << QByteArray("$100000000");
        QTest::newRow("prefix only") << QByteArray("$");
        QTest::newRow("0x only") << QByteArray("0x");
        QTest::newRow("signed hex") << QByteArray("-$A");
        QTest::newRow("tab before") << QByteArray("\t2");
        QTest::newRow("letter") << QByteArray("x");
        QTest::newRow("decimal with letter") << QByteArray("12a");
        QTest::newRow("double sign") << QByteArray("--1");
    }

    void RefusesText() {
        QFETCH(QByteArray, text);
        QVERIFY(!TryParseIntegerText(text));
        QVERIFY_THROWS_EXCEPTION(EConvertError, ParseIntegerText(text));
    }

    void MessageNamesDecodedText() {
        try {
            // The literal is split because "\x412" would be read as one hex escape.
            ParseIntegerText("\x83\x41"
                             "2 "); // ア2 and a blank
            QFAIL("no failure");
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(), QStringLiteral("'ア2 ' is not a valid integer value"));
        }
    }
};

QTEST_APPLESS_MAIN(TestIntegerText)
#include "tst_IntegerText.moc"
