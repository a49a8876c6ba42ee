#pragma once

#include "platform/db/Connection.h"
#include "remittance/eob/EobChargeStore.h"
#include "remittance/eob/PrimaryResults.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <optional>

// What Transaction Payment Detail and its dialog New Adjustment Group read and write: the adjustment
// groups of each charge of a claim, the unexplained balance they leave, the preset adjustments, the
// best guess over all charges, and the claim's adjudication date and payer's amount paid.
class TransactionPaymentEntry {
public:
    // The dialog's content: the chosen group item ("CO - Contractual Obligation"; the code is its first
    // two characters) and six rows of reason code, amount and units.
    struct GroupForm {
        QString groupItem;
        std::array<QString, kReasonsPerGroup> reason, amount, units;
    };
    static const QStringList &groupItems();
    static QString groupItem(const QString &code);   // the item of a code; empty when none

    struct ClaimLevel {
        QString payerAmount;
        std::optional<QDate> adjudicationDate;
    };

    // What a save did: the messages of a refused form (nothing written), or whether a row was written.
    struct Saved {
        QStringList errors;
        bool written = false;
    };

    explicit TransactionPaymentEntry(platform::db::Connection &practice) : db_(practice) {}

    std::vector<EobCharge> charges(int claim) { return EobChargeStore(db_).charges(claim); }
    std::vector<EobAppliedAdjustment> appliedAdjustments(int entry) { return EobChargeStore(db_).appliedAdjustments(entry); }
    std::vector<LineResult> groups(int entry);

    // The charge's amount, plus its primary payments (negative), less every amount of its adjustment
    // groups, rounded to the cent (a half cent to the even cent).
    platform::Money CalculateBalance(const EobCharge &charge);
    // The claim is explained: its charges' group amounts add up to 0 (none entered included), or
    // their unexplained balances do.
    bool CheckBalance(int claim);

    static GroupForm formOf(const LineResult &row);
    // The presets: CO 45 of the charge's amount over its allowed amount; PR 1 of the first applied
    // deductible (P) or else the balance; PR 2 of the balance.
    static GroupForm allowedPreset(const EobCharge &charge);
    GroupForm deductiblePreset(const EobCharge &charge, platform::Money balance);
    static GroupForm coInsurancePreset(platform::Money balance);

    // The dialog's rule before a save: a row without reason code loses its amount and units, empty or
    // broken units become "0", and an amount that is not a positive amount of dollars and cents is
    // refused (the form is changed in place; the messages name the refused rows).
    static QStringList ValidateEntry(GroupForm &form);
    // Writes the dialog's group for the charge: over the row `uniqueId`, or as a new row when 0.
    Saved SaveCAS(const EobCharge &charge, int uniqueId, GroupForm form);
    void deleteGroup(int uniqueId);
    // The allowed amount typed into the charges grid: empty for none, else a positive amount of dollars
    // and cents; a refused text writes nothing and comes back as the message.
    QStringList setAllowedAmount(int entry, const QString &text);

    // Best Guess Adjustments over every charge of the claim: a charge paid by the primary payer and
    // without groups gets, silently, the allowed-amount adjustment (when its allowed amount is above
    // 0 and below its amount), the deductible (when one was applied), and the co-insurance for what
    // is still unexplained. Returns the refusals, if any.
    QStringList bestGuess(int claim);

    ClaimLevel loadClaimLevel(int claim, const QString &chart);
    // The claim-level "Save": refuses an amount that is empty, not an amount, negative or of more than
    // two decimals; otherwise updates the claim's rows or inserts one.
    QStringList saveClaimLevel(int claim, const QString &chart, const ClaimLevel &values);

private:
    platform::db::Connection &db_;
};
