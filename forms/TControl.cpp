/*
 * Passes placement, hint, popup menu, focus and colour calls on to the Qt widget given at
 * construction, and turns that widget's mouse events into handler calls. SetBounds and SetAlign
 * record what is wanted and then call Realign, which hands an aligned control to its parent's
 * DockLayout. Mouse events are seen by a filter on MouseTarget, which runs the handlers through
 * Dispatch. The constructor only stores the pointer, so a derived class has to call
 * InstallMouseHooks itself.
 */
#include "TControl.h"

#include "DockLayout.h"
#include "TApplication.h"
#include "TPopupMenu.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Forwards the mouse events the window handles without taking them from the
// widget, which still does its own handling afterwards.
class MouseHook : public QObject {
public:
    MouseHook(TControl* control, QObject* parent) : QObject(parent), control_(control) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
            // Handlers are looked up at each event, so they may be assigned after the hook is
            // installed.
            if (control_->OnMouseMove) {
                auto* e = static_cast<QMouseEvent*>(event);
                const QPoint p = e->position().toPoint();
                const auto mods = e->modifiers();
                Application().Dispatch(
                    [this, mods, p] { control_->OnMouseMove(mods, p.x(), p.y()); });
            }
            break;
        case QEvent::MouseButtonPress:
            if (control_->OnMouseDown) {
                auto* e = static_cast<QMouseEvent*>(event);
                const QPoint p = e->position().toPoint();
                const auto button = e->button();
                const auto mods = e->modifiers();
                Application().Dispatch(
                    [this, button, mods, p] { control_->OnMouseDown(button, mods, p.x(), p.y()); });
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (control_->OnDblClick)
                Application().Dispatch(control_->OnDblClick);
            break;
        default:
            break;
        }
        return false;
    }

private:
    TControl* control_;
};
} // namespace

TControl::TControl(QWidget* self) : self_(self) {}

TControl::~TControl() = default;

// Gives null for a widget that is not a TControl.
TControl* TControl::Of(const QWidget* widget) {
    // Every control is a widget and a TControl at once.
    return dynamic_cast<TControl*>(const_cast<QWidget*>(widget));
}

// Not called from the TControl constructor: MouseTarget is virtual, and there the call would miss
// an override that returns the viewport.
void TControl::InstallMouseHooks() {
    QWidget* target = MouseTarget();
    // Without tracking, Qt reports moves only while a button is held down.
    target->setMouseTracking(true);
    target->installEventFilter(new MouseHook(this, self_));
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    Realign();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Kept even when docking decides the real geometry, because SetWidth and SetHeight start from
    // it: 10, 20, 100, 30 with SetWidth(150) becomes 10, 20, 150, 30.
    designed_ = QRect(left, top, width, height);
    if (align_ == TAlign::alNone)
        self_->setGeometry(designed_);
    Realign();
}

void TControl::SetWidth(int width) {
    SetBounds(designed_.left(), designed_.top(), width, designed_.height());
}
void TControl::SetHeight(int height) {
    SetBounds(designed_.left(), designed_.top(), designed_.width(), height);
}

// Left, Top, Width and Height read the widget's present geometry, which docking can make different
// from Designed().
int TControl::Left() const {
    return self_->x();
}
int TControl::Top() const {
    return self_->y();
}
int TControl::Width() const {
    return self_->width();
}
int TControl::Height() const {
    return self_->height();
}

void TControl::SetHint(const QString& hint) {
    self_->setToolTip(hint);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    self_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(self_, &QWidget::customContextMenuRequested, self_,
                     [this, menu](const QPoint& pos) {
                         // Comes before the menu opens, so what a control notes here is ready when
                         // a command runs.
                         ContextPopup();
                         // A scroll area reports the position in its viewport.
                         menu->Menu()->popup(MouseTarget()->mapToGlobal(pos));
                     });
}

void TControl::SetFocus() {
    self_->setFocus(Qt::OtherFocusReason);
}

void TControl::SetEnabled(bool enabled) {
    QWidget* focused = self_->window()->focusWidget();
    // Clears the focus before disabling, since Qt would otherwise pass it to the next widget; a
    // focused child counts too.
    if (!enabled && focused && (focused == self_ || self_->isAncestorOf(focused)))
        focused->clearFocus();
    self_->setEnabled(enabled);
}

void TControl::SetPaletteColor(QPalette::ColorRole role, const QColor& color) {
    QPalette p = self_->palette();
    p.setColor(role, color);
    self_->setPalette(p);
}

QColor TControl::PaletteColor(QPalette::ColorRole role) const {
    return self_->palette().color(role);
}

void TControl::Realign() {
    QWidget* parent = self_->parentWidget();
    if (parent && align_ != TAlign::alNone)
        DockLayout::Of(parent)->Dock(this);
}
