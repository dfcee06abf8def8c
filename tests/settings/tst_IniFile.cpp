/*
 * Runs IniFile against real files in a temporary folder and pins down the exact bytes it reads,
 * writes and leaves behind. The usual path is to put raw bytes in the settings file, make one
 * call, then compare the value, the whole file and often the folder listing. Comparing whole files
 * catches harm to comments, blanks, line ends or other sections that a check of the value alone
 * would miss. The listing shows how far a refused save got, since a save that took its lock leaves
 * a lock file. All tests share one folder, emptied before each row, so a test that makes a
 * subfolder there has to remove it itself.
 */
#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include <core/AtomicFile.h>
#include <core/EIniFileException.h>
#include <core/ELineBreakError.h>
#include <core/Exception.h>
#include <settings/IniFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Settings files hold Shift-JIS bytes; tests spell Japanese text in UTF-8.
QByteArray Sjis(const char* utf8) {
    // This encoding is not among the ones built into QStringConverter, so the Qt build needs ICU
    // support. Without it the encoder is invalid and the Japanese rows cannot get their bytes.
    QStringEncoder encoder("windows-31j");
    // encode() returns a lazy proxy that refers to the encoder. The QByteArray return type forces
    // the conversion while the encoder is still alive; with an auto return type the proxy would
    // outlive it.
    return encoder.encode(QString::fromUtf8(utf8));
}

// Puts the three bytes of the UTF-8 byte-order mark before the text. The text ends at its first
// NUL, as it comes in as a C string, so content holding a NUL cannot be built with this.
QByteArray Utf8File(const char* utf8) {
    return QByteArray("\xEF\xBB\xBF") + QByteArray(utf8);
}

// A write leaves the file and the save's lock file, nothing else.
const QStringList kAfterWrite{QStringLiteral(".fretmara.ini.lock"), QStringLiteral("fretmara.ini")};

// On Unix the owner and user flags both map to the owner's mode bit, so setting this gives mode
// 0444. Both are named because permissions() reports them separately.
constexpr QFileDevice::Permissions kReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// calls init() before each of those runs. The names given to QFETCH must match the column names,
// and the types too.
class tst_IniFile : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the folder is the same for all tests and is deleted
    // with its contents at the end.
    QTemporaryDir dir_;

    QString path() const { return dir_.filePath(QStringLiteral("fretmara.ini")); }
    // Replaces the whole file, since WriteOnly alone truncates. The file is closed on return, so a
    // following IniFile sees all the bytes. A failed check here marks the test as failed but
    // returns from this helper only; the caller goes on.
    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // A file that cannot be opened gives an empty array, just like an empty file. Tests for which
    // the difference matters also look at dirEntries() or QFile::exists(), or give back read
    // permission first.
    QByteArray readFile() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hidden is needed to see the lock file and temporary files, whose names start with a dot.
    // QDir sorts by name by default, so the dotted lock name comes first, in the order that
    // kAfterWrite expects.
    QStringList dirEntries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The full message of a refused or failed save: the path as it was given to IniFile, then the
    // fixed text. Tests compare it whole, so a change of wording in IniFile has to be made here
    // too.
    QString writeError() const { return path() + QStringLiteral(" に書き込めません"); }

private slots:
    // QFile::remove() deletes files and links but not folders, so a subfolder left by one test
    // makes the next one fail here. Read-only files are no obstacle: on Unix, deleting depends on
    // the folder's permissions, not on the file's.
    void init() {
        QVERIFY(dir_.isValid());
        for (const QString& name : dirEntries())
            QVERIFY(QFile::remove(dir_.filePath(name)));
    }

    // Constructing an IniFile and asking it for values must not touch the disk: neither a settings
    // file nor a lock file may appear.
    void noFileReadsFallbackAndCreatesNothing() {
        IniFile ini(path());
        QVERIFY(!ini.ValueExists("folder", "default"));
        QCOMPARE(ini.ReadString("folder", "default", "Label3"), QByteArray("Label3"));
        QVERIFY(dirEntries().isEmpty());
    }

    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("value");

        // Adds one row, with section "folder" and key "default" unless given. Rows with exists set
        // to false leave the value out, because read() then expects the fallback instead.
        auto row = [&](const char* name, const QByteArray& content, bool exists,
                       const QByteArray& value = {}, const QByteArray& section = "folder",
                       const QByteArray& key = "default") {
            QTest::newRow(name) << content << section << key << exists << value;
        };
        row("empty file", "", false);
        row("section without the key", "[folder]\r\nother=x\r\n", false);
        // The search for a key ends where its section ends. Here [folder] is found but is empty,
        // so the same key under [other], or before any header as in the next row, does not count.
        row("key in another section", "[other]\r\ndefault=/x\r\n[folder]\r\n", false);
        row("key before any section", "default=/x\r\n[folder]\r\n", false);
        row("plain", "[folder]\r\ndefault=/x\r\n", true, "/x");
        row("no line end at the end", "[folder]\r\ndefault=/x", true, "/x");
        row("key in other case", "[folder]\r\nDefault=/x\r\n", true, "/x");
        row("section in other case", "[FOLDER]\r\nDEFAULT=/x\r\n", true, "/x");
        // A key with nothing after the equals sign exists and reads as empty. It must not give the
        // fallback, which is for a missing key only.
        row("empty value", "[folder]\r\ndefault=\r\n", true, "");
        row("blank value", "[folder]\r\ndefault= \t \r\n", true, "");
        // Blanks go from around the header, from inside its brackets, and from around key and
        // value. "\t default \t=  /x y \t" gives the key "default" and the value "/x y", with the
        // inner blank kept.
        row("blanks trimmed", "  [ folder\t]  \r\n\t default \t=  /x y \t\r\n", true, "/x y");
        row("double quotes removed", "[folder]\r\ndefault=\"/x y\"\r\n", true, "/x y");
        row("single quotes removed", "[folder]\r\ndefault = '/x y' \r\n", true, "/x y");
        // Trimming comes before the quotes are removed and is not repeated after it. This is what
        // lets WriteString store a value with blank ends by putting it in quotes.
        row("blanks inside quotes kept", "[folder]\r\ndefault=\" /x \"\r\n", true, " /x ");
        // Only the outer pair goes, so ""/x"" reads as "/x" with one pair of quotes still on it.
        // Values that are themselves quoted depend on this to survive a write and a read.
        row("one pair only", "[folder]\r\ndefault=\"\"/x\"\"\r\n", true, "\"/x\"");
        row("empty quotes", "[folder]\r\ndefault=\"\"\r\n", true, "");
        row("unmatched quotes kept", "[folder]\r\ndefault=\"/x'\r\n", true, "\"/x'");
        // One quote character is first and last at once but is no pair. Removing a pair needs at
        // least two characters.
        row("lone quote kept", "[folder]\r\ndefault=\"\r\n", true, "\"");
        // The first equals sign splits the line, so later ones belong to the value: "default=a=b"
        // gives "a=b".
        row("equals in the value", "[folder]\r\ndefault=a=b\r\n", true, "a=b");
        row("first key wins", "[folder]\r\ndefault=1\r\nDEFAULT=2\r\n", true, "1");
        row("first section wins", "[folder]\r\ndefault=1\r\n[Folder]\r\ndefault=2\r\n", true, "1");
        // The search stays in the first section of that name even when the key is not there. A
        // write follows the same rule and adds the key to the first section, so the two agree on
        // where a value lives.
        row("later duplicate section not searched", "[folder]\r\nx=1\r\n[folder]\r\ndefault=2\r\n",
            false);
        row("comment line", "[folder]\r\n;default=/x\r\n", false);
        row("indented comment line", "[folder]\r\n  ; default=/x\r\n", false);
        row("line without equals", "[folder]\r\ndefault\r\n", false);
        // Comments, blank lines and lines without an equals sign are stepped over. They do not end
        // the section, so the key after them is still found.
        row("key after comments and junk", "; c\r\n[folder]\r\n; c\r\njunk\r\n\r\ndefault=/x\r\n",
            true, "/x");
        row("LF line ends", "[a]\nx=1\n[folder]\ndefault=/x\n[b]\n", true, "/x");
        row("CR line ends", "[a]\rx=1\r[folder]\rdefault=/x\r[b]\r", true, "/x");
        // Splits into "[a]", a blank line ended by CR, "[folder]" ended by LF, a blank line ended
        // by CR LF, and the key line ended by CR. Each line may have its own kind of end.
        row("mixed line ends", "[a]\r\n\r[folder]\n\r\ndefault=/x\r", true, "/x");
        // A lone CR ends the line, so the value is empty. Skipping blanks past it would give "x=1"
        // as the value.
        row("value does not run into the next line", "[folder]\rdefault=\rx=1\r", true, "");
        // The name lies between the first opening bracket and the last closing one, so "[fol]der]"
        // names the section "fol]der".
        row("name runs to the last bracket", "[fol]der]\r\ndefault=/x\r\n", true, "/x", "fol]der");
        row("text after the header ignored", "[folder] ; note\r\ndefault=/x\r\n", true, "/x");
        // "[x=1" has no closing bracket, so it does not end [folder], and the key below it still
        // belongs to that section.
        row("bracket without close is no header", "[folder]\r\n[x=1\r\ndefault=/x\r\n", true, "/x");
        // "ゾ" is 83 5D: its second byte is no "]", so "[ゾ=1" is a key line.
        row("double-byte char ending in ]", Sjis("[folder]\r\n[ゾ=1\r\ndefault=/x\r\n"), true,
            "/x");
        // "ー" is 81 5B, "ソ" 83 5C: names holding such bytes still match.
        row("japanese section and key", Sjis("[ユーザー]\r\nソフト表示=値\r\n"), true, Sjis("値"),
            Sjis("ユーザー"), Sjis("ソフト表示"));
        // "ア" is 83 41 and 83 61 another character: only ASCII letters fold.
        row("second bytes not case folded", "[folder]\r\n\x83\x61=/x\r\n", false, {}, "folder",
            "\x83\x41");
        row("japanese value", Sjis("[folder]\r\ndefault=/home/ユーザー/楽譜/ソフト\r\n"), true,
            Sjis("/home/ユーザー/楽譜/ソフト"));
    }
    // Uses a text as fallback that no row stores, so a found but empty value cannot be mistaken
    // for a missing key. The last check makes sure that reading left the file's bytes alone.
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(bool, exists);
        QFETCH(QByteArray, value);
        writeFile(content);
        const IniFile ini(path());
        QCOMPARE(ini.ValueExists(section, key), exists);
        QCOMPARE(ini.ReadString(section, key, "FALLBACK"), exists ? value : "FALLBACK");
        QCOMPARE(readFile(), content);
    }

    // The stored values are put in the file directly, because WriteString refuses the longer ones.
    // The limit is 2047 characters, and reading cuts what lies beyond it without an error.
    void valueLimit_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray kana = Sjis("譜");
        QTest::newRow("short") << QByteArray(2046, 'a') << QByteArray(2046, 'a');
        QTest::newRow("exactly the limit") << QByteArray(2047, 'a') << QByteArray(2047, 'a');
        QTest::newRow("ascii cut") << QByteArray(3000, 'a') << QByteArray(2047, 'a');
        // 2100 characters take 4200 bytes, and 2047 of them, 4094 bytes, come back. A limit
        // counted in bytes would cut at about half of that.
        QTest::newRow("double-byte chars count once") << kana.repeated(2100) << kana.repeated(2047);
        // 2046 letters and one double-byte character make 2047 characters in 2048 bytes. The last
        // character stays whole and "bc" is dropped.
        QTest::newRow("double-byte char at the limit kept whole")
            << QByteArray(2046, 'a') + kana + "bc" << QByteArray(2046, 'a') + kana;
        // 2047 letters in quotes are 2049 bytes. Cutting first would leave the opening quote
        // without its partner and lose a letter.
        QTest::newRow("quotes removed before the cut")
            << "\"" + QByteArray(2047, 'a') + "\"" << QByteArray(2047, 'a');
    }
    void valueLimit() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expected);
        writeFile("[folder]\r\ndefault=" + stored + "\r\n");
        QCOMPARE(IniFile(path()).ReadString("folder", "default", {}), expected);
    }

    // Lines that the write adds end in CR LF whatever the rest of the file uses. Existing lines
    // keep the ends they have, so a file may hold both kinds afterwards.
    void write_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        // No file and an empty file give the same result but are separate rows, since the save has
        // to create the file in the first case and replace it in the second.
        QTest::newRow("no file") << false << QByteArray() << QByteArray("/x")
                                 << QByteArray("[folder]\r\ndefault=/x\r\n");
        QTest::newRow("empty file")
            << true << QByteArray() << QByteArray("/x") << QByteArray("[folder]\r\ndefault=/x\r\n");
        QTest::newRow("empty value written")
            << false << QByteArray() << QByteArray() << QByteArray("[folder]\r\ndefault=\r\n");
        // The quotes here do not enclose the whole value, so reading would not remove them and the
        // value needs no quotes of its own. The "; y" is part of the value too: a semicolon starts
        // a comment only at the start of a line.
        QTest::newRow("value written unchanged") << false << QByteArray() << QByteArray("'/x' ; y")
                                                 << QByteArray("[folder]\r\ndefault='/x' ; y\r\n");
        QTest::newRow("value with blank ends written in quotes")
            << false << QByteArray() << QByteArray(" '/x' ; y ")
            << QByteArray("[folder]\r\ndefault=\" '/x' ; y \"\r\n");
        QTest::newRow("section appended, others kept")
            << true << QByteArray("; mine\n[other]\nKey = v \n\n") << QByteArray("/x")
            << QByteArray("; mine\n[other]\nKey = v \n\n[folder]\r\ndefault=/x\r\n");
        // The last line gets a CR LF before the new section is added. Without it the header would
        // run into "k=v" and be read as part of that value.
        QTest::newRow("section appended after a last line without line end")
            << true << QByteArray("[other]\rk=v") << QByteArray("/x")
            << QByteArray("[other]\rk=v\r\n[folder]\r\ndefault=/x\r\n");
        // The new key goes right after "other=1", before the blank line and the comment. These
        // stay next to the header that follows, which the comment is likely to describe.
        QTest::newRow("key added at the end of its section")
            << true << QByteArray("[folder]\nother=1\n\n; next\n[next]\nk=v\n") << QByteArray("/x")
            << QByteArray("[folder]\nother=1\ndefault=/x\r\n\n; next\n[next]\nk=v\n");
        // The same care for a header on the last line: it gets a line end first. Its spelling
        // "[Folder]" stays, since the names match without regard to ASCII case.
        QTest::newRow("key added after a header without line end")
            << true << QByteArray("[a]\n[Folder]") << QByteArray("/x")
            << QByteArray("[a]\n[Folder]\r\ndefault=/x\r\n");
        QTest::newRow("key added to the first of two sections")
            << true << QByteArray("[folder]\r\na=1\r\n[folder]\r\ndefault=2\r\n")
            << QByteArray("/x")
            << QByteArray("[folder]\r\na=1\r\ndefault=/x\r\n[folder]\r\ndefault=2\r\n");
        // Only the bytes of the trimmed value, "/old path", are replaced. The indent, the spelling
        // "Default", the blanks around the equals sign and the two blanks at the end all stay.
        QTest::newRow("value replaced in place")
            << true << QByteArray("[a]\r\nb=c\r\n[Folder]\r\n  Default = /old path  \r\n[z]\r\ny=1")
            << QByteArray("/new")
            << QByteArray("[a]\r\nb=c\r\n[Folder]\r\n  Default = /new  \r\n[z]\r\ny=1");
        // The old quotes are replaced along with the old text. Left in place, they would stay
        // around a value that does not need them.
        QTest::newRow("quoted value replaced")
            << true << QByteArray("[folder]\ndefault=\"/old\"\n") << QByteArray("/new")
            << QByteArray("[folder]\ndefault=/new\n");
        // There is no old text to replace, so the new value goes between the equals sign and the
        // CR. The next line must not be taken for the value.
        QTest::newRow("empty value replaced")
            << true << QByteArray("[folder]\rdefault=\rx=1\r") << QByteArray("/new")
            << QByteArray("[folder]\rdefault=/new\rx=1\r");
        QTest::newRow("only the first key replaced")
            << true << QByteArray("[folder]\r\ndefault=1\r\ndefault=2\r\n") << QByteArray("/new")
            << QByteArray("[folder]\r\ndefault=/new\r\ndefault=2\r\n");
        QTest::newRow("value shortened to empty")
            << true << QByteArray("[folder]\r\ndefault=/old\r\n") << QByteArray()
            << QByteArray("[folder]\r\ndefault=\r\n");
        // Bytes the reader skips or never sees stay too: a NUL, odd bytes. (A
        // byte-order mark makes the file UTF-8: see the UTF-8 cases.)
        const QByteArray odd = Sjis("[設定]\r\nユーザー=ソ\r\n") +
                               QByteArray("\0x\x81\r\n\xFF\r\n", 8) + "[folder]\r\n";
        // The NUL, the lone 81 and the FF sit in lines that are no keys, in front of the section
        // being changed. They come through only if the file is handled as raw bytes, not decoded
        // and encoded again.
        QTest::newRow("other bytes kept")
            << true << odd << Sjis("/楽譜") << odd + "default=" + Sjis("/楽譜") + "\r\n";
    }
    // One row, one write. The lock file is expected in the listing even for a file that did not
    // exist before; a temporary file left by the save would make the comparison fail.
    void write() {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        if (fileExists)
            writeFile(before);
        IniFile ini(path());
        ini.WriteString("folder", "default", value);
        QCOMPARE(readFile(), after);
        // The save's lock file stays; nothing else is left beside the file.
        QCOMPARE(dirEntries(), kAfterWrite);
    }

    // Every value reads back exactly as written. One that reading would trim
    // or unquote is written inside double quotes (which reading removes);
    // any other is written as it is, as files have always held it.
    void valueReadsBackExactly_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("stored");
        const auto quoted = [](const QByteArray& value) { return '"' + value + '"'; };
        // None of these starts or ends with a byte that reading trims, and none is enclosed in a
        // matching pair of quotes. A pair has to be the same character at both ends, so "/x' is
        // left as it is, and so is a single quote character.
        const QList<QByteArray> asTheyAre{
            "/x",
            "",
            "/x y",
            "/x \"y\"",
            "\"/x'",
            "'/x\"",
            "\"",
            "'",
            "\"/x",
            "/x'",
            "a\"",
            ";/x",
            "=/x",
            "[x]",
            Sjis("/楽譜/ソ"),
            // A full-width blank (81 40) is text; reading trims single bytes only.
            Sjis("/楽譜　"),
            Sjis("　/楽譜"),
        };
        // The rows are named by the hex bytes of the value, since many of the values hold control
        // bytes or Shift-JIS text that would not print properly in a row name.
        for (const QByteArray& value : asTheyAre)
            QTest::addRow("as it is: %s", value.toHex(' ').constData()) << value << value;
        // Two kinds need quotes: values with a blank or control byte at an end, NUL included, and
        // values already enclosed in a matching pair. "/x" in quotes is stored as ""/x"", and
        // reading takes one pair off again. The NUL values give their length, as a C string would
        // end at the NUL.
        const QList<QByteArray> inQuotes{
            "/x/ a ",
            " /x",
            " /x ",
            " ",
            "  ",
            "\t/x",
            "/x\t",
            "\t",
            QByteArray("\0/x", 3),
            QByteArray("/x\0", 3),
            "\x01/x",
            "/x\x1F",
            "\x1A",
            "/x\x7F ",
            "\"/x\"",
            "'/x'",
            "\"\"",
            "''",
            "\"'\"",
            "\" /x \"",
            "\"\"/x\"\"",
            Sjis("/楽譜 "),
            Sjis(" 楽譜/ソ"),
            Sjis("\"楽譜\""),
        };
        for (const QByteArray& value : inQuotes)
            QTest::addRow("quoted: %s", value.toHex(' ').constData()) << value << quoted(value);
    }
    // Takes each value down both paths of a write: a new key line, then an old value replaced. The
    // two must decide alike about the quotes, so the same stored text is expected in both files.
    void valueReadsBackExactly() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, stored);
        // Added to a new file, then replacing a value in place.
        IniFile(path()).WriteString("folder", "default", value);
        QCOMPARE(readFile(), "[folder]\r\ndefault=" + stored + "\r\n");
        QCOMPARE(IniFile(path()).ReadString("folder", "default", "FALLBACK"), value);
        writeFile("[folder]\r\n default = /old \r\nx=1\r\n");
        IniFile(path()).WriteString("folder", "default", value);
        // The file's own blank before and after the old value stays outside the new quotes.
        // Reading trims those blanks first and then finds the quotes at both ends.
        QCOMPARE(readFile(), "[folder]\r\n default = " + stored + " \r\nx=1\r\n");
        const IniFile ini(path());
        QVERIFY(ini.ValueExists("folder", "default"));
        QCOMPARE(ini.ReadString("folder", "default", "FALLBACK"), value);
    }

    // Reading gives back at most kMaxValueChars characters (a double-byte
    // character counts once); a longer value is refused before anything is
    // written, so what is stored always reads back whole.
    void valueLength_data() {
        // The rows come in pairs on both sides of the limit, 2047 accepted and 2048 refused, for
        // each way a character can be stored.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("accepted");
        const QByteArray kanji = Sjis("譜");
        // Half-width kana take one byte with the high bit set. A counter that took every such byte
        // for the first of a pair would count only half of them.
        const QByteArray kana = Sjis("ｶ");
        QTest::newRow("2047 ascii") << QByteArray(2047, 'a') << true;
        QTest::newRow("2048 ascii") << QByteArray(2048, 'a') << false;
        QTest::newRow("2047 double-byte") << kanji.repeated(2047) << true;
        QTest::newRow("2048 double-byte") << kanji.repeated(2048) << false;
        QTest::newRow("2047 half-width kana") << kana.repeated(2047) << true;
        QTest::newRow("2048 half-width kana") << kana.repeated(2048) << false;
        // 1 + 1000 + 1046 characters make 2047, in 3047 bytes. One more letter in the next row
        // makes 2048.
        QTest::newRow("2047 mixed") << "/" + kanji.repeated(1000) + QByteArray(1046, 'b') << true;
        QTest::newRow("2048 mixed") << "/" + kanji.repeated(1000) + QByteArray(1047, 'b') << false;
        QTest::newRow("2047 ending in a double-byte character")
            << QByteArray(2046, 'a') + kanji << true;
        QTest::newRow("2048 ending in a double-byte character")
            << QByteArray(2047, 'a') + kanji << false;
        // Its quotes are not part of the value.
        QTest::newRow("2047 with blank ends") << " " + QByteArray(2045, 'a') + " " << true;
        // 1 + 2046 + 1 characters make 2048. The row before has 2047 and is accepted, although its
        // stored form with quotes is two characters longer.
        QTest::newRow("2048 with blank ends") << " " + QByteArray(2046, 'a') + " " << false;
        QTest::newRow("far too long") << QByteArray(100000, 'a') << false;
    }
    // Checks each value with and without a file in place. CheckValue and WriteString must agree,
    // so that a caller who has checked a value is not refused for its length later.
    void valueLength() {
        QFETCH(QByteArray, value);
        QFETCH(bool, accepted);
        const QString tooLong = QStringLiteral("設定の値が長すぎます（2047 文字まで）");
        for (const bool fileExists : {false, true}) {
            const QByteArray content = "[folder]\r\ndefault=/old\r\n";
            // Qt calls init() once for the row, but the loop needs an empty folder for each of its
            // two turns, so it is called by hand here.
            init();
            if (fileExists)
                writeFile(content);
            IniFile ini(path());
            if (accepted) {
                IniFile::CheckValue(value);
                ini.WriteString("folder", "default", value);
                QCOMPARE(IniFile(path()).ReadString("folder", "default", {}), value);
                continue;
            }
            // Both calls must throw with the same message. QFAIL returns from the test at once, so
            // a value accepted by mistake is not reported as anything else.
            for (const int call : {0, 1}) {
                try {
                    if (call == 0)
                        IniFile::CheckValue(value);
                    else
                        ini.WriteString("folder", "default", value);
                    QFAIL("a value too long to read back was accepted");
                } catch (const EIniFileException& e) {
                    QCOMPARE(e.Message(), tooLong);
                }
            }
            // With no file before, the folder must still be empty, and with a file there must be
            // no lock beside it. The length is thus checked before the save takes its lock.
            QCOMPARE(dirEntries(),
                     fileExists ? QStringList{QStringLiteral("fretmara.ini")} : QStringList{});
            if (fileExists)
                QCOMPARE(readFile(), content);
        }
    }

    // The window refuses a folder before it asks the user: the same check.
    void checkValueRefusesLineBreaks_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("LF") << QByteArray("/x\ny");
        QTest::newRow("CR") << QByteArray("/x\r");
        // Both rules are broken here, and the line break has to win. The catch below takes
        // ELineBreakError only, so a complaint about the length would escape and fail the test.
        QTest::newRow("CR LF, too long as well") << QByteArray(3000, 'a') + "\r\n";
    }
    void checkValueRefusesLineBreaks() {
        QFETCH(QByteArray, value);
        try {
            IniFile::CheckValue(value);
            QFAIL("a line break was accepted");
        } catch (const ELineBreakError& e) {
            QCOMPARE(e.Message(), QStringLiteral("設定の値に改行を含めることはできません"));
        }
        QVERIFY(dirEntries().isEmpty());
    }

    // The same object writes twice, so the second write must work on the file as the first one
    // left it. It names section and key in another case and must find them; the spelling of the
    // first write stays. The value shrinks from "/first/folder" to "/b", so no rest of the old one
    // may remain.
    void secondWriteReplacesInPlace() {
        const QByteArray others = "; settings\r\n[view]\r\nwidth=640\r\n\r\n";
        writeFile(others);
        IniFile ini(path());
        ini.WriteString("folder", "default", "/first/folder");
        ini.WriteString("FOLDER", "Default", "/b");
        QCOMPARE(readFile(), others + "[folder]\r\ndefault=/b\r\n");
        QCOMPARE(IniFile(path()).ReadString("folder", "default", {}), QByteArray("/b"));
    }

    // The folders hold characters whose second byte looks like a bracket, a backslash or a letter.
    // Code that looks at single bytes could take these for syntax or change their case.
    void japaneseRoundTrip_data() {
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("kanji") << Sjis("/home/user/楽譜");
        // Second bytes 5C ("\"), 5B ("["), 5D ("]") and ASCII letters.
        QTest::newRow("tricky second bytes") << Sjis("/home/ユーザー/ソフト/表示/ゾ/アイ");
        QTest::newRow("double-byte at the end") << Sjis("/楽譜/ソ");
        QTest::newRow("half-width kana") << Sjis("/ｶﾞｸﾌ/ｿﾌﾄ");
    }
    // Compares the raw bytes before reading the value back. Otherwise an error that writing and
    // reading share would cancel out and go unseen.
    void japaneseRoundTrip() {
        QFETCH(QByteArray, folder);
        writeFile("[folder]\r\ndefault=/old\r\n");
        IniFile(path()).WriteString("folder", "default", folder);
        QCOMPARE(readFile(), "[folder]\r\ndefault=" + folder + "\r\n");
        const IniFile ini(path());
        QVERIFY(ini.ValueExists("folder", "default"));
        QCOMPARE(ini.ReadString("folder", "default", {}), folder);
    }

    // ------------------------------------------------------------ UTF-8 files

    // A file that starts with the UTF-8 mark is read and written as UTF-8,
    // the mark kept; names and values step over whole UTF-8 characters.
    void utf8File_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("value replaced, mark kept")
            << Utf8File("[folder]\r\ndefault=/old\r\n") << QByteArray("folder")
            << Utf8File("[folder]\r\ndefault=/Björk/楽譜\r\n");
        // あ is E3 81 82: read as Shift-JIS pairs, 82 5D would swallow the "]".
        QTest::newRow("section ending in a Japanese character")
            << Utf8File("[あ]\r\ndefault=/old\r\n") << QByteArray("あ")
            << Utf8File("[あ]\r\ndefault=/Björk/楽譜\r\n");
        // A null array stands for no file at all, which utf8File() tells apart with isNull(). The
        // encoding passed with the write then decides that the new file starts with the mark.
        QTest::newRow("no file: made in UTF-8") << QByteArray() << QByteArray("folder")
                                                << Utf8File("[folder]\r\ndefault=/Björk/楽譜\r\n");
        // The mark counts as no text: the section follows it directly. Taken for a last line
        // without a line end, it would get a CR LF in front of the header.
        QTest::newRow("only the mark") << Utf8File("") << QByteArray("folder")
                                       << Utf8File("[folder]\r\ndefault=/Björk/楽譜\r\n");
    }
    void utf8File() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            writeFile(before);
        const QByteArray value = "/Björk/楽譜";
        // The value is passed as UTF-8 bytes and the encoding says so. WriteString needs both,
        // since the bytes alone do not tell which encoding they are in.
        IniFile(path()).WriteString(section, "default", value, TextEncoding::Utf8);
        QCOMPARE(readFile(), after);
        const IniFile ini(path());
        // This object has been told nothing about the encoding, so it can know it only from the
        // mark in the file. Finding "DEFAULT" shows that ASCII case is folded in UTF-8 files as
        // well.
        QCOMPARE(ini.Encoding(), TextEncoding::Utf8);
        QVERIFY(ini.ValueExists(section, "DEFAULT"));
        QCOMPARE(ini.ReadString(section, "default", {}), value);
    }

    // A value in one encoding never goes into a file of the other: another
    // copy may have switched the file since the value was encoded.
    void writeInTheOtherEncodingIsRefused_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("encoding");
        QTest::newRow("Shift-JIS value, UTF-8 file")
            << Utf8File("[folder]\r\ndefault=/old\r\n") << int(TextEncoding::ShiftJis);
        QTest::newRow("UTF-8 value, Shift-JIS file")
            << QByteArray("[folder]\r\ndefault=/old\r\n") << int(TextEncoding::Utf8);
    }
    // The value is plain ASCII, the same bytes in both encodings, so the refusal has to rest on
    // the encoding named by the caller and not on the bytes. The macro accepts any type derived
    // from Exception, so this does not fix the exact type.
    void writeInTheOtherEncodingIsRefused() {
        QFETCH(QByteArray, before);
        QFETCH(int, encoding);
        writeFile(before);
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 IniFile(path()).WriteString("folder", "default", "/new",
                                                             static_cast<TextEncoding>(encoding)));
        QCOMPARE(readFile(), before);
    }

    // The limit counts characters: 2047 two-byte UTF-8 characters fit, and a
    // longer value reads back cut after a whole character.
    void utf8ValueLimitCountsCharacters() {
        // U+00E9 is C3 A9 in UTF-8, so 2047 of them take 4094 bytes. Adding the single letter "x"
        // makes 2048 characters and is refused.
        const QByteArray fits = QString(IniFile::kMaxValueChars, QChar(0xE9)).toUtf8();
        IniFile::CheckValue(fits, TextEncoding::Utf8);
        QVERIFY_THROWS_EXCEPTION(EIniFileException,
                                 IniFile::CheckValue(fits + "x", TextEncoding::Utf8));
        // The file holds 2049 characters, and the first 2047 come back. A cut at byte 2047, an odd
        // number, would split a character in two.
        writeFile(Utf8File("[folder]\r\ndefault=") + fits + "\xC3\xA9\xC3\xA9\r\n");
        QCOMPARE(IniFile(path()).ReadString("folder", "default", {}), fits);
    }

    // The text has a Japanese comment, a second section and no line end at the end. All of it has
    // to arrive in the new encoding, with the mark in front as the only addition.
    void switchToUtf8() {
        const QByteArray before =
            Sjis("; 設定\r\n[folder]\r\ndefault=/home/ユーザー/表示\r\n[view]\r\nx=1");
        writeFile(before);
        const QString copy = dir_.filePath(QStringLiteral("fretmara.sjis.ini"));
        // IniFile leaves the conversion to its caller. decode() returns a lazy proxy tied to the
        // temporary decoder, so it is turned into a QString within the same expression, while that
        // decoder still exists.
        const IniFile::Transcoder toUtf8 = [](QByteArrayView bytes) {
            return QStringDecoder("windows-31j").decode(bytes).operator QString().toUtf8();
        };
        IniFile(path()).SwitchToUtf8(toUtf8, copy);
        QCOMPARE(readFile(), Utf8File("; 設定\r\n[folder]\r\ndefault=/home/ユーザー/表示\r\n"
                                      "[view]\r\nx=1"));
        // The copy must hold the old bytes exactly as they were, since it is the only place where
        // the Shift-JIS text still exists after the switch.
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        QCOMPARE(IniFile(path()).ReadString("folder", "default", {}),
                 QByteArray("/home/ユーザー/表示"));

        // Once UTF-8, a second switch changes nothing.
        QVERIFY(QFile::remove(copy));
        // The copy was deleted just before, so a second switch that made it again would show.
        // Converting the UTF-8 bytes once more as Shift-JIS would garble the text.
        const QByteArray switched = readFile();
        IniFile(path()).SwitchToUtf8(toUtf8, copy);
        QCOMPARE(readFile(), switched);
        QVERIFY(!QFile::exists(copy));
    }

    void switchToUtf8LeavesAMissingOrUnreadableTextAlone() {
        const QString copy = dir_.filePath(QStringLiteral("fretmara.sjis.ini"));
        // Throws whenever it is called. With no settings file the switch must return without an
        // exception, so it may not let the conversion fail on a text that is not there.
        const IniFile::Transcoder fails = [](QByteArrayView) -> QByteArray {
            throw Exception(QStringLiteral("unreadable"));
        };
        // No file: nothing made.
        IniFile(path()).SwitchToUtf8(fails, copy);
        QVERIFY(!QFile::exists(path()));
        QVERIFY(!QFile::exists(copy));
        // A text that cannot be read: the file stays as it was.
        const QByteArray before("[folder]\r\ndefault=\x81\r\n");
        // 81 is the first byte of a pair, and the CR after it is no valid second byte. The
        // transcoder throws in any case and stands for one that rejects such text.
        writeFile(before);
        // The transcoder's exception reaches the caller. Neither a changed settings file nor a
        // copy may remain, so the next attempt starts from the same state.
        QVERIFY_THROWS_EXCEPTION(Exception, IniFile(path()).SwitchToUtf8(fails, copy));
        QCOMPARE(readFile(), before);
        QVERIFY(!QFile::exists(copy));
    }

    // A file in UTF-8 already has nothing to switch: it is not written, so
    // being read-only is no failure.
    void switchToUtf8LeavesAReadOnlyUtf8FileAlone() {
        const QByteArray before = Utf8File("[folder]\r\ndefault=/Björk\r\n");
        writeFile(before);
        QVERIFY(QFile::setPermissions(path(), kReadOnly));
        const QString copy = dir_.filePath(QStringLiteral("fretmara.sjis.ini"));
        // The transcoder hands the bytes back unchanged, so comparing the content alone could not
        // show whether a write took place. The listing can: a save would have left its lock file.
        IniFile(path()).SwitchToUtf8([](QByteArrayView bytes) { return bytes.toByteArray(); },
                                     copy);
        QCOMPARE(readFile(), before);
        QCOMPARE(dirEntries(), QStringList{QStringLiteral("fretmara.ini")});
    }

    void staleTemporaryOfTheCopyGoesWithTheNextWrite_data() {
        QTest::addColumn<bool>("switching");
        QTest::newRow("a value written") << false;
        QTest::newRow("the switch again") << true;
    }
    // A switch killed while it wrote the Shift-JIS copy left the copy's
    // temporary file: the next write of the settings file removes it.
    void staleTemporaryOfTheCopyGoesWithTheNextWrite() {
        QFETCH(bool, switching);
        writeFile("[folder]\r\ndefault=/old\r\n");
        // The temporary name is a dot, the copy's file name, ".saving-" and six characters. The
        // second file has seven at the end, so it does not fit the pattern and must be kept: the
        // clean-up may not delete files that merely look similar.
        const QString stale = dir_.filePath(QStringLiteral(".fretmara.sjis.ini.saving-Ab12Cd"));
        const QString other = dir_.filePath(QStringLiteral(".fretmara.sjis.ini.saving-Ab12Cd7"));
        for (const QString& name : {stale, other}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Both ways must clean up, even though a plain WriteString does not deal with the copy
        // otherwise. The file is ASCII without a mark, so it still counts as one to switch and the
        // unchanged bytes are valid UTF-8.
        if (switching)
            IniFile(path()).SwitchToUtf8([](QByteArrayView bytes) { return bytes.toByteArray(); },
                                         dir_.filePath(QStringLiteral("fretmara.sjis.ini")));
        else
            IniFile(path()).WriteString("folder", "default", "/new");
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(other));
    }

    // None of the rows has a write bit. The row with execute bits makes sure that other bits are
    // not taken for leave to write, and the one with no bits is a file that cannot be read either.
    void writeProtected_data() {
        QTest::addColumn<int>("permissions");
        QTest::newRow("read only for all") << int(kReadOnly);
        QTest::newRow("owner read only") << int(QFileDevice::ReadOwner | QFileDevice::ReadUser);
        QTest::newRow("no bits at all") << 0;
        QTest::newRow("read and execute")
            << int(kReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    // There is no skip for root, whom the system lets write in spite of the mode. The refusal
    // therefore has to come from the mode bits themselves, not from a failed attempt to open the
    // file.
    void writeProtected() {
        QFETCH(int, permissions);
        const QByteArray content = "[folder]\r\ndefault=/old\r\n";
        writeFile(content);
        QVERIFY(QFile::setPermissions(path(), QFileDevice::Permissions(permissions)));
        IniFile ini(path());
        try {
            ini.WriteString("folder", "default", "/new");
            QFAIL("a write-protected file was written");
        } catch (const EIniFileException& e) {
            QCOMPARE(e.Message(), writeError());
        }
        // Gives the owner access again, or readFile() could not open the file that has no bits at
        // all and would return an empty array.
        QVERIFY(QFile::setPermissions(path(), kReadOnly | QFileDevice::WriteOwner));
        QCOMPARE(readFile(), content);
        // No lock file beside it: the mode is checked before the lock is taken.
        QCOMPARE(dirEntries(), QStringList{QStringLiteral("fretmara.ini")});
    }

    void unwritablePlaceFails_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << QStringLiteral("no-such-folder/fretmara.ini");
        QTest::newRow("a folder in the way") << QStringLiteral("fretmara.ini");
    }
    // Neither place can take a file. The missing folder must not be created, and the folder that
    // has the settings file's name must not be replaced.
    void unwritablePlaceFails() {
        QFETCH(QString, target);
        if (target == QStringLiteral("fretmara.ini"))
            QVERIFY(QDir(dir_.path()).mkdir(target));
        const QString full = dir_.filePath(target);
        // Taken after mkdir(), so the folder in the way is part of what has to be there unchanged
        // after the failure.
        const QStringList before = dirEntries();
        try {
            IniFile(full).WriteString("folder", "default", "/x");
            QFAIL("the write did not fail");
        } catch (const EIniFileException& e) {
            QCOMPARE(e.Message(), full + QStringLiteral(" に書き込めません"));
        }
        QCOMPARE(dirEntries(), before);
        // Needed for the next init(), which cannot delete folders. In the row with the missing
        // folder there is nothing to remove, and the result is ignored.
        QDir(dir_.path()).rmdir(target);
    }

    void lineBreakRefused_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        // Each case runs with and without a file; the tag keeps the row names distinct.
        for (bool exists : {true, false}) {
            const QByteArray tag = exists ? " (file)" : " (no file)";
            // Written as it is, this value would become three lines: the key, a new section [evil]
            // and a key in it. A break in a key or a section name would split its line in the same
            // way.
            QTest::newRow("LF in value" + tag)
                << exists << QByteArray("folder") << QByteArray("default")
                << QByteArray("/x\n[evil]\nk=v");
            QTest::newRow("CR in value" + tag)
                << exists << QByteArray("folder") << QByteArray("default") << QByteArray("/x\r");
            QTest::newRow("CR LF in value" + tag)
                << exists << QByteArray("folder") << QByteArray("default") << QByteArray("\r\n");
            QTest::newRow("LF in key" + tag)
                << exists << QByteArray("folder") << QByteArray("a\nb") << QByteArray("/x");
            QTest::newRow("CR in section" + tag)
                << exists << QByteArray("fol\rder") << QByteArray("default") << QByteArray("/x");
        }
    }
    // The refusal must come before anything touches the folder. A file keeps its bytes and gets no
    // lock beside it, and a missing file is not created.
    void lineBreakRefused() {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        const QByteArray content = "[folder]\r\ndefault=/old\r\n";
        if (fileExists)
            writeFile(content);
        IniFile ini(path());
        QVERIFY_THROWS_EXCEPTION(ELineBreakError, ini.WriteString(section, key, value));
        if (fileExists) {
            QCOMPARE(readFile(), content);
            QCOMPARE(dirEntries(), QStringList{QStringLiteral("fretmara.ini")});
        } else {
            QVERIFY(dirEntries().isEmpty());
        }
    }

    // A save that renamed a new file over the given path would replace the link with a plain file
    // and leave the target as it was. The save has to follow the link first and replace the
    // target.
    void linkStaysLink() {
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("real")));
        const QString target = dir_.filePath(QStringLiteral("real/settings.ini"));
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[x]\ny=1\n");
        }
        QVERIFY(QFile::link(target, path()));
        IniFile(path()).WriteString("folder", "default", "/x");
        QVERIFY(QFileInfo(path()).isSymLink());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[x]\ny=1\n[folder]\r\ndefault=/x\r\n"));
        // The lock sits beside the file written, the link's target.
        QCOMPARE(
            QDir(dir_.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral(".settings.ini.lock"), QStringLiteral("settings.ini")}));
        QCOMPARE(dirEntries(),
                 QStringList({QStringLiteral("fretmara.ini"), QStringLiteral("real")}));
        // The folder must be empty before rmdir() can remove it, so the target and its lock go
        // first. init() could not clear it away.
        QVERIFY(QFile::remove(path()));
        QVERIFY(QFile::remove(target));
        QVERIFY(QFile::remove(dir_.filePath(QStringLiteral("real/.settings.ini.lock"))));
        QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("real")));
    }

    void permissionsKept() {
        writeFile("[folder]\r\ndefault=/old\r\n");
        // The same as mode 0640, which a newly made file does not usually get. If the save puts a
        // new file in place of the old one, it has to carry the mode over.
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadUser | QFileDevice::WriteUser |
                                 QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path(), permissions));
        IniFile(path()).WriteString("folder", "default", "/new");
        QCOMPARE(QFileInfo(path()).permissions(), permissions);
    }

    // A file that root creates belongs to root. Without the owner and group being put back, the
    // user could no longer change their own settings after root had saved them once.
    void ownerKeptWhenRootWrites() {
        if (geteuid() != 0)
            QSKIP("only root writes a file that another user owns");
        writeFile("[folder]\r\ndefault=/old\r\n");
        const QByteArray name = QFile::encodeName(path());
        QVERIFY(chown(name.constData(), OrdinaryUser::kNobody, OrdinaryUser::kNobody) == 0);
        IniFile(path()).WriteString("folder", "default", "/new");
        QCOMPARE(readFile(), QByteArray("[folder]\r\ndefault=/new\r\n"));
        QCOMPARE(QFileInfo(path()).ownerId(), OrdinaryUser::kNobody);
        QCOMPARE(QFileInfo(path()).groupId(), OrdinaryUser::kNobody);
    }

    // Another save holds the lock: refused at once, nothing changed.
    void lockHeldByAnotherSaveFails() {
        const QByteArray content = "[folder]\r\ndefault=/old\r\n";
        writeFile(content);
        {
            // Begin() takes the lock for the same path, and the object holds it until the end of
            // this block. The write after the block then succeeds, which shows that the lock file
            // left on disk does not block anyone; only a held lock does.
            AtomicFile other(path());
            QCOMPARE(other.Begin(), AtomicFile::Failure::None);
            try {
                IniFile(path()).WriteString("folder", "default", "/new");
                QFAIL("wrote while another save held the lock");
            } catch (const EIniFileException& e) {
                QCOMPARE(e.Message(), writeError());
            }
            QCOMPARE(readFile(), content);
        }
        IniFile(path()).WriteString("folder", "default", "/new");
        QCOMPARE(readFile(), QByteArray("[folder]\r\ndefault=/new\r\n"));
    }

    // A full disk stops the write part-way; the old file stays whole.
    void fileSizeLimitFailsAndKeepsTheFile() {
        const QByteArray content = "[folder]\r\ndefault=/old\r\n";
        writeFile(content);
        QString message;
        {
            // The old file has 24 bytes, so the limit is 124. The new one would need 1020, so the
            // write starts and then fails before the end.
            const FileSizeLimit limit(content.size() + 100);
            QVERIFY(limit.Ok());
            try {
                IniFile(path()).WriteString("folder", "default", QByteArray(1000, 'x'));
            } catch (const EIniFileException& e) {
                message = e.Message();
            }
        }
        QCOMPARE(message, writeError());
        QCOMPARE(readFile(), content);
        // The lock file stays as after any save, but the half-written temporary file must be gone.
        QCOMPARE(dirEntries(), kAfterWrite);
    }

    // The folder would let the user replace the file: the file's own
    // permission decides, and a file that cannot be read is not rewritten.
    void fileTheUserMayNotWriteOrReadIsRefused_data() {
        QTest::addColumn<bool>("othersFile");
        QTest::addColumn<int>("mode");
        // In mode 0466 the owner may only read, though group and others may write; the system goes
        // by the owner's bits when the owner asks. In mode 0200 the owner may write but not read,
        // so the old text that a save must keep cannot be had.
        QTest::newRow("another user's file, 0644") << true << 0644;
        QTest::newRow("own file, only others may write (0466)") << false << 0466;
        QTest::newRow("own file that cannot be read (0200)") << false << 0200;
    }
    void fileTheUserMayNotWriteOrReadIsRefused() {
        QFETCH(bool, othersFile);
        QFETCH(int, mode);
        if (othersFile && geteuid() != 0)
            QSKIP("only root can give the test a file that another user owns");
        // A folder of its own, opened to all users: the shared one belongs to the user running the
        // tests, and an ordinary user could not create files there. Being free to do so here
        // leaves the file's own mode as the only reason to refuse.
        QTemporaryDir dir;
        QVERIFY(chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        const QString file = dir.filePath(QStringLiteral("fretmara.ini"));
        const QByteArray name = QFile::encodeName(file);
        const QByteArray content = "[folder]\r\ndefault=/old\r\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
        }
        // Run by root, the test hands the file to the ordinary user, so that "own file" holds for
        // the one who writes. For the other user's file it stays with root.
        if (!othersFile && geteuid() == 0)
            QVERIFY(chown(name.constData(), OrdinaryUser::Uid(), OrdinaryUser::Gid()) == 0);
        // Set last, after the content has been written, since these modes would keep an ordinary
        // user from opening the file to write or to read it.
        QVERIFY(chmod(name.constData(), mode_t(mode)) == 0);

        // The write runs as an ordinary user, because root would get past the permissions. The
        // callback gives its verdict as text: empty for the expected refusal, otherwise what
        // happened instead.
        const OrdinaryUser::Outcome outcome = OrdinaryUser::Run(dir.path(), [&] {
            try {
                IniFile(file).WriteString("folder", "default", "/new");
            } catch (const EIniFileException& e) {
                const QString expected = file + QStringLiteral(" に書き込めません");
                return e.Message() == expected ? QString() : e.Message();
            }
            return QStringLiteral("the file was written");
        });
        // Checked before the problem text, which says nothing about IniFile if the callback could
        // not be run.
        if (!outcome.ran)
            QSKIP("could not run as an ordinary user in the test's folder");
        QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
        // Makes the file readable again for the check of its content, which mode 0200 would
        // prevent for an ordinary user.
        QVERIFY(chmod(name.constData(), 0644) == 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        // Mode 0200 passes the check for write permission, so the save takes its lock and fails
        // only when it reads the old text. The other two are refused before that and leave no lock
        // file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 mode == 0200 ? QStringList({QStringLiteral(".fretmara.ini.lock"),
                                             QStringLiteral("fretmara.ini")})
                              : QStringList({QStringLiteral("fretmara.ini")}));
    }
};

// Runs the tests without creating an application object, so IniFile and the classes it uses must
// work without one. The class is declared in a source file, so the moc output has to be included
// after it.
QTEST_APPLESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
