/*
 * Paints the same cell with TextItemDelegate and with Qt's QStyledItemDelegate and requires
 * identical images. The data rows vary text, state, alignment and colours, and the test repeats
 * each row for two elide modes. Both delegates receive the same option and model index, so a
 * difference can come only from the delegate.
 */
#include <forms/TextItemDelegate.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

// The delegate must draw a cell as the style's own path draws it: the same
// pixels, whatever the cell's state, colours, alignment or length.
class tst_TextItemDelegate : public QObject {
    Q_OBJECT
private slots:
    void drawsAsTheStyle_data();
    void drawsAsTheStyle();
};

void tst_TextItemDelegate::drawsAsTheStyle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("coloured");
    // The base state of an enabled cell in an active window. Further flags are added with plus,
    // which equals a bitwise or as long as the flag is not already in it.
    const int plain = int(QStyle::State_Enabled | QStyle::State_Active);
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("plain") << QStringLiteral("Andy Frampton") << plain << left << false;
    QTest::newRow("Japanese") << QStringLiteral("楽譜の一覧 ギター") << plain << left << false;
    QTest::newRow("elided") << QStringLiteral("a long title that never fits into the cell at all")
                            << plain << left << false;
    QTest::newRow("selected") << QStringLiteral("Beyoncé") << plain + int(QStyle::State_Selected)
                              << left << false;
    // Leaves out State_Active, since a style may colour the selection differently in an inactive
    // window.
    QTest::newRow("selected in an inactive window")
        << QStringLiteral("Beyoncé") << int(QStyle::State_Enabled | QStyle::State_Selected) << left
        << false;
    QTest::newRow("focused") << QStringLiteral("x") << plain + int(QStyle::State_HasFocus) << left
                             << false;
    QTest::newRow("disabled") << QStringLiteral("x") << int(QStyle::State_None) << left << false;
    QTest::newRow("right aligned")
        << QStringLiteral("12") << plain << int(Qt::AlignRight | Qt::AlignVCenter) << false;
    QTest::newRow("own colours") << QStringLiteral("not found") << plain << left << true;
    // With no text to draw, the background still has to be filled.
    QTest::newRow("empty, own background") << QString() << plain << left << true;
    // A memo of a megabyte is elided from a prefix, to the same pixels.
    QTest::newRow("a megabyte") << QStringLiteral("カポ2 capo, 弦高を下げる ").repeated(50000)
                                << plain << left << false;
    // 1 << 20 is 1,048,576 characters without a space, so there is no word boundary to cut at.
    QTest::newRow("a megabyte, focused") << QStringLiteral("x").repeated(1 << 20)
                                         << plain + int(QStyle::State_HasFocus) << left << false;
    // A prefix of characters without width would fit: the whole text decides.
    QTest::newRow("joiners first")
        << QString(2000, QChar(0x200B)) + QStringLiteral("visible text") << plain << left << false;
}

void tst_TextItemDelegate::drawsAsTheStyle() {
    QFETCH(QString, text);
    QFETCH(int, state);
    QFETCH(int, alignment);
    QFETCH(bool, coloured);
    QStandardItemModel model(1, 1);
    auto* cell = new QStandardItem(text);
    cell->setTextAlignment(Qt::Alignment(alignment));
    // Without these roles the cell takes its colours from the option's palette.
    if (coloured) {
        cell->setForeground(QColor(Qt::red));
        cell->setBackground(QColor(135, 206, 235));
    }
    model.setItem(0, 0, cell);
    QTableView view;
    view.setModel(&model);
    QStyleOptionViewItem option;
    // Must come before the assignments below, because it fills in the rectangle and state from the
    // view as well as palette and font.
    option.initFrom(&view);
    // QStyledItemDelegate takes the style from this widget, and falls back to the application's
    // style without one.
    option.widget = &view;
    option.rect = QRect(0, 0, 120, 18);
    option.state = QStyle::State(state);
    option.showDecorationSelected = true;
    // Every call starts from a fresh white image of the cell's size, so pixels one delegate fails
    // to paint cannot be hidden by the other's output.
    const auto draw = [&](const QAbstractItemDelegate& delegate) {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    // The reference: its drawing defines the expected pixels.
    const QStyledItemDelegate styles;
    const TextItemDelegate ours;
    // A view's own cells elide at the right; a bare option in the middle.
    for (const Qt::TextElideMode elide : {Qt::ElideMiddle, Qt::ElideRight}) {
        option.textElideMode = elide;
        // Compares whole images, so a single differing pixel fails the row.
        QCOMPARE(draw(ours), draw(styles));
    }
}

QTEST_MAIN(tst_TextItemDelegate)
#include "tst_TextItemDelegate.moc"
