/*
 * Checks the search for records whose score file is gone, and the grouping of such records by
 * folder. MissingScores::Find goes through catalogue lines, takes the path stored in Shift-JIS,
 * passes it through a resolver if one is given, and looks on the disk. A ScanControl carries the
 * progress out and the cancel request in. The tests of Find share the tree made in initTestCase,
 * while the grouping test works on made-up paths alone.
 */
#include "TestFiles.h"
#include <catalogue/MissingScores.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScanControl.h>
#include <catalogue/ShiftJisCodec.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Record(const QString& path) {
    return BuildRecordLine(1, "A", "T", ShiftJisCodec::Encode(path), "m");
}

// Index is the record's position in the list of lines given to Find.
QList<int> Indexes(const QList<MissingRecord>& records) {
    QList<int> indexes;
    for (const MissingRecord& record : records)
        indexes.append(record.Index);
    return indexes;
}

} // namespace

class TestMissingScores : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString P(const QString& relative) const { return dir_.path() + '/' + relative; }

private slots:
    void initTestCase() {
        TestFiles::MakeTree(dir_.path(),
                            {"A/", "A/here.pdf", "山田/", "山田/歌.txt", "A/a\u301Cb.pdf"});
        // Creating a link succeeds even when its target does not exist, which is how the dangling
        // one is made.
        QVERIFY(QFile::link(P("A/here.pdf"), P("A/link.pdf")));
        QVERIFY(QFile::link(P("A/nothing.pdf"), P("A/dangling.pdf")));
    }

    void FindsTheRecordsWhoseFileIsGone() {
        const QList<QByteArray> lines{Record(P("A/here.pdf")),
                                      Record(P("A/gone.pdf")),
                                      "not a record",
                                      BuildRecordLine(1, "A", "T", {}, "no path"),
                                      Record(P("山田/歌.txt")),
                                      Record(P("山田/消えた.txt")),
                                      Record(P("A")),
                                      Record(P("A/link.pdf")),
                                      Record(P("A/dangling.pdf"))};
        ScanControl control;
        const MissingScoresCheck check = MissingScores::Find(lines, {}, control);
        QVERIFY(!check.Cancelled);
        // Nine lines, less the one that is no record and the one with an empty path.
        QCOMPARE(check.Checked, 7);
        // A folder is no score file; a link to one is, a dangling link not.
        QCOMPARE(Indexes(check.Records), QList<int>({1, 5, 6, 8}));
        const MissingRecord& japanese = check.Records[1];
        QCOMPARE(japanese.Line, lines[5]);
        QCOMPARE(japanese.StoredPath, ShiftJisCodec::Encode(P("山田/消えた.txt")));
        QCOMPARE(japanese.Path, P("山田/消えた.txt"));
        // Progress counts lines, so it reaches 9 although only 7 paths were checked.
        QCOMPARE(control.Done(), lines.size());
        QCOMPARE(control.Total(), lines.size());
        QCOMPARE(control.Found(), 4);
    }

    // A Windows path, or text that is no absolute path, names no file here
    // by itself, even when the current folder holds a file of that name; a
    // Windows path names one only through the resolver (a mapped folder).
    void WindowsPathsNameNothingByAccident() {
        // The current folder belongs to the whole process, so it is remembered here and put back
        // at the end.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        // On Linux a backslash is an ordinary character: this makes one file with the name
        // "D:\a.pdf" in the temporary folder, which a relative lookup would find.
        QVERIFY(TestFiles::MakeFile(P("D:\\a.pdf")));
        QVERIFY(TestFiles::MakeFile(P("rel.pdf")));
        QVERIFY(TestFiles::MakeFile(P("b.pdf")));
        const QList<QByteArray> lines{Record("D:\\a.pdf"), Record("rel.pdf"), Record("D:\\b.pdf")};
        ScanControl control;
        QCOMPARE(Indexes(MissingScores::Find(lines, {}, control).Records), QList<int>({0, 1, 2}));
        // Cuts off the three characters "D:\". "D:\b.pdf" becomes b.pdf in the temporary folder,
        // which exists; "D:\a.pdf" becomes a.pdf, which does not; "rel.pdf" gets an empty path and
        // stays missing.
        const MissingScores::PathResolver mapped = [this](const QString& path) {
            return path.startsWith("D:\\") ? P(path.mid(3)) : QString();
        };
        QCOMPARE(Indexes(MissingScores::Find(lines, mapped, control).Records), QList<int>({0, 1}));
        QVERIFY(QDir::setCurrent(before));
    }

    // Stored with ～, named on disk with the WAVE DASH: the resolver finds it.
    void LooksUpThePathAsTheDiskNamesIt() {
        const QList<QByteArray> lines{Record(P("A/a\uFF5Eb.pdf"))};
        ScanControl control;
        QCOMPARE(MissingScores::Find(lines, {}, control).Records.size(), 1);
        QStringList asked;
        const MissingScores::PathResolver resolve = [&asked](const QString& path) {
            asked.append(path);
            // Turns U+FF5E into U+301C, the character initTestCase used in the file's name.
            return ShiftJisCodec::JisStyle(path);
        };
        QVERIFY(MissingScores::Find(lines, resolve, control).Records.isEmpty());
        QCOMPARE(asked, QStringList({P("A/a\uFF5Eb.pdf")}));
    }

    void StopsPromptlyWhenCancelled() {
        QList<QByteArray> lines;
        // None of these files exists, so each record checked is also a record found; the
        // comparison of Records with Checked below relies on that.
        for (int i = 0; i < 5000; ++i)
            lines.append(Record(P(QStringLiteral("gone/%1.pdf").arg(i))));
        ScanControl control;
        int asked = 0;
        const MissingScores::PathResolver cancelAt100 = [&](const QString& path) {
            if (++asked == 100)
                control.Cancel();
            return path;
        };
        const MissingScoresCheck check = MissingScores::Find(lines, cancelAt100, control);
        QVERIFY(check.Cancelled);
        // The request comes during the 100th lookup. The bound leaves room for lookups already
        // under way, yet is far below the 5000 lines.
        QVERIFY2(check.Checked < 400, qPrintable(QString::number(check.Checked)));
        QCOMPARE(check.Records.size(), check.Checked);

        ScanControl before;
        before.Cancel();
        const MissingScoresCheck none = MissingScores::Find(lines, {}, before);
        QVERIFY(none.Cancelled);
        QCOMPARE(none.Checked, 0);
    }

    void GroupsByFolder() {
        QList<MissingRecord> records;
        for (const char* path : {"/o/A/x.pdf", "/o/A/y.pdf", "/o/B/z.pdf", "/o/B/C/w.pdf",
                                 "/p/v.pdf", "/root.pdf", "rel/q.pdf", "C:\\Scores\\w.pdf"})
            records.append({0, {}, {}, QString::fromUtf8(path)});
        // Here counts the records directly in a folder, Beneath also those in its subfolders:
        // "/o/B" has z.pdf itself and w.pdf in C, which gives 1 and 2. "/root.pdf" brings no entry
        // for "/", unlike the drive root "C:\".
        const QList<MissingFolder> folders = MissingScores::Folders(records);
        QStringList got;
        for (const MissingFolder& folder : folders)
            got.append(
                QStringLiteral("%1 %2 %3").arg(folder.Folder).arg(folder.Here).arg(folder.Beneath));
        // A Windows path is split at "\\"; its drive's root is a folder.
        QCOMPARE(got, QStringList({"/o 0 4", "/o/A 2 2", "/o/B 1 2", "/o/B/C 1 1", "/p 1 1",
                                   "C:\\ 0 1", "C:\\Scores 1 1", "rel 1 1"}));
    }
};

QTEST_APPLESS_MAIN(TestMissingScores)
#include "tst_MissingScores.moc"
