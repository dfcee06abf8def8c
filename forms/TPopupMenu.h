#pragma once

#include <QObject>
#include <vector>

class QMenu;
class QWidget;
class TMenuItem;

// A context menu that opens on a right click over its control.
class TPopupMenu : public QObject {
public:
    explicit TPopupMenu(QWidget* owner);
    void Add(TMenuItem* item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }
    QMenu* Menu() const { return menu_; }

private:
    QMenu* menu_;
    std::vector<TMenuItem*> items_;
};
