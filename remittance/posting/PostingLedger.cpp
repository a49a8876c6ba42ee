#include "remittance/posting/PostingLedger.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using platform::db::Connection;
using platform::db::Query;

namespace posting {

namespace {

const platform::db::TableSchema &schema()
{
    static const platform::db::TableSchema ledger{
        QStringLiteral("ERA posting ledger"),
        {
            [](Connection &db) {
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "POSTUNITS" ("UnitID" INTEGER NOT NULL PRIMARY KEY, "Kind" VARCHAR(10), )"
                    R"("ID2100" INTEGER, "ID2110" INTEGER, "State" VARCHAR(30), "Identity" TEXT, "Targets" TEXT))"));
                db.execute(QStringLiteral(
                    R"(CREATE TABLE "POSTCHANGES" ("UnitID" INTEGER NOT NULL, "Seq" INTEGER NOT NULL, "Change" TEXT, )"
                    R"(PRIMARY KEY ("UnitID", "Seq")))"));
            },
        },
    };
    return ledger;
}

const char *kindName(LedgerUnit::Kind k)
{
    switch (k) {
    case LedgerUnit::Kind::Deposit: return "deposit";
    case LedgerUnit::Kind::Note: return "note";
    case LedgerUnit::Kind::Line: return "line";
    case LedgerUnit::Kind::Finish: return "finish";
    }
    return "";
}

LedgerUnit::Kind kindOf(const QString &name)
{
    if (name == QLatin1String("deposit"))
        return LedgerUnit::Kind::Deposit;
    if (name == QLatin1String("note"))
        return LedgerUnit::Kind::Note;
    if (name == QLatin1String("finish"))
        return LedgerUnit::Kind::Finish;
    return LedgerUnit::Kind::Line;
}

QString targets(const LedgerUnit &u)
{
    QJsonArray adjustments;
    for (const auto &[row, entry] : u.adjustmentEntries)
        adjustments.append(QJsonArray{QString::number(row), entry});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"deposit", u.depositEntry}, {"payment", u.paymentEntry},
                                                       {"adjustments", adjustments}})
                                 .toJson(QJsonDocument::Compact));
}

void readTargets(LedgerUnit &u, const QString &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    u.depositEntry = o.value("deposit").toInt();
    u.paymentEntry = o.value("payment").toInt();
    for (const QJsonValue &a : o.value("adjustments").toArray())
        u.adjustmentEntries.emplace_back(a.toArray().at(0).toString().toLongLong(), a.toArray().at(1).toInt());
}

}  // namespace

void PostingLedger::createMissing()
{
    platform::db::upgrade(db_, schema());
}

int PostingLedger::nextUnitId()
{
    Query last(db_, QStringLiteral(R"(SELECT MAX("UnitID") AS "n" FROM "POSTUNITS")"));
    last.exec();
    return (last.next() ? last.integer(QStringLiteral("n")) : 0) + 1;
}

void PostingLedger::begin(const LedgerUnit &unit)
{
    const int id = unit.unitId;
    Query(db_, QStringLiteral(R"(INSERT INTO "POSTUNITS" ("UnitID", "Kind", "ID2100", "ID2110", "State", "Identity", "Targets") )"
                              R"(VALUES (:id, :kind, :c, :l, :state, :identity, :targets))"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":kind"), QString::fromLatin1(kindName(unit.kind)))
        .bind(QStringLiteral(":c"), unit.id2100)
        .bind(QStringLiteral(":l"), unit.id2110)
        .bind(QStringLiteral(":state"), QString::fromLatin1(LedgerUnit::InProgress))
        .bind(QStringLiteral(":identity"), unit.identity)
        .bind(QStringLiteral(":targets"), targets(unit))
        .exec();
    // The unit's changes in one row, in the order made.
    if (unit.changes.empty())
        return;
    Query(db_, QStringLiteral(R"(INSERT INTO "POSTCHANGES" ("UnitID", "Seq", "Change") VALUES (:id, :seq, :changes))"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":seq"), 1)
        .bind(QStringLiteral(":changes"), QString::fromUtf8(PracticeChange::listToJson(unit.changes)))
        .exec();
}

void PostingLedger::setState(int unitId, const char *state)
{
    Query(db_, QStringLiteral(R"(UPDATE "POSTUNITS" SET "State" = :state WHERE "UnitID" = :id)"))
        .bind(QStringLiteral(":state"), QString::fromLatin1(state)).bind(QStringLiteral(":id"), unitId).exec();
}

void PostingLedger::remove(int unitId)
{
    Query(db_, QStringLiteral(R"(DELETE FROM "POSTCHANGES" WHERE "UnitID" = :id)")).bind(QStringLiteral(":id"), unitId).exec();
    Query(db_, QStringLiteral(R"(DELETE FROM "POSTUNITS" WHERE "UnitID" = :id)")).bind(QStringLiteral(":id"), unitId).exec();
}

std::vector<LedgerUnit> PostingLedger::units(const char *state)
{
    std::vector<LedgerUnit> out;
    Query q(db_, QStringLiteral(R"(SELECT "UnitID", "Kind", "ID2100", "ID2110", "State", "Identity", "Targets" )"
                                R"(FROM "POSTUNITS" ORDER BY "UnitID")"));
    q.exec();
    while (q.next()) {
        if (state && q.text(QStringLiteral("State")) != QLatin1String(state))
            continue;
        LedgerUnit u;
        u.unitId = q.integer(QStringLiteral("UnitID"));
        u.kind = kindOf(q.text(QStringLiteral("Kind")));
        u.id2100 = q.integer(QStringLiteral("ID2100"));
        u.id2110 = q.integer(QStringLiteral("ID2110"));
        u.state = q.text(QStringLiteral("State"));
        u.identity = q.value(QStringLiteral("Identity")).toString();
        readTargets(u, q.value(QStringLiteral("Targets")).toString());
        out.push_back(u);
    }
    for (LedgerUnit &u : out) {
        Query c(db_, QStringLiteral(R"(SELECT "Change" FROM "POSTCHANGES" WHERE "UnitID" = :id ORDER BY "Seq")"));
        c.bind(QStringLiteral(":id"), u.unitId).exec();
        while (c.next()) {
            const auto changes = PracticeChange::listFromJson(c.value(0).toString().toUtf8());
            if (!changes)
                throw platform::db::Error(QStringLiteral("The posting record of this remittance is damaged."));
            u.changes.insert(u.changes.end(), changes->begin(), changes->end());
        }
    }
    return out;
}

bool PostingLedger::empty()
{
    Query q(db_, QStringLiteral(R"(SELECT "UnitID" FROM "POSTUNITS")"));
    q.exec();
    return !q.next();
}

bool PostingLedger::holdsPosting()
{
    if (!db_.tableExists(QStringLiteral("POSTUNITS")))
        return false;
    Query q(db_, QStringLiteral(R"(SELECT "UnitID" FROM "POSTUNITS" WHERE "Kind" <> :finish)"));
    q.bind(QStringLiteral(":finish"), QString::fromLatin1(kindName(LedgerUnit::Kind::Finish))).exec();
    return q.next();
}

}  // namespace posting
