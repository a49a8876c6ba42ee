#pragma once

#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/posting/CheckIdentity.h"
#include "remittance/posting/DepositChoice.h"
#include "remittance/posting/PostingPlan.h"
#include "remittance/posting/RecordingWriter.h"

#include <optional>
#include <utility>
#include <vector>

namespace posting {

// What the posting reads from and writes into the practice database: the carrier and its codes, the
// charge a line names, the claim's comment and notes; the deposit, the transactions with their
// applications, the amounts and flags they change, and the claim statuses. Every write is recorded
// (RecordingWriter) so that the undo can take exactly it back. The caller holds the transaction.
class PostingPracticeStore {
public:
    PostingPracticeStore(platform::db::Connection &practice, const platform::Clock &clock, int dataVersion);

    Carrier carrier(const QString &insuranceCode);
    Codes codes();
    // The check being posted: a charge read afterwards says whether another copy of it paid the charge
    // (Charge::paidByCheckCopy). A deposit the posting makes is the check's own.
    void setCheck(CheckIdentity check) { check_ = std::move(check); }
    void addOwnDeposit(int entry) { check_.ownDeposits.push_back(entry); }
    // Transactions the remittance's postings wrote (into any deposit, one keyed by hand among them).
    void addOwnEntry(int entry) { check_.ownEntries.insert(entry); }
    const CheckIdentity &check() const { return check_; }
    Charge charge(int entry);
    bool depositExists(int entry);
    platform::Money depositUnapplied(int entry);
    // The check numbers of the insurance payments applied to a charge, other than those of `deposit`.
    QStringList checksThatPaid(int chargeEntry, int deposit);
    // The insurance deposits of the practice carrying the check of `header` (CheckDeposit: its number
    // however spelt, its amount exactly), made by a posting or keyed by hand, in the order made, each
    // with whether its payer may be the remittance's: the same carrier, or another carrier row unless
    // the practice holds payer IDs for both carriers and they differ. The payment date is not
    // compared: copies of one check carry different ones. DepositChoice decides from them.
    std::vector<CheckDeposit> depositsOfCheck(const EraWorkHeader &header);
    // What the payments and takebacks of `deposit` applied to a charge, as a positive amount.
    platform::Money appliedFromDeposit(int chargeEntry, int deposit);
    QString claimComment(int claimNumber, const QString &chart);
    std::vector<std::pair<int, QString>> claimDocumentation(int claimNumber, const QString &chart);

    // The remittance's deposit; returns its entry number.
    int insertDeposit(const EraWorkHeader &header, const Carrier &carrier, QDate postingDate, PracticeChanges &out);
    // The planned transactions of a line, with their applications and everything they change, and
    // the charge's allowed amount when given; returns the new transactions' entry numbers, in order.
    std::vector<int> postLine(const std::vector<Transaction> &transactions, const Charge &charge,
                              std::optional<platform::Money> allowed, const EraWorkHeader &header, QDate postingDate,
                              PracticeChanges &out);
    void writeDeniedNote(const EraWorkClaim &claim, const DeniedNote &note, PracticeChanges &out);
    // Every deposit whose unapplied amount is a remainder below one cent becomes 0.
    void clearDepositRemainders(PracticeChanges &out);

    RecordingWriter &writer() { return writer_; }

private:
    RowKey transactionRow(const Transaction &t, const Charge &charge, const EraWorkHeader &header, QDate postingDate,
                          const QDateTime &now) const;
    bool unpaidChargesLeft(int claimNumber, int payer);
    // The carrier's payer ID column of the data version.
    QString payerIdColumn() const;

    platform::db::Connection &db_;
    const platform::Clock &clock_;
    int dataVersion_;
    RecordingWriter writer_;
    CheckIdentity check_;
};

}  // namespace posting
