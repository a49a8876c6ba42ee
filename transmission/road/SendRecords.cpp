/*
 * Keeps the sends under way in two tables, one row per send and one row per claim in it, so that
 * what was being sent outlives the process. The constructor brings the tables to the layout in
 * schema(). After that open() writes a record and returns the id by which uploadStarting(),
 * hold(), keepFinding() and leaveOnServer() update it and close() deletes it. openRecords() and
 * held() only read. Nothing is cached here: the shared state is the database itself, and times
 * pass through it as text in TimeFormat.
 */
#include "transmission/road/SendRecords.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

using platform::db::Connection;
using platform::db::Query;
using platform::db::Transaction;

namespace {

// The second step alters a table that the first one creates, so their order must stay. The CREATE
// statements have no IF NOT EXISTS: run against tables that are already there, the first step
// would fail.
const platform::db::TableSchema &schema()
{
    static const platform::db::TableSchema records{
        QStringLiteral("send records"),
        {
            [](Connection &db) {
                platform::db::executeAll(
                    db, {QStringLiteral(R"(CREATE TABLE "SENDRECORDS" ("RecordID" INTEGER NOT NULL PRIMARY KEY, )"
                                        R"("Receiver" VARCHAR(20), "ClaimKind" VARCHAR(1), "Carrier" INTEGER, )"
                                        R"("AssumeProduction" INTEGER, "Dialup" INTEGER, "FileName" VARCHAR(255), )"
                                        R"("FileSize" BIGINT, "RemotePath" TEXT, "Started" VARCHAR(19), "Held" INTEGER))"),
                         QStringLiteral(R"(CREATE TABLE "SENDRECORDCLAIMS" ("RecordID" INTEGER NOT NULL, )"
                                        R"("Claim" INTEGER NOT NULL, "MediGap" INTEGER, "Chart" VARCHAR(20), )"
                                        R"("Insurance" TEXT, "Submissions" INTEGER, PRIMARY KEY ("RecordID", "Claim")))")});
            },
            [](Connection &db) {
                // Rows older than these columns hold NULL in them, and open() does not fill them
                // either. The queries below therefore allow for NULL, as held() does with
                // COALESCE.
                platform::db::executeAll(
                    db, {QStringLiteral(R"(ALTER TABLE "SENDRECORDS" ADD COLUMN "HeldSince" VARCHAR(19))"),
                         QStringLiteral(R"(ALTER TABLE "SENDRECORDS" ADD COLUMN "Found" TEXT)"),
                         QStringLiteral(R"(ALTER TABLE "SENDRECORDS" ADD COLUMN "FoundAt" VARCHAR(19))"),
                         QStringLiteral(R"(ALTER TABLE "SENDRECORDS" ADD COLUMN "Leftover" INTEGER)")});
            },
        },
    };
    return records;
}

// Gives 19 characters, the width of the VARCHAR(19) columns. The parts run from year to second
// with leading zeros, so text order is time order and MIN() in held() finds the earliest.
// Milliseconds and the time zone are not kept.
constexpr const char *TimeFormat = "yyyy-MM-ddTHH:mm:ss";

}  // namespace

SendRecords::SendRecords(Connection &own) : own_(own)
{
    // Comes before the first query, because the methods name both tables and the added columns
    // without checking for them.
    platform::db::upgrade(own_, schema());
}

// Numbers the record itself and ignores record.id. A new record starts unheld and without a remote
// path, whatever the caller's struct says about either.
int SendRecords::open(const SendRecord &record)
{
    // Reading the highest number and inserting the next one belong in one transaction. If two
    // workstations both read 7, both would insert 8 and the primary key would refuse the second.
    Transaction unit(own_, Transaction::Start::Writing);
    Query last(own_, QStringLiteral(R"(SELECT MAX("RecordID") AS "Last" FROM "SENDRECORDS")"));
    last.exec();
    // With records 3 and 4 open the next is 5; if 4 is closed first, 4 is given out again. An id
    // therefore names a record only as long as that record is open.
    const int id = (last.next() ? last.integer(QStringLiteral("Last")) : 0) + 1;
    Query(own_, QStringLiteral(R"(INSERT INTO "SENDRECORDS" ("RecordID", "Receiver", "ClaimKind", "Carrier", )"
                               R"("AssumeProduction", "Dialup", "FileName", "FileSize", "RemotePath", "Started", "Held") )"
                               R"(VALUES (:id, :receiver, :kind, :carrier, :assume, :dialup, :file, :size, '', :started, 0))"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":receiver"), record.receiver)
        .bind(QStringLiteral(":kind"), record.claimKind)
        .bind(QStringLiteral(":carrier"), record.carrier == BillingPlan::Carrier::Primary ? 1 : 2)
        .bind(QStringLiteral(":assume"), record.assumeProduction ? 1 : 0)
        .bind(QStringLiteral(":dialup"), record.dialup ? 1 : 0)
        .bind(QStringLiteral(":file"), record.fileName)
        .bind(QStringLiteral(":size"), record.size)
        .bind(QStringLiteral(":started"), record.started.toString(QString::fromLatin1(TimeFormat)))
        .exec();
    // The claims go in under the same transaction as their record, so no record is committed
    // without them. A claim number listed twice would break the primary key of record and claim.
    for (const BillingPlan::FileClaim &c : record.claims) {
        Query(own_, QStringLiteral(R"(INSERT INTO "SENDRECORDCLAIMS" ("RecordID", "Claim", "MediGap", "Chart", )"
                                   R"("Insurance", "Submissions") VALUES (:id, :claim, :medigap, :chart, :insurance, :count))"))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":claim"), c.claim)
            .bind(QStringLiteral(":medigap"), c.medigap ? 1 : 0)
            .bind(QStringLiteral(":chart"), c.chart)
            .bind(QStringLiteral(":insurance"), c.insurance)
            .bind(QStringLiteral(":count"), c.submissions)
            .exec();
    }
    unit.commit();
    return id;
}

void SendRecords::uploadStarting(int id, const QString &fileName, qint64 size, const QString &remotePath)
{
    Transaction unit(own_);
    // Replaces the name and size that open() stored. The claims and the start time stay as they
    // were.
    Query(own_, QStringLiteral(R"(UPDATE "SENDRECORDS" SET "FileName" = :file, "FileSize" = :size, )"
                               R"("RemotePath" = :path WHERE "RecordID" = :id)"))
        .bind(QStringLiteral(":file"), fileName)
        .bind(QStringLiteral(":size"), size)
        .bind(QStringLiteral(":path"), remotePath)
        .bind(QStringLiteral(":id"), id)
        .exec();
    unit.commit();
}

void SendRecords::hold(int id, const QDateTime &since)
{
    Transaction unit(own_);
    // The test on "Held" makes a second hold a no-op, so "HeldSince" keeps the first time. A
    // record that leaveOnServer() has released can be held anew and then gets a new time.
    Query(own_, QStringLiteral(R"(UPDATE "SENDRECORDS" SET "Held" = 1, "HeldSince" = :since )"
                               R"(WHERE "RecordID" = :id AND ("Held" IS NULL OR "Held" = 0))"))
        .bind(QStringLiteral(":since"), since.toString(QString::fromLatin1(TimeFormat)))
        .bind(QStringLiteral(":id"), id)
        .exec();
    unit.commit();
}

void SendRecords::keepFinding(int id, const QString &found, const QDateTime &at)
{
    Transaction unit(own_);
    // Text and time are written together and only while no finding is stored, so "FoundAt" belongs
    // to the text beside it.
    Query(own_, QStringLiteral(R"(UPDATE "SENDRECORDS" SET "Found" = :found, "FoundAt" = :at )"
                               R"(WHERE "RecordID" = :id AND ("Found" IS NULL OR "Found" = ''))"))
        .bind(QStringLiteral(":found"), found)
        .bind(QStringLiteral(":at"), at.toString(QString::fromLatin1(TimeFormat)))
        .bind(QStringLiteral(":id"), id)
        .exec();
    unit.commit();
}

void SendRecords::leaveOnServer(int id)
{
    Transaction unit(own_);
    // Clearing "Held" takes the claims out of the count in held(). "HeldSince" keeps its old
    // value, which does no harm there because that query looks at "Held" first.
    Query(own_, QStringLiteral(R"(UPDATE "SENDRECORDS" SET "Leftover" = 1, "Held" = 0 WHERE "RecordID" = :id)"))
        .bind(QStringLiteral(":id"), id)
        .exec();
    unit.commit();
}

SendRecords::Held SendRecords::held()
{
    Held held;
    // The join gives one row per claim, so two held records with 3 and 2 claims count as 5. A
    // record without a hold time falls back to its start time.
    Query q(own_, QStringLiteral(R"(SELECT COUNT(*) AS "Claims", MIN(COALESCE(r."HeldSince", r."Started")) AS "Since" FROM "SENDRECORDS" r )"
                                 R"(JOIN "SENDRECORDCLAIMS" c ON c."RecordID" = r."RecordID" WHERE r."Held" = 1)"));
    q.exec();
    // An aggregate without GROUP BY returns one row even when nothing is held: the count is then 0
    // and "Since" is NULL.
    if (q.next()) {
        held.claims = q.integer(QStringLiteral("Claims"));
        held.since = QDateTime::fromString(q.text(QStringLiteral("Since")), QString::fromLatin1(TimeFormat));
    }
    // Reads the records without the join, so a receiver is listed once however many sends or
    // claims it has on hold.
    Query receivers(own_, QStringLiteral(R"(SELECT DISTINCT "Receiver" FROM "SENDRECORDS" WHERE "Held" = 1 )"
                                         R"(ORDER BY "Receiver")"));
    receivers.exec();
    while (receivers.next())
        held.receivers << receivers.text(QStringLiteral("Receiver"));
    return held;
}

void SendRecords::close(int id)
{
    Transaction unit(own_);
    // The tables declare no foreign key, so the claims must be deleted explicitly. One transaction
    // keeps claims from staying behind under a number that open() may give out again.
    Query(own_, QStringLiteral(R"(DELETE FROM "SENDRECORDCLAIMS" WHERE "RecordID" = :id)")).bind(QStringLiteral(":id"), id).exec();
    Query(own_, QStringLiteral(R"(DELETE FROM "SENDRECORDS" WHERE "RecordID" = :id)")).bind(QStringLiteral(":id"), id).exec();
    unit.commit();
}

std::vector<SendRecord> SendRecords::openRecords(const QString &receiver)
{
    std::vector<SendRecord> records;
    // Takes held and leftover records too; the caller tells them apart by their flags. Ascending
    // ids give the oldest first, since open() numbers above the highest record present.
    Query q(own_, QStringLiteral(R"(SELECT * FROM "SENDRECORDS" WHERE "Receiver" = :receiver ORDER BY "RecordID")"));
    q.bind(QStringLiteral(":receiver"), receiver).exec();
    while (q.next()) {
        SendRecord r;
        r.id = q.integer(QStringLiteral("RecordID"));
        r.receiver = q.text(QStringLiteral("Receiver"));
        r.claimKind = q.text(QStringLiteral("ClaimKind"));
        // Reverses the coding in open(), where primary is 1 and the other carrier 2. A value other
        // than 2 reads as primary.
        r.carrier = q.integer(QStringLiteral("Carrier")) == 2 ? BillingPlan::Carrier::Secondary : BillingPlan::Carrier::Primary;
        r.assumeProduction = q.integer(QStringLiteral("AssumeProduction")) != 0;
        r.dialup = q.integer(QStringLiteral("Dialup")) != 0;
        r.fileName = q.text(QStringLiteral("FileName"));
        // Read as 64 bits because the column is BIGINT; an int would overflow from 2 GB on.
        r.size = q.value(QStringLiteral("FileSize")).toLongLong();
        r.remotePath = q.text(QStringLiteral("RemotePath"));
        r.started = QDateTime::fromString(q.text(QStringLiteral("Started")), QString::fromLatin1(TimeFormat));
        r.held = q.integer(QStringLiteral("Held")) != 0;
        // Text that does not match TimeFormat gives an invalid QDateTime, so check isValid()
        // before using the time.
        r.heldSince = QDateTime::fromString(q.text(QStringLiteral("HeldSince")), QString::fromLatin1(TimeFormat));
        r.found = q.text(QStringLiteral("Found"));
        r.foundAt = QDateTime::fromString(q.text(QStringLiteral("FoundAt")), QString::fromLatin1(TimeFormat));
        r.leftover = q.integer(QStringLiteral("Leftover")) != 0;
        records.push_back(r);
    }
    // The claims are filled in once the vector is complete, with one further query per record.
    for (SendRecord &r : records) {
        Query c(own_, QStringLiteral(R"(SELECT * FROM "SENDRECORDCLAIMS" WHERE "RecordID" = :id ORDER BY "Claim")"));
        c.bind(QStringLiteral(":id"), r.id).exec();
        while (c.next()) {
            BillingPlan::FileClaim claim;
            claim.claim = c.integer(QStringLiteral("Claim"));
            claim.medigap = c.integer(QStringLiteral("MediGap")) != 0;
            claim.chart = c.text(QStringLiteral("Chart"));
            claim.insurance = c.text(QStringLiteral("Insurance"));
            claim.submissions = c.integer(QStringLiteral("Submissions"));
            r.claims << claim;
        }
    }
    return records;
}
