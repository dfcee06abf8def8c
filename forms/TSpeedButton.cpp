/*
 * Passes a tool button's click through the application's Dispatch to OnClick, which is read anew
 * at each click.
 */
#include "TSpeedButton.h"

#include "TApplication.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent), TControl(this) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    connect(this, &QToolButton::clicked, this, [this] { Application().Dispatch(OnClick); });
}

void TSpeedButton::SetGlyph(const QIcon& glyph) {
    setIcon(glyph);
}
