#pragma once

#include "TControl.h"

#include <QCheckBox>

// A check box standing right of its caption. OnClick follows every change of
// Checked, the user's (through Dispatch) and the program's (directly).
class TCheckBox : public QCheckBox, public TControl {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    TNotifyEvent OnClick;
};
