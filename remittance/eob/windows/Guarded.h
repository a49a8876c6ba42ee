#pragma once

#include "platform/Prompter.h"
#include "platform/db/Connection.h"

// Runs a window's database work; a database error is shown in a message and the handler ends.
// Returns whether the work went through.
template <typename Work>
bool guarded(platform::Prompter &prompter, Work &&work)
{
    try {
        work();
        return true;
    } catch (const platform::db::Error &e) {
        prompter.showMessage(e.message(), platform::Prompter::Icon::Error);
        return false;
    }
}
