/*
 * Fills a QMenu and a parallel item list in the same order.
 */
#include "TPopupMenu.h"

#include "TMenuItem.h"

#include <QMenu>

TPopupMenu::TPopupMenu(QWidget* owner) : QObject(owner), menu_(new QMenu(owner)) {}

void TPopupMenu::Add(TMenuItem* item) {
    menu_->addAction(item->Action());
    items_.push_back(item);
}
