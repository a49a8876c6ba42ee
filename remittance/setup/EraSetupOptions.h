#pragma once

#include <QString>

// The options of "835 Remittance Application Setup" kept in the receiver's options file (section
// [frm835Setup]), read without the window: a missing option is off, except "Show adjustments window
// before applying rules.", which is on.
struct EraSetupOptions {
    bool defaultDateIsPaymentDate = false;   // cbDefDate
    bool recordAdjustments = false;          // cbRecordAdj
    bool useChartPrefix = false;             // cbUsePrefix
    QString chartPrefix;                     // edtPrefix
    bool updateClaimStatusDenied = false;    // cbUpdateClaimStatusDenied
    bool showAdjustments = true;             // cbShowAdjustments

    static EraSetupOptions load(const QString &receiverOptionsIni);
};
