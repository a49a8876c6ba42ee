#pragma once

#include "core/data/RunValues.h"

#include <QString>

// The Program Setup values the send road reads, as that window saves them: the 837 and ERA export
// folders (local submitter settings, section "frmSetup") and the RealMed sub-office name (shared
// submitter settings).
struct ProgramSetupValues {
    QString exportFolder837;   // edt837Export
    QString eraExportFolder;   // edtERAExport
    QString subOfficeName;     // edtSubOfficeName

    static ProgramSetupValues saved(const RunValues &run);
};
