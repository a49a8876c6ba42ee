#pragma once

#include <QChar>
#include <QList>
#include <QStringList>

class QAction;
class QMenuBar;
class QWidget;

namespace testsupport {

// A command of a menu bar and the keys that reach it: the letter of its menu (pressed with Alt), then
// the letter of each submenu and of the item.
struct KeyPath {
    QAction *item = nullptr;
    QList<QChar> keys;
};

// Walks a menu bar's or a menu's visible items: every enabled command with its keys. `faults` gets each
// item without a letter or with one another item of its menu has. Items in `information` (text shown
// in a menu bar, not a command) are passed over.
QList<KeyPath> keyPaths(const QList<QAction *> &actions, QStringList *faults, const QList<QAction *> &information = {});

// Presses the keys of `path` in `window`, as the user does; false (with `why`) when a menu did not open
// on the way.
bool pressKeys(QWidget *window, const KeyPath &path, QString *why);

// Presses the keys of every path in the shown, active `window`, whose menu bar `bar` tells which item
// was chosen; the commands are reached but not run. Expects each path to choose its own item and to
// leave no menu open and the window shown.
void expectKeysChooseEachItem(QWidget *window, QMenuBar *bar, const QList<KeyPath> &paths);

}  // namespace testsupport
