#pragma once

#include <QObject>

class QWidget;

// Keeps every window that comes up while a modal window is open in front of that modal window.
//
// A window manager stacks a window above the window it is transient for. A window made with the main
// window as its parent is transient for the main window, so when it opens from a modal window (the FTP
// session window from Electronic Claims, a progress window from the 835 Viewer) it can come up behind
// that modal window, which blocks the main window and everything under it. Installed once on the
// application, this makes each window that is shown while a modal window is open transient for that
// modal window, and gives it back its own parent's window when it is shown with no modal window open.
class WindowStacking : public QObject {
public:
    // Installs itself on the application for as long as it lives.
    explicit WindowStacking(QObject *parent = nullptr);
    ~WindowStacking() override;

    // Makes `window` transient for the modal window open now (or for its parent's window when none
    // is open), unless that would put it in front of itself or of a window in front of it.
    static void placeInFront(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
