#include "TForm.h"

#include "TApplication.h"
#include "TPanel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

TForm::TForm(QWidget* parent) : QMainWindow(parent), client_(new TPanel(this)) {
    client_->SetBevelOuter(TBevel::bvNone);
    setCentralWidget(client_);
}

void TForm::SetClientSize(int width, int height) {
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(width, height + menu);
}

void TForm::ShowCentered() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    show();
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
