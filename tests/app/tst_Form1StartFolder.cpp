// Starting in a folder that cannot be read or that is gone: the failure is
// shown like any other, the window still comes up complete, and the drive
// box still moves the board. Run as an ordinary user: root reads any folder,
// so the test drops to "nobody" when it is started as root.
#include "FormFixture.h"

#include <forms/TBitBtn.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TDriveComboBox.h>
#include <forms/TFileListBox.h>
#include <forms/TLabeledEdit.h>
#include <forms/TStatusBar.h>
#include <forms/TStringGrid.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;
bool droppedToNobody = false;

// Root passes every permission check; the folders here only fail for others.
void DropRootPrivileges() {
    if (geteuid() != 0)
        return;
    droppedToNobody = setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// The drive box's list opened and an entry clicked, as the user chooses a drive.
void ChooseDrive(QComboBox* box, const QString& drive) {
    const int index = box->findData(drive);
    QVERIFY(index >= 0);
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!view->isVisible());
}
} // namespace

class tst_Form1StartFolder : public QObject {
    Q_OBJECT

private slots:
    void init() { startedIn = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(QDir::tempPath()); }

    void comesUpAndTheDriveBoxMovesTheBoard_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreadable (--x)") << "unreadable"
                                          << "File access denied.";
        QTest::newRow("deleted") << "deleted"
                                 << "File not found.";
    }
    void comesUpAndTheDriveBoxMovesTheBoard() {
        QFETCH(QString, start);
        QFETCH(QString, message);
        if (geteuid() == 0)
            QSKIP("running as root and could not drop to nobody");
        QTemporaryDir place;
        const QString folder = QDir(place.path()).filePath(start);
        QVERIFY(QDir().mkdir(folder));
        QFile(QDir(folder).filePath("a.pdf")).open(QIODevice::WriteOnly);
        QVERIFY(QDir::setCurrent(folder));
        if (start == "unreadable")
            QVERIFY(
                QFile::setPermissions(folder, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        else
            QVERIFY(QDir().rmdir(folder) || QDir(folder).removeRecursively());

        FormFixture fx;
        fx.WriteRecords({{"0", "ABC", "Song", "", ""}});
        TForm1& f = fx.Create();
        QCOMPARE(fx.errors, QStringList{message});
        // The rest of the start-up ran: the list, the editor and the buttons.
        QCOMPARE(f.StringGrid1->Cells(1, 1), QByteArray("ABC "));
        QCOMPARE(f.LabeledEdit1->Text(), QStringLiteral("ABC"));
        QVERIFY(f.BitBtn2->isEnabled());
        QVERIFY(QFile::exists(fx.CataloguePath()));
        QCOMPARE(f.DirectoryListBox1->Directory(), QString());
        QCOMPARE(f.FileListBox1->Count(), 0);

        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        ChooseDrive(f.DriveComboBox1, QStringLiteral("/"));
        QCOMPARE(f.DirectoryListBox1->Directory(), QStringLiteral("/"));
        QCOMPARE(f.FileListBox1->Directory(), QStringLiteral("/"));
        QCOMPARE(fx.errors.size(), 1);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A stored default folder still brings the board there.
    void storedFolderAfterAnUnreadableStart() {
        if (geteuid() == 0)
            QSKIP("running as root and could not drop to nobody");
        QTemporaryDir place;
        const QString start = QDir(place.path()).filePath("start");
        const QString scores = QDir(place.path()).filePath("scores");
        QVERIFY(QDir().mkdir(start) && QDir().mkdir(scores));
        QVERIFY(QDir::setCurrent(start));
        QVERIFY(QFile::setPermissions(start, QFile::ExeOwner | QFile::ExeOther));
        FormFixture fx;
        fx.WriteDefaultFolder(scores);
        TForm1& f = fx.Create();
        QCOMPARE(fx.errors, QStringList{"File access denied."});
        QCOMPARE(f.DirectoryListBox1->Directory(), scores);
        QCOMPARE(f.StatusBar1->PanelText(2), scores);
        QFile::setPermissions(start, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString startedIn;
};

int main(int argc, char* argv[]) {
    DropRootPrivileges();
    QApplication app(argc, argv);
    tst_Form1StartFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Form1StartFolder.moc"
