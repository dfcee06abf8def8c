#pragma once

#include "TEvents.h"

#include <QMainWindow>

class TPanel;
class TMainMenu;

// A window with a menu bar over its client area; controls dock in the client
// area. OnActivate runs at the first activation only; OnClose when it closes.
class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    TPanel* Client() const { return client_; }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // The size of the client area (below the menu bar).
    void SetClientSize(int width, int height);
    // Centres the window on the desktop and shows it.
    void ShowCentered();

    TNotifyEvent OnActivate;
    TNotifyEvent OnClose;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Puts the centre of the window, frame included, on the desktop's centre.
    void Centre();
    // Centres the window again if the frame it waits for has come.
    void CentreOnceFramed();

    TPanel* client_;
    bool activated_ = false;
    bool awaitingFrame_ = false;
};
