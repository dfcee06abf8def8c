/*
 * Raises OnClick for user clicks and program changes alike.
 */
#include "TCheckBox.h"

#include "TApplication.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent), TControl(this) {
    // Right-to-left layout puts the box right of its caption.
    setLayoutDirection(Qt::RightToLeft);
    connect(this, &QCheckBox::clicked, this, [this] { Application().Dispatch(OnClick); });
}

void TCheckBox::SetChecked(bool checked) {
    // Setting the state already held raises no OnClick.
    if (checked == isChecked())
        return;
    {
        const QSignalBlocker blocker(this);
        setChecked(checked);
    }
    if (OnClick)
        OnClick();
}
