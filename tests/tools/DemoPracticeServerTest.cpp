#include "platform/PracticeLogin.h"
#include "platform/db/Query.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using platform::db::Connection;
using platform::db::Query;

namespace {

// One canonical text per stored value, whichever engine returned it: numbers (money, flags,
// counts) to four decimals, date-times without milliseconds, everything else as text.
QString canonical(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    bool number = false;
    const double d = value.toDouble(&number);
    if (number && value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::QDateTime)
        return QString::number(d, 'f', 4);
    QString text = value.toString();
    text.remove(QRegularExpression(QStringLiteral("\\.000$")));
    return text;
}

// Every row of every practice table, each row as one line, rows sorted.
QStringList dump(Connection &c)
{
    QStringList out;
    for (const char *table : {"MWADD", "MWCAS", "MWCCD", "MWCLA", "MWCPD", "MWDEP", "MWDIA", "MWECR", "MWERT", "MWINS",
                              "MWOPT", "MWPAT", "MWPAX", "MWPHY", "MWPRA", "MWPRO", "MWRPH", "MWTRN", "MWUBF"}) {
        QStringList rows;
        Query q(c, QStringLiteral("SELECT * FROM ") + platform::db::quoteIdentifier(QString::fromLatin1(table)));
        q.exec();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.record().fieldName(i) + QLatin1Char('=') + canonical(q.value(i));
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        out << QString::fromLatin1(table) + QStringLiteral(": %1 rows").arg(rows.size());
        out << rows;
    }
    return out;
}

}  // namespace

// The demo practice made on a PostgreSQL server holds the same rows as the one made in a file,
// and the server goes on numbering transactions after the highest written.
TEST(DemoPracticeOnServer, HoldsTheSameRowsAsTheFile)
{
    testsupport::IsolatedUser user;
    testsupport::PostgresPractice server;
    ASSERT_TRUE(server.ok());
    // The tool logs in with the practice database password setting.
    platform::Registry().writeString(platform::practicelogin::SettingKey, platform::practicelogin::SettingValue,
                                     server.password());
    testsupport::TempDir dir;
    demo::DemoPracticeOptions options;
    options.dataFolder = dir.path() + "DEMO";
    options.claims = 40;
    options.seed = 5;
    const demo::DemoPracticeSummary file = demo::makeDemoPractice(options);
    options.server = server.address();
    const demo::DemoPracticeSummary onServer = demo::makeDemoPractice(options);
    EXPECT_EQ(onServer.claims, file.claims);
    EXPECT_EQ(onServer.transactions, file.transactions);

    Connection sqlite;
    sqlite.openFile(file.databasePath);
    Connection postgres;
    postgres.openPractice(file.databasePath);
    ASSERT_EQ(postgres.engine(), Connection::Engine::Postgres);
    EXPECT_EQ(dump(postgres), dump(sqlite));

    // Made again only when asked to.
    options.replace = false;
    EXPECT_THROW(demo::makeDemoPractice(options), demo::DemoPracticeError);

    Query next(postgres, R"(INSERT INTO "MWTRN" ("Chart Number") VALUES (:c) RETURNING "Entry Number")");
    next.bind("c", "NEWROW01").exec();
    ASSERT_TRUE(next.next());
    Query highest(sqlite, R"(SELECT MAX("Entry Number") FROM "MWTRN")");
    highest.exec();
    ASSERT_TRUE(highest.next());
    EXPECT_EQ(next.value(0).toInt(), highest.value(0).toInt() + 1);
}
