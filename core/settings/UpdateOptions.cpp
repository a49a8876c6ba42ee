/*
 * Takes the update switches from the saved Program Setup values and applies the port 80 choice to
 * the registry's update server.
 */
#include "core/settings/UpdateOptions.h"

#include "core/settings/ProgramSetupValues.h"
#include "platform/Registry.h"

UpdateOptions UpdateOptions::saved(const RunValues &run)
{
    return ProgramSetupValues::saved(run).updateOptions();
}

UpdateServer UpdateOptions::server() const
{
    UpdateServer server = UpdateServer::fromRegistry(platform::Registry());
    server.useStandardPort(use80);
    return server;
}
