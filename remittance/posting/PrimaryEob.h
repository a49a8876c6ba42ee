#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

// A primary payer's results of one claim, as a secondary claim carries them (MWERC for the claim,
// MWERT for its charges), made from a reviewed remittance without a database.
namespace primaryeob {

using platform::Money;

// One adjustment of a remittance: group, reason, amount, quantity.
struct Adjustment {
    QString groupCode, reasonCode;
    Money amount;
    double quantity = 0;
    QString statementNote;   // line adjustments: the note of the remittance's rule
};

// An adjustment group of up to six reasons.
struct Group {
    QString groupCode;
    struct Reason {
        QString code;
        Money amount;
        int units = 0;
    };
    std::vector<Reason> reasons;   // at most six
};

// Groups the adjustments in their order: a new group opens at each change of group code and after
// six reasons; at most `maxGroups` groups (0: no limit), the rest dropped.
std::vector<Group> groupAdjustments(const std::vector<Adjustment> &adjustments, std::size_t maxGroups);

struct Moa {
    double reimbursementRate = 0;
    Money hcpcsPayable, esrdPaid;
    std::array<QString, 5> remarkCodes;
};

// The claim's record (MWERC).
struct ClaimRecord {
    QString chart;
    int claimNumber = 0;
    QDate adjudicationDate;    // null when the remittance has none: never a zero date
    Money payerPaid, patientResponsible;
    std::optional<Moa> moa;
    std::map<QString, Money> amounts;   // MWERC column by AMT qualifier
    std::vector<Group> groups;          // at most six
};

// A line's record: its charge's allowed amount, the notes added to the charge, and its MWERT rows.
struct LineRecord {
    int chargeEntry = 0;
    std::optional<Money> allowedAmount;
    QStringList notes;
    std::vector<Group> rows;
};

// The MWERC column of an AMT qualifier ("AU" "Coverage Amount" …); empty for the others.
QString amountColumn(const QString &qualifier);

// The notes a line's adjustment groups add to the charge: for the adjustment that opens each row, its
// rule's statement note when there is one, then, when reasons are recorded, "12.50 CO-45".
QStringList lineNotes(const std::vector<Adjustment> &adjustments, bool recordReasons);

}  // namespace primaryeob
