#include <QList> // EEncodingError.h needs it

#include <catalogue/ShiftJisCodec.h>
#include <core/EEncodingError.h>
#include <core/ShiftJisBytes.h>

#include <QRandomGenerator>
#include <QTest>

#include <initializer_list>
#include <string>

namespace {

// The bytes of the values (QByteArray{a, b} would be a copies of b).
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Empty when Decode and DecodeInto give exactly what the converter gives,
// else the bytes and both readings.
QByteArray DecodeDiffers(QByteArrayView bytes) {
    const QString expected = ShiftJisCodec::DecodeByConverter(bytes);
    const QString decoded = ShiftJisCodec::Decode(bytes);
    std::u16string into = u"stale";
    ShiftJisCodec::DecodeInto(bytes, into);
    const QString intoText(reinterpret_cast<const QChar*>(into.data()),
                           static_cast<qsizetype>(into.size()));
    if (decoded == expected && intoText == expected)
        return {};
    return bytes.toByteArray().toHex(' ') + ": converter " +
           QByteArray::fromRawData(reinterpret_cast<const char*>(expected.utf16()),
                                   expected.size() * 2)
               .toHex(' ') +
           ", Decode " +
           QByteArray::fromRawData(reinterpret_cast<const char*>(decoded.utf16()),
                                   decoded.size() * 2)
               .toHex(' ') +
           ", DecodeInto " +
           QByteArray::fromRawData(reinterpret_cast<const char*>(intoText.utf16()),
                                   intoText.size() * 2)
               .toHex(' ');
}

} // namespace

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

    // Linux input methods and file names give the JIS-style code points of
    // these characters; they are stored as code page 932's bytes for the
    // same character, and read back as code page 932's code points.
    void EncodesJisStyleCodePoints_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded");
        const struct {
            const char* name;
            char16_t jis;
            char16_t windows;
            const char* bytes;
        } characters[] = {
            {"wave dash", 0x301C, 0xFF5E, "\x81\x60"},
            {"double vertical line", 0x2016, 0x2225, "\x81\x61"},
            {"minus sign", 0x2212, 0xFF0D, "\x81\x7C"},
            {"em dash", 0x2014, 0x2015, "\x81\x5C"},
            {"cent sign", 0x00A2, 0xFFE0, "\x81\x91"},
            {"pound sign", 0x00A3, 0xFFE1, "\x81\x92"},
            {"not sign", 0x00AC, 0xFFE2, "\x81\xCA"},
        };
        for (const auto& c : characters) {
            const QString jis(QChar(c.jis));
            const QString windows(QChar(c.windows));
            const QByteArray bytes(c.bytes);
            QTest::addRow("%s alone", c.name) << jis << bytes << windows;
            QTest::addRow("%s in Latin text", c.name)
                << QStringLiteral("A") + jis + QStringLiteral("B") << "A" + bytes + "B"
                << QStringLiteral("A") + windows + QStringLiteral("B");
            // 東京 is 93 8C 8B 9E, 大阪 91 E5 8D E3.
            QTest::addRow("%s in Japanese text", c.name)
                << QStringLiteral("東京") + jis + QStringLiteral("大阪")
                << QByteArray("\x93\x8C\x8B\x9E") + bytes + QByteArray("\x91\xE5\x8D\xE3")
                << QStringLiteral("東京") + windows + QStringLiteral("大阪");
            QTest::addRow("%s beside its Windows form", c.name)
                << jis + windows + jis << bytes + bytes + bytes << windows + windows + windows;
        }
        QTest::newRow("all of them")
            << QStringLiteral("\u301C\u2016\u2212\u2014\u00A2\u00A3\u00AC")
            << QByteArray("\x81\x60\x81\x61\x81\x7C\x81\x5C\x81\x91\x81\x92\x81\xCA")
            << QStringLiteral("\uFF5E\u2225\uFF0D\u2015\uFFE0\uFFE1\uFFE2");
    }

    void EncodesJisStyleCodePoints() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        QCOMPARE(ShiftJisCodec::Encode(text), bytes);
        QCOMPARE(ShiftJisCodec::EncodeLossy(text), bytes);
        QCOMPARE(ShiftJisCodec::Decode(bytes), decoded);
        QCOMPARE(ShiftJisCodec::Encode(decoded), bytes);
    }

    // Beside a character code page 932 cannot hold, the search text still
    // finds these characters as stored.
    void LossyEncodingKeepsJisStyleCodePoints() {
        QCOMPARE(ShiftJisCodec::EncodeLossy(QStringLiteral("\u301C🎸\u2212")),
                 QByteArray("\x81\x60\0\x81\x7C", 5));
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

    // The lead bytes of the byte rule are the bytes the converter reads a
    // pair from.
    void LeadBytesAreTheConvertersPairs() {
        for (int b = 0x00; b < 0x100; ++b) {
            const QByteArray bytes = Bytes({b, 'A'});
            const bool pair = ShiftJisCodec::DecodeByConverter(bytes).size() == 1;
            QVERIFY2(ShiftJisBytes::IsLeadByte(static_cast<char>(b)) == pair,
                     qPrintable(QString::number(b, 16)));
        }
    }

    // Decode reads by table; for every byte pair, alone and beside other
    // text, it gives exactly what the converter gives.
    void TableEqualsConverterOnEveryPair() {
        const QByteArray before[] = {"", "\x82\xA0", "a", "\x81"};
        const QByteArray after[] = {"", "a", "\x82\xA0", "\x83"};
        for (int first = 0x00; first < 0x100; ++first) {
            for (int second = 0x00; second < 0x100; ++second) {
                const QByteArray pair = Bytes({first, second});
                for (size_t c = 0; c < std::size(before); ++c) {
                    const QByteArray differs = DecodeDiffers(before[c] + pair + after[c]);
                    QVERIFY2(differs.isEmpty(), differs.constData());
                }
            }
        }
    }

    // Texts of the bytes where readings part: lone and doubled lead bytes,
    // bytes no character uses, the rotated control bytes, the backslash and
    // the tilde, in every order of up to four.
    void TableEqualsConverterOnOddBytes() {
        const QByteArray odd("\x00\x1A\x1C\x7F\x5C\x7E\x40\x80\x81\x9F\xA0\xDF\xE0\xFC\xFD"
                             "\xFF\x82\xA0",
                             18);
        for (const char a : odd) {
            for (const char b : odd) {
                for (const char c : odd) {
                    for (const char d : odd) {
                        const QByteArray differs = DecodeDiffers(Bytes({a, b, c, d}));
                        QVERIFY2(differs.isEmpty(), differs.constData());
                    }
                    const QByteArray differs = DecodeDiffers(Bytes({a, b, c}));
                    QVERIFY2(differs.isEmpty(), differs.constData());
                }
            }
            QVERIFY2(DecodeDiffers(QByteArray(1, a)).isEmpty(),
                     QByteArray(1, a).toHex().constData());
        }
    }

    // Longer texts of random bytes, most of them from 0x80 up.
    void TableEqualsConverterOnRandomTexts() {
        QRandomGenerator random(20261216);
        for (int round = 0; round < 200000; ++round) {
            QByteArray bytes(random.bounded(1, 24), Qt::Uninitialized);
            for (char& byte : bytes)
                byte = static_cast<char>(random.bounded(4) == 0 ? random.bounded(0x80)
                                                                : random.bounded(0x80, 0x100));
            const QByteArray differs = DecodeDiffers(bytes);
            QVERIFY2(differs.isEmpty(), differs.constData());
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
