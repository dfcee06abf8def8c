#pragma once

#include "TControl.h"

#include <QStatusBar>
#include <vector>

class QLabel;

// A status bar of fixed-width panels; the last one runs on to the right end.
class TStatusBar : public QStatusBar, public TControl {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent);
    // Adds a panel of the given width.
    void AddPanel(int width, const QString& text);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    QLabel* Panel(int index) const { return panels_.at(index); }

private:
    std::vector<QLabel*> panels_;
};
