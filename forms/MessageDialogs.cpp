/*
 * Shows the program's modal boxes and hands back what the user did. Each function builds its
 * dialog on the stack over the active window, runs it to its end and reads the answer before the
 * dialog goes, so no state outlasts a call. The message boxes share the widening helper; the list
 * and the wait build their own windows, and the wait runs its own event loop so that the window
 * stays alive while the work goes on elsewhere.
 */
#include "MessageDialogs.h"

#include "RowListModel.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The window manager draws the caption in the frame beside its buttons: a box
// sized to a short message would cut the caption short.
constexpr int kMinimumWidth = 320;

// A message box takes its size from its layout, so a plain resize would not last. An empty spacer
// in a new bottom row, spanning all columns, holds the width instead.
void WidenForCaption(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(kMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void CentreOnScreen(QMessageBox& box) {
    // The size must be settled before the centre is worked out. A box of 320 by 160 on a free area
    // of 1920 by 1040 at the origin lands at 800, 440.
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = box.frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        box.move(r.topLeft());
    }
}
} // namespace

bool MessageDialogs::Confirm(const QString& message) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), message, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape and closing the window count as the "no" button, so only a real press of "yes"
    // confirms.
    box.setEscapeButton(no);
    WidenForCaption(box);
    CentreOnScreen(box);
    box.exec();
    // With buttons of one's own the value of exec tells nothing definite, so the pressed button
    // itself is compared.
    return box.clickedButton() == yes;
}

void MessageDialogs::Inform(const QString& caption, const QString& message) {
    QMessageBox box(QMessageBox::Information, caption, message, QMessageBox::Ok,
                    QApplication::activeWindow());
    WidenForCaption(box);
    box.exec();
}

ListChoice MessageDialogs::ShowList(const ListRequest& request) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(request.prompt, &dialog);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* table = new QTableView(&dialog);
    table->setModel(new RowListModel(request.headers, request.rows, table));
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    // Sized by the first rows only: measuring every row of a long list
    // would keep the user waiting.
    table->horizontalHeader()->setResizeContentsPrecision(50);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    if (!request.rows.isEmpty())
        table->selectRow(0);
    layout->addWidget(table);
    auto* box = new QDialogButtonBox(&dialog);
    // The button handlers write here by reference; it outlives them, as they run only inside exec
    // below.
    int clicked = -1;
    for (int i = 0; i < request.buttons.size(); ++i) {
        QPushButton* button = box->addButton(request.buttons[i], QDialogButtonBox::ActionRole);
        button->setDefault(i == 0);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &clicked, i] {
            clicked = i;
            dialog.accept();
        });
    }
    box->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click stands for the first action, index 0. With no actions there is no such index,
    // so nothing is connected.
    if (!request.buttons.isEmpty())
        QObject::connect(table, &QTableView::doubleClicked, &dialog, [&dialog, &clicked] {
            clicked = 0;
            dialog.accept();
        });
    layout->addWidget(box);
    dialog.resize(720, 420);
    // Closing by the reject button, Escape or the window frame gives -1 for both fields, even if a
    // row was selected.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    // An action may come without a row, as in an empty list; the caller then gets its index with
    // row -1.
    return {clicked, selected.isEmpty() ? -1 : selected.first().row()};
}

QString MessageDialogs::ChooseFolder(const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
}

// Returns only when finished() says so. A request to stop calls cancel() and the loop goes on, so
// the caller may rely on the work being over afterwards. The callbacks run on the calling thread
// while the work runs elsewhere, so what they share with it must bear that.
void MessageDialogs::WaitFor(const QString& title, const std::function<bool()>& finished,
                             const std::function<QString()>& progress,
                             const std::function<void()>& cancel) {
    QProgressDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setCancelButtonText(QStringLiteral("中止"));
    dialog.setRange(0, 0); // how much is left is not known ahead
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setLabelText(progress());
    QEventLoop loop;
    QTimer poll;
    bool cancelled = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished()) {
            loop.quit();
            return;
        }
        // After a request to stop, progress() is no longer asked for, but finished() still is at
        // each tick.
        if (!cancelled)
            dialog.setLabelText(progress());
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        dialog.setLabelText(QStringLiteral("中止しています…"));
        cancel();
    });
    // Completion is noticed at the next tick, so the wait ends up to about 50 ms late.
    poll.start(50);
    dialog.show();
    // Work already done at this point needs no loop, which would otherwise run until the first
    // tick.
    if (!finished())
        loop.exec();
}

void MessageDialogs::Error(const QString& caption, const QString& message) {
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok,
                    QApplication::activeWindow());
    WidenForCaption(box);
    box.exec();
}
