// The receiver conversion on a small practice: which assignments each conversion moves, what it
// refuses, and that a conversion failing part-way leaves the practice as it was.

#include "utilities/ReceiverConversion.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/SqlScript.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Receivers A, B and C; carriers I1 and I2 share payer number P1, I4 and I5 have none; claims name
// carriers in all three positions; providers on A and C.
const char *const Rows[] = {
    R"(INSERT INTO "MWECR" ("Code", "Name", "Program File") VALUES ('A', 'RECEIVER A', 'T'), ('B', 'RECEIVER B', 'T'), ('C', 'RECEIVER C', 'T'))",
    R"(INSERT INTO "MWINS" ("Code", "Name", "EMC Payor Number", "EMC Receiver") VALUES
        ('I1', 'ONE', 'P1', 'A'), ('I2', 'TWO', 'P1', 'C'), ('I3', 'THREE', 'P2', 'A'), ('I4', 'FOUR', '', ''), ('I5', 'FIVE', '', 'A'))",
    R"(INSERT INTO "MWCLA" ("Claim Number", "Insurance Carrier 1", "Insurance Carrier 2", "Insurance Carrier 3",
        "EMC Receiver 1", "EMC Receiver 2", "EMC Receiver 3") VALUES
        (1, 'I1', 'I3', '', 'A', 'A', ''), (2, 'I3', 'I1', 'I2', 'A', 'C', 'C'), (3, 'I2', '', 'I1', 'C', '', 'A'), (4, 'I4', '', '', '', '', ''))",
    R"(INSERT INTO "MWPHY" ("Code", "EDI_Receiver") VALUES ('D1', 'A'), ('D2', 'C'), ('D3', ''))",
};

class ReceiverConversionTest : public ::testing::Test {
protected:
    // A fresh practice of the fixture's rows.
    void openPractice(platform::db::Connection &db)
    {
        testsupport::useFreshServerDatabase();
        testsupport::openNewPractice(db, dir.file(QStringLiteral("MWDDF%1.ADD").arg(++practices)));
        demo::createPracticeSchema(db);
        for (const char *sql : Rows)
            db.execute(QString::fromUtf8(sql));
    }

    // Every receiver assignment as "table key column=value".
    static QSet<QString> assignments(platform::db::Connection &db)
    {
        QSet<QString> out;
        const auto read = [&](const QString &sql, const QString &table) {
            platform::db::Query q(db, sql);
            q.exec();
            const QSqlRecord record = q.record();
            while (q.next()) {
                for (int c = 1; c < record.count(); ++c)
                    out << QStringLiteral("%1 %2 %3=%4").arg(table, platform::db::values::text(q.value(0)), record.fieldName(c),
                                                              platform::db::values::text(q.value(c)));
            }
        };
        read(QStringLiteral("SELECT \"Code\", \"EMC Receiver\" FROM \"MWINS\""), QStringLiteral("MWINS"));
        read(QStringLiteral("SELECT \"Claim Number\", \"EMC Receiver 1\", \"EMC Receiver 2\", \"EMC Receiver 3\" FROM \"MWCLA\""),
             QStringLiteral("MWCLA"));
        read(QStringLiteral("SELECT \"Code\", \"EDI_Receiver\" FROM \"MWPHY\""), QStringLiteral("MWPHY"));
        return out;
    }

    testsupport::TempDir dir;
    int practices = 0;
};

struct Case {
    const char *name;
    std::function<ReceiverConversion::Outcome(ReceiverConversion &)> convert;
    bool converted;
    const char *message;                 // the start of the message shown; "" for none
    QSet<QString> changed;               // the assignments afterwards that differ from before
};

TEST_F(ReceiverConversionTest, EachConversionMovesExactlyItsAssignments)
{
    using C = ReceiverConversion;
    const QList<Case> cases = {
        {"receiver A to B", [](C &c) { return c.receiverToReceiver("A", "B"); }, true, "Complete.",
         {"MWINS I1 EMC Receiver=B", "MWINS I3 EMC Receiver=B", "MWINS I5 EMC Receiver=B", "MWCLA 1 EMC Receiver 1=B",
          "MWCLA 1 EMC Receiver 2=B", "MWCLA 2 EMC Receiver 1=B", "MWCLA 3 EMC Receiver 3=B", "MWPHY D1 EDI_Receiver=B"}},
        {"receiver onto itself", [](C &c) { return c.receiverToReceiver("C", "C"); }, true, "Complete.", {}},
        {"no receiver to convert from", [](C &c) { return c.receiverToReceiver("", "B"); }, false, "Choose the receiver to convert from", {}},
        {"no receiver to convert to", [](C &c) { return c.receiverToReceiver("A", ""); }, false, "Choose the receiver to convert to", {}},
        {"one carrier", [](C &c) { return c.insuranceToReceiver("I1", "P1", false, "B"); }, true, "",
         {"MWINS I1 EMC Receiver=B", "MWCLA 1 EMC Receiver 1=B", "MWCLA 2 EMC Receiver 2=B", "MWCLA 3 EMC Receiver 3=B"}},
        {"every carrier with the payer number", [](C &c) { return c.insuranceToReceiver("I1", "P1", true, "B"); }, true, "",
         {"MWINS I1 EMC Receiver=B", "MWINS I2 EMC Receiver=B", "MWCLA 1 EMC Receiver 1=B", "MWCLA 2 EMC Receiver 2=B",
          "MWCLA 2 EMC Receiver 3=B", "MWCLA 3 EMC Receiver 1=B", "MWCLA 3 EMC Receiver 3=B"}},
        {"a carrier without payer number, alone", [](C &c) { return c.insuranceToReceiver("I4", "", false, "B"); }, true, "",
         {"MWINS I4 EMC Receiver=B", "MWCLA 4 EMC Receiver 1=B"}},
        {"every carrier without payer number", [](C &c) { return c.insuranceToReceiver("I4", "", true, "B"); }, false,
         "The chosen insurance carrier has no payer number", {}},
        {"no carrier", [](C &c) { return c.insuranceToReceiver("", "", false, "B"); }, false, "Choose the insurance carrier", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::db::Connection db;
        openPractice(db);
        const QSet<QString> before = assignments(db);
        ReceiverConversion conversion(db);
        const ReceiverConversion::Outcome outcome = c.convert(conversion);
        EXPECT_EQ(outcome.converted, c.converted);
        if (*c.message)
            EXPECT_TRUE(outcome.message.startsWith(QString::fromLatin1(c.message))) << outcome.message.toStdString();
        else
            EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_EQ(assignments(db) - before, c.changed);
    }
}

TEST_F(ReceiverConversionTest, AConversionThatFailsPartWayChangesNothing)
{
    platform::db::Connection db;
    openPractice(db);
    // The practice refuses the last statement of each conversion.
    if (db.engine() == platform::db::Connection::Engine::Postgres) {
        db.execute(QStringLiteral("CREATE FUNCTION \"refuse\"() RETURNS trigger LANGUAGE plpgsql AS "
                                  "'BEGIN RAISE EXCEPTION ''locked''; END'"));
        db.execute(QStringLiteral("CREATE TRIGGER \"refuse providers\" BEFORE UPDATE ON \"MWPHY\" FOR EACH ROW EXECUTE FUNCTION \"refuse\"()"));
        db.execute(QStringLiteral("CREATE TRIGGER \"refuse claims\" BEFORE UPDATE OF \"EMC Receiver 3\" ON \"MWCLA\" "
                                  "FOR EACH ROW EXECUTE FUNCTION \"refuse\"()"));
    } else {
        db.execute(QStringLiteral("CREATE TRIGGER \"refuse providers\" BEFORE UPDATE ON \"MWPHY\" BEGIN SELECT RAISE(ABORT, 'providers are locked'); END"));
        db.execute(QStringLiteral("CREATE TRIGGER \"refuse claims\" BEFORE UPDATE OF \"EMC Receiver 3\" ON \"MWCLA\" "
                                  "BEGIN SELECT RAISE(ABORT, 'claims are locked'); END"));
    }
    const QSet<QString> before = assignments(db);
    ReceiverConversion conversion(db);
    EXPECT_THROW(conversion.receiverToReceiver("A", "B"), platform::db::Error);
    EXPECT_EQ(assignments(db), before);
    EXPECT_THROW(conversion.insuranceToReceiver("I1", "P1", true, "B"), platform::db::Error);
    EXPECT_EQ(assignments(db), before);
}

}  // namespace
