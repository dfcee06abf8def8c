/*
 * Drives a TTreeView through its program calls and through synthetic mouse and key events, then
 * checks its accessors, its Qt model and the number of clicks it raised. Build() fills the tree
 * with texts that encode their position, and NodeCenter() turns a position into a point for the
 * mouse. Each test starts from a new window, tree, click counter and recording environment, so no
 * state passes between tests. Tests that need more than the count replace the OnClick handler that
 * init() installs.
 */
#include "RecordingEnvironment.h"
#include <core/Exception.h>
#include <forms/TApplication.h>
#include <forms/TTreeView.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

class tst_TTreeView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nodesKeepBytesAndShowDecodedText();
    void childrenAddedInAnyOrderStayWithTheirTop();
    void updateBracketSuspendsRepaintingUntilItCloses();
    void nodesAddedOutsideTheBracketShowAtOnce();
    void rebuildLeavesEverythingCollapsedAndUnselected();
    void clickRaisedAtReleaseAfterTheSelectionMoved_data();
    void clickRaisedAtReleaseAfterTheSelectionMoved();
    void onlyTheLeftButtonOfTheMouseClicks();
    void clickHandlerMayClearAndRebuildTheTree_data();
    void clickHandlerMayClearAndRebuildTheTree();
    void clickFailureGoesToTheDefaultExceptionHandler();
    void selectByProgramRaisesNothing();
    void readOnlyWithItsIndent();

private:
    void Build(int artists, int titlesEach);
    QPoint NodeCenter(int top, int child = -1) const;

    // Owns the tree as its Qt parent, so resetting it deletes the tree too and tree_ must not be
    // used afterwards.
    std::unique_ptr<QWidget> window_;
    TTreeView* tree_ = nullptr;
    int clicks_ = 0;
    // Stays alive after cleanup() has put a plain Environment in its place; the next init() then
    // replaces it.
    std::unique_ptr<RecordingEnvironment> desktop_;
};

// Qt Test runs this before every test function and again for each data row, so every row gets an
// empty tree.
void tst_TTreeView::init() {
    desktop_ = std::make_unique<RecordingEnvironment>();
    desktop_->Install();
    clicks_ = 0;
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 400);
    tree_ = new TTreeView(window_.get());
    tree_->setGeometry(0, 0, 197, 400);
    tree_->OnClick = [this] { ++clicks_; };
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void tst_TTreeView::cleanup() {
    window_.reset();
    tree_ = nullptr;
    Application().SetEnvironment(Environment());
}

// Replaces the whole content inside one update bracket. Artist texts end in a space and title
// texts do not: Build(4, 2) yields "Artist0 " to "Artist3 ", with "Title1.1" as the second child
// of the second artist.
void tst_TTreeView::Build(int artists, int titlesEach) {
    tree_->BeginUpdate();
    tree_->Clear();
    for (int a = 0; a < artists; ++a) {
        const int top = tree_->AddTop("Artist" + QByteArray::number(a) + " ");
        for (int t = 0; t < titlesEach; ++t)
            tree_->AddChild(top, "Title" + QByteArray::number(a) + "." + QByteArray::number(t));
    }
    tree_->EndUpdate();
}

// Gives a point in viewport coordinates; a child of -1 means the top node itself. A child under a
// collapsed parent has no visible rectangle, so the caller must expand the parent first.
QPoint tst_TTreeView::NodeCenter(int top, int child) const {
    QModelIndex index = tree_->model()->index(top, 0);
    if (child >= 0)
        index = tree_->model()->index(child, 0, index);
    return tree_->visualRect(index).center();
}

void tst_TTreeView::nodesKeepBytesAndShowDecodedText() {
    tree_->BeginUpdate();
    const int top = tree_->AddTop(QStringLiteral("スピッツ ").toUtf8());
    // The byte 0xFF never occurs in valid UTF-8. It must come back unchanged from ChildText(),
    // while the drawn text shows U+FFFD in its place.
    tree_->AddChild(top, QStringLiteral("あ").toUtf8() + "\xff");
    tree_->AddChild(top, "Robinson ");
    QCOMPARE(tree_->AddTop("B "), 1);
    tree_->EndUpdate();
    QCOMPARE(top, 0);
    QCOMPARE(tree_->TopCount(), 2);
    QCOMPARE(tree_->ChildCount(0), 2);
    QCOMPARE(tree_->ChildCount(1), 0);
    QCOMPARE(tree_->TopText(0), QStringLiteral("スピッツ ").toUtf8());
    QCOMPARE(tree_->ChildText(0, 0), QStringLiteral("あ").toUtf8() + "\xff");
    QCOMPARE(tree_->ChildText(0, 1), QByteArray("Robinson "));
    // Indexes run from 0, so child 2 of two and top node 2 of two are just past the end; both give
    // an empty text.
    QCOMPARE(tree_->ChildText(0, 2), QByteArray());
    QCOMPARE(tree_->TopText(2), QByteArray());
    const QModelIndex artist = tree_->model()->index(0, 0);
    QCOMPARE(artist.data().toString(), QStringLiteral("スピッツ "));
    // The program's decoder, once given, makes the texts drawn.
    tree_->SetDecoder([](QByteArrayView bytes) { return QString::fromLatin1(bytes).toUpper(); });
    QCOMPARE(tree_->model()->index(1, 0, artist).data().toString(), QStringLiteral("ROBINSON "));
    // The Latin-1 decoder accepts every byte, so the replacement character expected below appears
    // only with UTF-8 decoding restored.
    tree_->SetDecoder(DecodeUtf8);
    QCOMPARE(tree_->model()->rowCount(artist), 2);
    QVERIFY(tree_->model()->hasChildren(artist));
    QVERIFY(!tree_->model()->hasChildren(tree_->model()->index(1, 0)));
    const QString title = tree_->model()->index(0, 0, artist).data().toString();
    QCOMPARE(title.left(1), QStringLiteral("あ"));
    QVERIFY(title.contains(QChar(0xFFFD)));
    QCOMPARE(tree_->model()->parent(tree_->model()->index(1, 0, artist)), artist);
}

void tst_TTreeView::childrenAddedInAnyOrderStayWithTheirTop() {
    const int a = tree_->AddTop("A ");
    const int b = tree_->AddTop("B ");
    // The children are interleaved on purpose: a gets more of them after b already has its own,
    // and each list must still keep its own order.
    tree_->AddChild(a, "a1");
    tree_->AddChild(b, "b1");
    tree_->AddChild(a, "a2");
    tree_->AddChild(b, "b2");
    tree_->AddChild(b, "b3");
    tree_->AddChild(a, "a3");
    QCOMPARE(tree_->ChildCount(a), 3);
    QCOMPARE(tree_->ChildCount(b), 3);
    const QList<QByteArray> aChildren{tree_->ChildText(a, 0), tree_->ChildText(a, 1),
                                      tree_->ChildText(a, 2)};
    const QList<QByteArray> bChildren{tree_->ChildText(b, 0), tree_->ChildText(b, 1),
                                      tree_->ChildText(b, 2)};
    QCOMPARE(aChildren, (QList<QByteArray>{"a1", "a2", "a3"}));
    QCOMPARE(bChildren, (QList<QByteArray>{"b1", "b2", "b3"}));
    const QModelIndex bIndex = tree_->model()->index(b, 0);
    QCOMPARE(tree_->model()->rowCount(bIndex), 3);
    QCOMPARE(tree_->model()->index(2, 0, bIndex).data().toString(), QStringLiteral("b3"));
    // A child for a node that does not exist is dropped.
    tree_->AddChild(5, "lost");
    // Only two top nodes exist, so index 5 matches neither and the sum stays at 3 + 3.
    QCOMPARE(tree_->ChildCount(a) + tree_->ChildCount(b), 6);
}

void tst_TTreeView::updateBracketSuspendsRepaintingUntilItCloses() {
    QVERIFY(tree_->updatesEnabled());
    tree_->BeginUpdate();
    tree_->BeginUpdate();
    QVERIFY(!tree_->updatesEnabled());
    tree_->AddTop("A ");
    tree_->EndUpdate();
    // Brackets nest: after two opens, the first close leaves one pending and painting stays off.
    QVERIFY(!tree_->updatesEnabled());
    tree_->EndUpdate();
    QVERIFY(tree_->updatesEnabled());
    QCOMPARE(tree_->model()->rowCount(), 1);
    // An unmatched close does nothing.
    tree_->EndUpdate();
    QVERIFY(tree_->updatesEnabled());
}

void tst_TTreeView::nodesAddedOutsideTheBracketShowAtOnce() {
    const int top = tree_->AddTop("A ");
    tree_->AddChild(top, "x");
    QCOMPARE(tree_->model()->rowCount(), 1);
    QCOMPARE(tree_->model()->rowCount(tree_->model()->index(0, 0)), 1);
    tree_->Clear();
    QCOMPARE(tree_->model()->rowCount(), 0);
    QCOMPARE(tree_->TopCount(), 0);
}

void tst_TTreeView::rebuildLeavesEverythingCollapsedAndUnselected() {
    Build(5, 3);
    tree_->expand(tree_->model()->index(1, 0));
    tree_->expand(tree_->model()->index(3, 0));
    tree_->Select(1, 2);
    QVERIFY(tree_->IsExpanded(1));
    QVERIFY(tree_->HasSelected());
    // The new tree has the same shape as the old, so expansion or selection carried over by row
    // number would show up here.
    Build(5, 3);
    for (int top = 0; top < 5; ++top)
        QVERIFY(!tree_->IsExpanded(top));
    QVERIFY(!tree_->HasSelected());
    QCOMPARE(tree_->SelectedText(), QByteArray());
    QVERIFY(!tree_->SelectedIsTopLevel());
    QCOMPARE(clicks_, 0);
}

void tst_TTreeView::clickRaisedAtReleaseAfterTheSelectionMoved_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("child");
    QTest::addColumn<bool>("topLevel");
    QTest::addColumn<QByteArray>("text");
    // The columns are top index, child index, expected level and expected text, matching what
    // Build(4, 2) creates; -1 selects the artist itself.
    QTest::newRow("artist") << 2 << -1 << true << QByteArray("Artist2 ");
    QTest::newRow("title") << 1 << 1 << false << QByteArray("Title1.1");
}

void tst_TTreeView::clickRaisedAtReleaseAfterTheSelectionMoved() {
    QFETCH(int, top);
    QFETCH(int, child);
    QFETCH(bool, topLevel);
    QFETCH(QByteArray, text);
    Build(4, 2);
    if (child >= 0)
        tree_->expand(tree_->model()->index(top, 0));
    // Starts as the opposite of the expected value, so the comparison below passes only if the
    // handler has set it.
    bool seenTopLevel = !topLevel;
    QByteArray seenText;
    tree_->OnClick = [&] {
        ++clicks_;
        seenTopLevel = tree_->SelectedIsTopLevel();
        seenText = tree_->SelectedText();
    };
    const QPoint pos = NodeCenter(top, child);
    // Press and release are sent separately so that the count can be checked between them. The
    // handler reads the selection itself, which proves that it had already moved when the click
    // was raised.
    QTest::mousePress(tree_->viewport(), Qt::LeftButton, {}, pos);
    QCOMPARE(clicks_, 0);
    QTest::mouseRelease(tree_->viewport(), Qt::LeftButton, {}, pos);
    QCOMPARE(clicks_, 1);
    QCOMPARE(seenTopLevel, topLevel);
    QCOMPARE(seenText, text);
}

void tst_TTreeView::onlyTheLeftButtonOfTheMouseClicks() {
    Build(4, 2);
    tree_->setFocus();
    QTest::mouseClick(tree_->viewport(), Qt::RightButton, {}, NodeCenter(1));
    QTest::keyClick(tree_, Qt::Key_Down);
    QTest::keyClick(tree_, Qt::Key_Down);
    QCOMPARE(clicks_, 0);
    // A click on empty space below the nodes is still a click in the tree.
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, QPoint(50, 390));
    QCOMPARE(clicks_, 1);
}

void tst_TTreeView::clickHandlerMayClearAndRebuildTheTree_data() {
    QTest::addColumn<bool>("onExpandButton");
    QTest::newRow("on the text") << false;
    QTest::newRow("on the expand button") << true;
}

void tst_TTreeView::clickHandlerMayClearAndRebuildTheTree() {
    QFETCH(bool, onExpandButton);
    // A large tree, so the rebuilt one is not the old one at the same addresses.
    Build(500, 20);
    QByteArray clicked;
    // Build() runs here while the tree is still handling the mouse release, so the clicked node
    // vanishes in the middle of the event. The selected text has to be read first, because the
    // rebuild clears the selection.
    tree_->OnClick = [&] {
        ++clicks_;
        clicked = tree_->SelectedText();
        Build(300, 3);
    };
    QPoint pos = NodeCenter(2);
    // The indent is 19 wide, so 10 to the left of the text falls in the middle of the expand
    // button's column.
    if (onExpandButton)
        pos.setX(tree_->visualRect(tree_->model()->index(2, 0)).left() - 10);
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, pos);
    QCOMPARE(clicks_, 1);
    // For the expand button the test leaves open which node, if any, is selected.
    if (!onExpandButton)
        QCOMPARE(clicked, QByteArray("Artist2 "));
    // 300 nodes instead of 500 shows that the handler's rebuild took effect.
    QCOMPARE(tree_->TopCount(), 300);
    QVERIFY(!tree_->HasSelected());
    QVERIFY(!tree_->IsExpanded(2));
    // Runs whatever the click and the rebuild left queued, so trouble there appears before the
    // second click.
    QApplication::processEvents();
    // The tree goes on working after the rebuild.
    tree_->OnClick = [this] { ++clicks_; };
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, NodeCenter(4));
    QCOMPARE(clicks_, 2);
    QCOMPARE(tree_->SelectedText(), QByteArray("Artist4 "));
    QVERIFY(desktop_->errors.isEmpty());
}

void tst_TTreeView::clickFailureGoesToTheDefaultExceptionHandler() {
    Build(3, 1);
    tree_->OnClick = [] { throw Exception(QStringLiteral("refresh failed")); };
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, NodeCenter(0));
    // The exception must not escape through Qt's event handling: it ends up as one recorded
    // message, with a full stop added to the thrown text.
    QCOMPARE(desktop_->errors, QStringList{QStringLiteral("refresh failed.")});
}

void tst_TTreeView::selectByProgramRaisesNothing() {
    Build(3, 2);
    tree_->Select(2);
    QVERIFY(tree_->HasSelected());
    QVERIFY(tree_->SelectedIsTopLevel());
    QCOMPARE(tree_->SelectedText(), QByteArray("Artist2 "));
    tree_->Select(0, 1);
    QVERIFY(!tree_->SelectedIsTopLevel());
    QCOMPARE(tree_->SelectedText(), QByteArray("Title0.1"));
    // Only tops 0 to 2 exist, so this call changes nothing and the earlier selection remains.
    tree_->Select(7);
    QCOMPARE(tree_->SelectedText(), QByteArray("Title0.1"));
    QCOMPARE(clicks_, 0);
}

void tst_TTreeView::readOnlyWithItsIndent() {
    Build(2, 1);
    QCOMPARE(tree_->indentation(), 19);
    QVERIFY(tree_->rootIsDecorated());
    QVERIFY(tree_->isHeaderHidden());
    const QModelIndex artist = tree_->model()->index(0, 0);
    QVERIFY(!(tree_->model()->flags(artist) & Qt::ItemIsEditable));
    tree_->setFocus();
    tree_->Select(0);
    // F2 and a double click are the usual ways to start editing in a Qt item view. An opened text
    // editor would be a QLineEdit somewhere below the tree, which findChild() searches at every
    // depth.
    QTest::keyClick(tree_, Qt::Key_F2);
    QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, NodeCenter(0));
    QVERIFY(tree_->findChild<QLineEdit*>() == nullptr);
}

QTEST_MAIN(tst_TTreeView)
#include "tst_TTreeView.moc"
