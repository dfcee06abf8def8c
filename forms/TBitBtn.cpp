/*
 * Passes clicks to OnClick through Dispatch; auto-default is off, so focus alone does not make it
 * a dialog's default.
 */
#include "TBitBtn.h"

#include "TApplication.h"

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent), TControl(this) {
    setIconSize(QSize(16, 16));
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Application().Dispatch(OnClick); });
}

void TBitBtn::SetGlyph(const QIcon& glyph) {
    setIcon(glyph);
}
