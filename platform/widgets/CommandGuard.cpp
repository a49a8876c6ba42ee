#include "platform/widgets/CommandGuard.h"

#include <QtGlobal>

#include <exception>

namespace platform {

namespace {

Prompter *shownThrough = nullptr;

}  // namespace

bool runCommand(Prompter *prompter, const std::function<void()> &command)
{
    QString message;
    try {
        command();
        return true;
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("The command ended with an unexpected error.");
    }
    if (message.isEmpty())
        message = QStringLiteral("The command ended with an error.");
    if (prompter) {
        // A prompter that fails in turn (no window can be shown) leaves the message on standard error.
        try {
            prompter->showMessage(message, Prompter::Icon::Error);
            return false;
        } catch (...) {
        }
    }
    qCritical("%s", qPrintable(message));
    return false;
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void GuardedApplication::setPrompter(Prompter *prompter)
{
    shownThrough = prompter;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runCommand(shownThrough, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace platform
