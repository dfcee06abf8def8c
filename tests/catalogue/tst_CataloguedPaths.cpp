#include <catalogue/CataloguedPaths.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ShiftJisCodec.h>

#include <QTest>

namespace {

QByteArray Record(const QString& path) {
    return BuildRecordLine(3, "A", "T", ShiftJisCodec::Encode(path), {});
}

} // namespace

class TestCataloguedPaths : public QObject {
    Q_OBJECT

private slots:
    void KnowsTheRecordsPaths() {
        const CataloguedPaths paths({Record("/s/A/Song 1.pdf"), Record("/s/夜空/歌.txt"),
                                     "not a record", BuildRecordLine(0, "A", "T", {}, "memo"),
                                     "1,A,B,\"/s/hand written.pdf\",m,extra"});
        QCOMPARE(paths.Count(), 3);
        QVERIFY(paths.Contains("/s/A/Song 1.pdf"));
        QVERIFY(paths.Contains("/s/夜空/歌.txt"));
        QVERIFY(paths.Contains("/s/hand written.pdf"));
        QVERIFY(!paths.Contains("/s/A/Song 2.pdf"));
        // A record without a path makes no empty path catalogued.
        QVERIFY(!paths.Contains(""));
        // "not a record" is one text, and names no path.
        QVERIFY(!paths.Contains("not a record"));
    }

    // Stored with ～, named on disk with the WAVE DASH: the same path.
    void AskedAsAnAddWouldStore() {
        const CataloguedPaths paths({Record(QString::fromUtf8("/s/A/a\uFF5Eb.pdf"))});
        QVERIFY(paths.Contains(QString::fromUtf8("/s/A/a\u301Cb.pdf")));
        QVERIFY(paths.Contains(QString::fromUtf8("/s/A/a\uFF5Eb.pdf")));
        QVERIFY(
            paths.ContainsStored(ShiftJisCodec::Encode(QString::fromUtf8("/s/A/a\u301Cb.pdf"))));
    }

    void APathShiftJisCannotHoldIsInNone() {
        const CataloguedPaths paths({Record("/s/A/x.pdf")});
        QVERIFY(!paths.Contains("/s/Björk/x.pdf"));
    }

    void TakesInAddedPaths() {
        CataloguedPaths paths;
        QVERIFY(!paths.Contains("/s/x.pdf"));
        paths.InsertStored("/s/x.pdf");
        QVERIFY(paths.Contains("/s/x.pdf"));
    }
};

QTEST_APPLESS_MAIN(TestCataloguedPaths)
#include "tst_CataloguedPaths.moc"
