#pragma once

#include "TControl.h"

#include <QToolButton>

// A flat button with a 16 x 16 picture and a hint, no focus of its own.
class TSpeedButton : public QToolButton, public TControl {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent);
    void SetGlyph(const QIcon& glyph);

    TNotifyEvent OnClick;
};
