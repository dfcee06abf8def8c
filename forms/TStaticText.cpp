/*
 * Shows a caption in a sunken, wrapping label. The text as given stays in caption_, while the
 * label holds a copy with break points, so Caption() returns it without the added characters.
 */
#include "TStaticText.h"

TStaticText::TStaticText(QWidget* parent) : QLabel(parent), TControl(this) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setAutoFillBackground(true);
    // Keeps markup in a caption from being interpreted.
    setTextFormat(Qt::PlainText);
}

void TStaticText::SetCaption(const QString& caption) {
    caption_ = caption;
    // A zero-width space after each separator lets a long path wrap there.
    QString shown = caption;
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    setText(shown);
}

void TStaticText::SetColor(const QColor& color) {
    SetPaletteColor(QPalette::Window, color);
}

QColor TStaticText::Color() const {
    return PaletteColor(QPalette::Window);
}
