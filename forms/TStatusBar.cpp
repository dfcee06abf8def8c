/*
 * Shows a row of text panels with a size grip at the end, and a timed message laid over them. The
 * message label is not in the layout, so its geometry is set by hand at each ShowMessage and
 * resize.
 */
#include "TStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSizeGrip>
#include <QTimer>

TStatusBar::TStatusBar(QWidget* parent)
    : QFrame(parent), TControl(this), layout_(new QHBoxLayout(this)), message_(new QLabel(this)),
      messageTimer_(new QTimer(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(new QSizeGrip(this), 0, Qt::AlignRight | Qt::AlignBottom);
    message_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    message_->setAutoFillBackground(true);
    message_->hide();
    messageTimer_->setSingleShot(true);
    connect(messageTimer_, &QTimer::timeout, message_, &QWidget::hide);
}

void TStatusBar::ShowMessage(const QString& text, int milliseconds) {
    message_->setText(text);
    PlaceMessage();
    message_->show();
    message_->raise();
    // Starting a running timer restarts it, so a new message gets its full time.
    messageTimer_->start(milliseconds);
}

QString TStatusBar::Message() const {
    // isHidden() tests the label's own state, so a message counts even while the window is not
    // shown.
    return message_->isHidden() ? QString() : message_->text();
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceMessage();
}

void TStatusBar::PlaceMessage() {
    // With two or more panels the last one stays uncovered; otherwise the message spans the full
    // width.
    const int right = panels_.size() > 1 ? panels_.back()->x() : width();
    message_->setGeometry(0, 0, right, height());
}

void TStatusBar::AddPanel(int width, const QString& text) {
    // Every panel but the last keeps its width.
    if (!panels_.empty()) {
        QLabel* previous = panels_.back();
        previous->setFixedWidth(previous->minimumWidth());
        layout_->setStretchFactor(previous, 0);
    }
    auto* label = new QLabel(text, this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(width);
    // The panel count as index puts the label after the earlier panels and before the grip.
    layout_->insertWidget(static_cast<int>(panels_.size()), label, 1);
    panels_.push_back(label);
}

QString TStatusBar::PanelText(int index) const {
    return panels_.at(index)->text();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    panels_.at(index)->setText(text);
}
