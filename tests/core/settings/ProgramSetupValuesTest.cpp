/*
 * Checks where and how the program setup options are stored: seven fields are set, and each is
 * expected under a fixed file, section, key and text.
 */
#include "core/settings/ProgramSetupValues.h"
#include "core/settings/SettingsFiles.h"
#include "tests/support/StoredOptions.h"

namespace {

using File = settings::SettingsFiles::File;
// The expected rows name their file by number, hence the casts.
constexpr int Shared = int(File::SubmitterShared), Local = int(File::SubmitterLocal), Program = int(File::Program);

// Renaming a key here would leave values already stored under it unread. Booleans are expected as
// "1" and "0".
TEST(ProgramSetupValues, StoredUnderTheKeysOfEarlierVersions)
{
    ProgramSetupValues v;
    v.autoUpdate = false;
    v.useProxy = true;
    v.use80 = true;
    v.subOfficeName = "North";
    v.lastMaintenance = "03/04/2026";
    v.eraExportFolder = "/exports/era/";
    v.exportFolder837 = "/exports/837/";
    testsupport::expectStoredForm(ProgramSetupValues::table(), ProgramSetupValues{}, v, {
        {Shared, "frmSetup", "edtSubOfficeName", "North"},
        {Shared, "frmSetup", "lblLastMaint", "03/04/2026"},
        {Shared, "frmSetup", "cbUseProxy", "1"},
        {Shared, "frmSetup", "cbUse80", "1"},
        {Program, "frmSetup", "cbAutoupdate", "0"},
        {Local, "frmSetup", "edtERAExport", "/exports/era/"},
        {Local, "frmSetup", "edt837Export", "/exports/837/"},
    });
}

}  // namespace
