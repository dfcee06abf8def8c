#pragma once

#include "TControl.h"

#include <QPushButton>

// A push button with a 16 x 16 picture left of its caption.
class TBitBtn : public QPushButton, public TControl {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent);
    void SetGlyph(const QIcon& glyph);

    TNotifyEvent OnClick;
};
