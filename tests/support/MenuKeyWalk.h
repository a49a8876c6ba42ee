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

// Shows `window` and waits until it is the active window, where the keys go; false when it never is.
bool showActive(QWidget *window);

// A button, field or tab of a window and the letter that reaches it with Alt.
struct FieldKey {
    QWidget *target = nullptr;   // the button, the field its label names, or the tab widget
    int tab = -1;                // a tab: its index
    QChar key;
    QString caption;
};

// Walks a window's buttons, check boxes, labelled fields and tabs, those shown and those on every page
// of its tab widgets (not those inside a grid's cells): each with its letter. `faults` gets each without
// a letter or with one another of the window has, and each field (an edit box, a list, a date, a grid)
// that no label with a letter names; a grid may be named by its page's tab instead.
QList<FieldKey> fieldKeys(QWidget *window, QStringList *faults);

// Presses Alt with each letter in the shown, active `window`, as the user does (on the page that holds
// it): expects the button pressed, the focus on the field, or the tab's page shown. Buttons are reached,
// not run; disabled ones are passed over.
void expectKeysReachEachField(QWidget *window, const QList<FieldKey> &keys);

// Presses the keys of every path in the shown, active `window`, whose menu bar `bar` tells which item
// was chosen; the commands are reached but not run. Expects each path to choose its own item and to
// leave no menu open and the window shown.
void expectKeysChooseEachItem(QWidget *window, QMenuBar *bar, const QList<KeyPath> &paths);

}  // namespace testsupport
