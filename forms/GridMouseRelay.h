#pragma once

#include <QObject>

class TStringGrid;

// Mouse handling a string grid needs before anything else sees the event: a
// right-button press gives the grid the keyboard focus first. Over the header
// row, which is part of the grid's cells, it also raises the grid's mouse
// events, with positions in the grid's cell coordinates.
class GridMouseRelay : public QObject {
    Q_OBJECT
public:
    enum class Mode { FocusOnly, RaiseEvents };
    GridMouseRelay(TStringGrid* grid, QWidget* watched, Mode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TStringGrid* grid_;
    QWidget* watched_;
    Mode mode_;
};
