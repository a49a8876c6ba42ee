#include "tests/support/KeyedPrompter.h"

#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace testsupport {

namespace {

// Sends `key` to the focus of the shown question box (its default button holds it), or tries again a
// moment later while the box is not shown yet.
void pressOnBox(int key, int triesLeft)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        if (triesLeft > 0)
            QTimer::singleShot(10, [key, triesLeft] { pressOnBox(key, triesLeft - 1); });
        return;
    }
    QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QApplication::sendEvent(focus, &release);
}

}  // namespace

void KeyedPrompter::pressWhenShown()
{
    const int key = key_;
    QTimer::singleShot(0, [key] { pressOnBox(key, 500); });
}

void KeyedPrompter::showMessage(const QString &text, Icon)
{
    shown << text;
}

bool KeyedPrompter::askYesNo(const QString &text, Answer defaultAnswer)
{
    shown << text;
    pressWhenShown();
    const bool yes = platform::QtPrompter().askYesNo(text, defaultAnswer);
    answers << (yes ? Answer::Yes : Answer::No);
    return yes;
}

platform::Prompter::Answer KeyedPrompter::askYesNoCancel(const QString &text, Answer defaultAnswer)
{
    shown << text;
    pressWhenShown();
    const Answer answer = platform::QtPrompter().askYesNoCancel(text, defaultAnswer);
    answers << answer;
    return answer;
}

}  // namespace testsupport
