#include "tests/support/MenuKeyWalk.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QWidgetAction>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

QChar letterOf(const QString &text)
{
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 2)) {
        if (text.at(at + 1) != QLatin1Char('&'))
            return text.at(at + 1).toLower();
    }
    return {};
}

QChar letterOf(const QAction *a)
{
    return letterOf(a->text());
}

QString captionOf(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QString captionOf(const QAction *a)
{
    return captionOf(a->text());
}

// Where a widget of `window` is shown: nowhere (false), or on the window itself or on a page of a tab
// widget (`tabs`, `page`; the pages not current are hidden by the tab widget, not by the window).
struct Place {
    bool shown = false;
    QTabWidget *tabs = nullptr;
    int page = -1;
};

Place placeOf(QWidget *widget, QWidget *window)
{
    Place place{true};
    if (widget->window() != window)
        return {};
    for (QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w))
            return {};   // in a grid's cell, or a part of the grid
    for (QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        const bool page = tabs && tabs->indexOf(w) >= 0;
        if (page && !place.tabs) {
            place.tabs = tabs;
            place.page = tabs->indexOf(w);
        }
        if (w->isHidden() && !page)
            return {};
    }
    return place;
}

// The pages of tab widgets that hold `widget` in `window`, from the widget outwards.
using Pages = QList<QPair<QTabWidget *, int>>;

Pages pagesOf(QWidget *widget, QWidget *window)
{
    Pages pages;
    for (QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0)
            pages.append({tabs, tabs->indexOf(w)});
    }
    return pages;
}

// Whether two places are on different pages of one tab widget: never shown together.
bool apart(const Pages &a, const Pages &b)
{
    for (const auto &[tabs, page] : a)
        for (const auto &[otherTabs, otherPage] : b)
            if (tabs == otherTabs && page != otherPage)
                return true;
    return false;
}

// The fields a label names: what the user types or chooses in.
bool isField(QWidget *w)
{
    if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w))
        return true;
    // The edit box inside a list or a date is theirs; a read-only one only shows what is chosen elsewhere.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return !edit->isReadOnly() && !qobject_cast<QComboBox *>(w->parentWidget())
            && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    return false;
}

// Whether `widget` is inside a group box whose title has a letter: the letter takes the focus to the
// group's first field, and Tab goes on through the rest.
bool inLetteredGroup(QWidget *widget, QWidget *window)
{
    for (QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto *group = qobject_cast<QGroupBox *>(w); group && !letterOf(group->title()).isNull())
            return true;
    return false;
}

// Makes the page that holds `target` current, as the user does with its tab's letter first.
void showPageOf(QWidget *target, QWidget *window)
{
    const Place place = placeOf(target, window);
    if (place.tabs)
        place.tabs->setCurrentIndex(place.page);
}

}  // namespace

QList<KeyPath> keyPaths(const QList<QAction *> &actions, QStringList *faults, const QList<QAction *> &information)
{
    QList<KeyPath> paths;
    const std::function<void(const QList<QAction *> &, const QList<QChar> &)> walk =
        [&](const QList<QAction *> &items, const QList<QChar> &keys) {
            QList<QChar> letters;
            for (QAction *a : items) {
                if (a->isSeparator() || !a->isVisible() || information.contains(a))
                    continue;
                const QChar key = letterOf(a);
                if (key.isNull())
                    faults->append(captionOf(a) + QStringLiteral(" has no letter"));
                else if (letters.contains(key))
                    faults->append(captionOf(a) + QStringLiteral(" shares its letter ") + key);
                letters << key;
                if (a->menu())
                    walk(a->menu()->actions(), keys + QList<QChar>{key});
                else if (a->isEnabled() && !key.isNull())
                    paths.append({a, keys + QList<QChar>{key}});
            }
        };
    walk(actions, {});
    return paths;
}

QList<KeyPath> toolKeys(QToolBar *bar, QStringList *faults, const QList<QChar> &taken)
{
    QList<KeyPath> paths;
    QList<QChar> letters = taken;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction *>(a))
            continue;
        const QChar key = letterOf(a->iconText());
        if (key.isNull()) {
            faults->append(captionOf(a) + QStringLiteral(" has no letter"));
            continue;
        }
        if (letters.contains(key))
            faults->append(captionOf(a) + QStringLiteral(" shares its letter ") + key);
        letters << key;
        paths.append({a, {key}});
    }
    return paths;
}

void expectKeysPressEachTool(QWidget *window, QToolBar *bar, const QList<KeyPath> &paths)
{
    // Commands are reached, not run: the click a button's letter makes goes unheard.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const KeyPath &path : paths)
        quiet.push_back(std::make_unique<QSignalBlocker>(path.item));
    for (const KeyPath &path : paths) {
        auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(path.item));
        ASSERT_TRUE(button) << captionOf(path.item).toStdString();
        if (!button->isEnabled())
            continue;
        QTest::keyClick(window, path.keys.first().toLatin1(), Qt::AltModifier);
        EXPECT_TRUE(button->isDown()) << captionOf(path.item).toStdString() << ": not pressed";
        EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
        EXPECT_TRUE(window->isVisible());
    }
}

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QList<FieldKey> fieldKeys(QWidget *window, QStringList *faults)
{
    QList<FieldKey> keys;
    QList<QWidget *> named;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // A button a label names (a "..." next to a read-only field) is reached by the label's letter.
    QList<QWidget *> buddies;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() && placeOf(const_cast<QLabel *>(label), window).shown)
            buddies << label->buddy();
    for (QWidget *w : widgets) {
        const Place place = placeOf(w, window);
        if (!place.shown)
            continue;
        if (buddies.contains(w) && qobject_cast<QAbstractButton *>(w))
            continue;
        // In a lettered group box, a push button or a label ("From", "To") without a letter of its own
        // is reached through the group.
        if (auto *label = qobject_cast<QLabel *>(w); label && letterOf(label->text()).isNull() && inLetteredGroup(w, window))
            continue;
        if (auto *button = qobject_cast<QPushButton *>(w); button && letterOf(button->text()).isNull() && inLetteredGroup(w, window))
            continue;
        if (auto *group = qobject_cast<QGroupBox *>(w); group && !letterOf(group->title()).isNull()) {
            keys.append({group, -1, letterOf(group->title()), captionOf(group->title())});
        } else if (qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            const QString text = static_cast<QAbstractButton *>(w)->text();
            keys.append({w, -1, letterOf(text), captionOf(text)});
        } else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
            keys.append({label->buddy(), -1, letterOf(label->text()), captionOf(label->text())});
            named << label->buddy();
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                keys.append({tabs, i, letterOf(tabs->tabText(i)), captionOf(tabs->tabText(i))});
        }
    }
    // Two letters clash unless the window never shows both at once: on two pages of one tab widget (a
    // tab's own letter is shown with every page of its tab widget).
    QList<Pages> pages;
    for (const FieldKey &k : std::as_const(keys))
        pages << pagesOf(k.target, window);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const FieldKey &k = keys.at(i);
        if (k.key.isNull()) {
            faults->append(k.caption + QStringLiteral(" has no letter"));
            continue;
        }
        for (qsizetype j = 0; j < i; ++j)
            if (keys.at(j).key.toLower() == k.key.toLower() && !apart(pages.at(i), pages.at(j))) {
                faults->append(k.caption + QStringLiteral(" shares its letter ") + k.key.toLower());
                break;
            }
    }
    // Alt with a menu's letter opens the menu: no field or button of the window may have it too.
    QList<QChar> menus;
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>())
        for (const QAction *menu : bar->actions())
            if (menu->isVisible() && !letterOf(menu).isNull())
                menus << letterOf(menu);
    for (const FieldKey &k : std::as_const(keys))
        if (!k.key.isNull() && menus.contains(k.key.toLower()))
            faults->append(k.caption + QStringLiteral(" shares its letter ") + k.key.toLower() + QStringLiteral(" with a menu"));
    // A tab's letter shows its page: it names one grid there, and a second grid of that page needs a
    // label of its own.
    QList<QPair<QTabWidget *, int>> tabNamesAGrid;
    for (QWidget *w : widgets) {
        if (!isField(w) || named.contains(w) || inLetteredGroup(w, window))
            continue;
        const Place place = placeOf(w, window);
        if (!place.shown)
            continue;
        const bool namedByTab = qobject_cast<QAbstractItemView *>(w) && place.tabs
                             && !letterOf(place.tabs->tabText(place.page)).isNull()
                             && !tabNamesAGrid.contains({place.tabs, place.page});
        if (namedByTab)
            tabNamesAGrid.append({place.tabs, place.page});
        else
            faults->append(w->objectName() + QStringLiteral(": no label with a letter names this field"));
    }
    return keys;
}

QList<QWidget *> targetsOf(const QList<FieldKey> &keys)
{
    QList<QWidget *> targets;
    for (const FieldKey &k : keys)
        targets << k.target;
    return targets;
}

void expectKeysReachEachField(QWidget *window, const QList<FieldKey> &keys)
{
    // Buttons are reached, not run: the click a button's letter makes goes unheard.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const FieldKey &k : keys)
        if (k.tab < 0 && qobject_cast<QAbstractButton *>(k.target))
            quiet.push_back(std::make_unique<QSignalBlocker>(k.target));
    for (const FieldKey &k : keys) {
        if (k.key.isNull() || !k.target->isEnabled())
            continue;
        if (k.tab >= 0) {
            auto *tabs = static_cast<QTabWidget *>(k.target);
            tabs->setCurrentIndex(k.tab == 0 ? 1 : 0);
            QTest::keyClick(window, k.key.toLatin1(), Qt::AltModifier);
            EXPECT_EQ(tabs->currentIndex(), k.tab) << k.caption.toStdString();
            continue;
        }
        showPageOf(k.target, window);
        QTest::keyClick(window, k.key.toLatin1(), Qt::AltModifier);
        if (auto *button = qobject_cast<QAbstractButton *>(k.target)) {
            // The letter presses the button (it shows down) and clicks it a moment later.
            EXPECT_TRUE(button->isDown()) << k.caption.toStdString() << ": not pressed";
            EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
        } else {
            QWidget *focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && (focus == k.target || k.target->isAncestorOf(focus) || focus->focusProxy() == k.target))
                << k.caption.toStdString() << ": the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
        }
        EXPECT_TRUE(window->isVisible()) << k.caption.toStdString();
    }
}

bool pressKeys(QWidget *window, const KeyPath &path, QString *why)
{
    QTest::keyClick(window, path.keys.first().toLatin1(), Qt::AltModifier);
    for (const QChar key : path.keys.mid(1)) {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu) {
            *why = captionOf(path.item) + QStringLiteral(": no menu open before ") + key;
            return false;
        }
        QTest::keyClick(menu, key.toLatin1());
    }
    return true;
}

void expectKeysChooseEachItem(QWidget *window, QMenuBar *bar, const QList<KeyPath> &paths)
{
    QList<QAction *> chosen;
    const QMetaObject::Connection told =
        QObject::connect(bar, &QMenuBar::triggered, window, [&chosen](QAction *a) { chosen << a; });
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const KeyPath &path : paths)
        quiet.push_back(std::make_unique<QSignalBlocker>(path.item));
    for (const KeyPath &path : paths) {
        chosen.clear();
        QString why;
        ASSERT_TRUE(pressKeys(window, path, &why)) << why.toStdString();
        EXPECT_EQ(chosen, QList<QAction *>{path.item}) << path.item->text().toStdString();
        EXPECT_FALSE(QApplication::activePopupWidget()) << path.item->text().toStdString();
        EXPECT_TRUE(window->isVisible());
    }
    QObject::disconnect(told);
}

}  // namespace testsupport
