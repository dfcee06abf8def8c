#pragma once

#include "TControl.h"
#include "TEvents.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QToolButton;

// The find bar under a list: a text box, whether paths are searched too,
// and a button that closes it. Hidden until Open(); closing clears it, so a
// closed bar filters nothing. Escape in the box closes it as the button
// does. The user's typing, tick and close enter through the application's
// Dispatch.
class FindBar : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent);

    QString Text() const;
    bool Paths() const;
    // Shows the bar and puts the focus in its box, its text selected.
    void Open();
    // Clears and hides it; OnChange follows when it held text.
    void Close();
    QLineEdit* Box() const { return box_; }
    QCheckBox* PathsBox() const { return paths_; }
    QToolButton* CloseButton() const { return close_; }

    TNotifyEvent OnChange;
    // After Close, for the caller to put the focus back where it belongs.
    TNotifyEvent OnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    QCheckBox* paths_;
    QToolButton* close_;
};
