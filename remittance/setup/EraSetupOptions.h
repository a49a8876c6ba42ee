#pragma once

#include "platform/OptionTable.h"

#include <QString>

// The options of "835 Remittance Application Setup", kept in the receiver's options file (section
// "frm835Setup"), each under the name of its control: a missing option is off, except "Show
// adjustments window before applying rules.", which is on. The adjustment-code lists of earlier
// versions (section "frm835") are read and shown, never written.
struct EraSetupOptions {
    bool defaultDateIsPaymentDate = false;   // cbDefDate
    bool recordAdjustments = false;          // cbRecordAdj
    bool useChartPrefix = false;             // cbUsePrefix
    QString chartPrefix;                     // edtPrefix
    bool updateClaimStatusDenied = false;    // cbUpdateClaimStatusDenied
    bool showAdjustments = true;             // cbShowAdjustments
    QString legacyCoAdjustments;             // edtCOAdj
    QString legacyPrAdjustments;             // edtPRAdj
    QString legacyPiAdjustments;             // edtPIAdj
    QString legacyOaAdjustments;             // edtOAAdj

    // The stored form of the options (one file: the receiver's options file).
    static const platform::OptionTable<EraSetupOptions> &table();
    static EraSetupOptions load(const QString &receiverOptionsIni);
    // False with the reason in `error` when the file cannot be written.
    bool save(const QString &receiverOptionsIni, QString *error = nullptr) const;

    bool operator==(const EraSetupOptions &) const = default;
};
