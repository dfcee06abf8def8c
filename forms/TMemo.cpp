/*
 * Sets up a wrapping text box that hooks its viewport's mouse events.
 */
#include "TMemo.h"

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    InstallMouseHooks();
}

void TMemo::SetText(const QString& text) {
    // Setting equal text again would reset the cursor and undo history.
    if (text != toPlainText())
        setPlainText(text);
}
