#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/PostingPlan.h"

#include <QString>

#include <optional>
#include <vector>

// The posting options of one insurance carrier (a row of InsuranceCodes).
struct InsuranceOptions {
    QString insuranceCode;
    QString paymentTakebackCode;
    bool apply1CentCharges = false;
    bool useAlternativeLookup = false;
    QString whenAdjustmentCausesCredit = QStringLiteral("Do Not Apply");
    bool modifyCrossOverStatus = false;
    bool applyReversals = false;

    posting::CarrierOptions forPosting() const;
};

// InsuranceCodes, in the own table folder: the posting options per insurance carrier. A carrier met
// for the first time gets a row with every option off and "Do Not Apply".
class InsuranceOptionsTable {
public:
    static constexpr const char *CreditChoices[] = {"Do Not Apply", "Partially Apply", "Over Apply"};

    explicit InsuranceOptionsTable(platform::db::Connection &own) : db_(own) {}

    // Creates the table when missing (schema "InsuranceCodes"). Throws platform::db::Error.
    void createMissing();

    std::vector<InsuranceOptions> all();
    std::optional<InsuranceOptions> find(const QString &insuranceCode);
    // The carrier's row, added with the defaults when missing.
    InsuranceOptions ensure(const QString &insuranceCode);
    // The carrier's row with an unknown credit choice read as "Do Not Apply" and empty flags as off,
    // stored so at once.
    InsuranceOptions normalised(const QString &insuranceCode);
    void save(const InsuranceOptions &row);

private:
    platform::db::Connection &db_;
};
