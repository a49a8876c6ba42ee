/*
 * Binds each Program Setup value to a settings file, a key and a member in one static table.
 * Loading and saving both walk that table, so a value added to it takes part in both.
 */
#include "core/settings/ProgramSetupValues.h"

#include "core/settings/SettingsFiles.h"

const platform::OptionTable<ProgramSetupValues> &ProgramSetupValues::table()
{
    using O = ProgramSetupValues;
    using Table = platform::OptionTable<O>;
    using File = settings::SettingsFiles::File;
    const auto key = [](File file, const char *name, Table::Member member) {
        // The File value becomes an int that indexes SettingsFiles::paths(), so the enum and that
        // list must keep the same order.
        return Table::Key{int(file), QStringLiteral("frmSetup"), QString::fromLatin1(name), member};
    };
    static const Table table({
        key(File::SubmitterShared, "edtSubOfficeName", &O::subOfficeName),
        key(File::SubmitterShared, "lblLastMaint", &O::lastMaintenance),
        key(File::SubmitterShared, "cbUseProxy", &O::useProxy),
        key(File::SubmitterShared, "cbUse80", &O::use80),
        key(File::Program, "cbAutoupdate", &O::autoUpdate),
        key(File::SubmitterLocal, "edtERAExport", &O::eraExportFolder),
        key(File::SubmitterLocal, "edt837Export", &O::exportFolder837),
    });
    return table;
}

ProgramSetupValues ProgramSetupValues::load(const settings::SettingsFiles &files)
{
    // A key the files lack leaves the member's initializer in force, which is why autoUpdate is
    // true on a first start.
    return files.load(table(), ProgramSetupValues{});
}

ProgramSetupValues ProgramSetupValues::saved(const RunValues &run)
{
    return load(settings::SettingsFiles(run));
}

bool ProgramSetupValues::save(const settings::SettingsFiles &files, QString *error) const
{
    return files.save(table(), *this, error);
}
