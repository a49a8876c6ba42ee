#include "EraTestFolders.h"

#include "platform/Money.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "remittance/era/Era835Import.h"
#include "remittance/era/EraWorkSchema.h"
#include "tests/support/PracticeFixture.h"

#include <gtest/gtest.h>

using platform::db::Query;
using namespace eraworkschema;

EraTestFolders::EraTestFolders()
{
    work.openFolder(dir.path() + QStringLiteral("835/7/"));
    own.openFolder(dir.path() + QStringLiteral("own/"));
    product.openFolder(dir.path() + QStringLiteral("product/"));
    testsupport::openNewPractice(practice, dir.path() + QStringLiteral("MWDDF.ADD"));

    product.execute(QStringLiteral(R"(CREATE TABLE "ERAadjReasons" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
    product.execute(QStringLiteral(R"(CREATE TABLE "ERAMOAREMARKS" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
    const std::pair<const char *, const char *> reasons[] = {
        {"1", "Deductible amount."}, {"2", "Coinsurance amount."}, {"3", "Co-payment amount."},
        {"23", "Paid by a prior payer."}, {"42", "Charge exceeds the fee maximum."},
        {"45", "Charge exceeds the fee schedule."}, {"97", "Included in another service."},
    };
    for (const auto &[code, text] : reasons) {
        Query(product, QStringLiteral(R"(INSERT INTO "ERAadjReasons" VALUES (:c, :d))"))
            .bind(QStringLiteral(":c"), QString::fromLatin1(code)).bind(QStringLiteral(":d"), QString::fromLatin1(text)).exec();
    }
    Query(product, QStringLiteral(R"(INSERT INTO "ERAMOAREMARKS" VALUES ('N130', 'See the plan''s benefit rules.'))")).exec();

    practice.execute(QStringLiteral(
        R"(CREATE TABLE "MWINS" ("Code" VARCHAR(255), "Name" VARCHAR(255), "Default Write Off Code" VARCHAR(255), )"
        R"("Default Deductible Code" VARCHAR(255)))"));
    practice.execute(QStringLiteral(R"(INSERT INTO "MWINS" VALUES ('ACME', 'Acme Health', 'WO', 'DED'))"));
    practice.execute(QStringLiteral(R"(INSERT INTO "MWINS" VALUES ('BARE', 'Bare Plan', '', NULL))"));
}

void EraTestFolders::import(const QString &file, const Era835Reader::Selection &which, const QString &insuranceCode)
{
    Era835Import({work, own, product, practice}).run(file, which, insuranceCode);
}

int EraTestFolders::rowCount(const QString &table, platform::db::Connection &connection)
{
    Query q(connection, QStringLiteral("SELECT COUNT(*) AS n FROM ") + platform::db::quoteIdentifier(table));
    q.exec();
    return q.next() ? q.integer(QStringLiteral("n")) : -1;
}

namespace {

QString show(const Column &c, const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("(null)");
    switch (c.type) {
    case ColumnType::Money: {
        const platform::Money m = platform::Money::fromVariant(v);
        return m.format(m.units() % 100 == 0 ? 2 : 4);
    }
    case ColumnType::Double: return QString::number(v.toDouble());
    case ColumnType::Integer: return QString::number(v.toLongLong());
    case ColumnType::Date: return platform::db::values::date(v).toString(Qt::ISODate);
    case ColumnType::Logical: return platform::db::values::flag(v) ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnType::Text:
    case ColumnType::Memo: return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    }
    return QString();
}

void dumpTable(QByteArray &out, platform::db::Connection &connection, const Table &table)
{
    // In the order of the table's key, then of the row numbers; a table with neither in the order of its columns.
    QStringList order;
    for (const char *k : table.index)
        order << platform::db::quoteIdentifier(QString::fromLatin1(k));
    if (hasRowNumber(table))
        order << platform::db::quoteIdentifier(QString::fromLatin1(RowNumber));
    if (order.isEmpty()) {
        for (const Column &c : table.columns)
            order << platform::db::quoteIdentifier(QString::fromLatin1(c.name));
    }
    Query q(connection, QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                            .arg(platform::db::quoteIdentifier(QString::fromLatin1(table.name)), order.join(QStringLiteral(", "))));
    q.exec();
    int row = 0;
    while (q.next()) {
        out += QStringLiteral("[%1] row %2\n").arg(QString::fromLatin1(table.name)).arg(++row).toUtf8();
        for (const Column &c : table.columns) {
            if (qstrcmp(c.name, RowNumber) == 0)
                continue;
            out += QStringLiteral("%1: %2\n").arg(QString::fromLatin1(c.name), show(c, q.value(QString::fromLatin1(c.name)))).toUtf8();
        }
    }
    if (row == 0)
        out += QStringLiteral("[%1] no rows\n").arg(QString::fromLatin1(table.name)).toUtf8();
}

}  // namespace

QByteArray EraTestFolders::dump()
{
    QByteArray out;
    for (const Table &t : tables())
        dumpTable(out, work, t);
    const Table apadjs{"APADJS",
                       {{"InsuranceCode", ColumnType::Text}, {"GroupCode", ColumnType::Text}, {"ReasonCode", ColumnType::Text},
                        {"AdjustmentCode", ColumnType::Text}, {"Apply", ColumnType::Logical},
                        {"ApplySecondary", ColumnType::Logical}, {"ApplyTertiary", ColumnType::Logical},
                        {"ApplyZeroPayment", ColumnType::Logical}, {"StatementNote", ColumnType::Text},
                        {"ApplyReversal", ColumnType::Logical}},
                       {}};
    const Table aprems{"APREMS",
                       {{"InsuranceCode", ColumnType::Text}, {"Qualifier", ColumnType::Text}, {"RemarkCode", ColumnType::Text},
                        {"ApplyZeroPayment", ColumnType::Logical}, {"StatementNote", ColumnType::Text}},
                       {}};
    dumpTable(out, own, apadjs);
    dumpTable(out, own, aprems);
    return out;
}

