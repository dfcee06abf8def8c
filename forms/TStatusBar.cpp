#include "TStatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), TControl(this) {
    setSizeGripEnabled(true);
    setContentsMargins(0, 0, 0, 0);
}

void TStatusBar::AddPanel(int width, const QString& text) {
    if (!panels_.empty()) {
        // Only the last panel stretches.
        QLabel* previous = panels_.back();
        removeWidget(previous);
        addWidget(previous, 0);
        previous->show();
    }
    auto* label = new QLabel(text, this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(width);
    if (!panels_.empty())
        panels_.back()->setFixedWidth(panels_.back()->minimumWidth());
    addWidget(label, 1);
    panels_.push_back(label);
}

QString TStatusBar::PanelText(int index) const {
    return panels_.at(index)->text();
}
void TStatusBar::SetPanelText(int index, const QString& text) {
    panels_.at(index)->setText(text);
}
