#include "core/windows/WindowStacking.h"

#include <QApplication>
#include <QEvent>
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
    // The show event comes before the window is mapped, so the window manager sees the new owner.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            placeInFront(widget);
    }
    return QObject::eventFilter(watched, event);
}

void WindowStacking::placeInFront(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle || placedByItself(window))
        return;
    QWidget *modal = QApplication::activeModalWidget();
    QWindow *owner = nullptr;
    if (modal && modal != window && modal->windowHandle()) {
        owner = modal->windowHandle();
    } else if (QWidget *parent = window->parentWidget()) {
        owner = parent->window()->windowHandle();
    }
    // Never transient for itself, nor for a window that is (through others) transient for it.
    if (!owner || isOrOwns(handle, owner) || handle->transientParent() == owner)
        return;
    handle->setTransientParent(owner);
}
