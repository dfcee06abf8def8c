#pragma once

#include "TAlign.h"
#include "TEvents.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QWidget;
class TPopupMenu;

// What every control of the window shares, whatever Qt widget draws it: its
// designed place and docking, its hint, its popup menu and the mouse events
// the window handles. Mouse events from the user enter through the
// application's Dispatch.
class TControl {
public:
    explicit TControl(QWidget* self);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    QWidget* Widget() const { return self_; }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    // The designed place; an aligned control keeps the size along its edge.
    void SetBounds(int left, int top, int width, int height);
    void SetWidth(int width);
    void SetHeight(int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    // The designed rectangle the docking works from.
    const QRect& Designed() const { return designed_; }

    // The hint shows when the pointer rests on the control.
    void SetHint(const QString& hint);
    void SetPopupMenu(TPopupMenu* menu);
    void SetFocus();
    // Disabling the control that has the keyboard focus leaves the window
    // with no focused control; the focus never moves on to the next control,
    // where a typed key would land unseen.
    void SetEnabled(bool enabled);
    // The colour the widget paints with in one palette role (background, base).
    void SetPaletteColor(QPalette::ColorRole role, const QColor& color);
    QColor PaletteColor(QPalette::ColorRole role) const;

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnDblClick;

    static TControl* Of(const QWidget* widget);

protected:
    // The widget that receives the mouse (a scroll area's viewport).
    virtual QWidget* MouseTarget() const { return self_; }
    // Call once the derived widget is complete (after the viewport exists).
    void InstallMouseHooks();
    // Runs just before the popup menu opens, so a control can note what the
    // menu's commands are to act on.
    virtual void ContextPopup() {}

private:
    void Realign();

    QWidget* self_;
    TAlign align_ = TAlign::alNone;
    QRect designed_;
};
