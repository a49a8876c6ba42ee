#include "remittance/posting/PostingWorkStore.h"

#include "platform/db/Query.h"
#include "platform/db/RowsStatement.h"
#include "remittance/era/EraWorkReader.h"
#include "remittance/posting/PostingTexts.h"

#include <algorithm>

using platform::db::Query;
namespace rows = platform::db::rows;

namespace posting {

// The width of a line's "PostingReason" column.
constexpr int ReasonWidth = 30;

QString PostingWorkStore::insertionOrder(const platform::db::Connection &db)
{
    return db.engine() == platform::db::Connection::Engine::Postgres ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

void PostingWorkStore::numberAdjustments()
{
    if (!db_.columnExists(QStringLiteral("CAS2110"), QStringLiteral("PostingRow")))
        db_.execute(QStringLiteral(R"(ALTER TABLE "CAS2110" ADD COLUMN "PostingRow" INTEGER)"));
    // The posting finds each adjustment row by its number.
    db_.execute(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "CAS2110:PostingRow" ON "CAS2110" ("PostingRow"))"));
    Query unnumbered(db_, QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "CAS2110" WHERE "PostingRow" IS NULL)"));
    unnumbered.exec();
    if (!unnumbered.next() || unnumbered.integer(QStringLiteral("n")) == 0)
        return;
    // Numbered after the highest number given, in the order the rows were written.
    if (db_.engine() == platform::db::Connection::Engine::Postgres)
        Query(db_, QStringLiteral(R"(UPDATE "CAS2110" SET "PostingRow" = n."r" FROM (SELECT ctid AS "c", ROW_NUMBER() OVER (ORDER BY "RowNumber", ctid) )"
                                  R"(+ (SELECT COALESCE(MAX("PostingRow"), 0) FROM "CAS2110") AS "r" FROM "CAS2110" )"
                                  R"(WHERE "PostingRow" IS NULL) n WHERE "CAS2110".ctid = n."c")")).exec();
    else
        Query(db_, QStringLiteral(R"(UPDATE "CAS2110" SET "PostingRow" = rowid WHERE "PostingRow" IS NULL)")).exec();
}

EraWorkHeader PostingWorkStore::header()
{
    return EraWorkReader(db_).header().value_or(EraWorkHeader{});
}

std::vector<EraWorkClaim> PostingWorkStore::claims()
{
    numberAdjustments();
    return EraWorkReader(db_).claims();
}

std::vector<PostingWorkStore::ProviderAdjustment> PostingWorkStore::providerAdjustments()
{
    std::vector<ProviderAdjustment> out;
    if (!db_.tableExists(QStringLiteral("PLB")))
        return out;
    Query q(db_, QStringLiteral(R"(SELECT "AdjustmentReasonCode", "ProviderAdjustmentID", "AdjustmentAmount" FROM "PLB" ORDER BY "RowNumber")"));
    q.exec();
    while (q.next())
        out.push_back({q.text(QStringLiteral("AdjustmentReasonCode")), q.text(QStringLiteral("ProviderAdjustmentID")),
                       q.money(QStringLiteral("AdjustmentAmount"))});
    return out;
}

void PostingWorkStore::setDepositId(int depositId)
{
    Query(db_, QStringLiteral(R"(UPDATE "ERA1000" SET "DepositID" = :d)")).bind(QStringLiteral(":d"), depositId).exec();
}

void PostingWorkStore::clearDepositId(int depositId)
{
    Query(db_, QStringLiteral(R"(UPDATE "ERA1000" SET "DepositID" = 0 WHERE "DepositID" = :d)")).bind(QStringLiteral(":d"), depositId).exec();
}

void PostingWorkStore::setPaymentEntry(int id2100, int id2110, int entry)
{
    Query(db_, QStringLiteral(R"(UPDATE "ERA2110" SET "Payment_EntryNumber" = :e WHERE "ID2100" = :c AND "ID2110" = :l)"))
        .bind(QStringLiteral(":e"), entry).bind(QStringLiteral(":c"), id2100).bind(QStringLiteral(":l"), id2110).exec();
}

void PostingWorkStore::setAdjustmentEntry(qint64 rowId, int entry)
{
    Query(db_, QStringLiteral(R"(UPDATE "CAS2110" SET "Adjustment_EntryNumber" = :e WHERE "PostingRow" = :r)"))
        .bind(QStringLiteral(":e"), entry).bind(QStringLiteral(":r"), rowId).exec();
}

// The values are typed in the statement: a server takes a parameter of a VALUES list for text.
void PostingWorkStore::setPaymentEntries(const std::vector<PaymentEntry> &entries)
{
    constexpr int Columns = 3;
    rows::inStatements(entries.size(), Columns, [&](std::size_t from, std::size_t n) {
        Query q(db_, QStringLiteral(R"(UPDATE "ERA2110" SET "Payment_EntryNumber" = v.column3 FROM (VALUES %1) AS v )"
                                    R"(WHERE "ERA2110"."ID2100" = v.column1 AND "ERA2110"."ID2110" = v.column2)")
                         .arg(rows::placeholders(Columns, int(n), QStringLiteral("INTEGER"))));
        int p = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            q.bindAt(p++, entries[i].id2100);
            q.bindAt(p++, entries[i].id2110);
            q.bindAt(p++, entries[i].entry);
        }
        q.exec();
    });
}

void PostingWorkStore::setAdjustmentEntries(const std::vector<std::pair<qint64, int>> &entries)
{
    constexpr int Columns = 2;
    rows::inStatements(entries.size(), Columns, [&](std::size_t from, std::size_t n) {
        Query q(db_, QStringLiteral(R"(UPDATE "CAS2110" SET "Adjustment_EntryNumber" = v.column2 FROM (VALUES %1) AS v )"
                                    R"(WHERE "CAS2110"."PostingRow" = v.column1)")
                         .arg(rows::placeholders(Columns, int(n), QStringLiteral("BIGINT"))));
        int p = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            q.bindAt(p++, entries[i].first);
            q.bindAt(p++, entries[i].second);
        }
        q.exec();
    });
}

void PostingWorkStore::setVerdict(const EraWorkAdjustment &row, const Verdict &v)
{
    Query(db_, QStringLiteral(R"(UPDATE "CAS2110" SET "Apply" = :apply, "Status" = :status, "PostingReason" = :reason, )"
                              R"("AmountToApply" = :amount WHERE "PostingRow" = :r)"))
        .bind(QStringLiteral(":apply"), v.apply)
        .bind(QStringLiteral(":status"), v.status)
        .bind(QStringLiteral(":reason"), v.postingReason)
        .bind(QStringLiteral(":amount"), v.amountToApply)
        .bind(QStringLiteral(":r"), row.postingRow)
        .exec();
}

void PostingWorkStore::setLineReason(int id2100, int id2110, const QString &reason)
{
    // The column holds 30 characters (a database server refuses more); the posting's messages keep the whole text.
    Query(db_, QStringLiteral(R"(UPDATE "ERA2110" SET "PostingReason" = :reason WHERE "ID2100" = :c AND "ID2110" = :l)"))
        .bind(QStringLiteral(":reason"), reason.left(ReasonWidth)).bind(QStringLiteral(":c"), id2100).bind(QStringLiteral(":l"), id2110).exec();
}

void PostingWorkStore::setLineVerdict(int id2100, int id2110, const QString &status, const QString &reason)
{
    Query(db_, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = :status, "PostingReason" = :reason, "Apply" = :no )"
                              R"(WHERE "ID2100" = :c AND "ID2110" = :l)"))
        .bind(QStringLiteral(":status"), status)
        .bind(QStringLiteral(":reason"), reason.left(ReasonWidth))
        .bind(QStringLiteral(":no"), false)
        .bind(QStringLiteral(":c"), id2100)
        .bind(QStringLiteral(":l"), id2110)
        .exec();
}

void PostingWorkStore::clearPayments(const std::vector<std::pair<int, int>> &lines)
{
    constexpr int Columns = 2;
    rows::inStatements(lines.size(), Columns, [&](std::size_t from, std::size_t n) {
        Query q(db_, QStringLiteral(R"(UPDATE "ERA2110" SET "Payment_EntryNumber" = 0, "Status" = ?, "PostingReason" = '', )"
                                    R"("AmountToApply" = "PaymentAmount", "Apply" = ? FROM (VALUES %1) AS v )"
                                    R"(WHERE "ERA2110"."ID2100" = v.column1 AND "ERA2110"."ID2110" = v.column2)")
                         .arg(rows::placeholders(Columns, int(n), QStringLiteral("INTEGER"))));
        int p = 0;
        q.bindAt(p++, QString::fromLatin1(texts::CanNotBePosted));
        q.bindAt(p++, false);
        for (std::size_t i = from; i < from + n; ++i) {
            q.bindAt(p++, lines[i].first);
            q.bindAt(p++, lines[i].second);
        }
        q.exec();
    });
}

void PostingWorkStore::clearAdjustments(const std::vector<qint64> &rowIds)
{
    rows::inStatements(rowIds.size(), 1, [&](std::size_t from, std::size_t n) {
        Query q(db_, QStringLiteral(R"(UPDATE "CAS2110" SET "Adjustment_EntryNumber" = 0, "Status" = ?, "PostingReason" = '', )"
                                    R"("Apply" = ? WHERE "PostingRow" IN (%1))").arg(rows::placeholders(1, int(n))));
        int p = 0;
        q.bindAt(p++, QString::fromLatin1(texts::CanNotBePosted));
        q.bindAt(p++, false);
        for (std::size_t i = from; i < from + n; ++i)
            q.bindAt(p++, rowIds[i]);
        q.exec();
    });
}

}  // namespace posting
