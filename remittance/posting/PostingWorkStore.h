#pragma once

#include "platform/db/Connection.h"
#include "remittance/posting/PostingPlan.h"

#include <utility>
#include <vector>

namespace posting {

// The posting's reads and writes in the remittance's working tables: the header and the reviewed claims
// with their lines and adjustments (each with its rule), read through EraWorkReader, and what the
// posting leaves there: the deposit, the entry numbers of the transactions written, the credit rule's
// verdicts and the reason a line could not be posted.
//
// The working tables have no key of their own for an adjustment row: the posting numbers the rows of
// CAS2110 once, in the order the reader wrote them, in a column of its own ("PostingRow").
class PostingWorkStore {
public:
    explicit PostingWorkStore(platform::db::Connection &work) : db_(work) {}

    // The order rows were written in, for reading a table that has no key (the database's own row
    // order: rowid, or ctid on a server).
    static QString insertionOrder(const platform::db::Connection &db);
    // Gives every adjustment row its number (adding the column when missing). Throws platform::db::Error.
    void numberAdjustments();

    // The header; an empty one when the remittance has none.
    EraWorkHeader header();
    // The claims in ID2100 order, their lines in ID2110 order, the adjustments as the file gave them,
    // each with its number (numbered first when needed).
    std::vector<EraWorkClaim> claims();

    // The remittance's provider-level adjustments (PLB), which the posting does not post: reason code,
    // reference and amount (a positive amount is taken from the check), as the file gave them.
    struct ProviderAdjustment {
        QString reasonCode, reference;
        Money amount;
    };
    std::vector<ProviderAdjustment> providerAdjustments();

    void setDepositId(int depositId);
    // Forgets the deposit when it is still the remittance's.
    void clearDepositId(int depositId);
    void setPaymentEntry(int id2100, int id2110, int entry);
    void setAdjustmentEntry(qint64 rowId, int entry);
    // The entry numbers of many lines and adjustment rows, several to a statement.
    struct PaymentEntry {
        int id2100, id2110, entry;
    };
    void setPaymentEntries(const std::vector<PaymentEntry> &entries);
    void setAdjustmentEntries(const std::vector<std::pair<qint64, int>> &entries);
    void setVerdict(const EraWorkAdjustment &row, const Verdict &verdict);
    void setLineReason(int id2100, int id2110, const QString &reason);
    // The line's verdict when the posting finds it can no longer post as reviewed: not applied.
    void setLineVerdict(int id2100, int id2110, const QString &status, const QString &reason);

    // The undo's marks: the lines (ID2100, ID2110) and adjustment rows are no longer posted; several
    // to a statement.
    void clearPayments(const std::vector<std::pair<int, int>> &lines);
    void clearAdjustments(const std::vector<qint64> &rowIds);

private:
    platform::db::Connection &db_;
};

}  // namespace posting
