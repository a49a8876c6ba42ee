// Shows one question of the program's prompter, naming as many claims as its argument says, on the
// screen the Qt platform gives; presses Return (or, with a third argument "escape", Escape) on the key
// focus as a clerk would; and prints what the box was: the screen's free area, the box's frame, each
// button, whether its text scrolls, and the answer (0 Yes, 1 No, 2 Cancel). A second argument names a
// PNG file that gets a picture of the box (empty: none).
// The window test runs it on a screen of a set size.

#include "platform/widgets/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>

namespace {

void print(const char *what, const QRect &r)
{
    std::printf("%s %d %d %d %d\n", what, r.x(), r.y(), r.width(), r.height());
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int claims = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    QStringList numbers;
    for (int i = 1; i <= claims; ++i)
        numbers << QString::number(100000 + i);
    const QString text = QStringLiteral("A send did not finish.\n\nYes: mark these claims sent.\nNo: send them again.\n"
                                        "Cancel: hold them.\n\nIt held %1 claims: %2.")
                             .arg(claims)
                             .arg(numbers.join(QStringLiteral(", ")));
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const Qt::Key key = argc > 3 && qstrcmp(argv[3], "escape") == 0 ? Qt::Key_Escape : Qt::Key_Return;
    QTimer::singleShot(0, [picture, key] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!picture.isEmpty())
            box->grab().save(picture);
        print("screen", box->screen()->availableGeometry());
        print("box", box->frameGeometry());
        for (QAbstractButton *button : box->buttons())
            print("button", QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
        std::printf("scrolls %d\n", box->findChild<QScrollArea *>() ? 1 : 0);
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
        QApplication::sendEvent(focus, &release);
    });
    platform::QtPrompter prompter;
    const auto answer = prompter.askYesNoCancel(text, platform::Prompter::Answer::Cancel);
    std::printf("answer %d\n", int(answer));
    return 0;
}
