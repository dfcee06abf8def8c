/*
 * Pins the byte format of a catalogue record line, from building it through reading it to
 * replacing its score path. BuildRecordLine writes category, artist, title, path and memo as comma
 * text; the parsers and field readers take the first five texts back out and are held to the same
 * results. ReplaceScorePath is checked against exact lines, then against SplitCommaText on
 * thousands of random ones. Texts are raw Shift-JIS bytes, while error messages and category names
 * are QStrings. A short last test covers the category names and their marks.
 */
#include <catalogue/CategoryTable.h>
#include <catalogue/CommaText.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/ELineBreakError.h>
#include <core/EStringListError.h>

#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <optional>

class TestRecordLine : public QObject {
    Q_OBJECT

private slots:
    // Artist and title are stored with a blank added, path and memo as given. The artistFirst
    // column is the same record with the category moved to third place.
    void BuildsAndReadsBack_data() {
        QTest::addColumn<qint32>("code");
        QTest::addColumn<QByteArray>("artist");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("memo");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("artistFirst");
        // ABC becomes "ABC " in quotes because of the added blank, while an empty path and memo
        // are written as nothing, not as a pair of quotes.
        QTest::newRow("empty path and memo")
            << 3 << QByteArray("ABC") << QByteArray("Song") << QByteArray() << QByteArray()
            << QByteArray("3,\"ABC \",\"Song \",,") << QByteArray("\"ABC \",\"Song \",3,,");
        // Colon and backslashes need no quotes, so the path stays bare; the blank in capo 2 calls
        // for them.
        QTest::newRow("blank quotes memo only")
            << 0 << QByteArray("The Band") << QByteArray("Blue")
            << QByteArray("C:\\Scores\\blue.pdf") << QByteArray("capo 2")
            << QByteArray("0,\"The Band \",\"Blue \",C:\\Scores\\blue.pdf,\"capo 2\"")
            << QByteArray("\"The Band \",\"Blue \",0,C:\\Scores\\blue.pdf,\"capo 2\"");
        // A quote inside a text is doubled and the whole text quoted, which keeps its comma from
        // parting it.
        QTest::newRow("quotes and comma in memo")
            << 1 << QByteArray("A") << QByteArray("B") << QByteArray()
            << QByteArray("say \"hi\", twice")
            << QByteArray("1,\"A \",\"B \",,\"say \"\"hi\"\", twice\"")
            << QByteArray("\"A \",\"B \",1,,\"say \"\"hi\"\", twice\"");
        QTest::newRow("no category")
            << -1 << QByteArray("A") << QByteArray("B") << QByteArray() << QByteArray()
            << QByteArray("-1,\"A \",\"B \",,") << QByteArray("\"A \",\"B \",-1,,");
        // The blank is added whatever the text ends in, so taking one off again gives back the
        // artist's own blank.
        QTest::newRow("artist ending in blank gets another")
            << 2 << QByteArray("ABC ") << QByteArray("T") << QByteArray() << QByteArray()
            << QByteArray("2,\"ABC  \",\"T \",,") << QByteArray("\"ABC  \",\"T \",2,,");
        // The second byte of these characters is 5C, the ASCII backslash. It must pass through as
        // it is and not bring quotes to the path.
        QTest::newRow("Shift-JIS path")
            << 4 << QByteArray("\x83\x5C") << QByteArray("\x97\x5C")
            << QByteArray("/s/\x83\x5C.pdf") << QByteArray()
            << QByteArray("4,\"\x83\x5C \",\"\x97\x5C \",/s/\x83\x5C.pdf,")
            << QByteArray("\"\x83\x5C \",\"\x97\x5C \",4,/s/\x83\x5C.pdf,");
    }

    void BuildsAndReadsBack() {
        QFETCH(qint32, code);
        QFETCH(QByteArray, artist);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, memo);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, artistFirst);
        QCOMPARE(BuildRecordLine(code, artist, title, path, memo), line);
        const ScoreRecord record = ParseRecordLine(line);
        QCOMPARE(record.Category, QByteArray::number(code));
        // Parsing does not take the added blank off, so code that uses Artist or Title has to
        // reckon with it.
        QCOMPARE(record.Artist, artist + ' ');
        QCOMPARE(record.Title, title + ' ');
        QCOMPARE(record.ScorePath, path);
        QCOMPARE(record.Memo, memo);
        // Built from the parsed record, whose artist and title already end in the blank, so this
        // builder must not add a second one.
        QCOMPARE(BuildArtistFirstLine(record), artistFirst);
    }

    // The field column is the place in the texts below: 0 artist, 1 title, 2 path, 3 memo. Each
    // has its own message, and a lone CR is refused like LF.
    void RefusesLineBreaks_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("breakBytes");
        QTest::addColumn<QString>("message");
        const QString artist = QStringLiteral("アーティストに改行を含めることはできません");
        const QString memo = QStringLiteral("メモに改行を含めることはできません");
        QTest::newRow("LF in artist") << 0 << QByteArray("\n") << artist;
        QTest::newRow("CR in artist") << 0 << QByteArray("\r") << artist;
        QTest::newRow("CR LF in title")
            << 1 << QByteArray("\r\n") << QStringLiteral("曲名に改行を含めることはできません");
        QTest::newRow("LF in path")
            << 2 << QByteArray("\n")
            << QStringLiteral("楽譜ファイルのパスに改行を含めることはできません");
        QTest::newRow("LF in memo") << 3 << QByteArray("\n") << memo;
        QTest::newRow("CR in memo") << 3 << QByteArray("\r") << memo;
    }

    void RefusesLineBreaks() {
        QFETCH(int, field);
        QFETCH(QByteArray, breakBytes);
        QFETCH(QString, message);
        QList<QByteArray> texts{"a", "b", "c", "d"};
        // The break stands between two words, where trimming the ends could not remove it.
        texts[field] = "one" + breakBytes + "two";
        try {
            BuildRecordLine(0, texts[0], texts[1], texts[2], texts[3]);
            // QFAIL records the failure and returns, so the handler below sees only what
            // BuildRecordLine throws.
            QFAIL("a line break was accepted");
        } catch (const ELineBreakError& e) {
            QCOMPARE(e.Message(), message);
        }
    }

    // The missingIndex column is the place of the first text that cannot be read: a line of four
    // texts lacks the one at 4, a line without texts already the one at 0.
    void ReadsOnlyLinesOfFiveTexts_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("missingIndex");
        QTest::newRow("empty line") << QByteArray() << 0;
        QTest::newRow("four texts") << QByteArray("1,\"A \",\"B \",x") << 4;
        // Blanks part texts but make none, so this line fails just as the empty one does.
        QTest::newRow("blanks only") << QByteArray("   ") << 0;
    }

    void ReadsOnlyLinesOfFiveTexts() {
        QFETCH(QByteArray, line);
        QFETCH(int, missingIndex);
        // The same line is refused in two ways: an empty optional here, an exception naming the
        // index below.
        QVERIFY(!TryParseRecordLine(line));
        try {
            ParseRecordLine(line);
            QFAIL("not a record, yet read");
        } catch (const EStringListError& e) {
            QCOMPARE(
                e.Message(),
                QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(missingIndex));
        }
    }

    // Texts past the fifth are ignored without an error: E is dropped and the memo is D.
    void SixTextsGiveFirstFive() {
        const ScoreRecord record = ParseRecordLine("1,A,B,C,D,E");
        QCOMPARE(record.Category, QByteArray("1"));
        QCOMPARE(record.Memo, QByteArray("D"));
    }

    // The view's reader gives the five texts ParseRecordLine gives, and
    // refuses the lines it refuses.
    void FieldReaderReadsAsParseRecordLine_data() {
        QTest::addColumn<QByteArray>("line");
        // Many of these lie at the edge of five texts. A closing quote ends a text, so "ab"cd,e,f
        // has four and "ab"cd,e,f,g has five; a comma at the end of a,b,c,d, opens an empty fifth.
        const char* lines[] = {
            "",
            ",",
            ",,,,",
            ",,,, ",
            ",,,,,",
            "a,b,c,d,",
            "a,b,c,d, ",
            "a,b,c,d,e,",
            "a,b,c,d,e,f",
            "a b c d e",
            "  a  ,  b  ,c,d,  e  ",
            "\"ab\"cd,e,f",
            "\"ab\"cd,e,f,g",
            "1,\"A \",\"B \",x",
            "3,\"ABC \",\"Song \",,",
            "0,\"The Band \",\"Blue \",C:\\Scores\\blue.pdf,\"capo 2\"",
            "1,\"A \",\"B \",,\"say \"\"hi\"\", twice\"",
            "1,2,3,4,\"abc",
            "1,2,3,4,\"a\"\"b",
            "1,2,3,\"\"\"\",\"\"",
            "ab\"c,1,2,3,4",
            "\x01\x02a\x1F,b\tc,d,e",
            "\x83\x5C,\x97\x5C,\x81\x40,\x82\xA0,\xFF",
        };
        // The hex of the bytes serves as row name, because control bytes and Shift-JIS would be
        // unreadable there.
        for (const char* line : lines)
            QTest::addRow("%s", QByteArray(line).toHex(' ').constData()) << QByteArray(line);
    }

    void FieldReaderReadsAsParseRecordLine() {
        QFETCH(QByteArray, line);
        const std::optional<ScoreRecord> parsed = TryParseRecordLine(line);
        std::array<QByteArray, 5> fields;
        QCOMPARE(ReadRecordFields(line, fields), parsed.has_value());
        // For a line that is no record the test ends here; the two readers below are run on
        // records alone.
        if (!parsed)
            return;
        QCOMPARE(fields[0], parsed->Category);
        QCOMPARE(fields[1], parsed->Artist);
        QCOMPARE(fields[2], parsed->Title);
        QCOMPARE(fields[3], parsed->ScorePath);
        QCOMPARE(fields[4], parsed->Memo);
        // The reader that shares the line's memory reads the same texts,
        // null where the others are null, and they outlive the line.
        std::array<QByteArray, 5> shared;
        {
            // A deep copy that dies at the closing brace, so the shared texts have to keep its
            // memory alive themselves.
            const QByteArray owned(line.constData(), line.size());
            QVERIFY(ReadRecordFieldsSharing(owned, shared));
        }
        const QByteArray overwrite(line.size(), '#'); // may take the freed memory
        for (size_t f = 0; f < fields.size(); ++f) {
            QCOMPARE(shared[f], fields[f]);
            // QCOMPARE takes a null and an empty QByteArray as equal, so nullness is compared
            // apart.
            QCOMPARE(shared[f].isNull(), fields[f].isNull());
        }
        // The views read the same texts, those undone from doubled quotes too.
        std::array<QByteArrayView, 5> views;
        // Holds the texts whose doubled quotes were undone. A view may point into it, so it has to
        // live as long as the views are used.
        std::array<QByteArray, 5> unquoted;
        QVERIFY(ReadRecordFieldViews(line, views, unquoted));
        for (size_t f = 0; f < fields.size(); ++f)
            QCOMPARE(views[f], QByteArrayView(fields[f]));
        // Changing a shared text leaves the line and the other texts as they were.
        const QByteArray again(line.constData(), line.size());
        QVERIFY(ReadRecordFieldsSharing(again, shared));
        // The write must detach the text from the shared memory first; otherwise it could run into
        // the line or the text after it.
        shared[1].append("x");
        // An empty text has no byte at 0 that could be overwritten.
        if (!shared[0].isEmpty())
            shared[0][0] = '#';
        QCOMPARE(again, line);
        QCOMPARE(shared[2], fields[2]);
    }

    // Relinking a record changes its score path and nothing else: every
    // other byte of the line, however oddly it was written, stays.
    void ReplacesScorePathOnly_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("as built") << QByteArray("3,\"A \",\"B \",/old/x.pdf,")
                                  << QByteArray("/new/y.pdf")
                                  << QByteArray("3,\"A \",\"B \",/new/y.pdf,");
        QTest::newRow("blank in new path quoted")
            << QByteArray("3,\"A \",\"B \",/old/x.pdf,memo") << QByteArray("/new dir/y.pdf")
            << QByteArray("3,\"A \",\"B \",\"/new dir/y.pdf\",memo");
        QTest::newRow("quote and comma in new path")
            << QByteArray("3,A,B,/o.pdf,m") << QByteArray("/a\"b,c.pdf")
            << QByteArray("3,A,B,\"/a\"\"b,c.pdf\",m");
        // Nothing stands between the two commas, so the new path is put in there without replacing
        // a byte.
        QTest::newRow("empty old path") << QByteArray("3,\"A \",\"B \",,") << QByteArray("/n.pdf")
                                        << QByteArray("3,\"A \",\"B \",/n.pdf,");
        // Quotes depend on the new path alone: the old one had them, /n.pdf needs none.
        QTest::newRow("quoted old path") << QByteArray("3,A,B,\"/o \"\"q\"\".pdf\",m")
                                         << QByteArray("/n.pdf") << QByteArray("3,A,B,/n.pdf,m");
        QTest::newRow("texts beyond the fifth")
            << QByteArray("1,A,B,/o.pdf,m,extra,\"x y\",") << QByteArray("/n.pdf")
            << QByteArray("1,A,B,/n.pdf,m,extra,\"x y\",");
        // The blanks and the tab lie outside the texts and stay.
        QTest::newRow("blanks around texts")
            << QByteArray("  1 , A ,\tB ,  /o.pdf  , m ") << QByteArray("/n.pdf")
            << QByteArray("  1 , A ,\tB ,  /n.pdf  , m ");
        // Blanks part texts as commas do, so a path with a blank would read as two texts if it
        // were not quoted.
        QTest::newRow("texts parted by blanks")
            << QByteArray("1,A,B /o.pdf m") << QByteArray("/n p.pdf")
            << QByteArray("1,A,B \"/n p.pdf\" m");
        // The closing quote was all that parted path and memo. Written bare, the new path would
        // run on as /n.pdfm, so a blank is put between them.
        QTest::newRow("quoted old path glued to the memo")
            << QByteArray("1,A,B,\"/o\"m") << QByteArray("/n.pdf") << QByteArray("1,A,B,/n.pdf m");
        // Without the added blank, "B""/n p.pdf" would read as one text with a doubled quote in
        // it.
        QTest::newRow("glued to a quoted title")
            << QByteArray("1,A,\"B\"/o.pdf,m") << QByteArray("/n p.pdf")
            << QByteArray("1,A,\"B\" \"/n p.pdf\",m");
        // An unquoted path may follow the closing quote directly, so no blank is added here.
        QTest::newRow("unquoted after a quoted title")
            << QByteArray("1,A,\"B\"/o.pdf,m") << QByteArray("/n.pdf")
            << QByteArray("1,A,\"B\"/n.pdf,m");
        // An empty path has to be written as a pair of quotes: with nothing there, 1,A,B, m would
        // have m as its fourth text and no fifth.
        QTest::newRow("empty new path")
            << QByteArray("1,A,B,/o.pdf m") << QByteArray() << QByteArray("1,A,B,\"\" m");
        QTest::newRow("Shift-JIS texts kept")
            << QByteArray("4,\"\x83\x5C \",\"\x97\x5C \",/s/\x83\x5C.pdf,\x81\x40")
            << QByteArray("/t/\x97\x5C.pdf")
            << QByteArray("4,\"\x83\x5C \",\"\x97\x5C \",/t/\x97\x5C.pdf,\x81\x40");
    }

    void ReplacesScorePathOnly() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> replaced = ReplaceScorePath(line, path);
        QVERIFY(replaced);
        QCOMPARE(*replaced, expected);
        // A second check that does not lean on the expected bytes: splitting the new line must
        // give the old texts with the one at 3 exchanged, those beyond the fifth included.
        QList<QByteArray> texts = SplitCommaText(line);
        texts[3] = path;
        QCOMPARE(SplitCommaText(*replaced), texts);
    }

    void ReplacingScorePathNeedsARecord() {
        QVERIFY(!ReplaceScorePath("1,A,B,/o.pdf", "/n.pdf"));
        QVERIFY(!ReplaceScorePath("", "/n.pdf"));
        // The quote is never closed, so it swallows the comma and the line has only four texts.
        QVERIFY(!ReplaceScorePath("1,A,B,\"/o.pdf,m", "/n.pdf"));
    }

    void ReplacingScorePathRefusesLineBreaks() {
        try {
            ReplaceScorePath("1,A,B,/o.pdf,m", "/n\n.pdf");
            QFAIL("a line break was accepted");
        } catch (const ELineBreakError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("楽譜ファイルのパスに改行を含めることはできません"));
        }
    }

    // Lines made of the bytes that steer the comma text, every way round:
    // the new line reads as the old one with the fourth text replaced.
    void ReplacedScorePathReadsBack() {
        // The fixed seed gives the same lines on each run, so a failure can be repeated.
        QRandomGenerator random(12);
        const QByteArray lineBytes = "ab ,\"\t";
        const QByteArray pathBytes = "x ,\"";
        int records = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray line;
            // Bounds are exclusive: lines have 0 to 19 bytes, and paths below 0 to 4, so empty
            // ones occur too.
            for (int n = random.bounded(20); n > 0; --n)
                line += lineBytes[random.bounded(lineBytes.size())];
            QByteArray path;
            for (int n = random.bounded(5); n > 0; --n)
                path += pathBytes[random.bounded(pathBytes.size())];
            const std::optional<QByteArray> replaced = ReplaceScorePath(line, path);
            QList<QByteArray> texts = SplitCommaText(line);
            // A replacement must exist exactly when the line has five texts or more.
            QCOMPARE(replaced.has_value(), texts.size() >= 5);
            if (!replaced)
                continue;
            ++records;
            texts[3] = path;
            // Compared by hand so that the failure message can show line, path and result
            // together.
            if (SplitCommaText(*replaced) != texts)
                QFAIL(qPrintable(QStringLiteral("[%1] with [%2] gave [%3]")
                                     .arg(QString::fromLatin1(line), QString::fromLatin1(path),
                                          QString::fromLatin1(*replaced))));
        }
        // Many random lines have fewer than five texts and are skipped; this makes sure that
        // enough were really compared.
        QVERIFY(records > 1000);
    }

    void CategoryTableMarks() {
        QCOMPARE(CategoryTable::Names(),
                 QStringList({"練習中", "練習終了", "予定曲", "未着手", "その他"}));
        // Marks are kept as Shift-JIS bytes for the catalogue's texts, so they are decoded before
        // the comparison.
        const QStringList marks{"練", "終", "予", "未", "他"};
        for (int code = 0; code < 5; ++code)
            QCOMPARE(ShiftJisCodec::Decode(CategoryTable::Abbreviation(code)), marks[code]);
        // Pins the bytes themselves, which the comparison after decoding does not do.
        QCOMPARE(CategoryTable::Abbreviation(2), QByteArray("\x97\x5C"));
        // Codes outside 0 to 4, among them the -1 a record may carry, give an empty mark and no
        // error.
        QVERIFY(CategoryTable::Abbreviation(-1).isEmpty());
        QVERIFY(CategoryTable::Abbreviation(5).isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestRecordLine)
#include "tst_RecordLine.moc"
