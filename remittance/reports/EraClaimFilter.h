#pragma once

#include <QString>

#include <optional>

// Which claims of a remittance a report prints: all of them, those of one claim status (denied "4",
// reversals "22"), the claim of one patient account, or those the review marked "Can be posted" or
// not. The store turns it into bound parameters; no caller text ever becomes part of a statement.
struct EraClaimFilter {
    std::optional<QString> claimStatus;      // ERA2100 "ClaimStatus" equal to this
    std::optional<QString> patientControl;   // ERA2100 "PatientControl" equal to this, compared literally
    std::optional<bool> canBePosted;         // "Status" is (true) or is not (false) "Can be posted"

    bool isEmpty() const { return !claimStatus && !patientControl && !canBePosted; }

    static EraClaimFilter all() { return {}; }
    static EraClaimFilter denied() { return {QStringLiteral("4"), {}, {}}; }
    static EraClaimFilter reversals() { return {QStringLiteral("22"), {}, {}}; }
    static EraClaimFilter account(const QString &patientControl) { return {{}, patientControl, {}}; }
    static EraClaimFilter postable() { return {{}, {}, true}; }
    static EraClaimFilter notPostable() { return {{}, {}, false}; }
};
