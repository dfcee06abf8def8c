#pragma once

#include <QObject>
#include <vector>

class QMenuBar;
class TMenuItem;

// The window's menu bar; each top-level item opens its entries or, with none,
// is a plain slot in the bar.
class TMainMenu : public QObject {
public:
    explicit TMainMenu(QMenuBar* bar);
    void Add(TMenuItem* item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }

private:
    QMenuBar* bar_;
    std::vector<TMenuItem*> items_;
};
