#include "TForm.h"

#include "TApplication.h"
#include "TPanel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
// How long to wait for the frame: a desktop without a window manager never
// draws one.
constexpr int kFrameWaitStepMs = 10;
constexpr int kFrameWaitSteps = 50;
} // namespace

TForm::TForm(QWidget* parent) : QMainWindow(parent), client_(new TPanel(this)) {
    client_->SetBevelOuter(TBevel::bvNone);
    setCentralWidget(client_);
}

void TForm::SetClientSize(int width, int height) {
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(width, height + menu);
}

void TForm::ShowCentered() {
    Centre();
    awaitingFrame_ = true;
    show();
    // The window manager's frame is known only once the window is mapped, a
    // moment later; the window is centred again with it, once, before the
    // user can have moved it. The frame's arrival moves the window, which
    // centres it before its first paint; the timer is for a frame that
    // comes without a move, and ends the wait on a desktop without one.
    auto* wait = new QTimer(this);
    wait->setInterval(kFrameWaitStepMs);
    connect(wait, &QTimer::timeout, this, [this, wait, steps = 0]() mutable {
        CentreOnceFramed();
        if (!awaitingFrame_ || ++steps >= kFrameWaitSteps) {
            awaitingFrame_ = false;
            wait->deleteLater();
        }
    });
    wait->start();
}

void TForm::CentreOnceFramed() {
    if (!awaitingFrame_ || !windowHandle() || windowHandle()->frameMargins().isNull())
        return;
    awaitingFrame_ = false;
    Centre();
}

void TForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    CentreOnceFramed();
}

void TForm::Centre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        Application().Dispatch(OnActivate);
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    Application().Dispatch(OnClose);
    event->accept();
}
