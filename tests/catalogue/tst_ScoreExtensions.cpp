/*
 * Checks the list of file extensions that count as scores: its default content, how typed text is
 * parsed into it, and how file names are matched against it. Parsing brings extensions to lower
 * case without dots, and Matches compares the last extension of a name whatever its case.
 */
#include <catalogue/ScoreExtensions.h>

#include <QTest>

class TestScoreExtensions : public QObject {
    Q_OBJECT

private slots:
    void DefaultsAreTheTabAndScoreFormats() {
        // The comparison includes the order, so reordering the defaults breaks this test.
        QCOMPARE(ScoreExtensions().List(),
                 QStringList({"pdf", "gp", "gp3", "gp4", "gp5", "gpx", "gp7", "tg", "ptb", "txt",
                              "png", "jpg", "jpeg", "musicxml", "mxl", "mid"}));
    }

    void ParsesWhatTheUserTypes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("commas") << "pdf,gp5" << QStringList{"pdf", "gp5"};
        QTest::newRow("dots, case, blanks")
            << "  .PDF ,  Gp5\ttxt" << QStringList{"pdf", "gp5", "txt"};
        QTest::newRow("Japanese comma") << "pdf、txt" << QStringList{"pdf", "txt"};
        // Duplicates are found after dot and case are removed, so three spellings leave one entry.
        QTest::newRow("each once") << "pdf PDF .pdf" << QStringList{"pdf"};
        // A lone dot is empty once its dot is taken off, and is dropped like the gaps between
        // commas.
        QTest::newRow("empty ones dropped") << ",, . ,pdf," << QStringList{"pdf"};
        // Empty text gives an empty list; the defaults do not step in.
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void ParsesWhatTheUserTypes() {
        QFETCH(QString, text);
        QFETCH(QStringList, list);
        const ScoreExtensions extensions = ScoreExtensions::Parse(text);
        QCOMPARE(extensions.List(), list);
        QCOMPARE(extensions.IsEmpty(), list.isEmpty());
        // What Text shows reads back as the same list.
        QCOMPARE(ScoreExtensions::Parse(extensions.Text()).List(), list);
    }

    void MatchesByLastExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("plain") << "Song.pdf" << true;
        QTest::newRow("upper case") << "Song.PDF" << true;
        QTest::newRow("mixed case") << "Song.Gp5" << true;
        QTest::newRow("dotted name") << "a.b.pdf" << true;
        QTest::newRow("another extension last") << "Song.pdf.bak" << false;
        QTest::newRow("no extension") << "README" << false;
        // Without a dot there is no extension, even if the whole name equals one.
        QTest::newRow("the extension as the name") << "pdf" << false;
        QTest::newRow("ends in a dot") << "Song." << false;
        QTest::newRow("longer extension") << "Song.pdfx" << false;
        QTest::newRow("Japanese name") << "夜空の歌.txt" << true;
    }

    void MatchesByLastExtension() {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(ScoreExtensions().Matches(name), matches);
    }
};

QTEST_APPLESS_MAIN(TestScoreExtensions)
#include "tst_ScoreExtensions.moc"
