#include <QList> // EEncodingError.h needs it

#include "EEncodingError.h"
#include "ShiftJisCodec.h"

#include <QTest>

class TestShiftJisCodec : public QObject {
    Q_OBJECT

private slots:
    // Every byte below 0x80 is the same code point, whatever stands around it.
    void SingleBytesAreAsciiBesideJapanese() {
        for (int b = 0x01; b < 0x80; ++b) {
            const QByteArray bytes = QByteArray("\x82\xA0") + static_cast<char>(b);
            const QString text = QString(QChar(0x3042)) + QChar(b);
            QCOMPARE(ShiftJisCodec::Decode(bytes), text);
            QCOMPARE(ShiftJisCodec::Encode(text), bytes);
        }
    }

    void RoundTrips_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("The Band") << QByteArray("The Band");
        QTest::newRow("backslash path")
            << QStringLiteral("C:\\Scores\\a.pdf") << QByteArray("C:\\Scores\\a.pdf");
        QTest::newRow("tilde") << QStringLiteral("~x") << QByteArray("~x");
        QTest::newRow("catalogue name")
            << QStringLiteral("楽譜一覧.csv") << QByteArray("\x8A\x79\x95\x88\x88\xEA\x97\x97.csv");
        // Second bytes 0x5C and 0x7C are not path separators or bars.
        QTest::newRow("second byte 5C")
            << QStringLiteral("ソ予表") << QByteArray("\x83\x5C\x97\x5C\x95\x5C");
        QTest::newRow("half-width katakana") << QStringLiteral("ｱｲｳ") << QByteArray("\xB1\xB2\xB3");
        QTest::newRow("full-width blank") << QStringLiteral("　") << QByteArray("\x81\x40");
        QTest::newRow("wave dash as Windows") << QStringLiteral("～") << QByteArray("\x81\x60");
        QTest::newRow("NEC circled digit") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("mixed") << QStringLiteral("練習中 Blue (capo 2)")
                               << QByteArray("\x97\xFB\x8F\x4B\x92\x86 Blue (capo 2)");
    }

    void RoundTrips() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ShiftJisCodec::Encode(text), bytes);
        QCOMPARE(ShiftJisCodec::Decode(bytes), text);
        QCOMPARE(ShiftJisCodec::EncodeLossy(text), bytes);
    }

    void DecodesInvalidBytesAsReplacement_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("undefined single byte") << QByteArray("a\x80"
                                                             "b")
                                               << QStringLiteral("a\uFFFDb");
        QTest::newRow("A0") << QByteArray("\xA0") << QStringLiteral("\uFFFD");
        QTest::newRow("FD") << QByteArray("\xFD"
                                          "a")
                            << QStringLiteral("\uFFFDa");
        QTest::newRow("lead byte at end") << QByteArray("a\x83") << QStringLiteral("a\uFFFD");
        // An invalid second byte costs only the lead byte; the blank survives.
        QTest::newRow("lead before blank") << QByteArray("\x83 b") << QStringLiteral("\uFFFD b");
    }

    void DecodesInvalidBytesAsReplacement() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ShiftJisCodec::Decode(bytes), text);
    }

    void RefusesWhatCodePage932CannotHold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("emoji") << QStringLiteral("memo 🎸 here") << QStringLiteral("🎸");
        QTest::newRow("first of two") << QStringLiteral("aé€") << QStringLiteral("é");
        QTest::newRow("yen sign has no round trip")
            << QStringLiteral("¥100") << QStringLiteral("¥");
        QTest::newRow("hangul") << QStringLiteral("가") << QStringLiteral("가");
    }

    void RefusesWhatCodePage932CannotHold() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        try {
            ShiftJisCodec::Encode(text);
            QFAIL("encoded text code page 932 cannot hold");
        } catch (const EEncodingError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("「") + named + QStringLiteral("」")),
                     qPrintable(e.Message()));
        }
    }

    // A search text with a character no stored text can hold must match nothing:
    // the character becomes a NUL byte, which no stored text holds.
    void LossyEncodingMarksUnencodable() {
        QCOMPARE(ShiftJisCodec::EncodeLossy(QStringLiteral("ア🎸b")), QByteArray("\x83\x41\0b", 4));
    }
};

QTEST_APPLESS_MAIN(TestShiftJisCodec)
#include "tst_ShiftJisCodec.moc"
