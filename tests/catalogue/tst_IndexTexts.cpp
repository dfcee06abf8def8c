#include <catalogue/IndexTexts.h>

#include <QTest>

#include <memory>

class TestIndexTexts : public QObject {
    Q_OBJECT

private slots:
    // Where the numbers change length the pieces must not slip by a digit.
    void numbersAtEveryLength_data() {
        QTest::addColumn<qsizetype>("n");
        for (const qsizetype n : {0, 1, 9, 10, 11, 99, 100, 101, 999, 1000, 9999, 10000, 12345,
                                  99999, 100000, 123456, 1000000})
            QTest::addRow("%lld", static_cast<long long>(n)) << n;
    }
    void numbersAtEveryLength() {
        QFETCH(qsizetype, n);
        IndexTexts texts;
        QCOMPARE(texts.Of(n), QByteArray::number(n));
        // Asked again once the block is made, and with the numbers around.
        QCOMPARE(texts.Of(n), QByteArray::number(n));
        if (n > 0)
            QCOMPARE(texts.Of(n - 1), QByteArray::number(n - 1));
        QCOMPARE(texts.Of(n + 1), QByteArray::number(n + 1));
    }

    // Texts handed out before a larger block is made stay as they were,
    // and a text changed by its holder changes no other.
    void textsOutliveTheirBlock() {
        auto texts = std::make_unique<IndexTexts>();
        QByteArray seven = texts->Of(7);
        const QByteArray large = texts->Of(50000);
        QCOMPARE(texts->Of(7), QByteArray("7"));
        texts.reset();
        QCOMPARE(seven, QByteArray("7"));
        QCOMPARE(large, QByteArray("50000"));
        seven.append('0');
        QCOMPARE(seven, QByteArray("70"));
        QCOMPARE(large, QByteArray("50000"));
    }
};

QTEST_APPLESS_MAIN(TestIndexTexts)
#include "tst_IndexTexts.moc"
