#include "transmission/road/ProgramSetupValues.h"

#include "core/settings/FormSettingsFile.h"
#include "core/settings/SettingsFiles.h"

ProgramSetupValues ProgramSetupValues::saved(const RunValues &run)
{
    const settings::SettingsFiles files(run);
    const QString section = QStringLiteral("frmSetup");
    ProgramSetupValues values;
    if (const QString path = files.submitterIniLocal(); !path.isEmpty()) {
        const settings::FormSettingsFile local(path, section);
        values.exportFolder837 = local.readText(QStringLiteral("edt837Export"));
        values.eraExportFolder = local.readText(QStringLiteral("edtERAExport"));
    }
    if (const QString path = files.submitterIniShared(); !path.isEmpty())
        values.subOfficeName = settings::FormSettingsFile(path, section).readText(QStringLiteral("edtSubOfficeName"));
    return values;
}
