#pragma once

#include "TEvents.h"

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// A menu entry. "-" makes a separator line; an item with entries of its own
// opens a submenu. A click by the user enters through the application's Dispatch.
class TMenuItem : public QObject {
public:
    TMenuItem(const QString& caption, QWidget* owner);

    QString Caption() const;
    void Add(TMenuItem* item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }
    QAction* Action() const { return action_; }
    // The submenu that holds the entries (created on the first Add).
    // As the user's click: runs OnClick through Dispatch.
    void Click();

    TNotifyEvent OnClick;

private:
    QAction* action_;
    QMenu* subMenu_ = nullptr;
    QWidget* owner_;
    std::vector<TMenuItem*> items_;
};
