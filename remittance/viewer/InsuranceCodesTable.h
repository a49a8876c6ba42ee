#pragma once

#include "platform/db/Connection.h"

#include <QString>

// The posting options per insurance carrier (InsuranceCodes, own table folder). The 835 viewer adds
// a carrier's row, with every option off and "Do Not Apply" for adjustments that cause a credit, the
// first time a remittance uses the carrier; the ERA setup edits the rows.
class InsuranceCodesTable {
public:
    static constexpr const char *DoNotApply = "Do Not Apply";

    explicit InsuranceCodesTable(platform::db::Connection &own) : db_(own) {}

    // Creates InsuranceCodes when missing. Throws platform::db::Error.
    void createMissing();
    bool has(const QString &insuranceCode);
    // Adds the carrier's default row unless it has one (SaveInsuranceDef).
    void addDefault(const QString &insuranceCode);

private:
    platform::db::Connection &db_;
};
