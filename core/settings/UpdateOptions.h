#pragma once

#include "core/data/RunValues.h"
#include "platform/UpdateServer.h"

// Program Setup's update options as the update check reads them: "Check for updates when program
// starts." (cbAutoupdate, in ProgramIni), "Use MS Proxy Settings to download updates." (cbUseProxy)
// and "Use Port 80 when downloading updates" (cbUse80), both in the shared SubmitterIni, and
// "Force Update" (cbForceUpdate), which is never saved.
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
