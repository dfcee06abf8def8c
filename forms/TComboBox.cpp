#include "TComboBox.h"

#include "TApplication.h"

#include <QLineEdit>
#include <QWheelEvent>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(this) {
    setEditable(true);
    // The wheel must not take the focus on its way past (see wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] { Application().Dispatch(OnChange); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Application().Dispatch(OnChange); });
}

void TComboBox::wheelEvent(QWheelEvent* event) {
    // A wheel turned over a box the user is not working in must not change
    // its choice.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TComboBox::SetItems(const QStringList& items) {
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
}

int TComboBox::ItemIndex() const {
    const int current = currentIndex();
    if (current >= 0 && itemText(current) == currentText())
        return current;
    // Typed text selects the item it names exactly.
    return findText(currentText(), Qt::MatchExactly);
}

void TComboBox::SetItemIndex(int index) {
    const QSignalBlocker blocker(this);
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        setEditText(QString());
    } else {
        setCurrentIndex(index);
    }
}
