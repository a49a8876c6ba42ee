#include "core/windows/WindowStacking.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Whether `window` is `other` or one of the windows `other` is transient for.
bool isOrOwns(const QWindow *window, const QWindow *other)
{
    for (const QWindow *w = other; w; w = w->transientParent())
        if (w == window)
            return true;
    return false;
}

// The windows a window manager places by their own rules: menus, tool tips, the splash window.
bool placedByItself(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return true;
    default:
        return false;
    }
}

// The program's window of a native window, if any.
QWidget *widgetOf(const QWindow *window)
{
    if (!window)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

}  // namespace

WindowStacking::WindowStacking(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

WindowStacking::~WindowStacking()
{
    qApp->removeEventFilter(this);
}

bool WindowStacking::eventFilter(QObject *watched, QEvent *event)
{
    // A window the user minimises or brings back (a spontaneous hide or show) keeps its place.
    const bool hidden = event->type() == QEvent::Hide && !event->spontaneous();
    if ((event->type() != QEvent::Show && !hidden) || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow() || placedByItself(widget))
        return QObject::eventFilter(watched, event);
    shown_.removeAll(widget);
    shown_.removeAll(nullptr);
    if (event->type() == QEvent::Show) {
        // The show event comes before the window is mapped, so the window manager sees the new owner.
        placeInFront(widget);
        shown_.append(widget);
    } else {
        // The windows it stood in front of, nearest first: where the focus goes back to.
        QList<QPointer<QWidget>> beneath;
        for (QWindow *w = widget->windowHandle() ? widget->windowHandle()->transientParent() : nullptr; w;
             w = w->transientParent())
            beneath.append(widgetOf(w));
        if (QWidget *parent = widget->parentWidget())
            beneath.append(parent->window());
        // Once the hiding is done and the window that closed it (a dialog's exec) has gone on.
        QTimer::singleShot(0, this, [this, beneath] { giveFocusBack(beneath); });
    }
    return QObject::eventFilter(watched, event);
}

QWidget *WindowStacking::frontOf(QWidget *base, const QWidget *except) const
{
    if (!base || !base->windowHandle())
        return base;
    for (auto it = shown_.crbegin(); it != shown_.crend(); ++it) {
        QWidget *w = *it;
        if (w && w != except && w->isVisible() && w->windowHandle() && isOrOwns(base->windowHandle(), w->windowHandle()))
            return w;
    }
    return base;
}

void WindowStacking::placeInFront(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *base = modal && modal != window ? modal : (window->parentWidget() ? window->parentWidget()->window() : nullptr);
    QWidget *front = frontOf(base, window);
    QWindow *owner = front ? front->windowHandle() : nullptr;
    // Never transient for itself, nor for a window that is (through others) transient for it.
    if (!owner || isOrOwns(handle, owner) || handle->transientParent() == owner)
        return;
    handle->setTransientParent(owner);
}

void WindowStacking::giveFocusBack(const QList<QPointer<QWidget>> &beneath)
{
    const QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return;
    // The modal window open now, else the nearest window still shown that the closed one stood in front of.
    QWidget *base = QApplication::activeModalWidget();
    for (const QPointer<QWidget> &w : beneath)
        if (!base && w && w->isVisible())
            base = w;
    if (QWidget *front = frontOf(base, nullptr); front && front->isVisible())
        front->activateWindow();
}
