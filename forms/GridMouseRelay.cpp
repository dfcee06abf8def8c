#include "GridMouseRelay.h"

#include "TApplication.h"
#include "TStringGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

GridMouseRelay::GridMouseRelay(TStringGrid* grid, QWidget* watched, Mode mode)
    : QObject(watched), grid_(grid), watched_(watched), mode_(mode) {
    watched->installEventFilter(this);
    if (mode == Mode::RaiseEvents)
        watched->setMouseTracking(true);
}

bool GridMouseRelay::eventFilter(QObject*, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::ContextMenu && mode_ == Mode::RaiseEvents) {
        // The header row is part of the grid: its popup menu opens there too.
        auto* e = static_cast<QContextMenuEvent*>(event);
        QContextMenuEvent forwarded(e->reason(), grid_->viewport()->mapFromGlobal(e->globalPos()),
                                    e->globalPos(), e->modifiers());
        QApplication::sendEvent(grid_->viewport(), &forwarded);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && e->button() == Qt::RightButton)
        grid_->SetFocus();
    if (mode_ == Mode::FocusOnly)
        return false;
    const QPoint p =
        grid_->viewport()->mapFromGlobal(watched_->mapToGlobal(e->position().toPoint()));
    const auto mods = e->modifiers();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (grid_->OnMouseDown) {
            const auto button = e->button();
            Application().Dispatch(
                [this, button, mods, p] { grid_->OnMouseDown(button, mods, p.x(), p.y()); });
        }
        break;
    case QEvent::MouseMove:
        if (grid_->OnMouseMove)
            Application().Dispatch([this, mods, p] { grid_->OnMouseMove(mods, p.x(), p.y()); });
        break;
    default:
        if (grid_->OnDblClick)
            Application().Dispatch(grid_->OnDblClick);
        break;
    }
    // A double click on the header sizes no column to its contents; over a
    // fixed column scrolled past, the header underneath belongs to another
    // column: keep it from being dragged there.
    if (type == QEvent::MouseButtonDblClick)
        return true;
    return type == QEvent::MouseButtonPress && grid_->IsOverScrolledFrozenColumn(p.x());
}
