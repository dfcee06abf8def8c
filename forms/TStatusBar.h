#pragma once

#include "TControl.h"

#include <QFrame>
#include <vector>

class QHBoxLayout;
class QLabel;
class QTimer;

// A status bar of fixed-width panels laid edge to edge from its left end;
// the last one runs on to the size grip at the right end.
class TStatusBar : public QFrame, public TControl {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent);
    // Adds a panel of the given width.
    void AddPanel(int width, const QString& text);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    QLabel* Panel(int index) const { return panels_.at(index); }

    // A passing message shown over every panel but the last one for a while
    // (the last panel, the default folder, stays in view).
    void ShowMessage(const QString& text, int milliseconds = 10000);
    // The message shown now; empty when none.
    QString Message() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceMessage();

    QHBoxLayout* layout_;
    QLabel* message_;
    QTimer* messageTimer_;
    std::vector<QLabel*> panels_;
};
