#include "remittance/posting/PostingLedger.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaSteps.h"
#include "platform/db/RowsStatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using platform::db::Connection;
using platform::db::Query;
namespace rows = platform::db::rows;

namespace posting {

QString LedgerUnit::name() const
{
    switch (kind) {
    case Kind::Deposit: return QStringLiteral("the deposit");
    case Kind::Note: return QStringLiteral("the denial note of claim %1").arg(id2100);
    case Kind::Line: return QStringLiteral("claim %1 line %2").arg(id2100).arg(id2110);
    case Kind::Finish: return QStringLiteral("the deposit remainders");
    }
    return QString();
}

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

// The entry numbers, as {"deposit":1,"payment":2,"adjustments":[["row",3],...]}; written by hand, as a
// posting stores one a line and a document built for each cost more than the line's own writes.
QString targets(const LedgerUnit &u)
{
    QString out = QStringLiteral(R"({"deposit":%1,"payment":%2,"adjustments":[)").arg(u.depositEntry).arg(u.paymentEntry);
    bool first = true;
    for (const auto &[row, entry] : u.adjustmentEntries) {
        out += first ? QStringLiteral(R"([")") : QStringLiteral(R"(,[")");
        out += QString::number(row);
        out += QStringLiteral(R"(",)");
        out += QString::number(entry);
        out += QLatin1Char(']');
        first = false;
    }
    out += QStringLiteral("]}");
    return out;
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

void PostingLedger::begin(const std::vector<const LedgerUnit *> &units)
{
    // Several units' records to a statement, and their changes, each unit's in one row in the order made.
    constexpr int UnitColumns = 7, ChangeColumns = 3;
    rows::inStatements(units.size(), UnitColumns, [&](std::size_t from, std::size_t n) {
        Query q(db_, QStringLiteral(R"(INSERT INTO "POSTUNITS" ("UnitID", "Kind", "ID2100", "ID2110", "State", "Identity", "Targets") VALUES )")
                         + rows::placeholders(UnitColumns, int(n)));
        int p = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            const LedgerUnit &unit = *units[i];
            q.bindAt(p++, unit.unitId);
            q.bindAt(p++, QString::fromLatin1(kindName(unit.kind)));
            q.bindAt(p++, unit.id2100);
            q.bindAt(p++, unit.id2110);
            q.bindAt(p++, QString::fromLatin1(LedgerUnit::InProgress));
            q.bindAt(p++, unit.identity);
            q.bindAt(p++, targets(unit));
        }
        q.exec();
    });
    std::vector<const LedgerUnit *> changed;
    for (const LedgerUnit *unit : units) {
        if (!unit->changes.empty())
            changed.push_back(unit);
    }
    rows::inStatements(changed.size(), ChangeColumns, [&](std::size_t from, std::size_t n) {
        Query q(db_, QStringLiteral(R"(INSERT INTO "POSTCHANGES" ("UnitID", "Seq", "Change") VALUES )")
                         + rows::placeholders(ChangeColumns, int(n)));
        int p = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            q.bindAt(p++, changed[i]->unitId);
            q.bindAt(p++, 1);
            q.bindAt(p++, QString::fromUtf8(PracticeChange::listToJson(changed[i]->changes)));
        }
        q.exec();
    });
}

void PostingLedger::setState(int unitId, const char *state)
{
    Query(db_, QStringLiteral(R"(UPDATE "POSTUNITS" SET "State" = :state WHERE "UnitID" = :id)"))
        .bind(QStringLiteral(":state"), QString::fromLatin1(state)).bind(QStringLiteral(":id"), unitId).exec();
}

void PostingLedger::setStates(int firstUnitId, int lastUnitId, const char *state)
{
    Query(db_, QStringLiteral(R"(UPDATE "POSTUNITS" SET "State" = ? WHERE "UnitID" >= ? AND "UnitID" <= ?)"))
        .bindAt(0, QString::fromLatin1(state)).bindAt(1, firstUnitId).bindAt(2, lastUnitId).exec();
}

void PostingLedger::setStates(const std::vector<int> &unitIds, const char *state)
{
    rows::inStatements(unitIds.size(), 1, [&](std::size_t from, std::size_t n) {
        Query q(db_, QStringLiteral(R"(UPDATE "POSTUNITS" SET "State" = ? WHERE "UnitID" IN (%1))").arg(rows::placeholders(1, int(n))));
        q.bindAt(0, QString::fromLatin1(state));
        for (std::size_t i = 0; i < n; ++i)
            q.bindAt(int(i) + 1, unitIds[from + i]);
        q.exec();
    });
}

void PostingLedger::remove(int unitId)
{
    remove(std::vector<int>{unitId});
}

void PostingLedger::remove(const std::vector<int> &unitIds)
{
    for (const char *table : {"POSTCHANGES", "POSTUNITS"}) {
        rows::inStatements(unitIds.size(), 1, [&](std::size_t from, std::size_t n) {
            Query q(db_, QStringLiteral(R"(DELETE FROM "%1" WHERE "UnitID" IN (%2))").arg(QLatin1String(table), rows::placeholders(1, int(n))));
            for (std::size_t i = 0; i < n; ++i)
                q.bindAt(int(i), unitIds[from + i]);
            q.exec();
        });
    }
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
    if (out.empty())
        return out;
    // Every unit's changes with one read, in the units' order.
    Query c(db_, QStringLiteral(R"(SELECT "UnitID", "Change" FROM "POSTCHANGES" ORDER BY "UnitID", "Seq")"));
    c.exec();
    auto unit = out.begin();
    while (c.next()) {
        const int id = c.value(0).toInt();
        while (unit != out.end() && unit->unitId < id)
            ++unit;
        if (unit == out.end())
            break;
        if (unit->unitId != id)
            continue;   // a unit not asked for
        const auto changes = PracticeChange::listFromJson(c.value(1).toString().toUtf8());
        if (!changes)
            throw platform::db::Error(QStringLiteral("The posting record of this remittance is damaged."));
        unit->changes.insert(unit->changes.end(), changes->begin(), changes->end());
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

std::vector<int> PostingLedger::deposits()
{
    std::vector<int> out;
    if (!db_.tableExists(QStringLiteral("POSTUNITS")))
        return out;
    for (const LedgerUnit &unit : units()) {
        if (unit.kind == LedgerUnit::Kind::Deposit && unit.depositEntry > 0)
            out.push_back(unit.depositEntry);
    }
    return out;
}

}  // namespace posting
