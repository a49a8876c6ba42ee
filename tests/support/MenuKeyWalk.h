#pragma once

#include <QChar>
#include <QList>
#include <QStringList>

class QAction;
class QMenuBar;
class QToolBar;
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

// The commands of a tool bar, each with the letter its button's caption marks (Alt with it presses the
// button, pictures-only buttons too): `faults` gets each without a letter, or with one another of them
// or of `taken` (the window's menus' and fields' letters) has. Fields on the bar are passed over.
QList<KeyPath> toolKeys(QToolBar *bar, QStringList *faults, const QList<QChar> &taken = {});

// Presses Alt with the letter of each path in the shown, active `window`, as the user does: expects the
// button of its command on `bar` pressed (reached, not run; disabled ones are passed over).
void expectKeysPressEachTool(QWidget *window, QToolBar *bar, const QList<KeyPath> &paths);

// Shows `window` and waits until it is the active window, where the keys go; false when it never is.
bool showActive(QWidget *window);

// A button, field or tab of a window and the letter that reaches it with Alt.
struct FieldKey {
    QWidget *target = nullptr;   // the button, the field its label names, the group box, or the tab widget
    int tab = -1;                // a tab: its index
    QChar key;
    QString caption;
};

// Walks a window's buttons, check boxes, labelled fields and tabs, those shown and those on every page
// of its tab widgets (not those inside a grid's cells): each with its letter. `faults` gets each without
// a letter or with one another of the window (or a menu of its menu bar) shows at the same time (on two
// pages of one tab widget two
// may share one: Alt with a letter reaches only what is shown), and each field (an edit box not read-only,
// a list, a date, a grid) that no label with a letter names; one grid of a page may be named by the
// page's tab instead. A button a label names (a "..." beside a read-only field) has the label's letter. A group box
// whose title has a letter names the fields and the push buttons in it: its letter takes the focus to
// its first one, Tab to the others.
QList<FieldKey> fieldKeys(QWidget *window, QStringList *faults);

// What each of `keys` reaches: the button, field or tab widget, in order.
QList<QWidget *> targetsOf(const QList<FieldKey> &keys);

// Presses Alt with each letter in the shown, active `window`, as the user does (on the page that holds
// it): expects the button pressed, the focus on the field, or the tab's page shown. Buttons are reached,
// not run; disabled ones are passed over.
void expectKeysReachEachField(QWidget *window, const QList<FieldKey> &keys);

// Presses the keys of every path in the shown, active `window`, whose menu bar `bar` tells which item
// was chosen; the commands are reached but not run. Expects each path to choose its own item and to
// leave no menu open and the window shown.
void expectKeysChooseEachItem(QWidget *window, QMenuBar *bar, const QList<KeyPath> &paths);

}  // namespace testsupport
