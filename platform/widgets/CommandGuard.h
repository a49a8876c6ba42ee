#pragma once

#include "platform/Prompter.h"

#include <QApplication>

#include <functional>

namespace platform {

// Runs one command of a window (a click, a menu item, a timer). An error it raises ends the command
// there and is shown through `prompter` (or written to standard error without one); it never goes on
// into Qt's event loop, which does not survive it. Returns whether the command ran to its end.
bool runCommand(Prompter *prompter, const std::function<void()> &command);

// The application of the program's executables: every event that reaches a window goes through
// runCommand, so each window's commands share this one guard, a window stays usable after an error
// and a modal window keeps its loop.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);

    // Where errors are shown; null: standard error only. Not owned.
    static void setPrompter(Prompter *prompter);

    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace platform
