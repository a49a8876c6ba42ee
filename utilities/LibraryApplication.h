#pragma once

class QWidget;

// The library's application object: every export that may show a window first hands it the caller's
// window, which becomes the owner of the library's windows so that they stay in front of it and
// modal to it. It keeps the handle of the last caller's window and nothing else.
class LibraryApplication {
public:
    static void takeCallerWindow(void *handle);
    // The last caller's window (null when the caller passed none).
    static QWidget *callerWindow();
};
