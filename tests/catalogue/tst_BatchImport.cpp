/*
 * Builds real folder trees in a temporary directory and checks what a batch import would make of
 * them: which files become records, which are already catalogued and which are refused, with the
 * reason. Each test starts from an empty tree, fills it, takes a preview and compares its lists,
 * whose order matters. The last two tests go on to commit the preview's changes through a
 * ScoreList in a directory of its own, then look at the saved catalogue or at the lines the list
 * holds.
 */
#include "TestFiles.h"
#include <catalogue/BatchImport.h>
#include <catalogue/CatalogueFile.h>
#include <catalogue/CataloguedPaths.h>
#include <catalogue/RecordLine.h>
#include <catalogue/ScanControl.h>
#include <catalogue/ScoreExtensions.h>
#include <catalogue/ScoreList.h>
#include <catalogue/ShiftJisCodec.h>
#include <core/EInOutError.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The record the editor stores for a file: written out here, not derived,
// so a fault in deriving the names shows.
QByteArray Expected(const QString& artist, const QString& title, const QString& path) {
    return BuildRecordLine(3, ShiftJisCodec::Encode(artist), ShiftJisCodec::Encode(title),
                           ShiftJisCodec::Encode(path), {});
}

// Artist, title and memo have nothing to do with the path, so a file found catalogued through this
// record was matched by its path alone. It also differs from the line a preview makes for the same
// file.
QByteArray Record(const QString& path) {
    return BuildRecordLine(0, "Someone", "Something", ShiftJisCodec::Encode(path), "memo");
}

} // namespace

class TestBatchImport : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run, so its path stays the same while init replaces the
    // content.
    QTemporaryDir tree_;
    QString T() const { return tree_.path(); }
    QString P(const QString& relative) const { return T() + '/' + relative; }

    // The control is fresh and nobody cancels it. Tests that cancel or need other extensions call
    // BatchImport::Preview themselves.
    ImportPreview Preview(const CataloguedPaths& catalogued = {}) const {
        ScanControl control;
        return BatchImport::Preview(T(), ScoreExtensions(), catalogued, control);
    }

    // Keeps the order of Refused, so index i here is the refusal whose reason stands at i.
    static QStringList RefusedPaths(const ImportPreview& preview) {
        QStringList paths;
        for (const ImportRefusal& refusal : preview.Refused)
            paths.append(refusal.Path);
        return paths;
    }

private slots:
    // QTest runs this before each test function. removeRecursively deletes the folder itself too,
    // so it has to be made again; files left by an earlier test would turn up in the next preview.
    void init() {
        QDir(T()).removeRecursively();
        QDir().mkpath(T());
    }

    void MakesTheRecordsAnAddSaveMakes() {
        TestFiles::MakeTree(T(), {"Artist A/", "Artist A/Song 1.pdf", "Artist A/Song 2.GP5",
                                  "Artist A/notes.doc", "Artist A/.hidden.pdf", ".hidden/",
                                  ".hidden/x.pdf", "Artist B/", "Artist B/Sub/",
                                  "Artist B/Sub/Deep.v2.tg", "山田太郎/", "山田太郎/夜空の歌.txt"});
        const ImportPreview preview = Preview();
        QVERIFY(!preview.Cancelled);
        // The .doc file, the hidden file and the file in the hidden folder are missing, while the
        // upper-case GP5 is taken.
        QCOMPARE(preview.Paths,
                 QStringList({P("Artist A/Song 1.pdf"), P("Artist A/Song 2.GP5"),
                              P("Artist B/Sub/Deep.v2.tg"), P("山田太郎/夜空の歌.txt")}));
        // The artist is the folder that directly holds the file, so Artist B/Sub/Deep.v2.tg gives
        // Sub. The title loses only the last extension and stays Deep.v2. Lines run parallel to
        // Paths.
        QCOMPARE(preview.Lines,
                 QList<QByteArray>({Expected("Artist A", "Song 1", P("Artist A/Song 1.pdf")),
                                    Expected("Artist A", "Song 2", P("Artist A/Song 2.GP5")),
                                    Expected("Sub", "Deep.v2", P("Artist B/Sub/Deep.v2.tg")),
                                    Expected("山田太郎", "夜空の歌", P("山田太郎/夜空の歌.txt"))}));
        QVERIFY(preview.Catalogued.isEmpty());
        // Files passed over for their extension or for being hidden are not reported as refused.
        QVERIFY(preview.Refused.isEmpty());
    }

    void LeavesOutWhatIsCatalogued() {
        TestFiles::MakeTree(T(), {"A/", "A/new.pdf", "A/old.pdf", "A/a\u301Cb.pdf"});
        // One path stored as the editor stores it, one with ～ where the disk
        // has the WAVE DASH.
        const CataloguedPaths catalogued(
            {Record(P("A/old.pdf")), Record(P("A/a\uFF5Eb.pdf")), Record(P("A/gone.pdf"))});
        const ImportPreview preview = Preview(catalogued);
        QCOMPARE(preview.Paths, QStringList({P("A/new.pdf")}));
        // The path is reported as the disk has it, with U+301C, though the record was made with
        // U+FF5E. The record of gone.pdf, which has no file, appears nowhere.
        QCOMPARE(preview.Catalogued, QStringList({P("A/a\u301Cb.pdf"), P("A/old.pdf")}));
    }

    void RefusesNamesTheCatalogueCannotHold() {
        const QByteArray root = QFile::encodeName(T());
        // The byte E9 is not valid UTF-8 here, so a QString cannot name this file and the usual
        // clean-up could not delete it. The guard removes it by its bytes, also when a failed
        // check returns early. It refers to root, which must therefore be declared before it.
        const auto removeName =
            qScopeGuard([&root] { TestFiles::RemoveBytes(root + "/A/caf\xe9.pdf"); });
        TestFiles::MakeTree(T(), {"A/", "A/fine.pdf", "Björk/", "Björk/Jóga.pdf",
                                  "A/Line\nBreak.pdf", " /", " /blank artist.pdf", "A/  .pdf"});
        FILE* file = std::fopen((root + "/A/caf\xe9.pdf").constData(), "w");
        QVERIFY(file);
        std::fclose(file);
        const ImportPreview preview = Preview();
        QCOMPARE(preview.Paths, QStringList({P("A/fine.pdf")}));
        // The stray byte shows as U+FFFD (EF BF BD) in the reported path. The order goes by
        // character code: a blank before L, and L before the small c.
        QCOMPARE(RefusedPaths(preview),
                 QStringList({P(" /blank artist.pdf"), P("A/  .pdf"), P("A/Line\nBreak.pdf"),
                              P(QString::fromUtf8("A/caf\xef\xbf\xbd.pdf")), P("Björk/Jóga.pdf")}));
        // One reason for each refused path, in the same order. Björk/Jóga.pdf holds two characters
        // that cannot be stored, and the reason names the first, ö.
        const QStringList reasons{"アーティストになるフォルダー名が空白のため登録できません",
                                  "曲名になるファイル名が空白のため登録できません",
                                  "ファイル名やフォルダー名に改行を含めることはできません",
                                  "名前が UTF-8 で書かれていないため登録できません",
                                  "「ö」(U+00F6) は Shift-JIS で保存できない文字です"};
        // The comparison of the paths above has already ended the test unless there are five
        // refusals, so the index stays in range.
        for (int i = 0; i < reasons.size(); ++i)
            QCOMPARE(preview.Refused[i].Reason, reasons[i]);
    }

    // ～ and the WAVE DASH are one character stored: of two files whose
    // names differ only there, the first takes the path.
    void StoresNoPathTwice() {
        TestFiles::MakeTree(T(), {"A/", "A/a\u301Cb.pdf", "A/a\uFF5Eb.pdf"});
        const ImportPreview preview = Preview();
        // U+301C sorts before U+FF5E, so that file comes first and takes the path.
        QCOMPARE(preview.Paths, QStringList({P("A/a\u301Cb.pdf")}));
        QCOMPARE(RefusedPaths(preview), QStringList({P("A/a\uFF5Eb.pdf")}));
        QCOMPARE(preview.Refused[0].Reason,
                 QStringLiteral("%1 と同じパスとして保存されるため登録できません")
                     .arg(P("A/a\u301Cb.pdf")));
    }

    void UsesTheExtensionsGiven() {
        TestFiles::MakeTree(T(), {"A/", "A/a.pdf", "A/b.ly", "A/c.LY"});
        ScanControl control;
        const ImportPreview preview =
            BatchImport::Preview(T(), ScoreExtensions::Parse("ly"), {}, control);
        // The list given replaces the usual extensions: a.pdf is no longer taken. Case is ignored,
        // so c.LY matches "ly".
        QCOMPARE(preview.Paths, QStringList({P("A/b.ly"), P("A/c.LY")}));
    }

    void CancelledGivesNothingToAdd() {
        TestFiles::MakeTree(T(), {"A/", "A/a.pdf", "A/b.pdf", "B/", "B/c.pdf"});
        ScanControl control;
        control.Cancel();
        const ImportPreview preview = BatchImport::Preview(T(), ScoreExtensions(), {}, control);
        QVERIFY(preview.Cancelled);
        QVERIFY(preview.Lines.isEmpty());
        QVERIFY(preview.Changes().isEmpty());
    }

    void AFolderThatCannotBeListedFails() {
        ScanControl control;
        // A folder that cannot be read must not look like one with nothing to import.
        QVERIFY_THROWS_EXCEPTION(
            EInOutError, BatchImport::Preview(P("missing"), ScoreExtensions(), {}, control));
    }

    // Confirmed, the batch is one save: the catalogue's lines, then the new
    // records in path order; a second preview finds them all catalogued.
    void CommittedInOneSave() {
        TestFiles::MakeTree(T(), {"A/", "A/1.pdf", "A/2.pdf", "B/", "B/3.gp5", "B/old.pdf"});
        // The catalogue lives outside the scanned tree.
        QTemporaryDir home;
        // The second line is no record and gives no path, yet it must come through the save
        // unchanged.
        const QList<QByteArray> before{Record(P("B/old.pdf")), "a line that is no record"};
        QVERIFY(
            TestFiles::WriteBytes(home.filePath("楽譜一覧.csv"), CatalogueFile::JoinLines(before)));
        ScoreList list(home.path());
        list.LoadOrCreateCatalogue();
        const ImportPreview preview = Preview(CataloguedPaths(list.Lines()));
        QCOMPARE(preview.Lines.size(), 3);
        QCOMPARE(preview.Catalogued, QStringList({P("B/old.pdf")}));
        const CommitOutcome outcome = list.Commit(preview.Changes());
        QVERIFY(!outcome.conflict);
        // Reads the file itself, so this checks what was saved and not just what the list holds in
        // memory.
        QCOMPARE(TestFiles::ReadBytes(home.filePath("楽譜一覧.csv")),
                 CatalogueFile::JoinLines(before + preview.Lines));
        // Three records, but one kept version: the batch was not saved record by record.
        QCOMPARE(list.KeptVersions().List().size(), 1);
        const ImportPreview again = Preview(CataloguedPaths(list.Lines()));
        QVERIFY(again.Lines.isEmpty());
        // The three new files and old.pdf.
        QCOMPARE(again.Catalogued.size(), 4);
    }

    // Another copy adds a previewed file before the batch is committed: the
    // batch leaves it out rather than give it a second record.
    void CommitLeavesOutWhatWasAddedMeanwhile() {
        TestFiles::MakeTree(T(), {"A/", "A/1.pdf", "A/2.pdf"});
        QTemporaryDir home;
        QVERIFY(TestFiles::WriteBytes(home.filePath("楽譜一覧.csv"), QByteArray()));
        ScoreList list(home.path());
        list.LoadOrCreateCatalogue();
        const ImportPreview preview = Preview(CataloguedPaths(list.Lines()));
        QCOMPARE(preview.Lines.size(), 2);
        // The order matters: the preview is taken first, then the second list saves, so the first
        // list commits from lines that are out of date.
        ScoreList other(home.path());
        other.LoadOrCreateCatalogue();
        other.Commit({CatalogueChange::Kind::Add, {}, Record(P("A/2.pdf"))});
        const CommitOutcome outcome = list.Commit(preview.Changes());
        QVERIFY(outcome.tookInChanges);
        QCOMPARE(outcome.leftOut, 1);
        // The other copy's record comes first and stays as it was written. Only the line for 1.pdf
        // is added, and the one for 2.pdf is the single change left out.
        QCOMPARE(list.Lines(), QList<QByteArray>({Record(P("A/2.pdf")), preview.Lines[0]}));
    }
};

// No application object is made, so the code under test has to work without one.
QTEST_APPLESS_MAIN(TestBatchImport)
#include "tst_BatchImport.moc"
