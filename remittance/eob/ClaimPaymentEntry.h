#pragma once

#include "platform/db/Connection.h"
#include "remittance/eob/PrimaryResults.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <optional>

// What Claim Payment Detail reads and writes: the claim row of the primary payer's results as the
// window's texts, and the save of those texts. The window shows only groups 1 and 2; saving leaves
// "Coverage Amount" and groups 3 to 6 as they are.
class ClaimPaymentEntry {
public:
    // The amounts of the "General" tab, in the order of the tab.
    enum General { PayerAmtPaid, PatientAmtPaid, HCPCSPayable, ESRDPaid, NonPayablePCB, RRate, Tax, PreTax, Discount,
                   PerDayLimit, PatientResponsible, GeneralCount };
    struct GeneralField {
        const char *edit;      // the edit's name
        const char *caption;
        std::optional<platform::Money> ClaimResult::*column;   // null for the reimbursement rate
    };
    static const std::array<GeneralField, GeneralCount> &generalFields();

    struct Form {
        std::optional<QDate> adjudicationDate;   // empty: no date
        std::array<QString, GeneralCount> general;
        std::array<QString, kRemarkCodes> remarks;
        struct Group {
            QString code;   // "", "CO", "CR", "OA", "PI" or "PR"
            std::array<QString, kReasonsPerGroup> reason, amount, units;
        };
        std::array<Group, 2> groups;
    };

    struct Loaded {
        Form form;
        int rowCount = 0;   // claim rows found: decides between update and insert when saving
    };

    explicit ClaimPaymentEntry(platform::db::Connection &practice) : db_(practice) {}

    // The claim's row as texts. The payer's amount paid and the adjudication date come from the
    // primary payments posted to the claim (the amount as paid, positive); without any payment they
    // keep the stored values, and show "0" and no date when none is stored.
    Loaded load(int claim, const QString &chart);
    // The "Payer Amount Paid" and "Adjudication Date" buttons: the posted primary payments' total and
    // latest date ("0" and no date when there is none).
    QString payerTotal(int claim);
    std::optional<QDate> latestPaymentDate(int claim);

    // Checks every typed value; when one is refused, writes nothing and returns the messages.
    // Otherwise updates the claim's rows (when `rowCount` > 0) or inserts one.
    QStringList save(int claim, const QString &chart, const Form &form, int rowCount);
    void remove(int claim, const QString &chart);
    bool CheckMinimum(int claim, const QString &chart);

private:
    platform::db::Connection &db_;
};
