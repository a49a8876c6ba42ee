#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// One received remittance: one 835 transaction set, one check or EFT of one payer (a row of EOBS).
// Its identity is (fileName, interchangeControl, transactionSetControl); `id` names its work folder.
// Payers resend remittances (in a later download, under another file name, inside a file with new
// sets); a row of the same payment as an earlier row is kept and marked with `duplicateOf`.
struct EobRow {
    int id = 0;
    bool applied = false, printed = false, recorded = false, archived = false;
    QDate paymentDate;
    platform::Money paymentAmount;
    QString medisoftInsuranceCode;
    QString payerName, payeeName;
    QString checkEftNumber;
    QString payerId, payerSecondId, payeeId, payeeSecondId;
    QString paymentMethod, creditDebit;
    QString interchangeControl, transactionSetControl;
    QString fileName;   // without folder, in the 835 folder
    int depositId = 0;
    QString bpr10, bpr11, trn03, trn04;
    QDate receivedOn;      // the day the file was registered; null on rows registered before it was kept
    int duplicateOf = 0;   // the first row of the same payment (sameRemittanceAs), 0 when none was there
    QDate postedOn;        // the day its posting began writing into the practice; null: never posted
    QDate undoneOn;        // the day that posting was taken back out whole; null: not undone since
    // Whether the set gave its payment date (BPR16); without it `paymentDate` is the day it arrived.
    // Rows listed before this was kept count as given.
    bool paymentDateRead = true;
    QString setDigest;     // of the set's segments between ST and SE (hex); empty on rows listed before

    // The same payment received twice: the same payer (N1*PR identifier and TRN03), the same trace
    // number (TRN02, never empty), payment amount (BPR02) and payment date (BPR16). A payer reuses a
    // trace number for other payments, so the number alone is no duplicate. A set without a payment
    // date is known by its content instead: the arrival day tells nothing of the payment.
    bool sameRemittanceAs(const EobRow &other) const;
    // Whether its payment is in the practice: posted and not undone since. A row marked Applied by an
    // earlier version, with no posting day kept, counts as posted.
    bool isPosted() const { return (postedOn.isValid() || applied) && !undoneOn.isValid(); }
    // The Applied mark as the list shows it: the stored mark, unless the posting was taken back out
    // whole since (the mark itself is kept, as the undo leaves it).
    bool showsApplied() const { return applied && !undoneOn.isValid(); }
};

// The list of received remittances (EOBS) in the 835 folder. IDs are never given twice, also after a
// row was deleted, since a work folder may outlive its row.
class EobsStore {
public:
    // The flags the user and the commands set on a row.
    enum class Flag { Applied, Printed, Recorded, Archived };

    explicit EobsStore(platform::db::Connection &folder) : db_(folder) {}

    // Creates EOBS when missing, or brings an older layout up to this one (Archived, false where
    // unset). Throws platform::db::Error.
    void createMissing();

    // Adds the row under a new ID and returns it. A second row of the same identity is refused
    // (platform::db::Error, isUniqueViolation()). The caller may hold a transaction; where other
    // connections insert at the same time, it holds one that locked "EOBS_NEXTID" first, since the ID
    // is read from there and raised.
    int insert(const EobRow &row);

    // Every row in the list's order: payment date, then payer name, then ID.
    std::vector<EobRow> all();
    std::optional<EobRow> find(int id);
    // The other rows of the same payment as `row` (EobRow::sameRemittanceAs), in ID order.
    std::vector<EobRow> sameRemittance(const EobRow &row);

    // Whether the remittance's payment is in the practice (EobRow::postedOn, undoneOn).
    void setPostingDays(int id, const QDate &postedOn, const QDate &undoneOn);

    void setInsuranceCode(int id, const QString &code);
    void setFlag(int id, Flag flag, bool value);
    // Printed on every row not printed yet; returns how many changed.
    int markAllPrinted();
    // Archived false where it was never set.
    void fixArchivedStatus();
    // Deletes the row; its file and work folder stay.
    void remove(int id);

    // The flags an earlier version kept for a remittance, set on the rows of the same interchange and
    // transaction set control numbers, payment amount and date (updtConv, the legacy conversion).
    // Returns how many rows changed.
    struct Flags {
        bool printed = false, applied = false, recorded = false, archived = false;
    };
    int updateConverted(const QString &interchangeControl, const QString &transactionSetControl,
                        platform::Money paymentAmount, const QDate &paymentDate, const Flags &flags);

private:
    platform::db::Connection &db_;
};
