/*
 * Prepares the two databases the remittance tests use and fills them row by row. The constructor
 * creates the ERA working tables in a WORK folder below the temporary directory. work() writes to
 * those tables, charge() and primaryPayment() write to the practice database, and practiceValue()
 * and practiceCount() read the practice database back.
 */
#include "EobFixture.h"

#include "platform/db/Query.h"
#include "remittance/era/EraWorkSchema.h"
#include "tests/remittance/WorkRowNumber.h"

#include <QDir>

EobFixture::EobFixture()
{
    const QString folder = dir.path() + QStringLiteral("WORK/");
    QDir().mkpath(folder);
    workDb.openFolder(folder);
    platform::db::Transaction t(workDb);
    eraworkschema::create(workDb);
    t.commit();
}

void EobFixture::work(const QString &table, QVariantMap values)
{
    // This runs before the columns are collected, so a number it puts into `values` becomes part
    // of the insert. `values` is a copy, so the caller's map is unchanged.
    numberWorkRow(workDb, table, values);
    QStringList columns, params;
    // A QVariantMap gives its keys and values in the same key order, so placeholder :p0 belongs to
    // the first column in both loops.
    for (int i = 0; i < values.size(); ++i) {
        columns << platform::db::quoteIdentifier(values.keys().at(i));
        params << QStringLiteral(":p%1").arg(i);
    }
    platform::db::Query q(workDb, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(platform::db::quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                                           params.join(QStringLiteral(", "))));
    for (int i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral(":p%1").arg(i), values.values().at(i));
    q.exec();
}

void EobFixture::charge(int entry, const QString &chart, int claim, const char *amount, const QVariant &allowed, const QString &type)
{
    practice.insert(QStringLiteral("MWTRN"), {{"Entry Number", entry}, {"Chart Number", chart}, {"Claim Number", claim},
                                              {"Transaction Type", type}, {"Procedure Code", "99213"},
                                              {"Date From", QDate(2024, 2, 1)}, {"Amount", amount}, {"Allowed Amount", allowed},
                                              {"Insurance 1 Responsible", true}});
}

void EobFixture::primaryPayment(int entry, int charge, const QString &chart, const char *amount, const QDate &date)
{
    // The payment row names no claim; it is tied to one only through the charge in the MWPAX row.
    // Both rows take the amount as given, so the caller passes it negative.
    practice.insert(QStringLiteral("MWTRN"), {{"Entry Number", entry}, {"Chart Number", chart}, {"Transaction Type", "I"},
                                              {"Date From", date}, {"Amount", amount}, {"Who Paid", "1"}});
    practice.insert(QStringLiteral("MWPAX"), {{"Charge Reference", charge}, {"Payment Reference", entry},
                                              {"Payment Amount", amount}, {"Who Paid", "1"}});
}

QVariant EobFixture::practiceValue(const QString &sql, const QVariantMap &values)
{
    platform::db::Query q(practice.db, sql);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

int EobFixture::practiceCount(const QString &table)
{
    return practiceValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(platform::db::quoteIdentifier(table))).toInt();
}
