#pragma once

#include "platform/Clock.h"
#include "platform/db/Connection.h"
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
    Charge charge(int entry);
    bool depositExists(int entry);
    platform::Money depositUnapplied(int entry);
    // The check numbers of the insurance payments applied to a charge, other than those of `deposit`.
    QStringList checksThatPaid(int chargeEntry, int deposit);
    // A deposit of the practice that holds a remittance's check: its entry number and the days it was
    // made and dated.
    struct CheckDeposit {
        int entry = 0;
        QDate created, depositDate;
    };
    // The deposits an automatic posting made for the check of `header`: the same check number (never
    // empty), carrier, payment amount and payment date (the deposit's description carries it), in the
    // order made.
    std::vector<CheckDeposit> depositsOfCheck(const EraWorkHeader &header);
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

    platform::db::Connection &db_;
    const platform::Clock &clock_;
    int dataVersion_;
    RecordingWriter writer_;
};

}  // namespace posting
