#include "core/settings/UpdateOptions.h"

#include "core/settings/FormSettingsFile.h"
#include "core/settings/SettingsFiles.h"
#include "platform/Registry.h"

UpdateOptions UpdateOptions::saved(const RunValues &run)
{
    const settings::SettingsFiles files(run);
    const QString section = QStringLiteral("frmSetup");
    UpdateOptions options;
    if (const QString path = files.programIni(); !path.isEmpty())
        options.autoUpdate = settings::FormSettingsFile(path, section).readChecked(QStringLiteral("cbAutoupdate"), true);
    if (const QString path = files.submitterIniShared(); !path.isEmpty()) {
        const settings::FormSettingsFile shared(path, section);
        options.useProxy = shared.readChecked(QStringLiteral("cbUseProxy"), false);
        options.use80 = shared.readChecked(QStringLiteral("cbUse80"), false);
    }
    return options;
}

UpdateServer UpdateOptions::server() const
{
    UpdateServer server = UpdateServer::fromRegistry(platform::Registry());
    server.useStandardPort(use80);
    return server;
}
