#pragma once

#include "TControl.h"

#include <QColor>
#include <QWidget>

class SplitterLine;

// Resizes the control it touches on its aligned side. While the user drags, a
// line follows the pointer; the size is applied when the button is released,
// held between MinSize and the room that leaves MinSize for the rest, and a
// size of MinSize or less closes the neighbour.
class TSplitter : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TSplitter(QWidget* parent);
    void SetColor(const QColor& color);
    QColor Color() const;
    int MinSize() const { return 30; }

    // The control this splitter resizes (none when nothing touches it).
    TControl* Neighbour() const;
    // The size the neighbour gets when the splitter is dropped `delta` pixels
    // away from where the drag began (positive: right or down).
    int SizeAfterDrag(int delta) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Vertical() const;
    int Offset(const QPoint& global) const;

    QPoint pressedAt_;
    SplitterLine* line_ = nullptr;
};
