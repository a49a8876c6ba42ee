#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the program's windows stacked as the user works through them, as owned windows behave on the
// desktop the program was designed for: a window comes up in front of the window that started it, and
// closing a window gives the focus back to the program's window beneath it.
//
// A window manager stacks a window above the window it is transient for. A window made with the main
// window as its parent is transient for the main window, so when it opens from a modal window (the FTP
// session window from Electronic Claims, a progress window from the 835 Viewer) it can come up behind
// that modal window, which blocks the main window and everything under it. And a window shown without
// being modal (the FTP session window) stays behind the modal window when a message of its own work
// is made transient for that modal window. Installed once on the application, this makes each window
// that is shown transient for the front window of its place: the last window shown in front of the
// modal window open now (or the modal window itself), or with no modal window open, in front of its own
// parent's window. When a window closes and leaves no window of the program active (a window manager
// need not give the focus back, and none does without one), it activates the front window beneath.
class WindowStacking : public QObject {
public:
    // Installs itself on the application for as long as it lives.
    explicit WindowStacking(QObject *parent = nullptr);
    ~WindowStacking() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes `window` transient for the front window of its place, unless that would put it in front of
    // itself or of a window in front of it.
    void placeInFront(QWidget *window);
    // The window shown last that is `base` or stands in front of it (through others), other than
    // `except`; `base` itself when none is.
    QWidget *frontOf(QWidget *base, const QWidget *except) const;
    // After `closed` (and the windows it stood in front of, `beneath`) went: activates the front window
    // when no window of the program is active.
    void giveFocusBack(const QList<QPointer<QWidget>> &beneath);

    QList<QPointer<QWidget>> shown_;   // the windows shown, in the order they came up
};
