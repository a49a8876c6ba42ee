#pragma once

#include "core/settings/UpdateOptions.h"
#include "platform/OptionTable.h"

#include <QString>

namespace settings {
class SettingsFiles;
}

// What Program Setup keeps, section "frmSetup" of three settings files, each value under the name of
// its control: the update switches (the check at start in ProgramIni; proxy and port 80 in the
// shared SubmitterIni), the RealMed sub-office name and the day of the last file maintenance
// (shared), and the ERA and 837 export folders (the local SubmitterIni, one per workstation).
struct ProgramSetupValues {
    bool autoUpdate = true;    // cbAutoupdate
    bool useProxy = false;     // cbUseProxy
    bool use80 = false;        // cbUse80
    QString subOfficeName;     // edtSubOfficeName
    QString lastMaintenance;   // lblLastMaint (empty: none yet)
    QString eraExportFolder;   // edtERAExport
    QString exportFolder837;   // edt837Export

    // The stored form of the values.
    static const platform::OptionTable<ProgramSetupValues> &table();
    // The saved values; a first start checks for updates at start and has everything else empty.
    static ProgramSetupValues load(const settings::SettingsFiles &files);
    static ProgramSetupValues saved(const RunValues &run);
    // False with the reason in `error` when a file cannot be named or written.
    bool save(const settings::SettingsFiles &files, QString *error = nullptr) const;

    // The update check's view ("Force Update" is never saved and comes with each request).
    UpdateOptions updateOptions() const { return {autoUpdate, useProxy, use80, false}; }

    bool operator==(const ProgramSetupValues &) const = default;
};
