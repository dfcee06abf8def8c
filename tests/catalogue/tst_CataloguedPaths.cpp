#include <catalogue/CataloguedPaths.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ShiftJisCodec.h>

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

QByteArray Record(const QString& path) {
    return BuildRecordLine(3, "A", "T", ShiftJisCodec::Encode(path), {});
}

// Brings paths up to next and checks it knows what paths gathered afresh
// from next know, of the paths /s/0.pdf to /s/(names - 1).pdf.
void UpdateAndCompareWithFresh(CataloguedPaths& paths, const QList<QByteArray>& next, int names) {
    paths.Update(next);
    const CataloguedPaths fresh(next);
    QCOMPARE(paths.Count(), fresh.Count());
    for (int p = 0; p < names; ++p) {
        const QString path = QStringLiteral("/s/%1.pdf").arg(p);
        QCOMPARE(paths.Contains(path), fresh.Contains(path));
    }
}

} // namespace

class TestCataloguedPaths : public QObject {
    Q_OBJECT

private slots:
    void KnowsTheRecordsPaths() {
        const CataloguedPaths paths({Record("/s/A/Song 1.pdf"), Record("/s/夜空/歌.txt"),
                                     "not a record", BuildRecordLine(0, "A", "T", {}, "memo"),
                                     "1,A,B,\"/s/hand written.pdf\",m,extra",
                                     "1,A,B,\"/s/say \"\"hi\"\".pdf\",m"});
        QCOMPARE(paths.Count(), 4);
        QVERIFY(paths.Contains("/s/A/Song 1.pdf"));
        QVERIFY(paths.Contains("/s/夜空/歌.txt"));
        QVERIFY(paths.Contains("/s/hand written.pdf"));
        QVERIFY(paths.Contains("/s/say \"hi\".pdf"));
        QVERIFY(!paths.Contains("/s/say \"\"hi\"\".pdf"));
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

    // A Windows path names one file whatever its letter case and separators,
    // as Windows reads it; a Linux path only as written.
    void WindowsPathsIgnoreCase() {
        CataloguedPaths paths({Record("D:\\楽譜\\Beatles\\Help.pdf"), Record("/s/Help.pdf")});
        QVERIFY(paths.Contains("D:\\楽譜\\Beatles\\Help.pdf"));
        QVERIFY(paths.Contains("d:\\楽譜\\BEATLES\\help.PDF"));
        QVERIFY(paths.Contains("D:/楽譜/Beatles/Help.pdf"));
        QVERIFY(!paths.Contains("D:\\楽譜\\Help.pdf"));
        QVERIFY(!paths.Contains("/s/help.pdf"));
        // Followed through edits as well.
        paths.Update({Record("D:\\楽譜\\Beatles\\Help.pdf"), Record("\\\\NAS\\s\\Ａ.pdf")});
        QVERIFY(paths.Contains("\\\\nas\\S\\ａ.pdf"));
        QVERIFY(!paths.Contains("/s/Help.pdf"));
    }

    void APathShiftJisCannotHoldIsInNone() {
        const CataloguedPaths paths({Record("/s/A/x.pdf")});
        QVERIFY(!paths.Contains("/s/Björk/x.pdf"));
    }

    // Brought up to date after each edit as the catalogue makes them, the
    // paths are those gathered afresh: a path two records hold stays while
    // one of them does.
    void UpdateFollowsEdits() {
        QList<QByteArray> lines;
        for (int i = 0; i < 50; ++i)
            lines << Record(QStringLiteral("/s/%1.pdf").arg(i % 40)); // 0 to 9 twice
        lines << "not a record";
        CataloguedPaths paths(lines);
        QRandomGenerator random(7);
        for (int step = 0; step < 200; ++step) {
            QList<QByteArray> next = lines;
            const qsizetype at = random.bounded(next.size());
            switch (step % 5) {
            case 0:
                next.append(Record(QStringLiteral("/s/%1.pdf").arg(random.bounded(60))));
                break;
            case 1:
                next[at] = Record(QStringLiteral("/s/%1.pdf").arg(random.bounded(60)));
                break;
            case 2:
                next.removeAt(at);
                break;
            case 3:
                next.append(next[at]); // the same line twice
                break;
            default:
                std::reverse(next.begin(), next.end()); // a sort moves lines
                break;
            }
            UpdateAndCompareWithFresh(paths, next, 60);
            if (QTest::currentTestFailed())
                return;
            lines = next;
        }
    }

    // Many lines gone and come at once, spread through the list, as an
    // import or a change taken in from another copy brings them: every kept
    // line is renumbered past the ones before it.
    void UpdateFollowsLargeChanges() {
        QList<QByteArray> lines;
        for (int i = 0; i < 1000; ++i)
            lines << Record(QStringLiteral("/s/%1.pdf").arg(i % 700));
        CataloguedPaths paths(lines);
        QRandomGenerator random(11);
        for (int step = 0; step < 20; ++step) {
            QList<QByteArray> next = lines;
            for (int k = 0; k < 120; ++k)
                next.removeAt(random.bounded(next.size()));
            for (int k = 0; k < 150; ++k)
                next.insert(random.bounded(next.size() + 1),
                            Record(QStringLiteral("/s/%1.pdf").arg(random.bounded(1200))));
            UpdateAndCompareWithFresh(paths, next, 1200);
            if (QTest::currentTestFailed())
                return;
            lines = next;
        }
    }
};

QTEST_APPLESS_MAIN(TestCataloguedPaths)
#include "tst_CataloguedPaths.moc"
