#include "utilities/LibraryApplication.h"

namespace {

// Only the caller's window thread calls the exports, one call at a time.
QWidget *lastCallerWindow = nullptr;

}  // namespace

void LibraryApplication::takeCallerWindow(void *handle)
{
    lastCallerWindow = static_cast<QWidget *>(handle);
}

QWidget *LibraryApplication::callerWindow()
{
    return lastCallerWindow;
}
