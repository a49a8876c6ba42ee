#include "platform/widgets/GridKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace gridkeys {

namespace {

// Ctrl+Tab is not a focus key for a plain widget: the grid takes it over and moves the focus on.
class CtrlTabLeaves final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
            return false;
        auto *view = static_cast<QAbstractItemView *>(watched);
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        QWidget *next = view;
        do
            next = back ? next->previousInFocusChain() : next->nextInFocusChain();
        while (next != view && !(next->isVisibleTo(view->window()) && next->isEnabled()
                                 && (next->focusPolicy() & Qt::TabFocus) && next->window() == view->window()));
        if (next != view)
            next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
};

}  // namespace

void tabLeaves(QAbstractItemView *view)
{
    view->setTabKeyNavigation(false);
    view->installEventFilter(new CtrlTabLeaves(view));
}

}  // namespace gridkeys
