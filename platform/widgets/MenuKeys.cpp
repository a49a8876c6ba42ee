#include "platform/widgets/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace menukeys {

void install(QWidget *window, QMenuBar *bar, std::function<void()> escape)
{
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setObjectName(QStringLiteral("MenuKey"));
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        for (QAction *menu : bar->actions()) {
            if (menu->menu() && menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    });
    if (!escape)
        return;
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    esc->setObjectName(QStringLiteral("EscapeKey"));
    QObject::connect(esc, &QShortcut::activated, window, [bar, escape = std::move(escape)] {
        if (inUse(bar)) {
            // The menu bar takes the key as it would with the focus: it leaves the marked menu.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(bar, &key);
            if (bar->activeAction())
                bar->setActiveAction(nullptr);
            return;
        }
        escape();
    });
}

bool inUse(const QMenuBar *bar)
{
    return bar->activeAction() != nullptr || qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr;
}

}  // namespace menukeys
