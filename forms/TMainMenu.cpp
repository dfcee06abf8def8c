/*
 * Puts items in the menu bar and remembers them in order.
 */
#include "TMainMenu.h"

#include "TMenuItem.h"

#include <QMenuBar>

TMainMenu::TMainMenu(QMenuBar* bar) : QObject(bar), bar_(bar) {}

void TMainMenu::Add(TMenuItem* item) {
    bar_->addAction(item->Action());
    items_.push_back(item);
}
