/*
 * Keeps a text box and its caption together and reports text changes by two routes. Typing arrives
 * through textEdited and calls OnChange inside Dispatch; SetText calls it directly, so a throw
 * reaches the caller.
 */
#include "TLabeledEdit.h"

#include "TApplication.h"

#include <QLabel>

namespace {
const int kLabelSpacing = 3;
} // namespace

TLabeledEdit::TLabeledEdit(QWidget* parent)
    : QLineEdit(parent), TControl(this), label_(new QLabel(parent)) {
    label_->setBuddy(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typed letters appear in upper case; the program's own assignments
        // are kept as they are.
        if (charCase_ == TEditCharCase::ecUpperCase && text != text.toUpper()) {
            // setText puts the cursor at the end; typing b between A and C must leave it at 2, not
            // 3.
            const int cursor = cursorPosition();
            const QSignalBlocker blocker(this);
            setText(text.toUpper());
            setCursorPosition(cursor);
        }
        Application().Dispatch(OnChange);
    });
}

void TLabeledEdit::SetText(const QString& text) {
    if (text == this->text())
        return;
    {
        const QSignalBlocker blocker(this);
        setText(text);
    }
    if (OnChange)
        OnChange();
}

void TLabeledEdit::SetLabelCaption(const QString& caption) {
    label_->setText(caption);
    label_->adjustSize();
    PlaceLabel();
}

void TLabeledEdit::SetCharCase(TEditCharCase charCase) {
    charCase_ = charCase;
}

void TLabeledEdit::SetColor(const QColor& color) {
    SetPaletteColor(QPalette::Base, color);
}

QColor TLabeledEdit::Color() const {
    return PaletteColor(QPalette::Base);
}

void TLabeledEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
    // With the box at x 100 and a label 40 wide, the label goes to 100 - 3 - 40 = 57, centred
    // vertically on the box.
    label_->move(x() - kLabelSpacing - label_->width(), y() + (height() - label_->height()) / 2);
}
