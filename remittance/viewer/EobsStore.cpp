/*
 * Keeps the list of remittances in the EOBS table: it creates and upgrades the table, hands out
 * IDs, and reads, flags and removes rows. createMissing has to run before the other store methods,
 * since insert needs the EOBS_NEXTID counter and the columns that later schema steps add. Rows are
 * read back through readRow, which also serves an upgrade step and therefore copes with a table
 * that lacks the newest columns. EobRow::sameRemittanceAs decides what counts as a repeated
 * payment, both for sameRemittance and for the step that marks rows already listed.
 */
#include "remittance/viewer/EobsStore.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

#include <QHash>

#include <algorithm>

using platform::db::Connection;
using platform::db::Query;

// Tells whether two rows stand for one payment. Check or EFT number, payer ID, TRN03 and amount
// must all agree, and a row without a number matches nothing, not even itself. After that the
// payment date decides if both rows gave one, otherwise the digest. For example, the same number,
// payer and 250.00 dated a day apart are two payments.
bool EobRow::sameRemittanceAs(const EobRow &other) const
{
    if (checkEftNumber.isEmpty() || checkEftNumber != other.checkEftNumber || payerId != other.payerId
        || trn03 != other.trn03 || paymentAmount != other.paymentAmount)
        return false;
    // With both dates given the digest is not consulted, so equal digests do not outweigh
    // different dates. The isValid test is needed because two invalid dates compare as equal.
    if (paymentDateRead && other.paymentDateRead)
        return paymentDate.isValid() && paymentDate == other.paymentDate;
    // An empty digest says nothing about the content, so two empty ones are not a match.
    return !setDigest.isEmpty() && setDigest == other.setDigest;
}

namespace {

// Declared here because markListedDuplicates uses it ahead of its definition.
EobRow readRow(const Query &q);

// Marks each listed row that repeats the payment of an earlier row (lower ID) with the first of them.
void markListedDuplicates(Connection &db)
{
    Query q(db, QStringLiteral(R"(SELECT * FROM "EOBS" ORDER BY "ID")"));
    q.exec();
    std::vector<EobRow> rows;
    while (q.next())
        rows.push_back(readRow(q));
    // Holds pointers into `rows`, so it is filled only after the last push_back; a vector that
    // grows may move its elements and leave such pointers dangling.
    QHash<QString, std::vector<const EobRow *>> byNumber;
    for (const EobRow &row : rows) {
        // Only rows with the same number are compared with each other. Rows without a number share
        // one bucket, where sameRemittanceAs turns each of them down.
        std::vector<const EobRow *> &earlier = byNumber[row.checkEftNumber];
        // The bucket is in ID order, so the first match is the lowest ID. With rows 3, 8 and 12 of
        // one payment, 8 and 12 both get DuplicateOf 3, not 12 the 8.
        const auto first = std::find_if(earlier.begin(), earlier.end(), [&](const EobRow *e) { return e->sameRemittanceAs(row); });
        if (first != earlier.end())
            Query(db, QStringLiteral(R"(UPDATE "EOBS" SET "DuplicateOf" = :first WHERE "ID" = :id)"))
                .bind(QStringLiteral(":first"), (*first)->id)
                .bind(QStringLiteral(":id"), row.id)
                .exec();
        earlier.push_back(&row);
    }
}

// The first step takes a table made before its version was kept as it is; the second gives such a
// table its Archived column. IDs come from "EOBS_NEXTID", which only ever grows.
const platform::db::TableSchema &schema()
{
    // Each step counts on the ones before it: the counter is filled from the rows in EOBS, and the
    // marking of repeats reads the columns added just before. A further change belongs in a new
    // step at the end, because existing lists may already have passed the earlier ones.
    static const platform::db::TableSchema table{
        QStringLiteral("EOBS"),
        {
            [](Connection &db) {
                if (db.tableExists(QStringLiteral("EOBS")))
                    return;
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "EOBS" ("Applied" BOOLEAN, "Printed" BOOLEAN, "Recorded" BOOLEAN, )"
                    R"("PaymentDate" DATE, "PaymentAmount" NUMERIC(19,4), "MedisoftInsuranceCode" VARCHAR(10), )"
                    R"("PayerName" VARCHAR(60), "PayeeName" VARCHAR(60), "Check_EFT_Number" VARCHAR(30), )"
                    R"("PayerID" VARCHAR(80), "PayerSecondID" VARCHAR(80), "PayeeID" VARCHAR(80), )"
                    R"("PayeeSecondID" VARCHAR(80), "PaymentMethod" VARCHAR(3), "Credit_Debit" VARCHAR(1), )"
                    R"("InterchangeControl" VARCHAR(9), "TransactionSetControl" VARCHAR(9), "FileName" VARCHAR(200), )"
                    R"("DepositID" INTEGER, "ID" INTEGER NOT NULL, "BPR10" VARCHAR(10), "BPR11" VARCHAR(9), )"
                    R"("TRN03" VARCHAR(10), "TRN04" VARCHAR(30), CONSTRAINT "EOBS:ID" PRIMARY KEY ("ID")))"));
                // Allows one row for each transaction set of a file: storing the same file name
                // and control numbers a second time fails.
                db.execute(QStringLiteral(
                    R"(CREATE UNIQUE INDEX "EOBS:IDXFILENAME" ON "EOBS" ("FileName", "InterchangeControl", "TransactionSetControl"))"));
                db.execute(QStringLiteral(R"(CREATE INDEX "EOBS:IDXPAYER" ON "EOBS" ("PayerName", "PaymentDate"))"));
                db.execute(QStringLiteral(R"(CREATE INDEX "EOBS:IDXNUMBER" ON "EOBS" ("Check_EFT_Number"))"));
                db.execute(QStringLiteral(R"(CREATE INDEX "EOBS:IDXDATE" ON "EOBS" ("PaymentDate", "PayerName"))"));
            },
            [](Connection &db) {
                // A table taken over by the first step may already have the column, and adding it
                // again would fail.
                if (!db.columnExists(QStringLiteral("EOBS"), QStringLiteral("Archived")))
                    db.execute(QStringLiteral(R"(ALTER TABLE "EOBS" ADD COLUMN "Archived" BOOLEAN)"));
                db.execute(QStringLiteral(R"(UPDATE "EOBS" SET "Archived" = FALSE WHERE "Archived" IS NULL)"));
            },
            [](Connection &db) {
                // The counter starts above the highest ID in use: 42 when that is 41, and 1 for an
                // empty list, where MAX gives null and COALESCE turns it into 0.
                db.execute(QStringLiteral(R"(CREATE TABLE "EOBS_NEXTID" ("NextID" INTEGER NOT NULL))"));
                db.execute(QStringLiteral(
                    R"(INSERT INTO "EOBS_NEXTID" ("NextID") SELECT COALESCE(MAX("ID"), 0) + 1 FROM "EOBS")"));
            },
            // The day a remittance arrived, which earlier row of the same payment it repeats, and
            // whether its payment is in the practice. Rows already listed are marked as they would
            // have been on arrival.
            [](Connection &db) {
                // Column names and types cannot be bound as values, so they are put into the SQL
                // text from this fixed list.
                const std::pair<const char *, const char *> added[] = {
                    {"ReceivedOn", "DATE"}, {"DuplicateOf", "INTEGER"}, {"PostedOn", "DATE"}, {"UndoneOn", "DATE"}};
                for (const auto &[column, type] : added)
                    db.execute(QStringLiteral(R"(ALTER TABLE "EOBS" ADD COLUMN "%1" %2)")
                                   .arg(QLatin1String(column), QLatin1String(type)));
                // 0 means that the row repeats no earlier one. It is set on all rows first, so
                // those left unmarked hold 0 rather than null.
                db.execute(QStringLiteral(R"(UPDATE "EOBS" SET "DuplicateOf" = 0)"));
                // Runs before the next step has added PaymentDateRead and SetDigest, so readRow
                // must not take those two for granted.
                markListedDuplicates(db);
            },
            // Whether the set gave its payment date, and its content's digest, which tells a set
            // without one from another. Rows listed before keep counting their date as given.
            [](Connection &db) {
                db.execute(QStringLiteral(R"(ALTER TABLE "EOBS" ADD COLUMN "PaymentDateRead" BOOLEAN)"));
                db.execute(QStringLiteral(R"(ALTER TABLE "EOBS" ADD COLUMN "SetDigest" VARCHAR(40))"));
            },
        },
    };
    return table;
}

// The names go into the SQL text of setFlag and must match the columns of EOBS exactly. The return
// after the switch serves a value that fits no case.
const char *flagColumn(EobsStore::Flag flag)
{
    switch (flag) {
    case EobsStore::Flag::Applied: return "Applied";
    case EobsStore::Flag::Printed: return "Printed";
    case EobsStore::Flag::Recorded: return "Recorded";
    case EobsStore::Flag::Archived: return "Archived";
    }
    return "Printed";
}

// Expects `q` to stand on a row with the columns of EOBS selected. Fields are fetched by name, so
// it does not matter that upgraded tables may have their columns in another order.
EobRow readRow(const Query &q)
{
    EobRow r;
    r.id = q.integer(QStringLiteral("ID"));
    r.applied = q.flag(QStringLiteral("Applied"));
    r.printed = q.flag(QStringLiteral("Printed"));
    r.recorded = q.flag(QStringLiteral("Recorded"));
    r.archived = q.flag(QStringLiteral("Archived"));
    r.paymentDate = q.date(QStringLiteral("PaymentDate"));
    r.paymentAmount = q.money(QStringLiteral("PaymentAmount"));
    r.medisoftInsuranceCode = q.text(QStringLiteral("MedisoftInsuranceCode"));
    r.payerName = q.text(QStringLiteral("PayerName"));
    r.payeeName = q.text(QStringLiteral("PayeeName"));
    r.checkEftNumber = q.text(QStringLiteral("Check_EFT_Number"));
    r.payerId = q.text(QStringLiteral("PayerID"));
    r.payerSecondId = q.text(QStringLiteral("PayerSecondID"));
    r.payeeId = q.text(QStringLiteral("PayeeID"));
    r.payeeSecondId = q.text(QStringLiteral("PayeeSecondID"));
    r.paymentMethod = q.text(QStringLiteral("PaymentMethod"));
    r.creditDebit = q.text(QStringLiteral("Credit_Debit"));
    r.interchangeControl = q.text(QStringLiteral("InterchangeControl"));
    r.transactionSetControl = q.text(QStringLiteral("TransactionSetControl"));
    r.fileName = q.text(QStringLiteral("FileName"));
    r.depositId = q.integer(QStringLiteral("DepositID"));
    r.bpr10 = q.text(QStringLiteral("BPR10"));
    r.bpr11 = q.text(QStringLiteral("BPR11"));
    r.trn03 = q.text(QStringLiteral("TRN03"));
    r.trn04 = q.text(QStringLiteral("TRN04"));
    // These four columns are read without a test for their presence, as the upgrade step that uses
    // this function adds them first.
    r.receivedOn = q.date(QStringLiteral("ReceivedOn"));
    r.duplicateOf = q.integer(QStringLiteral("DuplicateOf"));
    r.postedOn = q.date(QStringLiteral("PostedOn"));
    r.undoneOn = q.date(QStringLiteral("UndoneOn"));
    // An older list, before its upgrade reaches these columns, has neither.
    if (q.record().indexOf(QStringLiteral("SetDigest")) >= 0) {
        // Null marks a row listed before the column existed. It reads as true, so such a row is
        // still compared by its payment date.
        r.paymentDateRead = q.isNull(QStringLiteral("PaymentDateRead")) || q.flag(QStringLiteral("PaymentDateRead"));
        r.setDigest = q.text(QStringLiteral("SetDigest"));
    }
    return r;
}

// A date column: null when the date is not known.
QVariant storedDate(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }

// A text column is stored as read; a missing value as an empty text, never null.
QString stored(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace

// The same call creates a list that is not there and upgrades an older one.
void EobsStore::createMissing()
{
    platform::db::upgrade(db_, schema());
}

// Stores `r` under a new ID and returns that ID. The ID in `r` is ignored and `r` itself is not
// changed, so the caller has to take over the result.
int EobsStore::insert(const EobRow &r)
{
    // The ID comes from the counter and not from the highest ID in the table, so that the ID of a
    // removed row is not handed out again. Work folders are named after the ID and DuplicateOf
    // refers to it, so a reused one would tie them to the wrong remittance.
    Query next(db_, QStringLiteral(R"(SELECT "NextID" FROM "EOBS_NEXTID")"));
    next.exec();
    const int id = next.next() ? next.integer(QStringLiteral("NextID")) : 1;
    // Texts are bound through stored() because null equals nothing in SQL: updateConverted, for
    // one, could not find a row whose control number is null.
    Query(db_, QStringLiteral(
              R"(INSERT INTO "EOBS" ("Applied", "Printed", "Recorded", "Archived", "PaymentDate", "PaymentAmount", )"
              R"("MedisoftInsuranceCode", "PayerName", "PayeeName", "Check_EFT_Number", "PayerID", "PayerSecondID", )"
              R"("PayeeID", "PayeeSecondID", "PaymentMethod", "Credit_Debit", "InterchangeControl", )"
              R"("TransactionSetControl", "FileName", "DepositID", "ID", "BPR10", "BPR11", "TRN03", "TRN04", )"
              R"("ReceivedOn", "DuplicateOf", "PostedOn", "UndoneOn", "PaymentDateRead", "SetDigest") )"
              R"(VALUES (:app, :prt, :rec, :arc, :dat, :amt, :ins, :payer, :payee, :chk, :pid, :psid, :eid, :esid, )"
              R"(:meth, :cd, :isa, :st, :fil, :dep, :id, :b10, :b11, :t03, :t04, :recv, :dup, :posted, :undone, :dateread, )"
              R"(:digest))"))
        .bind(QStringLiteral(":app"), r.applied)
        .bind(QStringLiteral(":prt"), r.printed)
        .bind(QStringLiteral(":rec"), r.recorded)
        .bind(QStringLiteral(":arc"), r.archived)
        .bind(QStringLiteral(":dat"), r.paymentDate)
        .bind(QStringLiteral(":amt"), r.paymentAmount)
        .bind(QStringLiteral(":ins"), stored(r.medisoftInsuranceCode))
        .bind(QStringLiteral(":payer"), stored(r.payerName))
        .bind(QStringLiteral(":payee"), stored(r.payeeName))
        .bind(QStringLiteral(":chk"), stored(r.checkEftNumber))
        .bind(QStringLiteral(":pid"), stored(r.payerId))
        .bind(QStringLiteral(":psid"), stored(r.payerSecondId))
        .bind(QStringLiteral(":eid"), stored(r.payeeId))
        .bind(QStringLiteral(":esid"), stored(r.payeeSecondId))
        .bind(QStringLiteral(":meth"), stored(r.paymentMethod))
        .bind(QStringLiteral(":cd"), stored(r.creditDebit))
        .bind(QStringLiteral(":isa"), stored(r.interchangeControl))
        .bind(QStringLiteral(":st"), stored(r.transactionSetControl))
        .bind(QStringLiteral(":fil"), stored(r.fileName))
        .bind(QStringLiteral(":dep"), r.depositId)
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":b10"), stored(r.bpr10))
        .bind(QStringLiteral(":b11"), stored(r.bpr11))
        .bind(QStringLiteral(":t03"), stored(r.trn03))
        .bind(QStringLiteral(":t04"), stored(r.trn04))
        .bind(QStringLiteral(":recv"), storedDate(r.receivedOn))
        .bind(QStringLiteral(":dup"), r.duplicateOf)
        .bind(QStringLiteral(":posted"), storedDate(r.postedOn))
        .bind(QStringLiteral(":undone"), storedDate(r.undoneOn))
        .bind(QStringLiteral(":dateread"), r.paymentDateRead)
        .bind(QStringLiteral(":digest"), stored(r.setDigest))
        .exec();
    // Moved on only after the row is stored, so an insert that throws uses up no ID. After ID 42
    // the counter holds 43.
    Query(db_, QStringLiteral(R"(UPDATE "EOBS_NEXTID" SET "NextID" = :next)")).bind(QStringLiteral(":next"), id + 1).exec();
    return id;
}

std::vector<EobRow> EobsStore::all()
{
    // The ID settles ties between rows of the same date and payer, which keeps the order the same
    // from call to call.
    Query q(db_, QStringLiteral(R"(SELECT * FROM "EOBS" ORDER BY "PaymentDate", "PayerName", "ID")"));
    q.exec();
    std::vector<EobRow> rows;
    while (q.next())
        rows.push_back(readRow(q));
    return rows;
}

// The ID is the primary key, so there is one row at most; nullopt means that the ID is not listed.
std::optional<EobRow> EobsStore::find(int id)
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "EOBS" WHERE "ID" = :id)"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

// Returns the other listed rows of the same payment, lowest ID first. SQL narrows the list by
// check or EFT number, and sameRemittanceAs then decides row by row. Without a number it returns
// nothing at once, as no row could match.
std::vector<EobRow> EobsStore::sameRemittance(const EobRow &row)
{
    std::vector<EobRow> rows;
    if (row.checkEftNumber.isEmpty())
        return rows;
    Query q(db_, QStringLiteral(R"(SELECT * FROM "EOBS" WHERE "Check_EFT_Number" = :chk ORDER BY "ID")"));
    q.bind(QStringLiteral(":chk"), row.checkEftNumber).exec();
    while (q.next()) {
        EobRow other = readRow(q);
        // The ID test keeps a listed row from being reported as its own repeat.
        if (other.id != row.id && other.sameRemittanceAs(row))
            rows.push_back(std::move(other));
    }
    return rows;
}

// Writes both days each time, and an invalid date sets its column to null. A caller that changes
// one day has to pass the other as it stands, or it is lost.
void EobsStore::setPostingDays(int id, const QDate &postedOn, const QDate &undoneOn)
{
    Query(db_, QStringLiteral(R"(UPDATE "EOBS" SET "PostedOn" = :posted, "UndoneOn" = :undone WHERE "ID" = :id)"))
        .bind(QStringLiteral(":posted"), storedDate(postedOn))
        .bind(QStringLiteral(":undone"), storedDate(undoneOn))
        .bind(QStringLiteral(":id"), id)
        .exec();
}

// Changes the list only. Working tables built under the former code keep it until
// EobWorkFolder::prepare runs with the new one and restamps them.
void EobsStore::setInsuranceCode(int id, const QString &code)
{
    Query(db_, QStringLiteral(R"(UPDATE "EOBS" SET "MedisoftInsuranceCode" = :ins WHERE "ID" = :id)"))
        .bind(QStringLiteral(":ins"), stored(code))
        .bind(QStringLiteral(":id"), id)
        .exec();
}

// Sets one flag and leaves the others alone. An ID that is not listed changes no row and is not
// reported.
void EobsStore::setFlag(int id, Flag flag, bool value)
{
    // The column name is one of the constants of flagColumn, never input.
    Query(db_, QStringLiteral(R"(UPDATE "EOBS" SET "%1" = :val WHERE "ID" = :id)").arg(QLatin1String(flagColumn(flag))))
        .bind(QStringLiteral(":val"), value)
        .bind(QStringLiteral(":id"), id)
        .exec();
}

int EobsStore::markAllPrinted()
{
    // Null needs its own test, because in SQL it is not equal to FALSE. Rows already printed are
    // left out, so the result counts the rows that were changed.
    Query q(db_, QStringLiteral(R"(UPDATE "EOBS" SET "Printed" = TRUE WHERE "Printed" = FALSE OR "Printed" IS NULL)"));
    q.exec();
    return q.rowsAffected();
}

// Makes the same repair as the second schema step, but can be called at any time; a list without
// nulls is left as it is.
void EobsStore::fixArchivedStatus()
{
    Query(db_, QStringLiteral(R"(UPDATE "EOBS" SET "Archived" = FALSE WHERE "Archived" IS NULL)")).exec();
}

// Deletes the row from the list and nothing else: the work folder stays on disk, and rows marked
// as repeats of this ID keep their DuplicateOf value.
void EobsStore::remove(int id)
{
    Query(db_, QStringLiteral(R"(DELETE FROM "EOBS" WHERE "ID" = :id)")).bind(QStringLiteral(":id"), id).exec();
}

// Sets all four flags on the rows that agree in both control numbers, amount and payment date. It
// takes neither ID nor file name, so the four values together have to identify the remittance. The
// result is the number of rows changed, 0 when none agrees.
int EobsStore::updateConverted(const QString &interchangeControl, const QString &transactionSetControl,
                               platform::Money paymentAmount, const QDate &paymentDate, const Flags &flags)
{
    // A row whose PaymentDate is null is not matched, since a comparison with null is not true in
    // SQL.
    Query q(db_, QStringLiteral(
                     R"(UPDATE "EOBS" SET "Printed" = :prt, "Applied" = :app, "Recorded" = :rec, "Archived" = :arc )"
                     R"(WHERE "InterchangeControl" = :isa AND "TransactionSetControl" = :st AND "PaymentAmount" = :amt )"
                     R"(AND "PaymentDate" = :dat)"));
    q.bind(QStringLiteral(":prt"), flags.printed)
        .bind(QStringLiteral(":app"), flags.applied)
        .bind(QStringLiteral(":rec"), flags.recorded)
        .bind(QStringLiteral(":arc"), flags.archived)
        .bind(QStringLiteral(":isa"), interchangeControl)
        .bind(QStringLiteral(":st"), transactionSetControl)
        .bind(QStringLiteral(":amt"), paymentAmount)
        .bind(QStringLiteral(":dat"), paymentDate)
        .exec();
    return q.rowsAffected();
}
