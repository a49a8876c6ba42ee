#pragma once

#include "core/settings/UpdateOptions.h"

#include <functional>

class ProgressReporter;
class TdmWebServices;

namespace platform {
class Prompter;
}

// The update check as the main window and Program Setup run it: keeps the updater present and
// current, and when the update list names a newer main program (or "Force Update" is ticked) starts
// the updater with the program's address and asks the program to end. A failed request ends the
// check with an exception whose message the caller shows.
class UpdateCheck {
public:
    UpdateCheck(TdmWebServices &webServices, platform::Prompter &prompter, ProgressReporter *progress,
                std::function<void()> requestEnd);

    // Returns whether the updater was started (the end of the program has then been requested).
    bool CheckUpdates(bool silent, const UpdateOptions &options);

private:
    void showNotice(const QString &notice);

    TdmWebServices &web_;
    platform::Prompter &prompter_;
    ProgressReporter *progress_;
    std::function<void()> requestEnd_;
};
