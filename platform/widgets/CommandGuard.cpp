#include "platform/widgets/CommandGuard.h"

#include <QtGlobal>

#include <exception>

namespace platform {

namespace {

Prompter *shownThrough = nullptr;

// Shows the error that ended a command: through `prompter` when there is one, else (or when the
// prompter fails in turn, no window can be shown) on standard error.
void reportFailure(Prompter *prompter, const std::exception_ptr &failure)
{
    QString message;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("The command ended with an unexpected error.");
    }
    if (message.isEmpty())
        message = QStringLiteral("The command ended with an error.");
    if (prompter) {
        try {
            prompter->showMessage(message, Prompter::Icon::Error);
            return;
        } catch (...) {
        }
    }
    qCritical("%s", qPrintable(message));
}

}  // namespace

bool runCommand(Prompter *prompter, const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (...) {
        reportFailure(prompter, std::current_exception());
        return false;
    }
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void GuardedApplication::setPrompter(Prompter *prompter)
{
    shownThrough = prompter;
}

// Every event of the program passes here, so the guard is a plain try: no wrapper is made per event.
bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportFailure(shownThrough, std::current_exception());
        return false;
    }
}

}  // namespace platform
