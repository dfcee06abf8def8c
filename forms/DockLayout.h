#pragma once

#include <QLayout>
#include <QList>

class TControl;

// Docks the aligned controls of a container as the window was designed:
// top, bottom, left and right controls take their edge in turn, each edge's
// controls in the order of their designed places, and a client control
// fills what is left. Along its edge a control keeps its designed size.
class DockLayout : public QLayout {
    Q_OBJECT
public:
    explicit DockLayout(QWidget* container);
    ~DockLayout() override;

    // The container's dock layout, made when it has none yet.
    static DockLayout* Of(QWidget* container);
    // Takes the control in, or docks it again after its alignment or
    // designed size changed (at the next layout pass).
    void Dock(TControl* control);
    // Docks every control at once, for a change the user must see now.
    void DockNow();

    // The control docked just before this one on its edge, between it and
    // the edge: the one a splitter resizes. Null when there is none.
    TControl* Before(const TControl* control) const;
    // What the other controls docked on the edges across the orientation
    // (left and right for Horizontal) take of the room, `except` left out.
    int TakenAlong(Qt::Orientation orientation, const TControl* except) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The docked controls that show, on one edge, in docking order.
    QList<TControl*> OnEdge(int edge) const;

    QList<QLayoutItem*> items_;
};
