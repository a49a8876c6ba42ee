#include "claims/builder/BuildSettings.h"

#include "core/routines/Corvessa.h"
#include "platform/IniFile.h"
#include "x12/TextFilters.h"

QString BuildSettings::shippedPath()
{
    return corvessa::GetAppPath() + QStringLiteral("claim-builder.ini");
}

BuildSettings BuildSettings::shipped()
{
    return load(shippedPath());
}

BuildSettings BuildSettings::load(const QString &path)
{
    const platform::IniFile ini(path);
    const auto read = [&ini](const char *section, const char *key) {
        return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key)).trimmed();
    };
    BuildSettings s;
    s.groupingExcludedPhone = read("Grouping", "ExcludedDataPhone");
    s.pausingSubmitterId = read("Build", "PausingSubmitterID");
    s.contractorGatewayPhone = x12::AlphaNumOnly(read("ContractorGateway", "DataPhone"));
    s.submitterAccessId = read("Submitter", "AccessID");
    s.crossoverSubmitterId = read("Crossover", "SubmitterID");
    return s;
}
