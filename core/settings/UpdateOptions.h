#pragma once

#include "core/data/RunValues.h"
#include "platform/UpdateServer.h"

// Program Setup's update options as the update check reads them: "Check for updates when program
// starts.", "Use MS Proxy Settings to download updates." and "Use Port 80 when downloading updates"
// (kept by ProgramSetupValues), and "Force Update", which is never saved.
struct UpdateOptions {
    bool autoUpdate = true;
    bool useProxy = false;
    bool use80 = false;
    bool forceUpdate = false;

    // The saved options of the run's settings files; a first start with no files checks at start
    // and uses neither proxy nor port 80.
    static UpdateOptions saved(const RunValues &run);

    // The update server of the registry's settings, on port 80 when use80 says so.
    UpdateServer server() const;
};
