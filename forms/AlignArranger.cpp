/*
 * Places a container's aligned children by cutting strips off a shrinking rectangle. Arrange
 * gathers the children once, then handles one alignment at a time, and each control placed leaves
 * less room for the next. The client controls come last and take what remains.
 */
#include "AlignArranger.h"

#include "TControl.h"

#include <QFrame>
#include <QWidget>
#include <algorithm>
#include <vector>

QRect AlignArranger::ClientRect(const QWidget* parent) {
    if (const auto* frame = qobject_cast<const QFrame*>(parent))
        return frame->contentsRect();
    return parent->rect();
}

void AlignArranger::Arrange(QWidget* parent, const QRect& client) {
    std::vector<TControl*> controls;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isHidden, not !isVisible: children of a container that is not shown yet still get their
        // places.
        if (!w || w->isHidden())
            continue;
        if (TControl* c = TControl::Of(w); c && c->Align() != TAlign::alNone)
            controls.push_back(c);
    }
    // Picks one alignment's controls in docking order. The sort is stable, so controls with equal
    // designed positions keep their child order.
    auto group = [&](TAlign align, auto before) {
        std::vector<TControl*> g;
        std::copy_if(controls.begin(), controls.end(), std::back_inserter(g),
                     [align](TControl* c) { return c->Align() == align; });
        std::stable_sort(g.begin(), g.end(), before);
        return g;
    };
    // Top and bottom go before left and right, so they span the full width and the side controls
    // get only the height between them.
    QRect room = client;
    for (TControl* c : group(TAlign::alTop, [](auto a, auto b) {
             return a->Designed().top() < b->Designed().top();
         })) {
        // A control gets no more than what is left: with 30 pixels of room, one designed 50 high
        // gets 30 and the next gets 0.
        const int h = std::min(c->Designed().height(), std::max(room.height(), 0));
        c->Widget()->setGeometry(room.left(), room.top(), room.width(), h);
        room.setTop(room.top() + h);
    }
    // Descending order, so the control designed lowest takes the outermost strip.
    for (TControl* c : group(TAlign::alBottom, [](auto a, auto b) {
             return a->Designed().top() > b->Designed().top();
         })) {
        const int h = std::min(c->Designed().height(), std::max(room.height(), 0));
        // QRect's bottom() is the last row inside, hence the + 1: in rows 0 to 99 a height of 20
        // starts at 80, and the room then ends at 79.
        c->Widget()->setGeometry(room.left(), room.bottom() + 1 - h, room.width(), h);
        room.setBottom(room.bottom() - h);
    }
    for (TControl* c : group(TAlign::alLeft, [](auto a, auto b) {
             return a->Designed().left() < b->Designed().left();
         })) {
        const int w = std::min(c->Designed().width(), std::max(room.width(), 0));
        c->Widget()->setGeometry(room.left(), room.top(), w, std::max(room.height(), 0));
        room.setLeft(room.left() + w);
    }
    for (TControl* c : group(TAlign::alRight, [](auto a, auto b) {
             return a->Designed().left() > b->Designed().left();
         })) {
        const int w = std::min(c->Designed().width(), std::max(room.width(), 0));
        c->Widget()->setGeometry(room.right() + 1 - w, room.top(), w, std::max(room.height(), 0));
        room.setRight(room.right() - w);
    }
    // The comparison orders nothing and the room is not cut, so several client controls would all
    // get the same rectangle.
    for (TControl* c : group(TAlign::alClient, [](auto, auto) { return false; }))
        c->Widget()->setGeometry(room.left(), room.top(), std::max(room.width(), 0),
                                 std::max(room.height(), 0));
}
