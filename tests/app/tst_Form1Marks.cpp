// The file lists mark the files the catalogue holds: after the window
// starts, after an add-save, a delete and a change made elsewhere; the
// shell list as well as the board's file list.
#include "FormFixture.h"

#include <forms/CatalogueMark.h>
#include <forms/TBitBtn.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TFileListBox.h>
#include <forms/TMenuItem.h>
#include <forms/TShellListView.h>
#include <forms/TShellTreeView.h>
#include <forms/TSpeedButton.h>
#include <forms/TStringGrid.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QtTest>

// Runs one catalogue through a start, an add-save, a delete and an outside change, and after these
// steps compares the names marked in the board's file list and in the shell list. Each step builds
// on the marks left by the one before, so the order of the blocks matters: a, then a and b, then
// b, then b and c. The form comes from the fixture, while the score files lie in a temporary
// folder of the test's own.
class tst_Form1Marks : public QObject {
    Q_OBJECT

private slots:
    void init() {
        fx = std::make_unique<FormFixture>();
        QVERIFY(scores.isValid());
        QVERIFY(QDir(scores.path()).mkdir(QStringLiteral("Artist")));
        for (const char* name : {"a.pdf", "b.pdf", "c.gp5"}) {
            QFile file(Score(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    void cleanup() { fx.reset(); }

    void marksFollowTheCatalogue() {
        fx->WriteRecords({{"0", "Artist", "a", Score("a.pdf"), ""}});
        // Score with an empty name ends in "Artist/"; chopped(1) drops that slash to give the
        // plain folder path.
        fx->WriteDefaultFolder(Score(QString()).chopped(1));
        TForm1& f = fx->CreateShown();
        f.DirectoryListBox1->SetDirectory(Score(QString()).chopped(1));
        QCOMPARE(FormFixture::MarkedFiles(f), (QStringList{"a.pdf"}));
        // The shell list rests on a QFileSystemModel, which fills in the background, so this check
        // retries while the board's list is compared at once.
        QTRY_COMPARE(ShellMarked(f), (QStringList{"a.pdf"}));

        // An add-save of b.pdf, as a user makes it: new record, double click.
        f.SpeedButton2->click();
        f.FileListBox1->SetItemIndex(1);
        f.FileListBox1DblClick();
        f.BitBtn1->click();
        QVERIFY2(fx->errors.isEmpty(), qPrintable(fx->errors.value(0)));
        QCOMPARE(FormFixture::MarkedFiles(f), (QStringList{"a.pdf", "b.pdf"}));
        QTRY_COMPARE(ShellMarked(f), (QStringList{"a.pdf", "b.pdf"}));

        // A delete of a.pdf's record.
        for (int r = 1; r < f.StringGrid1->RowCount(); ++r) {
            // Cells gives bytes, so the path is compared in its encoded form.
            if (f.StringGrid1->Cells(3, r) == QFile::encodeName(Score("a.pdf")))
                f.StringGrid1->SetRow(r);
        }
        fx->answers = {true};
        f.Delete1->Click();
        QCOMPARE(FormFixture::MarkedFiles(f), (QStringList{"b.pdf"}));

        // The catalogue changed elsewhere: c.gp5 added there.
        QByteArray bytes = fx->ReadCatalogue();
        // The line is built by hand in the stored form: a space closes artist and title, the memo
        // is empty, and CRLF ends it.
        bytes += "0,\"Artist \",\"c \"," + QFile::encodeName(Score("c.gp5")) + ",\r\n";
        fx->ReplaceCatalogueElsewhere(bytes);
        // Nothing in the window triggers this update, so the board's list needs a retry too.
        QTRY_COMPARE(FormFixture::MarkedFiles(f), (QStringList{"b.pdf", "c.gp5"}));
        QTRY_COMPARE(ShellMarked(f), (QStringList{"b.pdf", "c.gp5"}));
        QVERIFY(fx->errors.isEmpty());
    }

private:
    QString Score(const QString& name) const { return scores.filePath("Artist/" + name); }

    // Collects the names under the list's root whose text colour is the mark's, sorted so that the
    // view's own order does not matter.
    static QStringList ShellMarked(TForm1& f) {
        QStringList out;
        const QFileSystemModel* model = f.ShellListView1->Model();
        const QModelIndex root = f.ShellListView1->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r) {
            const QModelIndex index = model->index(r, 0, root);
            if (index.data(Qt::ForegroundRole).value<QColor>() == CatalogueMark::Colour())
                out << index.data().toString();
        }
        out.sort();
        return out;
    }

    std::unique_ptr<FormFixture> fx;
    QTemporaryDir scores;
};

QTEST_MAIN(tst_Form1Marks)
#include "tst_Form1Marks.moc"
