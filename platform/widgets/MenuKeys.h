#pragma once

#include <functional>

class QMenuBar;
class QWidget;

namespace menukeys {

// The menu keys of a window with a menu bar, as on the desktop the program was designed for: F10 opens
// the first menu (Alt with a menu's letter opens that menu, Alt alone marks the first). With `escape`,
// Escape runs it for the window, but only once the menu bar is out of use: a menu open or marked is
// left first, one Escape at a time, so that leaving a menu never also closes the window.
void install(QWidget *window, QMenuBar *bar, std::function<void()> escape = {});

// Whether the menu bar is in use: a menu open from it, or one marked by Alt or after Escape.
bool inUse(const QMenuBar *bar);

}  // namespace menukeys
