/*
 * Tests a string grid whose row 0 is the horizontal header and whose other rows sit in a Qt model,
 * so grid row n is model row n - 1. Before each test init builds a shown window with seven
 * columns, two of them fixed, and 50 data rows; cleanup takes it down again. Tests change cells
 * and rows through the grid, send events to its viewport or header, and compare the current row
 * and the count of OnClick calls. Failures from user events are collected in the recording
 * environment.
 */
#include "RecordingEnvironment.h"
#include <core/Exception.h>
#include <forms/TApplication.h>
#include <forms/TStringGrid.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {
const QColor kSkyBlue(166, 202, 240);

// No conversion takes place: the result holds the literal's bytes up to its terminating zero, so a
// comparison with Cells is a comparison of bytes.
QByteArray Sjis(const char* text) {
    return QByteArray(text);
}

// Every column but the last is derived from i, so a misplaced row shows up in a comparison. Placed
// from grid row 1, record i lands in grid row i + 1: row 8 holds "Artist7 ". The trailing space
// belongs to the value and must survive.
GridRow MakeRow(int i) {
    GridRow row;
    row[0] = QByteArray::number(i % 5);
    row[1] = "Artist" + QByteArray::number(i) + " ";
    row[2] = "Title" + QByteArray::number(i) + " ";
    row[3] = "/scores/" + QByteArray::number(i) + ".pdf";
    row[4] = "memo " + QByteArray::number(i);
    row[5] = QByteArray::number(i);
    row[6] = "x";
    return row;
}

// The events a desktop delivers for a double click: a click, then a press
// followed by the double-click event, then the release. (QTest's own
// mouseDClick sends the double-click event alone.)
void DoubleClick(QWidget* target, const QPoint& pos) {
    QTest::mouseClick(target, Qt::LeftButton, {}, pos);
    QTest::mousePress(target, Qt::LeftButton, {}, pos);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, target->mapToGlobal(pos), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the double click arrives between the press and the release.
    QApplication::sendEvent(target, &dbl);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
}

QList<GridRow> MakeRows(int count) {
    QList<GridRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(MakeRow(i));
    return rows;
}
} // namespace

class tst_TStringGrid : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headerRowShowsRowZeroInTheGridFont();
    void cellsKeepBytesAndReadEmptyOutside();
    void assignRowsGrowsRowCountAndKeepsRowsAbove();
    void pickedRowsShareTheListAndWritesStayInTheGrid();
    void cellsShowTheirBytesDecodedByTheGivenDecoder();
    void zeroWidthColumnKeepsItsValues();
    void rowsPastTheWrittenOnesAreBlank();
    void rowSizingByDraggingALineInTheFixedColumns();
    void rowCountShrinkMovesCurrentRowSilently();
    void rowAssignmentRaisesClickDirectly();
    void rowAssignmentLetsAFailureReachTheAssigner();
    void rowAssignmentOutsideTheGridFails();
    void colAssignmentRaisesClickButColumnReturnsToFirstMovable();
    void leftPressMovesAndReleaseRaisesClick_data();
    void leftPressMovesAndReleaseRaisesClick();
    void userClickFailureGoesToTheDefaultExceptionHandler();
    void dragCarriesTheCurrentRow();
    void keyboardMovesTheCurrentRow_data();
    void keyboardMovesTheCurrentRow();
    void pageKeysMoveByTheVisibleRows();
    void wheelMovesOneRowPerNotch_data();
    void wheelMovesOneRowPerNotch();
    void clickHandlerMayReplaceAllRows();
    void rightPressFocusesBeforeMouseDown_data();
    void rightPressFocusesBeforeMouseDown();
    void popupRequestedOverTheHeaderToo_data();
    void popupRequestedOverTheHeaderToo();
    void doubleClickRaisedWhereverItFalls_data();
    void doubleClickRaisedWhereverItFalls();
    void mouseToCell_data();
    void mouseToCell();
    void fixedColumnsStayWhenScrolledSideways();
    void fixedCellsArePaintedInTheFixedColor();

private:
    QPoint CellCenter(int col, int row) const;
    QPoint HeaderPoint(int x) const;

    std::unique_ptr<QWidget> window_;
    // Owned by window_ as its child, so it is valid only between init and cleanup; cleanup clears
    // it after the window is gone.
    TStringGrid* grid_ = nullptr;
    // Counted by the handler that init installs. A test that sets its own OnClick must count for
    // itself, or this stays at 0.
    int clicks_ = 0;
    std::unique_ptr<RecordingEnvironment> desktop_;
};

void tst_TStringGrid::init() {
    desktop_ = std::make_unique<RecordingEnvironment>();
    desktop_->Install();
    clicks_ = 0;

    window_ = std::make_unique<QWidget>();
    window_->resize(500, 300);
    grid_ = new TStringGrid(window_.get());
    // The column widths set below add up to 427, so the 471 pixels leave a blank strip right of
    // the last column, which mouseToCell probes at x 440.
    grid_->setGeometry(0, 0, 471, 236);
    // Set up as the window sets up its list.
    grid_->SetDefaultRowHeight(16);
    grid_->SetFixedColor(kSkyBlue);
    grid_->SetColCount(7);
    grid_->SetRowCount(2);
    grid_->SetFixedCols(2);
    const char* headers[] = {"p", "artist", "title", "file", "memo", "index", "mark"};
    // With the zero widths taking no room, artist covers x 0 to 99, title 100 to 199, memo 200 to
    // 399 and mark 400 to 426. The x values written into the tests, such as 50, 150 and 300, rest
    // on this.
    const int widths[] = {0, 100, 100, 0, 200, 0, 27};
    for (int c = 0; c < 7; ++c) {
        grid_->SetCells(c, 0, headers[c]);
        grid_->SetColWidths(c, widths[c]);
    }
    grid_->AssignRows(1, MakeRows(50));
    grid_->OnClick = [this] { ++clicks_; };
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void tst_TStringGrid::cleanup() {
    // The window goes first and takes the grid with it, while the recording environment is still
    // in place; only then is a default one set.
    window_.reset();
    grid_ = nullptr;
    Application().SetEnvironment(Environment());
}

QPoint tst_TStringGrid::CellCenter(int col, int row) const {
    // visualRect gives viewport coordinates. Row 0 would ask for model row -1, which is an invalid
    // index, so header positions come from HeaderPoint.
    return grid_->visualRect(grid_->model()->index(row - 1, col)).center();
}

QPoint tst_TStringGrid::HeaderPoint(int x) const {
    return QPoint(x, grid_->horizontalHeader()->height() / 2);
}

void tst_TStringGrid::headerRowShowsRowZeroInTheGridFont() {
    QFont font = grid_->font();
    font.setPixelSize(12);
    font.setItalic(true);
    grid_->setFont(font);
    QCOMPARE(grid_->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("title"));
    QCOMPARE(grid_->horizontalHeader()->font(), grid_->font());
    QCOMPARE(grid_->Cells(2, 0), Sjis("title"));
    grid_->SetCells(2, 0, "renamed");
    QCOMPARE(grid_->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("renamed"));
    // This is the default row height set in init: the header follows it and not the new font.
    QCOMPARE(grid_->horizontalHeader()->height(), 16);
}

void tst_TStringGrid::cellsKeepBytesAndReadEmptyOutside() {
    // The explicit length passes the four bytes as they are. 0xff occurs in no UTF-8 text, so a
    // grid that stored decoded text could not give them back.
    const QByteArray invalid("\x82\xa0\xff\x81", 4);
    grid_->SetCells(4, 3, invalid);
    QCOMPARE(grid_->Cells(4, 3), invalid);
    // Columns run from 0 to 6 and rows from 0 to 50, so 7 and RowCount() are the first values
    // outside. Reading there gives an empty value and not an error.
    QCOMPARE(grid_->Cells(7, 1), QByteArray());
    QCOMPARE(grid_->Cells(1, grid_->RowCount()), QByteArray());
    QCOMPARE(grid_->Cells(-1, 1), QByteArray());
    // A write outside the grid changes nothing.
    grid_->SetCells(1, grid_->RowCount(), "x");
    QCOMPARE(grid_->RowCount(), 51);
}

void tst_TStringGrid::assignRowsGrowsRowCountAndKeepsRowsAbove() {
    grid_->SetRowCount(2);
    QCOMPARE(grid_->RowCount(), 2);
    grid_->AssignRows(1, MakeRows(3));
    QCOMPARE(grid_->RowCount(), 4);
    QCOMPARE(grid_->Cells(1, 3), Sjis("Artist2 "));
    QList<GridRow> more{MakeRow(10), MakeRow(11), MakeRow(12)};
    grid_->AssignRows(3, more);
    // Writing three rows from row 3 needs 3 + 3 = 6 rows; rows 1 and 2 keep their records and the
    // old row 3 is replaced.
    QCOMPARE(grid_->RowCount(), 6);
    QCOMPARE(grid_->Cells(1, 1), Sjis("Artist0 "));
    QCOMPARE(grid_->Cells(1, 2), Sjis("Artist1 "));
    QCOMPARE(grid_->Cells(1, 3), Sjis("Artist10 "));
    QCOMPARE(grid_->Cells(5, 5), Sjis("12"));
    QCOMPARE(grid_->model()->rowCount(), 5);
    // Rows past the written ones stay.
    grid_->AssignRows(1, {MakeRow(20)});
    QCOMPARE(grid_->RowCount(), 6);
    QCOMPARE(grid_->Cells(1, 1), Sjis("Artist20 "));
    QCOMPARE(grid_->Cells(1, 2), Sjis("Artist1 "));
    // Empties the data rows but keeps their count and the header row.
    grid_->ClearRows();
    QCOMPARE(grid_->RowCount(), 6);
    QCOMPARE(grid_->Cells(1, 2), QByteArray());
    QCOMPARE(grid_->Cells(1, 0), Sjis("artist"));
    QCOMPARE(clicks_, 0);
}

// A filtered list hands the grid the whole list and the numbers of its rows:
// the grid shows those rows, and what is written into its cells afterwards
// never reaches the list it shares.
void tst_TStringGrid::pickedRowsShareTheListAndWritesStayInTheGrid() {
    const QList<GridRow> all = MakeRows(10);
    grid_->ClearRows();
    grid_->SetRowCount(2);
    // The numbers count from 0 in the list, and their order is the order on screen: grid row 1
    // shows record 7, row 2 record 2, row 3 record 5. The count becomes 1 + 3 = 4.
    grid_->AssignRows(1, all, {7, 2, 5});
    QCOMPARE(grid_->RowCount(), 4);
    QCOMPARE(grid_->Cells(1, 1), Sjis("Artist7 "));
    QCOMPARE(grid_->Cells(1, 2), Sjis("Artist2 "));
    QCOMPARE(grid_->Cells(5, 3), Sjis("5"));
    QCOMPARE(grid_->Cells(1, 4), QByteArray());
    QCOMPARE(grid_->model()->data(grid_->model()->index(0, 1)).toString(),
             QStringLiteral("Artist7 "));

    // Grid row 2 shows all[2], so the check on all[2][1] below would catch a write that went
    // through to the shared list.
    grid_->SetCells(1, 2, "changed");
    QCOMPARE(grid_->Cells(1, 2), QByteArray("changed"));
    QCOMPARE(grid_->Cells(1, 1), Sjis("Artist7 "));
    QCOMPARE(grid_->Cells(1, 3), Sjis("Artist5 "));
    QCOMPARE(all[2][1], Sjis("Artist2 "));

    // Rows written further down, then fewer rows: the picked ones above stay.
    grid_->AssignRows(1, all, {9, 8, 1});
    grid_->AssignRows(3, {MakeRow(20)});
    QCOMPARE(grid_->Cells(1, 2), Sjis("Artist8 "));
    QCOMPARE(grid_->Cells(1, 3), Sjis("Artist20 "));
    grid_->SetRowCount(2);
    QCOMPARE(grid_->Cells(1, 1), Sjis("Artist9 "));
    QCOMPARE(grid_->Cells(1, 2), QByteArray());

    // Picked rows below the first row are copied in place; none picked
    // writes nothing.
    grid_->AssignRows(1, all, {4});
    grid_->AssignRows(2, all, {6, 3});
    QCOMPARE(grid_->RowCount(), 4);
    QCOMPARE(grid_->Cells(1, 1), Sjis("Artist4 "));
    QCOMPARE(grid_->Cells(1, 3), Sjis("Artist3 "));
    // An empty pick is no way to blank the grid: row 1 keeps record 4 until ClearRows.
    grid_->AssignRows(1, all, {});
    QCOMPARE(grid_->Cells(1, 1), Sjis("Artist4 "));
    grid_->ClearRows();
    QCOMPARE(grid_->Cells(1, 1), QByteArray());
    QCOMPARE(clicks_, 0);
}

// The grid keeps the bytes it is given; what it draws is what the program's
// decoder makes of them (UTF-8 until one is given).
void tst_TStringGrid::cellsShowTheirBytesDecodedByTheGivenDecoder() {
    GridRow row;
    row[1] = QStringLiteral("スピッツ ").toUtf8();
    // 0xff cannot be part of UTF-8, so the default decoder shows the replacement character U+FFFD
    // while the stored byte stays.
    row[2] = QByteArray("abc\xff");
    grid_->AssignRows(1, {row});
    grid_->SetCells(1, 0, "artist");
    QCOMPARE(grid_->model()->index(0, 1).data().toString(), QStringLiteral("スピッツ "));
    QVERIFY(grid_->model()->index(0, 2).data().toString().contains(QChar(0xFFFD)));
    // The new decoder takes effect for rows already in the grid and for the header, with no need
    // to write the cells again.
    grid_->SetDecoder([](QByteArrayView bytes) { return QString::fromLatin1(bytes).toUpper(); });
    QCOMPARE(grid_->model()->index(0, 2).data().toString(),
             QString::fromLatin1("abc\xff").toUpper());
    QCOMPARE(grid_->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ARTIST"));
    QCOMPARE(grid_->Cells(2, 1), QByteArray("abc\xff"));
}

void tst_TStringGrid::zeroWidthColumnKeepsItsValues() {
    QCOMPARE(grid_->ColWidths(5), 0);
    QCOMPARE(grid_->ColWidths(4), 200);
    QCOMPARE(grid_->Cells(5, 8), Sjis("7"));
    QCOMPARE(grid_->Cells(3, 8), Sjis("/scores/7.pdf"));
}

void tst_TStringGrid::rowsPastTheWrittenOnesAreBlank() {
    // Written records end at row 50, so rows 51 to 199 have no record yet and read as empty.
    grid_->SetRowCount(200);
    QCOMPARE(grid_->RowCount(), 200);
    QCOMPARE(grid_->Cells(1, 50), Sjis("Artist49 "));
    QCOMPARE(grid_->Cells(1, 150), QByteArray());
    QCOMPARE(grid_->model()->index(148, 1).data().toString(), QString());
    grid_->SetCells(2, 150, "x");
    QCOMPARE(grid_->Cells(2, 150), Sjis("x"));
    QCOMPARE(grid_->Cells(2, 149), QByteArray());
    QCOMPARE(grid_->Cells(1, 50), Sjis("Artist49 "));
    // Rows cut off by a smaller count are gone when the grid grows again.
    grid_->SetRowCount(100);
    grid_->SetRowCount(200);
    QCOMPARE(grid_->Cells(2, 150), QByteArray());
    QCOMPARE(grid_->Cells(1, 50), Sjis("Artist49 "));
    QCOMPARE(clicks_, 0);
}

void tst_TStringGrid::rowSizingByDraggingALineInTheFixedColumns() {
    // The line under grid row 2 is the last pixel row of its 16.
    const QPoint line(50, 2 * 16 - 1);
    // Rows are 16 pixels high, so row 2 covers y 16 to 31 and the press is at y 31. Dragging to y
    // 41 moves the line by 10, which makes the row 26 high.
    QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, line);
    const QPoint to(50, 2 * 16 + 9);
    QMouseEvent move(QEvent::MouseMove, to, grid_->viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid_->viewport(), &move);
    QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, to);
    // rowHeight takes the model's row number, so 1 is grid row 2.
    QCOMPARE(grid_->rowHeight(1), 16 + 10);
    QCOMPARE(grid_->rowHeight(0), 16);
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(clicks_, 0);
    // The row below starts at the new line.
    int col = -1;
    int row = -1;
    grid_->MouseToCell(150, 16 + 26 + 2, col, row);
    QCOMPARE(row, 3);
}

void tst_TStringGrid::rowCountShrinkMovesCurrentRowSilently() {
    grid_->SetRow(40);
    // SetRow raises a click of its own, which must not count against the silent moves tested next.
    clicks_ = 0;
    grid_->SetRowCount(10);
    // With a count of 10 the last row is 9, so the current row 40 is pulled back to it.
    QCOMPARE(grid_->Row(), 9);
    QCOMPARE(grid_->selectionModel()->currentIndex().row(), 8);
    QCOMPARE(clicks_, 0);
    grid_->SetRowCount(2);
    QCOMPARE(grid_->Row(), 1);
    grid_->AssignRows(1, MakeRows(20));
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(clicks_, 0);
}

void tst_TStringGrid::rowAssignmentRaisesClickDirectly() {
    int rowSeen = -1;
    grid_->OnClick = [&] {
        ++clicks_;
        rowSeen = grid_->Row();
    };
    // SetRow runs OnClick before it returns, with Row already at the new value.
    grid_->SetRow(5);
    QCOMPARE(clicks_, 1);
    QCOMPARE(rowSeen, 5);
    QCOMPARE(grid_->selectionModel()->currentIndex().row(), 4);
    QVERIFY(grid_->selectionModel()->isRowSelected(4, QModelIndex()));
    grid_->SetRow(5);
    QCOMPARE(clicks_, 1);
}

void tst_TStringGrid::rowAssignmentLetsAFailureReachTheAssigner() {
    grid_->OnClick = [] { throw Exception(QStringLiteral("boom")); };
    bool thrown = false;
    try {
        // The exception passes out of OnClick through SetRow to the caller, not to the default
        // handler. The row has moved all the same, because it is set before the handler runs.
        grid_->SetRow(3);
    } catch (const Exception& e) {
        thrown = e.Message() == QStringLiteral("boom");
    }
    QVERIFY(thrown);
    QVERIFY(desktop_->errors.isEmpty());
    QCOMPARE(grid_->Row(), 3);
}

void tst_TStringGrid::rowAssignmentOutsideTheGridFails() {
    // The valid range is 1 to RowCount() - 1, since row 0 is the header. A refused value leaves
    // the row as it was and raises no click.
    QVERIFY_THROWS_EXCEPTION(Exception, grid_->SetRow(grid_->RowCount()));
    QVERIFY_THROWS_EXCEPTION(Exception, grid_->SetRow(0));
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(clicks_, 0);
}

void tst_TStringGrid::colAssignmentRaisesClickButColumnReturnsToFirstMovable() {
    QCOMPARE(grid_->Col(), 2);
    grid_->SetCol(2);
    QCOMPARE(clicks_, 0);
    // The handler runs, but the column does not stay: it goes back to 2, the first one after the
    // fixed columns. SetCol(6) is therefore a change from 2 again and raises the second click.
    grid_->SetCol(4);
    QCOMPARE(clicks_, 1);
    QCOMPARE(grid_->Col(), 2);
    grid_->SetCol(6);
    QCOMPARE(clicks_, 2);
    QCOMPARE(grid_->Col(), 2);
}

void tst_TStringGrid::leftPressMovesAndReleaseRaisesClick_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("clicksAfter");
    // The text is cell:column:row in grid numbers, or header:x with x in pixels.
    QTest::newRow("title cell of row 4") << "cell:2:4" << 4 << 1;
    QTest::newRow("memo cell of row 6") << "cell:4:6" << 6 << 1;
    // A mouse click on the row that is already current raises OnClick, unlike SetRow with an
    // unchanged value.
    QTest::newRow("title cell of the current row") << "cell:2:1" << 1 << 1;
    QTest::newRow("artist column, fixed") << "cell:1:4" << 1 << 0;
    QTest::newRow("header row") << "header:150" << 1 << 0;
}

void tst_TStringGrid::leftPressMovesAndReleaseRaisesClick() {
    QFETCH(QString, where);
    QFETCH(int, rowAfter);
    QFETCH(int, clicksAfter);
    const QStringList parts = where.split(QLatin1Char(':'));
    QWidget* target = grid_->viewport();
    QPoint pos;
    if (parts[0] == QLatin1String("cell")) {
        pos = CellCenter(parts[1].toInt(), parts[2].toInt());
    } else {
        target = grid_->horizontalHeader()->viewport();
        pos = HeaderPoint(parts[1].toInt());
    }
    QTest::mousePress(target, Qt::LeftButton, {}, pos);
    QCOMPARE(grid_->Row(), rowAfter);
    // The press moves the row at once, but the click waits for the release.
    QCOMPARE(clicks_, 0);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
    QCOMPARE(grid_->Row(), rowAfter);
    QCOMPARE(clicks_, clicksAfter);
    QCOMPARE(grid_->Col(), 2);
}

void tst_TStringGrid::userClickFailureGoesToTheDefaultExceptionHandler() {
    grid_->OnClick = [] { throw Exception(QStringLiteral("load failed")); };
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCenter(2, 3));
    // A click by the user has no caller to catch the exception, so it ends as a reported error.
    // The report adds a full stop to the message.
    QCOMPARE(desktop_->errors, QStringList{QStringLiteral("load failed.")});
    QCOMPARE(grid_->Row(), 3);
}

void tst_TStringGrid::dragCarriesTheCurrentRow() {
    QTest::mousePress(grid_->viewport(), Qt::LeftButton, {}, CellCenter(2, 2));
    QMouseEvent move(QEvent::MouseMove, CellCenter(2, 5),
                     grid_->viewport()->mapToGlobal(CellCenter(2, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid_->viewport(), &move);
    QCOMPARE(grid_->Row(), 5);
    // While dragging, the row follows the pointer silently; one click for the whole drag comes at
    // the release.
    QCOMPARE(clicks_, 0);
    QTest::mouseRelease(grid_->viewport(), Qt::LeftButton, {}, CellCenter(2, 5));
    QCOMPARE(clicks_, 1);
}

void tst_TStringGrid::keyboardMovesTheCurrentRow_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("clicksAfter");
    QTest::newRow("down") << 1 << int(Qt::Key_Down) << 2 << 1;
    QTest::newRow("up") << 5 << int(Qt::Key_Up) << 4 << 1;
    QTest::newRow("up at the first row") << 1 << int(Qt::Key_Up) << 1 << 0;
    QTest::newRow("down at the last row") << 50 << int(Qt::Key_Down) << 50 << 0;
    QTest::newRow("end") << 3 << int(Qt::Key_End) << 50 << 1;
    QTest::newRow("home") << 30 << int(Qt::Key_Home) << 1 << 1;
    QTest::newRow("left does not move the row") << 3 << int(Qt::Key_Left) << 3 << 0;
}

void tst_TStringGrid::keyboardMovesTheCurrentRow() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, rowAfter);
    QFETCH(int, clicksAfter);
    grid_->SetRow(start);
    // SetRow raises a click unless start is already the current row 1; clearing the count leaves
    // only what the key does.
    clicks_ = 0;
    grid_->setFocus();
    QTest::keyClick(grid_, Qt::Key(key));
    QCOMPARE(grid_->Row(), rowAfter);
    QCOMPARE(clicks_, clicksAfter);
    QCOMPARE(grid_->selectionModel()->currentIndex().row(), rowAfter - 1);
}

void tst_TStringGrid::pageKeysMoveByTheVisibleRows() {
    grid_->setFocus();
    const int visibleRows = grid_->viewport()->height() / 16;
    QTest::keyClick(grid_, Qt::Key_PageDown);
    const int paged = grid_->Row() - 1;
    // Row started at 1, so paged is the number of rows moved. A page may be as many rows as fit or
    // one less, and either is accepted.
    QVERIFY(paged >= visibleRows - 1);
    QVERIFY(paged <= visibleRows);
    QCOMPARE(clicks_, 1);
    // The new current row is on screen.
    const QRect shown = grid_->visualRect(grid_->selectionModel()->currentIndex());
    QVERIFY(grid_->viewport()->rect().contains(shown));
    QTest::keyClick(grid_, Qt::Key_PageUp);
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(clicks_, 2);
    QTest::keyClick(grid_, Qt::Key_PageUp);
    QCOMPARE(clicks_, 2);
    // Typing is no search and no editing.
    QTest::keyClicks(grid_, "Artist4");
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(clicks_, 2);
    QVERIFY(!grid_->findChild<QLineEdit*>());
}

void tst_TStringGrid::wheelMovesOneRowPerNotch_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("clicksAfter");
    QTest::newRow("one notch down") << 3 << -120 << 4 << 1;
    QTest::newRow("one notch up") << 3 << 120 << 2 << 1;
    // One notch is 120 units, negative for down. Three notches in one event still go row by row,
    // through 4, 5 and 6, and raise three clicks.
    QTest::newRow("three notches down") << 3 << -360 << 6 << 3;
    QTest::newRow("up at the first data row") << 1 << 120 << 1 << 0;
    QTest::newRow("down at the last row") << 50 << -120 << 50 << 0;
    QTest::newRow("half a notch") << 3 << -60 << 3 << 0;
}

void tst_TStringGrid::wheelMovesOneRowPerNotch() {
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, rowAfter);
    QFETCH(int, clicksAfter);
    grid_->SetRow(start);
    clicks_ = 0;
    // The pointer's place does not choose the row: from row 3, one notch down goes to row 4
    // although the pointer is over row 1.
    const QPoint pos = CellCenter(2, 1);
    QWheelEvent wheel(pos, grid_->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid_->viewport(), &wheel);
    QCOMPARE(grid_->Row(), rowAfter);
    QCOMPARE(clicks_, clicksAfter);
}

void tst_TStringGrid::clickHandlerMayReplaceAllRows() {
    // A click loads the row; a load may refresh the whole list.
    grid_->OnClick = [this] {
        ++clicks_;
        grid_->ClearRows();
        // Cutting to two rows puts the current row back to 1 silently; a click raised here would
        // call the handler again from inside itself.
        grid_->SetRowCount(2);
        grid_->AssignRows(1, MakeRows(10));
    };
    grid_->setFocus();
    // Row 20 becomes current, the handler rebuilds the list, and Row is 1 on return. The same
    // happens for End and for the mouse, which makes three clicks.
    grid_->SetRow(20);
    QCOMPARE(grid_->Row(), 1);
    QTest::keyClick(grid_, Qt::Key_End);
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(grid_->RowCount(), 11);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCenter(2, 7));
    QCOMPARE(clicks_, 3);
    QCOMPARE(grid_->Row(), 1);
    QVERIFY(desktop_->errors.isEmpty());
}

void tst_TStringGrid::rightPressFocusesBeforeMouseDown_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("data cell") << "cell:4:3";
    QTest::newRow("fixed cell") << "cell:1:3";
    QTest::newRow("header") << "header:150";
}

void tst_TStringGrid::rightPressFocusesBeforeMouseDown() {
    QFETCH(QString, where);
    auto* other = new QWidget(window_.get());
    // Takes the focus away from the grid, so that the right press has something to win back. It
    // sits at x 480, beside the 471-pixel grid.
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(480, 0, 10, 10);
    other->show();
    other->setFocus();
    QVERIFY(!grid_->hasFocus());
    bool focusedAtMouseDown = false;
    Qt::MouseButton button = Qt::NoButton;
    // The -2 differs from the -1 that MouseToCell gives for no cell, so an untouched value shows
    // that the handler never ran.
    int col = -2;
    int row = -2;
    grid_->OnMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        focusedAtMouseDown = grid_->hasFocus();
        button = b;
        grid_->MouseToCell(x, y, col, row);
    };
    const QStringList parts = where.split(QLatin1Char(':'));
    QWidget* target = grid_->viewport();
    QPoint pos;
    // At x 150 the header lies over column 2, and the header counts as row 0.
    int wantCol = 2;
    int wantRow = 0;
    if (parts[0] == QLatin1String("cell")) {
        wantCol = parts[1].toInt();
        wantRow = parts[2].toInt();
        pos = CellCenter(wantCol, wantRow);
        if (wantCol == 1)
            pos.setX(50);
    } else {
        target = grid_->horizontalHeader()->viewport();
        pos = HeaderPoint(parts[1].toInt());
    }
    QTest::mousePress(target, Qt::RightButton, {}, pos);
    QVERIFY(focusedAtMouseDown);
    QCOMPARE(button, Qt::RightButton);
    QCOMPARE(col, wantCol);
    QCOMPARE(row, wantRow);
    // The grid itself does not move its current cell for the right button.
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(clicks_, 0);
    QTest::mouseRelease(target, Qt::RightButton, {}, pos);
    QCOMPARE(clicks_, 0);
}

void tst_TStringGrid::popupRequestedOverTheHeaderToo_data() {
    QTest::addColumn<bool>("onHeader");
    QTest::newRow("data cell") << false;
    QTest::newRow("header") << true;
}

void tst_TStringGrid::popupRequestedOverTheHeaderToo() {
    QFETCH(bool, onHeader);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requested(grid_, &QWidget::customContextMenuRequested);
    QWidget* target = onHeader ? grid_->horizontalHeader()->viewport() : grid_->viewport();
    const QPoint pos = onHeader ? HeaderPoint(150) : CellCenter(2, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
    QCOMPARE(requested.count(), 1);
    // Reported in the viewport, where the popup is placed from.
    const QPoint reported = requested.first().first().toPoint();
    // For the header the reported point has a negative y, since the header lies above the
    // viewport; on the screen both must be the same place.
    QCOMPARE(grid_->viewport()->mapToGlobal(reported), target->mapToGlobal(pos));
}

void tst_TStringGrid::doubleClickRaisedWhereverItFalls_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("clicksAfter");
    // The whole double click counts as one click: the release that follows the double-click event
    // raises no second one.
    QTest::newRow("data cell of another row") << "cell:2:4" << 4 << 1;
    QTest::newRow("artist column") << "cell:1:4" << 1 << 0;
    QTest::newRow("header") << "header:150" << 1 << 0;
}

void tst_TStringGrid::doubleClickRaisedWhereverItFalls() {
    QFETCH(QString, where);
    QFETCH(int, rowAfter);
    QFETCH(int, clicksAfter);
    QList<int> events; // 1 click, 2 double click, with the row current at the time
    QList<int> rows;
    grid_->OnClick = [&] {
        events.append(1);
        rows.append(grid_->Row());
    };
    grid_->OnDblClick = [&] {
        events.append(2);
        rows.append(grid_->Row());
    };
    const QStringList parts = where.split(QLatin1Char(':'));
    QWidget* target = grid_->viewport();
    QPoint pos;
    if (parts[0] == QLatin1String("cell")) {
        pos = CellCenter(parts[1].toInt(), parts[2].toInt());
        if (parts[1] == QLatin1String("1"))
            pos.setX(50);
    } else {
        target = grid_->horizontalHeader()->viewport();
        pos = HeaderPoint(parts[1].toInt());
    }
    DoubleClick(target, pos);
    QCOMPARE(grid_->Row(), rowAfter);
    QCOMPARE(events.count(1), clicksAfter);
    QCOMPARE(events.count(2), 1);
    QCOMPARE(events.last(), 2);
    QCOMPARE(rows.last(), rowAfter);
    // The header kept its column widths: no size-to-contents on a double click.
    QCOMPARE(grid_->ColWidths(2), 100);
}

void tst_TStringGrid::mouseToCell_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("artist of row 1") << QPoint(50, 8) << 1 << 1;
    QTest::newRow("title of row 2") << QPoint(150, 16 + 8) << 2 << 2;
    QTest::newRow("memo of row 3") << QPoint(300, 32 + 8) << 4 << 3;
    QTest::newRow("mark of row 1") << QPoint(410, 8) << 6 << 1;
    // y counts from the viewport's top, so the 16-pixel header covers -16 to -1: -8 is the header,
    // row 0, while -40 is above it and gives -1 for both.
    QTest::newRow("header over the title") << QPoint(150, -8) << 2 << 0;
    QTest::newRow("right of the last column") << QPoint(440, 8) << -1 << -1;
    QTest::newRow("above the header") << QPoint(150, -40) << -1 << -1;
    QTest::newRow("left of the grid") << QPoint(-3, 8) << -1 << -1;
}

void tst_TStringGrid::mouseToCell() {
    QFETCH(QPoint, pos);
    QFETCH(int, col);
    QFETCH(int, row);
    int c = -2;
    int r = -2;
    grid_->MouseToCell(pos.x(), pos.y(), c, r);
    QCOMPARE(c, col);
    QCOMPARE(r, row);
}

void tst_TStringGrid::fixedColumnsStayWhenScrolledSideways() {
    // The columns now need 100 + 100 + 600 + 27 = 827 pixels, more than the viewport has, so the
    // grid can scroll sideways.
    grid_->SetColWidths(4, 600);
    QApplication::processEvents();
    QScrollBar* bar = grid_->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(300);
    QApplication::processEvents();
    // The artist column is still at the left edge, under the pointer and on screen.
    int col = -1;
    int row = -1;
    grid_->MouseToCell(50, 8, col, row);
    QCOMPARE(col, 1);
    QCOMPARE(row, 1);
    // Scrolled by 300, x 150 shows what lies at 450, which is in memo, now 200 to 799.
    grid_->MouseToCell(150, 8, col, row);
    QCOMPARE(col, 4);
    // A press on the frozen artist column stays a press on a fixed cell.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, QPoint(50, 16 * 3 + 8));
    QCOMPARE(grid_->Row(), 1);
    QCOMPARE(clicks_, 0);
    // Empty text leaves the sampled pixel to the background colour alone.
    grid_->SetCells(1, 2, QByteArray());
    const QImage image = grid_->grab().toImage();
    const QPoint inViewport(60, 16 + 8);
    const QPoint onGrid = grid_->viewport()->mapTo(grid_, inViewport);
    QCOMPARE(image.pixelColor(onGrid), kSkyBlue);
    // Scrolling back and forth keeps the rows of both parts together.
    grid_->verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    grid_->MouseToCell(50, 8, col, row);
    // The vertical bar counts rows: value 10 puts row 1 + 10 = 11 at the top.
    QCOMPARE(row, 11);
}

void tst_TStringGrid::fixedCellsArePaintedInTheFixedColor() {
    grid_->SetCells(1, 2, QByteArray());
    grid_->SetCells(2, 0, QByteArray());
    QApplication::processEvents();
    const QImage image = grid_->grab().toImage();
    // The picture covers the whole grid, so positions in the viewport or the header are mapped to
    // the grid first.
    const QPoint fixedCell = grid_->viewport()->mapTo(grid_, QPoint(60, 16 + 8));
    QCOMPARE(image.pixelColor(fixedCell), kSkyBlue);
    const QPoint header = grid_->horizontalHeader()->mapTo(grid_, QPoint(150, 8));
    QCOMPARE(image.pixelColor(header), kSkyBlue);
    // An ordinary cell keeps the window colour.
    grid_->SetCells(4, 3, QByteArray());
    const QImage again = grid_->grab().toImage();
    const QPoint plain = grid_->viewport()->mapTo(grid_, QPoint(300, 32 + 8));
    QCOMPARE(again.pixelColor(plain), grid_->palette().color(QPalette::Base));
}

QTEST_MAIN(tst_TStringGrid)
#include "tst_TStringGrid.moc"
