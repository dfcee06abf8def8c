/*
 * A Qt layout that docks controls by their alignment, cutting strips off the container's rectangle
 * and giving the rest to client controls. Dock registers a widget and marks the layout stale; Qt
 * later calls setGeometry, or DockNow forces it at once. The edge table drives placement as well
 * as the queries Before and TakenAlong, which go through OnEdge and so see the same controls in
 * the same order.
 */
#include "DockLayout.h"

#include "TControl.h"

#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// One edge of the room: which controls dock there, how they are ordered
// (by their designed place, outward first), and how a control of a given
// size is cut off the room.
struct Edge {
    TAlign align;
    bool (*before)(const TControl*, const TControl*);
    QRect (*cut)(QRect& room, int size);
};

// The cut functions return the strip and shrink room in place; the caller has already limited size
// to what is available.
QRect CutTop(QRect& room, int size) {
    const QRect r(room.left(), room.top(), room.width(), size);
    room.setTop(room.top() + size);
    return r;
}
QRect CutBottom(QRect& room, int size) {
    // bottom() is the last row inside the room, hence the + 1: in rows 0 to 99 a size of 20 starts
    // at 80 and leaves 0 to 79.
    const QRect r(room.left(), room.bottom() + 1 - size, room.width(), size);
    room.setBottom(room.bottom() - size);
    return r;
}
QRect CutLeft(QRect& room, int size) {
    const QRect r(room.left(), room.top(), size, std::max(room.height(), 0));
    room.setLeft(room.left() + size);
    return r;
}
QRect CutRight(QRect& room, int size) {
    const QRect r(room.right() + 1 - size, room.top(), size, std::max(room.height(), 0));
    room.setRight(room.right() - size);
    return r;
}

// The order of the entries is the docking order: top and bottom first, across the full width, then
// left and right in the height between. An entry's index is the edge number OnEdge takes.
const std::array<Edge, 4> kEdges = {{
    {TAlign::alTop, [](auto a, auto b) { return a->Designed().top() < b->Designed().top(); },
     CutTop},
    {TAlign::alBottom, [](auto a, auto b) { return a->Designed().top() > b->Designed().top(); },
     CutBottom},
    {TAlign::alLeft, [](auto a, auto b) { return a->Designed().left() < b->Designed().left(); },
     CutLeft},
    {TAlign::alRight, [](auto a, auto b) { return a->Designed().left() > b->Designed().left(); },
     CutRight},
}};

bool Vertical(TAlign align) {
    return align == TAlign::alTop || align == TAlign::alBottom;
}

} // namespace

DockLayout::DockLayout(QWidget* container) : QLayout(container) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The designed sizes rule; nothing here limits the container's size.
    setSizeConstraint(QLayout::SetNoConstraint);
}

// The layout owns its items and must delete them itself; the widgets they refer to are not deleted
// with them.
DockLayout::~DockLayout() {
    qDeleteAll(items_);
}

// The container must not already have a layout of another kind, as Qt does not install a second
// one on a widget.
DockLayout* DockLayout::Of(QWidget* container) {
    if (auto* dock = qobject_cast<DockLayout*>(container->layout()))
        return dock;
    return new DockLayout(container);
}

void DockLayout::Dock(TControl* control) {
    QWidget* widget = control->Widget();
    // Docking a widget again adds no second item, but still invalidates, so a changed alignment or
    // designed size is taken up.
    if (indexOf(widget) < 0)
        addWidget(widget);
    invalidate();
}

void DockLayout::DockNow() {
    // activate does nothing while the layout counts as up to date, so it has to be invalidated
    // first.
    invalidate();
    activate();
}

// Gives the neighbour one step nearer the edge. The result is null for the outermost control, for
// a hidden one, and for one whose alignment is not an edge.
TControl* DockLayout::Before(const TControl* control) const {
    const auto edge = std::find_if(kEdges.begin(), kEdges.end(), [control](const Edge& e) {
        return e.align == control->Align();
    });
    if (edge == kEdges.end())
        return nullptr;
    const QList<TControl*> docked = OnEdge(int(edge - kEdges.begin()));
    const qsizetype at = docked.indexOf(control);
    return at > 0 ? docked[at - 1] : nullptr;
}

// Sums the sizes along one direction of the shown controls on its two edges. Vertical, with a 30
// high top control and a 20 high bottom one passed as except, gives 30; a null except leaves
// nothing out.
int DockLayout::TakenAlong(Qt::Orientation orientation, const TControl* except) const {
    int taken = 0;
    for (int e = 0; e < int(kEdges.size()); ++e) {
        if (Vertical(kEdges[size_t(e)].align) != (orientation == Qt::Vertical))
            continue;
        for (const TControl* c : OnEdge(e)) {
            if (c != except)
                taken += orientation == Qt::Vertical ? c->Height() : c->Width();
        }
    }
    return taken;
}

// Collects the shown controls of one edge, outermost first. It is worked out afresh on each call,
// so a changed alignment or visibility counts at once.
QList<TControl*> DockLayout::OnEdge(int edge) const {
    QList<TControl*> docked;
    for (QLayoutItem* item : items_) {
        QWidget* w = item->widget();
        TControl* c = w ? TControl::Of(w) : nullptr;
        if (c && !w->isHidden() && c->Align() == kEdges[size_t(edge)].align)
            docked.append(c);
    }
    // Stable, so controls with the same designed position keep the order in which they were added.
    std::stable_sort(docked.begin(), docked.end(), kEdges[size_t(edge)].before);
    return docked;
}

void DockLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* DockLayout::itemAt(int index) const {
    // value() gives null for an index out of range, which is how Qt's callers find the end of the
    // items.
    return items_.value(index);
}

QLayoutItem* DockLayout::takeAt(int index) {
    // The item leaves the list without being deleted; it then belongs to the caller.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int DockLayout::count() const {
    return int(items_.size());
}

QSize DockLayout::sizeHint() const {
    // Hinting the container's present size means the layout asks for no change.
    return parentWidget() ? parentWidget()->size() : QSize();
}

QSize DockLayout::minimumSize() const {
    // Zero lets the container shrink below its docked controls, which setGeometry then squeezes.
    return {0, 0};
}

void DockLayout::setGeometry(const QRect& rect) {
    // The base class records the rectangle, which geometry() gives back.
    QLayout::setGeometry(rect);
    QRect room = rect;
    for (int e = 0; e < int(kEdges.size()); ++e) {
        const Edge& edge = kEdges[size_t(e)];
        for (TControl* c : OnEdge(e)) {
            // The designed size is read, not the present one, so a control squeezed in a small
            // container grows back when there is room again.
            const int designed =
                Vertical(edge.align) ? c->Designed().height() : c->Designed().width();
            const int available = Vertical(edge.align) ? room.height() : room.width();
            c->Widget()->setGeometry(edge.cut(room, std::min(designed, std::max(available, 0))));
        }
    }
    // Only now is room final. It is not cut further, so client controls share one rectangle.
    for (QLayoutItem* item : items_) {
        QWidget* w = item->widget();
        TControl* c = w ? TControl::Of(w) : nullptr;
        if (c && !w->isHidden() && c->Align() == TAlign::alClient)
            w->setGeometry(room.left(), room.top(), std::max(room.width(), 0),
                           std::max(room.height(), 0));
    }
}
