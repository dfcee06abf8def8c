// A catalogue the user switched to UTF-8: read and written after the
// byte-order mark, filtered by characters with case folded, sorted and
// grouped as a Shift-JIS one is; the switch itself; and Shift-JIS files left
// byte for byte as they were.
#include "TestFiles.h"
#include <catalogue/CatalogueView.h>
#include <catalogue/ScoreList.h>
#include <catalogue/TextCodec.h>
#include <core/CollationLocale.h>
#include <core/EEncodingError.h>
#include <core/Exception.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace TestFiles;
using Lines = QList<QByteArray>;

namespace {

const QByteArray kMark("\xEF\xBB\xBF");

// Record lines as the program writes them, in UTF-8 (the tests' source).
const Lines kUtf8Lines{
    "0,\"Björk \",\"Jóga \",/scores/Björk/Jóga.pdf,",
    "3,\"björk \",\"Hyperballad \",/scores/björk/Hyperballad.pdf,",
    "1,\"Beyoncé \",\"Halo \",/scores/Beyoncé/Halo.pdf,\"capo 2\"",
    "2,\"Mötley Crüe \",\"Kickstart My Heart \",/scores/Mötley Crüe/Kickstart.gp5,",
    "3,\"Die Ärzte \",\"Schrei nach Liebe \",/scores/Die Ärzte/Schrei.pdf,",
    "0,\"スピッツ \",\"ロビンソン \",/scores/スピッツ/ロビンソン.pdf,\"表示～\"",
    "4,\"Sigur Rós \",\"Hoppípolla \",/scores/Sigur Rós/Hoppípolla.pdf,",
    "3,\"Bjorn \",\"Plain o \",/scores/Bjorn/o.pdf,",
};

// Lines Shift-JIS holds, as UTF-8 source text.
const QStringList kShiftJisTexts{
    QStringLiteral("0,\"スピッツ \",\"ロビンソン \",/scores/スピッツ/ロビンソン.pdf,\"表示～\""),
    QStringLiteral("3,\"ABC \",\"One \",/scores/ABC/One.pdf,"),
    QStringLiteral("1,\"ソフト \",\"能 \",/楽譜/ソフト/能.pdf,\"ｶﾞｸﾌ\""),
};

QByteArray Sjis(const QString& text) {
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

QString FileIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("楽譜一覧.csv"));
}

QByteArray Utf8File(const Lines& lines) {
    QByteArray bytes = kMark;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

QStringList Artists(const CatalogueView& view) {
    QStringList artists;
    for (const ListRow& row : view.Rows)
        artists << QString::fromUtf8(row[1]).trimmed();
    return artists;
}

} // namespace

class tst_CatalogueUtf8 : public QObject {
    Q_OBJECT

private slots:
    void loadsAfterTheMarkAndSavesItBack() {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(FileIn(dir), Utf8File(kUtf8Lines)));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        QCOMPARE(list.Encoding(), TextEncoding::Utf8);
        QCOMPARE(list.Lines(), kUtf8Lines);
        list.SaveCatalogue();
        QCOMPARE(ReadBytes(FileIn(dir)), Utf8File(kUtf8Lines));
    }

    // Letters compare without regard to case, beyond ASCII too, and the
    // filter counts whole characters: "bjö" never matches "Bjo".
    void artistFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("artists");
        QTest::newRow("lower case finds accented") << "björk" << QStringList{"Björk", "björk"};
        QTest::newRow("upper case accented") << "BJÖRK" << QStringList{"Björk", "björk"};
        QTest::newRow("plain o is not ö") << "bjo" << QStringList{"Bjorn"};
        QTest::newRow("ö is not plain o") << "bjö" << QStringList{"Björk", "björk"};
        QTest::newRow("ASCII prefix") << "B" << QStringList{"Beyoncé", "Bjorn", "Björk", "björk"};
        QTest::newRow("Ä folds to ä") << "die ä" << QStringList{"Die Ärzte"};
        QTest::newRow("Japanese") << "スピ" << QStringList{"スピッツ"};
        QTest::newRow("whole name with its blank") << "Sigur Rós " << QStringList{"Sigur Rós"};
        QTest::newRow("longer than every name") << "Björk and more" << QStringList{};
        QTest::newRow("a character no name has") << "🎸" << QStringList{};
    }
    void artistFilter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, artists);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(FileIn(dir), Utf8File(kUtf8Lines)));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        const CatalogueView view = ComputeCatalogueView(list, false, 0, filter.toUtf8());
        QStringList shown = Artists(view);
        shown.sort();
        artists.sort();
        QCOMPARE(shown, artists);
    }

    // The order is the collation of the decoded lines, case ignored, as for
    // a Shift-JIS catalogue; the tree groups the sorted artists.
    void sortsAndGroupsByCharacters() {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(FileIn(dir), Utf8File(kUtf8Lines)));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        const CatalogueView view = ComputeCatalogueView(list, false, 0, {});

        QCollator collator(CollationLocale(QLocale::system()));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QStringList expected;
        for (const QByteArray& line : kUtf8Lines)
            expected << QString::fromUtf8(line);
        std::sort(expected.begin(), expected.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        QStringList sorted;
        for (const QByteArray& line : list.Lines())
            sorted << QString::fromUtf8(line);
        QCOMPARE(sorted, expected);

        // "Björk" and "björk" tie in the sort: one artist, two titles.
        QStringList groups;
        for (const ArtistGroup& group : view.Groups)
            groups << QString::fromUtf8(group.Text).trimmed() + "/" +
                          QString::number(group.Titles.size());
        QCOMPARE(groups.filter(QStringLiteral("jörk")), QStringList{"björk/2"});
        QVERIFY(groups.contains(QStringLiteral("スピッツ/1")));
        // The category marks are UTF-8 as well.
        for (const ListRow& row : view.Rows)
            QVERIFY(QString::fromUtf8(row[6]).size() == 1);
    }

    // A change-save rewrites one line; every other byte, the mark included,
    // stays as it was.
    void changeSaveKeepsEveryOtherLine() {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(FileIn(dir), Utf8File(kUtf8Lines)));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        const QByteArray changed =
            "2,\"Beyoncé \",\"Halo \",/scores/Beyoncé/Halo.pdf,\"capo 4 – é\"";
        list.Commit({CatalogueChange::Kind::Replace, kUtf8Lines[2], changed, 2});
        Lines expected = kUtf8Lines;
        expected[2] = changed;
        QCOMPARE(ReadBytes(FileIn(dir)), Utf8File(expected));
        list.Commit({CatalogueChange::Kind::Delete, kUtf8Lines[5], {}, 5});
        expected.removeAt(5);
        QCOMPARE(ReadBytes(FileIn(dir)), Utf8File(expected));
    }

    // The switch: every line the same characters in UTF-8 after the mark,
    // the Shift-JIS file kept whole beside it, and the tail after a NUL kept.
    void switchKeepsEveryRecordAndTheShiftJisFile() {
        QTemporaryDir dir;
        QByteArray before;
        Lines utf8;
        for (const QString& text : kShiftJisTexts) {
            before += Sjis(text) + "\r\n";
            utf8 << text.toUtf8();
        }
        before += QByteArray("\0tail", 5);
        QVERIFY(WriteBytes(FileIn(dir), before));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        const QString copy = dir.filePath(QStringLiteral("楽譜一覧.sjis.csv"));
        list.SwitchToUtf8(copy);
        QCOMPARE(ReadBytes(FileIn(dir)), Utf8File(utf8) + QByteArray("\0tail", 5));
        QCOMPARE(ReadBytes(copy), before);
        QCOMPARE(list.Encoding(), TextEncoding::Utf8);
        QCOMPARE(list.Lines(), utf8);

        // The version kept before the switch holds the same records.
        const QList<CatalogueVersion> versions = list.Versions();
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0].Records, kShiftJisTexts.size());
        QCOMPARE(versions[0].Added, 0);
        QCOMPARE(versions[0].Removed, 0);

        // Restoring that version brings the Shift-JIS catalogue back whole.
        list.Restore(versions[0].Path);
        QCOMPARE(list.Encoding(), TextEncoding::ShiftJis);
        QCOMPARE(ReadBytes(FileIn(dir)), before);
        QCOMPARE(ComputeCatalogueView(list, false, 0, Sjis("ソ")).Rows.size(), 1);

        // Undone by hand: the copy put back is the catalogue as it was.
        QVERIFY(QFile::remove(FileIn(dir)));
        QVERIFY(QFile::rename(copy, FileIn(dir)));
        ScoreList again(dir.path());
        again.LoadOrCreateCatalogue();
        QCOMPARE(again.Encoding(), TextEncoding::ShiftJis);
        again.SaveCatalogue();
        QCOMPARE(ReadBytes(FileIn(dir)), before);
    }

    // A byte sequence that stands for no character would become U+FFFD: the
    // switch names the line and changes nothing.
    void switchRefusesAnUnreadableLine() {
        QTemporaryDir dir;
        const QByteArray before = Sjis(kShiftJisTexts[1]) + "\r\n3,\"Bad\x81\x20\",\"x \",/x,\r\n";
        QVERIFY(WriteBytes(FileIn(dir), before));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        const QString copy = dir.filePath(QStringLiteral("楽譜一覧.sjis.csv"));
        try {
            list.SwitchToUtf8(copy);
            QFAIL("the switch went through");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("2 行目")), qPrintable(e.Message()));
        }
        QCOMPARE(ReadBytes(FileIn(dir)), before);
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(list.Encoding(), TextEncoding::ShiftJis);
    }

    void staleTemporaryOfTheCopyGoesWithTheNextSave_data() {
        QTest::addColumn<QString>("save");
        QTest::newRow("a commit") << "commit";
        QTest::newRow("a bare save") << "save";
        QTest::newRow("the switch again") << "switch";
    }
    // A switch killed while it wrote the Shift-JIS copy left the copy's
    // temporary file: the next save of the catalogue removes it, as it
    // removes its own, and leaves names that are not such a file alone.
    void staleTemporaryOfTheCopyGoesWithTheNextSave() {
        QFETCH(QString, save);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(FileIn(dir), Sjis(kShiftJisTexts[1]) + "\r\n"));
        const QString stale = dir.filePath(QStringLiteral(".楽譜一覧.sjis.csv.saving-Ab12Cd"));
        QVERIFY(WriteBytes(stale, "half a copy"));
        const QStringList others{QStringLiteral(".楽譜一覧.sjis.csv.saving-Ab12Cd7"),
                                 QStringLiteral(".楽譜一覧.old.csv.saving-Ab12Cd")};
        for (const QString& name : others)
            QVERIFY(WriteBytes(dir.filePath(name), "not a dead save of the copy"));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        if (save == "commit")
            list.Commit({CatalogueChange::Kind::Add, {}, Sjis(kShiftJisTexts[2])});
        else if (save == "save")
            list.SaveCatalogue();
        else
            list.SwitchToUtf8(dir.filePath(QStringLiteral("楽譜一覧.sjis.csv")));
        QVERIFY(!QFile::exists(stale));
        for (const QString& name : others)
            QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
    }

    // Another copy switched the file after this list read it: the change is
    // stored in the file's encoding, the list follows.
    void commitAfterASwitchElsewhere() {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(FileIn(dir), Sjis(kShiftJisTexts[1]) + "\r\n"));
        ScoreList mine(dir.path());
        mine.LoadOrCreateCatalogue();
        ScoreList other(dir.path());
        other.LoadOrCreateCatalogue();
        other.SwitchToUtf8(dir.filePath(QStringLiteral("楽譜一覧.sjis.csv")));

        mine.Commit({CatalogueChange::Kind::Add, {}, Sjis(kShiftJisTexts[2])});
        QCOMPARE(mine.Encoding(), TextEncoding::Utf8);
        QCOMPARE(ReadBytes(FileIn(dir)),
                 Utf8File({kShiftJisTexts[1].toUtf8(), kShiftJisTexts[2].toUtf8()}));
    }

    // Everything here leaves a Shift-JIS catalogue Shift-JIS: no mark, the
    // same bytes, and the filter reads bytes as before.
    void shiftJisCatalogueStaysByteForByte() {
        QTemporaryDir dir;
        QByteArray before;
        for (const QString& text : kShiftJisTexts)
            before += Sjis(text) + "\r\n";
        QVERIFY(WriteBytes(FileIn(dir), before));
        ScoreList list(dir.path());
        list.LoadOrCreateCatalogue();
        QCOMPARE(list.Encoding(), TextEncoding::ShiftJis);
        const Lines lines = list.Lines();
        list.Commit({CatalogueChange::Kind::Add, {}, lines[1]});
        list.Commit({CatalogueChange::Kind::Delete, lines[1], {}, 3});
        list.SaveCatalogue();
        QCOMPARE(ReadBytes(FileIn(dir)), before);
        const CatalogueView view = ComputeCatalogueView(list, false, 0, Sjis("ソ"));
        QCOMPARE(view.Rows.size(), 1);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.sjis.*")}, QDir::Files),
                 QStringList());
    }

    // Names UTF-8 holds and Shift-JIS does not; the few texts no UTF-8 file
    // may hold are refused all the same.
    void codecs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shiftJis");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("Japanese") << QStringLiteral("楽譜～表示") << true << true;
        QTest::newRow("accented") << QStringLiteral("Björk") << false << true;
        QTest::newRow("emoji") << QStringLiteral("🎸") << false << true;
        QTest::newRow("NUL") << QString(QChar(0)) << true << false;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false << false;
    }
    void codecs() {
        QFETCH(QString, text);
        QFETCH(bool, shiftJis);
        QFETCH(bool, utf8);
        const auto encodes = [&text](TextEncoding encoding) {
            try {
                TextCodec(encoding).Encode(text);
                return true;
            } catch (const EEncodingError&) {
                return false;
            }
        };
        QCOMPARE(encodes(TextEncoding::ShiftJis), shiftJis);
        QCOMPARE(encodes(TextEncoding::Utf8), utf8);
        QCOMPARE(TextCodec::Utf8CanHold(text), utf8);
        if (utf8) {
            const TextCodec codec(TextEncoding::Utf8);
            QCOMPARE(codec.Decode(codec.Encode(text)), text);
        }
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueUtf8)
#include "tst_CatalogueUtf8.moc"
