/*
 * Checks byte-level helpers for Shift-JIS text, where a character takes one or two bytes and a
 * second byte can look like an ASCII letter or bracket. The lead-byte rule is tried on the full
 * byte range. The other tests are table-driven: a _data function fills named rows, and Qt Test
 * runs the function of the same name once per row, which fetches the columns by name.
 */
#include <core/ShiftJisBytes.h>

#include <QTest>

class tst_ShiftJisBytes : public QObject {
    Q_OBJECT

private slots:
    // The lead bytes of code page 932 and nothing else; the codec's tests
    // check the rule against the converter's reading.
    void leadBytes() {
        // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never reach
        // 0x100.
        for (int b = 0; b < 0x100; ++b) {
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            // Where char is signed, 0x81 arrives as -127, so the rule must hold for negative
            // values too.
            QVERIFY2(ShiftJisBytes::IsLeadByte(static_cast<char>(b)) == lead,
                     qPrintable(QString::number(b, 16)));
            QCOMPARE(ShiftJisBytes::IsLeadByte(static_cast<unsigned char>(b)), lead);
        }
    }

    void charLength_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("length");
        QTest::newRow("ascii") << QByteArray("ab") << 0 << 1;
        QTest::newRow("double-byte") << QByteArray("\x83\x5C") << 0 << 2;
        QTest::newRow("its second byte alone") << QByteArray("\x83\x5C") << 1 << 1;
        // With no byte after it, a lead byte counts as one, so a walk by these lengths cannot step
        // past the end.
        QTest::newRow("lead byte at the end") << QByteArray("a\x83") << 1 << 1;
        QTest::newRow("half-width kana") << QByteArray("\xB1\xB2") << 0 << 1;
        QTest::newRow("last lead E0-FC") << QByteArray("\xFC\x40") << 0 << 2;
        QTest::newRow("FD is no lead") << QByteArray("\xFD\x40") << 0 << 1;
    }
    void charLength() {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        QFETCH(int, length);
        QCOMPARE(ShiftJisBytes::CharLength(text, pos), qsizetype(length));
    }

    void equalIgnoringAsciiCase_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("letters") << QByteArray("Folder") << QByteArray("fOLDER") << true;
        QTest::newRow("lengths differ") << QByteArray("a") << QByteArray("ab") << false;
        // "ア" 83 41 and 83 61: a second byte is never folded.
        QTest::newRow("second bytes") << QByteArray("\x83\x41") << QByteArray("\x83\x61") << false;
        QTest::newRow("same double-byte")
            << QByteArray("x\x83\x41") << QByteArray("X\x83\x41") << true;
    }
    void equalIgnoringAsciiCase() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        QCOMPARE(ShiftJisBytes::EqualIgnoringAsciiCase(a, b), equal);
    }

    void lastIndexOfChar_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("index");
        QTest::newRow("plain") << QByteArray("[a]b]") << 4;
        // "ゾ" is 83 5D: its second byte is no "]".
        QTest::newRow("second byte skipped") << QByteArray("[a]\x83\x5D") << 2;
        QTest::newRow("none") << QByteArray("\x83\x5D") << -1;
    }
    void lastIndexOfChar() {
        QFETCH(QByteArray, text);
        QFETCH(int, index);
        QCOMPARE(ShiftJisBytes::LastIndexOfChar(text, ']'), qsizetype(index));
    }

    void leftChars_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("ascii") << QByteArray("abc") << 2 << QByteArray("ab");
        // Two characters are the four bytes 8A 79 95 88; the x would be the third.
        QTest::newRow("double-byte counts once")
            << QByteArray("\x8A\x79\x95\x88x") << 2 << QByteArray("\x8A\x79\x95\x88");
        QTest::newRow("more than there is") << QByteArray("a\x83") << 5 << QByteArray("a\x83");
        QTest::newRow("none") << QByteArray("abc") << 0 << QByteArray();
    }
    void leftChars() {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QFETCH(QByteArray, left);
        QCOMPARE(ShiftJisBytes::LeftChars(text, count).toByteArray(), left);
    }
};

// Plain byte functions need no application object, so none is created.
QTEST_APPLESS_MAIN(tst_ShiftJisBytes)
#include "tst_ShiftJisBytes.moc"
