/*
 * Wraps a QAction for use in a menu bar or submenu; the user's trigger and a Click() from code
 * both run OnClick through Dispatch.
 */
#include "TMenuItem.h"

#include "TApplication.h"

#include <QAction>
#include <QMenu>

TMenuItem::TMenuItem(const QString& caption, QWidget* owner)
    : QObject(owner), action_(new QAction(caption, owner)), owner_(owner) {
    if (caption == QLatin1String("-")) {
        // A separator line draws its text beside the line; it must have none.
        action_->setText(QString());
        action_->setSeparator(true);
    }
    QObject::connect(action_, &QAction::triggered, action_, [this] { Click(); });
}

QString TMenuItem::Caption() const {
    // The constructor empties a separator's text, so the dash is given back from the separator
    // flag.
    return action_->isSeparator() ? QStringLiteral("-") : action_->text();
}

void TMenuItem::Add(TMenuItem* item) {
    if (!subMenu_) {
        subMenu_ = new QMenu(action_->text(), owner_);
        action_->setMenu(subMenu_);
    }
    subMenu_->addAction(item->Action());
    items_.push_back(item);
}

void TMenuItem::Click() {
    Application().Dispatch(OnClick);
}
