#include "TPanel.h"

#include <QApplication>
#include <QPainter>

TPanel::TPanel(QWidget* parent) : QFrame(parent), TControl(this) {
    setAutoFillBackground(true);
    // A panel has the button face colour of its own; it never takes on the
    // colour of the panel it lies in (the olive folder board).
    SetColor(QApplication::palette().color(QPalette::Button));
    SetBevelOuter(TBevel::bvRaised);
}

void TPanel::SetBevelOuter(TBevel bevel) {
    switch (bevel) {
    case TBevel::bvNone:
        setFrameStyle(QFrame::NoFrame);
        break;
    case TBevel::bvLowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case TBevel::bvRaised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    }
    setLineWidth(1);
}

void TPanel::SetColor(const QColor& color) {
    SetPaletteColor(QPalette::Window, color);
}

QColor TPanel::Color() const {
    return PaletteColor(QPalette::Window);
}

void TPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!caption_.isEmpty()) {
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
    }
}
