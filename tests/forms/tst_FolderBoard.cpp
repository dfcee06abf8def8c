// The folder board's controls on real temporary folder trees: the directory
// list, the file list and the drive box, and how they follow each other.
#include "RecordingEnvironment.h"
#include "TestFiles.h"
#include <core/EInOutError.h>
#include <forms/DriveList.h>
#include <forms/FolderReader.h>
#include <forms/TApplication.h>
#include <forms/TDirectoryListBox.h>
#include <forms/TDriveComboBox.h>
#include <forms/TFileListBox.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// QVERIFY returns from the function it stands in, which must return void. On failure it leaves
// this helper and marks the test failed, but the caller goes on.
void MakeFile(const QString& path) {
    QVERIFY(TestFiles::MakeFile(path));
}

// Records what the default exception handler would show.
struct ErrorRecorder : RecordingEnvironment {
    // Installing in the constructor means a test declares the recorder before the action whose
    // errors it wants to see.
    ErrorRecorder() { Install(); }
    // A reference to the inherited list, so messages recorded later show up here without copying.
    const QStringList& messages = errors;
};

// Board widgets linked as the window links them.
struct Board {
    // The host comes first because members are built in declaration order and the three controls
    // take its address as their parent. As children they are deleted with it, so the raw pointers
    // need no delete.
    QWidget host;
    TDriveComboBox* drives = new TDriveComboBox(&host);
    TDirectoryListBox* dirs = new TDirectoryListBox(&host);
    TFileListBox* files = new TFileListBox(&host);
    Board() {
        // The drive box is tied to the directory list and the directory list to the file list, so
        // one SetDirectory on the directory list is enough to move all three.
        drives->SetDirList(dirs);
        dirs->SetFileList(files);
    }
    QStringList EntryTexts() const {
        QStringList texts;
        for (int i = 0; i < dirs->count(); ++i)
            texts << dirs->item(i)->text();
        return texts;
    }
    QStringList FileNames() const {
        QStringList names;
        for (int i = 0; i < files->Count(); ++i)
            names << files->Items(i);
        return names;
    }
};

// The rows the directory list should show for the path itself: "/tmp/x/top" gives "/", "tmp", "x",
// "top". Skipping empty parts drops the piece before the leading slash, so "/" alone gives a
// single step.
QStringList PathSteps(const QString& folder) {
    QStringList steps{QStringLiteral("/")};
    steps << folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return steps;
}
} // namespace

// Qt Test calls init before each test function and each data row, so tests may delete, add or lock
// things under top_ without disturbing the next one. Expected names and row numbers in the tests
// come from the tree built there.
class tst_FolderBoard : public QObject {
    Q_OBJECT
private slots:
    void init();

    void directoryListShowsPathThenVisibleSubfoldersByName();
    void settingEmptyOrSameFolderChangesNothing();
    void changeReachesFileListAndDriveBeforeOnChange();
    void changeHandlerFailureReachesSetter();
    void unreadableFolderKeepsStateAndThrows_data();
    void unreadableFolderKeepsStateAndThrows();
    void keyboardOnlyHighlightsAndEnterEnters();
    void doubleClickEntersEntry();
    void doubleClickOnVanishedFolderIsReported();

    void fileListListsVisibleRegularFilesSorted();
    void fileNameJoinsWithOneSlash();
    void fileNameAtRootHasOneSlash();
    void itemAtPos();
    void sameFolderDoesNotReread();
    void updateClearsSelectionAndSeesNewFiles();
    void updateOnDeletedFolderThrowsAndEmpties();

    void driveBoxListsRootAndMovesListToChosenDrive();
    void driveBoxFollowsDirectoryList();
    void pseudoFileSystemsAreNoDrives_data();
    void pseudoFileSystemsAreNoDrives();
    void driveOfTakesLongestMountHoldingFolder();

private:
    // Lives as long as the test object and removes its folder at the end; only the "top" tree
    // inside it is rebuilt between tests.
    QTemporaryDir tmp_;
    QString top_;
};

void tst_FolderBoard::init() {
    QVERIFY(tmp_.isValid());
    top_ = tmp_.path() + QStringLiteral("/top");
    // The tree is cleared first because earlier tests leave changes behind, such as a missing
    // gamma or an extra d.pdf, which would upset the exact lists and counts.
    QDir(top_).removeRecursively();
    QDir root(tmp_.path());
    QVERIFY(root.mkpath(QStringLiteral("top/beta")));
    QVERIFY(root.mkpath(QStringLiteral("top/Alpha")));
    QVERIFY(root.mkpath(QStringLiteral("top/gamma/deeper")));
    QVERIFY(root.mkpath(QStringLiteral("top/.hidden")));
    MakeFile(top_ + QStringLiteral("/b.pdf"));
    MakeFile(top_ + QStringLiteral("/A.pdf"));
    MakeFile(top_ + QStringLiteral("/c.PDF"));
    MakeFile(top_ + QStringLiteral("/.secret.pdf"));
    MakeFile(top_ + QStringLiteral("/gamma/inner.pdf"));
    // The first argument is the target, the second the link. This gives one link to a folder, one
    // to a file and one to nothing, which the lists must tell apart by their targets.
    QVERIFY(QFile::link(top_ + QStringLiteral("/beta"), top_ + QStringLiteral("/linkdir")));
    QVERIFY(QFile::link(top_ + QStringLiteral("/A.pdf"), top_ + QStringLiteral("/ln.pdf")));
    QVERIFY(QFile::link(top_ + QStringLiteral("/none"), top_ + QStringLiteral("/dead.pdf")));
}

void tst_FolderBoard::directoryListShowsPathThenVisibleSubfoldersByName() {
    Board board;
    board.dirs->SetDirectory(top_);
    QCOMPARE(board.dirs->Directory(), top_);
    QStringList expected = PathSteps(top_);
    // The last path step is the open folder itself and should be the current row. Subfolders start
    // right after it, so current + 1 is Alpha and current + 2 is beta.
    const int current = expected.size() - 1;
    expected << QStringLiteral("Alpha") << QStringLiteral("beta") << QStringLiteral("gamma")
             << QStringLiteral("linkdir");
    QCOMPARE(board.EntryTexts(), expected);
    QCOMPARE(board.dirs->currentRow(), current);
    QCOMPARE(board.dirs->EntryPath(0), QStringLiteral("/"));
    QCOMPARE(board.dirs->EntryPath(current), top_);
    QCOMPARE(board.dirs->EntryPath(current + 2), top_ + QStringLiteral("/beta"));
}

// An empty path, the same path and the same path with a trailing slash all count as no change. The
// final move to gamma shows that the counter does work, so the earlier zero means something.
void tst_FolderBoard::settingEmptyOrSameFolderChangesNothing() {
    Board board;
    board.dirs->SetDirectory(top_);
    int changes = 0;
    board.dirs->OnChange = [&changes] { ++changes; };
    board.dirs->SetDirectory(QString());
    board.dirs->SetDirectory(top_);
    board.dirs->SetDirectory(top_ + QStringLiteral("/"));
    QCOMPARE(changes, 0);
    QCOMPARE(board.dirs->Directory(), top_);
    board.dirs->SetDirectory(top_ + QStringLiteral("/gamma"));
    QCOMPARE(changes, 1);
}

// The handler copies the state of the other controls at the moment it runs. Looking at them after
// SetDirectory returns would not show whether they were updated before or after OnChange.
void tst_FolderBoard::changeReachesFileListAndDriveBeforeOnChange() {
    Board board;
    board.dirs->SetDirectory(QStringLiteral("/"));
    QString filesFolder;
    QStringList filesListed;
    QString drive;
    board.dirs->OnChange = [&] {
        filesFolder = board.files->Directory();
        filesListed = board.FileNames();
        drive = board.drives->Drive();
    };
    const QString gamma = top_ + QStringLiteral("/gamma");
    board.dirs->SetDirectory(gamma);
    QCOMPARE(filesFolder, gamma);
    QCOMPARE(filesListed, QStringList{QStringLiteral("inner.pdf")});
    // The expected drive is worked out from the machine's own mount table, since the temporary
    // folder may lie on "/" or on a mount of its own.
    QCOMPARE(drive, DriveList::DriveOf(gamma, DriveList::MountPoints()));
}

void tst_FolderBoard::changeHandlerFailureReachesSetter() {
    Board board;
    board.dirs->OnChange = [] { throw Exception(QStringLiteral("handler failed")); };
    try {
        board.dirs->SetDirectory(top_);
        QFAIL("the handler's failure must leave through the setter");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("handler failed"));
    }
    // The move itself happened before the handler ran.
    QCOMPARE(board.dirs->Directory(), top_);
    QCOMPARE(board.files->Directory(), top_);
}

void tst_FolderBoard::unreadableFolderKeepsStateAndThrows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Set for the row that relies on permission bits, which do not stop the root user.
    QTest::addColumn<bool>("needsNonRoot");
    QTest::newRow("deleted") << "gamma"
                             << "File not found" << false;
    QTest::newRow("a file") << "b.pdf"
                            << "Invalid filename" << false;
    QTest::newRow("no permission") << "locked"
                                   << "File access denied" << true;
}

void tst_FolderBoard::unreadableFolderKeepsStateAndThrows() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, needsNonRoot);
    if (needsNonRoot && ::geteuid() == 0)
        QSKIP("root enters every folder");
    const QString target = top_ + QLatin1Char('/') + name;
    Board board;
    board.dirs->SetDirectory(top_);
    // Taken before the target is deleted or locked. The "locked" folder is created after this, so
    // finding the same rows at the end also shows that the failed move did not reread the parent.
    const QStringList before = board.EntryTexts();
    if (name == QLatin1String("gamma"))
        QVERIFY(QDir(target).removeRecursively());
    if (name == QLatin1String("locked")) {
        QVERIFY(QDir(top_).mkdir(name));
        QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions()));
    }
    int changes = 0;
    board.dirs->OnChange = [&changes] { ++changes; };
    try {
        board.dirs->SetDirectory(target);
        QFAIL("expected EInOutError");
    } catch (const EInOutError& e) {
        QCOMPARE(e.Message(), message);
    }
    // Access is given back before the remaining checks, because a failing QCOMPARE returns at once
    // and would leave a locked folder for the cleanup.
    if (name == QLatin1String("locked"))
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    QCOMPARE(changes, 0);
    QCOMPARE(board.dirs->Directory(), top_);
    QCOMPARE(board.files->Directory(), top_);
    // For the deleted folder the rows are not compared, so this test does not settle whether
    // gamma's row stays.
    if (name != QLatin1String("gamma"))
        QCOMPARE(board.EntryTexts(), before);
}

// Setting the folder leaves its own row current, so one Down lands on Alpha, the first subfolder.
// That highlight raises OnClick but moves nothing; Return then enters Alpha and raises OnChange
// once.
void tst_FolderBoard::keyboardOnlyHighlightsAndEnterEnters() {
    ErrorRecorder errors;
    Board board;
    board.dirs->SetDirectory(top_);
    int clicks = 0;
    int changes = 0;
    board.dirs->OnClick = [&clicks] { ++clicks; };
    board.dirs->OnChange = [&changes] { ++changes; };
    QTest::keyClick(board.dirs, Qt::Key_Down);
    QCOMPARE(clicks, 1);
    QCOMPARE(changes, 0);
    QCOMPARE(board.dirs->Directory(), top_);
    QTest::keyClick(board.dirs, Qt::Key_Return);
    QCOMPARE(changes, 1);
    QCOMPARE(board.dirs->Directory(), top_ + QStringLiteral("/Alpha"));
    QVERIFY(errors.messages.isEmpty());
}

void tst_FolderBoard::doubleClickEntersEntry() {
    Board board;
    board.host.resize(300, 600);
    board.dirs->setGeometry(0, 0, 300, 600);
    // The list must be shown and laid out before item rectangles and mouse positions can be relied
    // on.
    board.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board.host));
    board.dirs->SetDirectory(top_);
    int clicks = 0;
    board.dirs->OnClick = [&clicks] { ++clicks; };
    const int gammaRow = board.EntryTexts().indexOf(QStringLiteral("gamma"));
    // The point serves both the single and the double click. That works because a single click
    // leaves the folder, and with it the rows, as they are.
    const QPoint at = board.dirs->visualItemRect(board.dirs->item(gammaRow)).center();
    QCOMPARE(board.dirs->visualItemRect(board.dirs->item(gammaRow)).height(),
             TDirectoryListBox::ItemHeight);
    QTest::mouseClick(board.dirs->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(clicks, 1);
    QCOMPARE(board.dirs->Directory(), top_);
    QTest::mouseDClick(board.dirs->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(board.dirs->Directory(), top_ + QStringLiteral("/gamma"));
    QCOMPARE(board.files->Directory(), top_ + QStringLiteral("/gamma"));
}

// A failure while entering by key does not reach the test as an exception, unlike one from
// SetDirectory; it arrives in the recorder. The recorded text ends in a full stop that the
// exception's own message lacks.
void tst_FolderBoard::doubleClickOnVanishedFolderIsReported() {
    ErrorRecorder errors;
    Board board;
    board.dirs->SetDirectory(top_);
    const int gammaRow = board.EntryTexts().indexOf(QStringLiteral("gamma"));
    board.dirs->setCurrentRow(gammaRow);
    // Deleted after the list was read, so its row is still there to be entered.
    QVERIFY(QDir(top_ + QStringLiteral("/gamma")).removeRecursively());
    QTest::keyClick(board.dirs, Qt::Key_Enter);
    QCOMPARE(errors.messages, QStringList{QStringLiteral("File not found.")});
    QCOMPARE(board.dirs->Directory(), top_);
}

void tst_FolderBoard::fileListListsVisibleRegularFilesSorted() {
    TFileListBox files(nullptr);
    files.SetDirectory(top_);
    QStringList names;
    for (int i = 0; i < files.Count(); ++i)
        names << files.Items(i);
    // Case does not split the order; hidden files, folders and dangling links are left out.
    QCOMPARE(names, (QStringList{QStringLiteral("A.pdf"), QStringLiteral("b.pdf"),
                                 QStringLiteral("c.PDF"), QStringLiteral("ln.pdf")}));
    // Filling the list selects nothing, and without a selection the file name is empty rather than
    // the bare folder.
    QCOMPARE(files.ItemIndex(), -1);
    QCOMPARE(files.FileName(), QString());
}

void tst_FolderBoard::fileNameJoinsWithOneSlash() {
    TFileListBox files(nullptr);
    files.SetDirectory(top_);
    files.SetItemIndex(1);
    QCOMPARE(files.ItemIndex(), 1);
    QCOMPARE(files.FileName(), top_ + QStringLiteral("/b.pdf"));
    files.SetItemIndex(-1);
    QCOMPARE(files.ItemIndex(), -1);
    QCOMPARE(files.FileName(), QString());
    // The root already ends in a slash, so joining must give "/x.pdf" and not "//x.pdf".
    QCOMPARE(FolderReader::Join(QStringLiteral("/"), QStringLiteral("x.pdf")),
             QStringLiteral("/x.pdf"));
}

void tst_FolderBoard::fileNameAtRootHasOneSlash() {
    TFileListBox files(nullptr);
    files.SetDirectory(QStringLiteral("/"));
    // What lies in "/" depends on the machine; with no visible file there is nothing to select.
    if (files.Count() == 0)
        QSKIP("no visible file in /");
    files.SetItemIndex(0);
    QCOMPARE(files.FileName(), QLatin1Char('/') + files.Items(0));
}

void tst_FolderBoard::itemAtPos() {
    TFileListBox files(nullptr);
    files.resize(200, 300);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    files.SetDirectory(top_);
    // Positions are derived from the row height: h + h / 2 is the middle of row 1. The four files
    // fill rows 0 to 3 and end at 4 * h, so 4 * h + 2 is just below the last one and gives -1.
    const int h = TFileListBox::ItemHeight;
    QCOMPARE(files.visualItemRect(files.item(0)).height(), h);
    QCOMPARE(files.ItemAtPos(5, h / 2), 0);
    QCOMPARE(files.ItemAtPos(5, h + h / 2), 1);
    QCOMPARE(files.ItemAtPos(5, 3 * h + h / 2), 3);
    QCOMPARE(files.ItemAtPos(5, 4 * h + 2), -1);
    // Points outside the widget give -1 as well, here left of the edge and then below the
    // viewport.
    QCOMPARE(files.ItemAtPos(-3, h / 2), -1);
    QCOMPARE(files.ItemAtPos(5, files.viewport()->height() + 5), -1);
}

// The new d.pdf stays unseen and the selection survives, because setting the folder already shown
// does nothing. Update is the call that rereads.
void tst_FolderBoard::sameFolderDoesNotReread() {
    TFileListBox files(nullptr);
    files.SetDirectory(top_);
    files.SetItemIndex(2);
    MakeFile(top_ + QStringLiteral("/d.pdf"));
    files.SetDirectory(top_);
    QCOMPARE(files.Count(), 4);
    QCOMPARE(files.ItemIndex(), 2);
}

void tst_FolderBoard::updateClearsSelectionAndSeesNewFiles() {
    TFileListBox files(nullptr);
    files.SetDirectory(top_);
    files.SetItemIndex(2);
    MakeFile(top_ + QStringLiteral("/d.pdf"));
    files.Update();
    QCOMPARE(files.Count(), 5);
    // d.pdf sorts in before ln.pdf, which moves from index 3 to 4. The selection is dropped even
    // though index 2 would still be c.PDF.
    QCOMPARE(files.Items(4), QStringLiteral("ln.pdf"));
    QCOMPARE(files.ItemIndex(), -1);
}

void tst_FolderBoard::updateOnDeletedFolderThrowsAndEmpties() {
    TFileListBox files(nullptr);
    const QString gamma = top_ + QStringLiteral("/gamma");
    files.SetDirectory(gamma);
    files.SetItemIndex(0);
    QVERIFY(QDir(gamma).removeRecursively());
    try {
        files.Update();
        QFAIL("expected EInOutError");
    } catch (const EInOutError& e) {
        QCOMPARE(e.Message(), QStringLiteral("File not found"));
    }
    // Names of a vanished folder are not left to be picked.
    QCOMPARE(files.Count(), 0);
    QCOMPARE(files.FileName(), QString());
    // The folder name is kept although the list is now empty; a failed Update does not reset it.
    QCOMPARE(files.Directory(), gamma);
}

// Choosing a drive moves the list to its root, but choosing the drive already shown must not.
// Which case comes first depends on the machine: if top_ is on "/", another drive has to be
// entered before picking "/" is a change; if it is on its own mount, picking "/" is one already.
void tst_FolderBoard::driveBoxListsRootAndMovesListToChosenDrive() {
    ErrorRecorder errors;
    Board board;
    board.dirs->SetDirectory(top_);
    QVERIFY(board.drives->count() >= 1);
    QCOMPARE(board.drives->itemData(0).toString(), QStringLiteral("/"));
    int changes = 0;
    board.dirs->OnChange = [&changes] { ++changes; };
    const int shown = board.drives->currentIndex();
    if (board.drives->itemData(shown).toString() == QLatin1String("/")) {
        // Choosing the drive it is on keeps the folder.
        emit board.drives->activated(shown);
        QCOMPARE(board.dirs->Directory(), top_);
        QCOMPARE(changes, 0);
        // Step onto another drive first, where there is one, so "/" is a change.
        if (board.drives->count() < 2)
            QSKIP("only one drive mounted");
        try {
            board.dirs->SetDirectory(board.drives->itemData(1).toString());
        } catch (const EInOutError&) {
            QSKIP("the other drive cannot be entered");
        }
        // The step onto the other drive raised OnChange too; only the pick of "/" should be
        // counted below.
        changes = 0;
    }
    emit board.drives->activated(0);
    QCOMPARE(board.dirs->Directory(), QStringLiteral("/"));
    QCOMPARE(board.dirs->currentRow(), 0);
    QCOMPARE(board.dirs->EntryPath(0), QStringLiteral("/"));
    // At the root, the first step below "/" on the way to top_, such as "tmp", is listed as a
    // subfolder.
    QVERIFY(board.EntryTexts().contains(PathSteps(top_).at(1)));
    QCOMPARE(board.files->Directory(), QStringLiteral("/"));
    QCOMPARE(changes, 1);
    QVERIFY(errors.messages.isEmpty());
}

void tst_FolderBoard::driveBoxFollowsDirectoryList() {
    Board board;
    board.dirs->SetDirectory(top_);
    QCOMPARE(board.drives->Drive(), DriveList::DriveOf(top_, DriveList::MountPoints()));
    board.dirs->SetDirectory(QStringLiteral("/"));
    QCOMPARE(board.drives->Drive(), QStringLiteral("/"));
}

// Type and mount point both count: tmpfs is a drive at /tmp but not at /run/user/1000 or /dev/shm.
// The /runner row makes sure that /run is matched as a whole path step and not as leading text.
void tst_FolderBoard::pseudoFileSystemsAreNoDrives_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("mountPoint");
    QTest::addColumn<bool>("real");
    QTest::newRow("ext4 root") << QByteArray("ext4") << "/" << true;
    QTest::newRow("usb stick") << QByteArray("vfat") << "/media/u/STICK" << true;
    QTest::newRow("tmpfs /tmp") << QByteArray("tmpfs") << "/tmp" << true;
    QTest::newRow("proc") << QByteArray("proc") << "/proc" << false;
    QTest::newRow("sysfs") << QByteArray("sysfs") << "/sys" << false;
    QTest::newRow("cgroup2") << QByteArray("cgroup2") << "/sys/fs/cgroup" << false;
    QTest::newRow("session tmpfs") << QByteArray("tmpfs") << "/run/user/1000" << false;
    QTest::newRow("dev shm") << QByteArray("tmpfs") << "/dev/shm" << false;
    QTest::newRow("a /runner folder") << QByteArray("ext4") << "/runner" << true;
}

void tst_FolderBoard::pseudoFileSystemsAreNoDrives() {
    QFETCH(QByteArray, type);
    QFETCH(QString, mountPoint);
    QFETCH(bool, real);
    QCOMPARE(DriveList::IsRealFileSystem(type, mountPoint), real);
}

// "/mnt/data/inner/y" lies under all three mounts, and the longest wins. "/mnt/data2/x" begins
// with the text "/mnt/data" but is not inside that folder, so it falls back to "/". A mount point
// belongs to itself.
void tst_FolderBoard::driveOfTakesLongestMountHoldingFolder() {
    const QStringList drives{QStringLiteral("/"), QStringLiteral("/mnt/data"),
                             QStringLiteral("/mnt/data/inner")};
    QCOMPARE(DriveList::DriveOf(QStringLiteral("/mnt/data/x"), drives),
             QStringLiteral("/mnt/data"));
    QCOMPARE(DriveList::DriveOf(QStringLiteral("/mnt/data/inner/y"), drives),
             QStringLiteral("/mnt/data/inner"));
    QCOMPARE(DriveList::DriveOf(QStringLiteral("/mnt/data2/x"), drives), QStringLiteral("/"));
    QCOMPARE(DriveList::DriveOf(QStringLiteral("/mnt/data"), drives), QStringLiteral("/mnt/data"));
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(tst_FolderBoard)
#include "tst_FolderBoard.moc"
