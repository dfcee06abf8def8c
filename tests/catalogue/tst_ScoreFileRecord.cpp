/*
 * Checks how a catalogue record is made from nothing but the path of a score file. Artist and
 * Title take their names from the folder and the file, Line joins them with the path into a stored
 * line, and StoredPath gives the path bytes found in that line. Artist and Title return an empty
 * text where the path has no name to give, whereas Line throws an Exception whose message tells
 * the user why the file cannot be entered.
 */
#include <catalogue/RecordLine.h>
#include <catalogue/ScoreFileRecord.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/Exception.h>

#include <QTest>

class TestScoreFileRecord : public QObject {
    Q_OBJECT

private slots:
    // The artist and title the folder board's double click takes from a
    // file: the folder's last component and the name before its last dot.
    void NamesAsTheBoardTakesThem_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/home/u/Scores/Eric Clapton/Layla.pdf"
                               << "Eric Clapton"
                               << "Layla";
        // Only the part after the last dot is cut off, so a.b.pdf gives a.b.
        QTest::newRow("dotted name") << "/s/A/a.b.pdf"
                                     << "A"
                                     << "a.b";
        // Dots in the folder are no extension: the artist stays whole.
        QTest::newRow("dotted folder") << "/s/v1.2 Band/Song.gp5"
                                       << "v1.2 Band"
                                       << "Song";
        QTest::newRow("no extension") << "/s/A/README"
                                      << "A"
                                      << "README";
        QTest::newRow("ends in a dot") << "/s/A/Song."
                                       << "A"
                                       << "Song";
        // The only dot comes first, so nothing is left for the title. Line refuses such a path in
        // the tests below.
        QTest::newRow("only an extension") << "/s/A/.pdf"
                                           << "A"
                                           << "";
        // There is no folder name above the file, so the artist is empty, which Line refuses as
        // well.
        QTest::newRow("file in the root") << "/x.pdf"
                                          << ""
                                          << "x";
        QTest::newRow("Japanese") << "/s/山田太郎/夜空の歌.txt"
                                  << "山田太郎"
                                  << "夜空の歌";
    }

    void NamesAsTheBoardTakesThem() {
        QFETCH(QString, path);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QCOMPARE(ScoreFileRecord::Artist(path), artist);
        QCOMPARE(ScoreFileRecord::Title(path), title);
    }

    // Category is 3 and the memo empty in each line. Artist and title get their added blank and
    // therefore quotes; the path is quoted only when it holds a blank itself.
    void StoresTheLineAnAddSaveStores_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("Latin") << "/home/u/Scores/Eric Clapton/Layla.pdf"
                               << QByteArray("3,\"Eric Clapton \",\"Layla \","
                                             "\"/home/u/Scores/Eric Clapton/Layla.pdf\",");
        QTest::newRow("no blanks")
            << "/s/Band/Song.PDF" << QByteArray("3,\"Band \",\"Song \",/s/Band/Song.PDF,");
        QTest::newRow("Japanese")
            << "/s/山田太郎/夜空の歌.txt"
            << QByteArray("3,\"\x8e\x52\x93\x63\x91\xbe\x98\x59 \",\"\x96\xe9\x8b\xf3\x82\xcc"
                          "\x89\xcc \",/s/\x8e\x52\x93\x63\x91\xbe\x98\x59/\x96\xe9\x8b\xf3\x82"
                          "\xcc\x89\xcc.txt,");
        // Linux names write ～ as the WAVE DASH; stored, both are one character.
        QTest::newRow("WAVE DASH")
            << QString::fromUtf8("/s/A/a\u301Cb.pdf")
            << QByteArray("3,\"A \",\"a\x81\x60\x62 \",/s/A/a\x81\x60\x62.pdf,");
    }

    void StoresTheLineAnAddSaveStores() {
        QFETCH(QString, path);
        QFETCH(QByteArray, line);
        QCOMPARE(ScoreFileRecord::Line(path), line);
        const ScoreRecord record = ParseRecordLine(line);
        QCOMPARE(record.Category, QByteArray("3"));
        // StoredPath must equal the path as parsed, without the quotes it may have in the line, so
        // the two can be compared directly.
        QCOMPARE(ScoreFileRecord::StoredPath(path), record.ScorePath);
        QVERIFY(record.Memo.isEmpty());
    }

    void RefusesWhatTheCatalogueCannotHold_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // Both ö and ó cannot be stored; the message names the ö, which comes first in the path.
        QTest::newRow("not Shift-JIS") << "/s/Björk/Jóga.pdf"
                                       << "「ö」(U+00F6) は Shift-JIS で保存できない文字です";
        // The message speaks of file and folder names, not of the artist or title field as
        // BuildRecordLine's own does.
        QTest::newRow("line break") << "/s/A\nB/x.pdf"
                                    << "ファイル名やフォルダー名に改行を含めることはできません";
        QTest::newRow("carriage return")
            << "/s/A/x\r.pdf"
            << "ファイル名やフォルダー名に改行を含めることはできません";
        // The bytes are U+FFFD, the replacement character that decoding leaves where a name was
        // not valid UTF-8. The real name is lost by then, so the path is refused.
        QTest::newRow("not UTF-8") << QString::fromUtf8("/s/A/caf\xef\xbf\xbd.pdf")
                                   << "名前が UTF-8 で書かれていないため登録できません";
        QTest::newRow("file in the root")
            << "/x.pdf"
            << "アーティストになるフォルダー名が空白のため登録できません";
        // A blank and a tab count as no name, with the same message as a file in the root.
        QTest::newRow("blank folder") << "/s/ \t/x.pdf"
                                      << "アーティストになるフォルダー名が空白のため登録できません";
        // The title is judged after the extension is cut off, when only two blanks remain.
        QTest::newRow("blank name") << "/s/A/  .pdf"
                                    << "曲名になるファイル名が空白のため登録できません";
        QTest::newRow("only an extension") << "/s/A/.pdf"
                                           << "曲名になるファイル名が空白のため登録できません";
    }

    void RefusesWhatTheCatalogueCannotHold() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        try {
            ScoreFileRecord::Line(path);
            QFAIL("the record was made");
        } catch (const Exception& e) {
            // The whole message is compared because it is the only thing that tells these refusals
            // apart here.
            QCOMPARE(e.Message(), reason);
        }
    }
};

QTEST_APPLESS_MAIN(TestScoreFileRecord)
#include "tst_ScoreFileRecord.moc"
