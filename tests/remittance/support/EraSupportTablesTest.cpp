/*
 * Checks how the two ERA code tables get into the product folder, either downloaded from an update
 * server or copied from files beside the program. A local HTTP server or a temporary program
 * folder supplies table files written by writeTableFile(). The product tables start with one 'old'
 * row each in the update tests, so description() can tell replaced tables from kept ones. An
 * update has to take both tables or neither, and the user's message has to say which happened.
 */
#include "remittance/support/EraSupportTables.h"

#include "platform/db/Query.h"
#include "tests/support/LocalServers.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::db::Query;

namespace {

// Writes a table file: the table with its Code and DESCRIPTION rows (`count` of them).
void writeTableFile(const QString &path, const char *table, const QString &text, int count = 300)
{
    platform::db::Connection file;
    file.openFile(path, true);
    const QString name = platform::db::quoteIdentifier(QString::fromLatin1(table));
    // "Extra" is a column the product tables of SupportFolders do not have, and it stays null. A
    // table file with more columns than the product's must still be taken.
    file.execute(QStringLiteral(R"(CREATE TABLE %1 ("Code" VARCHAR(5), "DESCRIPTION" TEXT, "Extra" INTEGER))").arg(name));
    // One transaction for all the rows, so SQLite does not sync the file after each of the 300
    // inserts. The commit has to come before the connection closes at the end of the function, as
    // the file is served or copied right afterwards.
    platform::db::Transaction t(file);
    for (int i = 1; i <= count; ++i) {
        Query(file, QStringLiteral(R"(INSERT INTO %1 ("Code", "DESCRIPTION") VALUES (:c, :d))").arg(name))
            .bind(":c", QString::number(i)).bind(":d", text + QString::number(i)).exec();
    }
    t.commit();
}

QString description(platform::db::Connection &product, const char *table, const char *code)
{
    Query q(product, QStringLiteral(R"(SELECT "DESCRIPTION" FROM %1 WHERE "Code" = :c)")
                         .arg(platform::db::quoteIdentifier(QString::fromLatin1(table))));
    q.bind(":c", code).exec();
    // A missing row gives "(none)", which keeps it apart from a row whose description is empty.
    return q.next() ? q.text(QStringLiteral("DESCRIPTION")) : QStringLiteral("(none)");
}

// A product folder as it is before an update, with each table holding the single row '1', 'old'.
// If 'old' is still there afterwards the table was not replaced, and any higher code must have
// come from a table file.
struct SupportFolders {
    SupportFolders()
    {
        product.openFolder(dir.path() + QStringLiteral("product/"));
        for (const erasupport::Table &t : erasupport::Tables) {
            const QString name = platform::db::quoteIdentifier(QString::fromLatin1(t.name));
            product.execute(QStringLiteral(R"(CREATE TABLE %1 ("Code" VARCHAR(5), "DESCRIPTION" TEXT))").arg(name));
            product.execute(QStringLiteral(R"(INSERT INTO %1 VALUES ('1', 'old'))").arg(name));
        }
    }
    testsupport::TempDir dir;
    platform::db::Connection product;
};

// What the server holds and how it answers, and whether the tables are taken.
struct UpdateCase {
    const char *name;
    const char *path;           // the update path: "/files/" serves the files, "/short/" cuts each answer short
    bool secondMissing;         // ERAMOAREMARKS not on the server (404)
    bool firstCut;              // ERAadjReasons holds only the first half of a table file
    bool updated;
    const char *message;        // (part of) what the user is told
};

// GoogleTest finds this by argument lookup and prints the case name in failures, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const UpdateCase &c, std::ostream *os) { *os << c.name; }

class EraSupportUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(EraSupportUpdate, TakesTheTablesOnlyWhenAllAreGood)
{
    const UpdateCase &c = GetParam();
    testsupport::HttpServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    writeTableFile(server.files() + "ERAadjReasons.sqlite", "ERAadjReasons", "reason ");
    if (!c.secondMissing)
        writeTableFile(server.files() + "ERAMOAREMARKS.sqlite", "ERAMOAREMARKS", "remark ");
    // The server delivers this half file completely, so the transfer itself succeeds and the
    // damage can only be noticed by examining the table file. The "/short/" path is the opposite
    // case, where a good file is cut on its way.
    if (c.firstCut) {
        const QByteArray whole = testsupport::readFile(server.files() + "ERAadjReasons.sqlite");
        testsupport::writeFile(server.files() + "ERAadjReasons.sqlite", whole.left(whole.size() / 2));
    }

    SupportFolders f;
    UpdateServer where;
    where.UpdateHost = QStringLiteral("127.0.0.1");
    where.UpdatePort = server.port();
    where.UpdateSecure = false;
    where.UpdatePath = QString::fromLatin1(c.path);
    const erasupport::UpdateResult result = erasupport::update(where, f.product);

    EXPECT_EQ(result.updated, c.updated);
    EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.message))) << result.message.toStdString();
    // Code 300 is the last row written, so finding it shows that the table arrived whole and not
    // just its beginning.
    if (c.updated) {
        EXPECT_EQ(description(f.product, "ERAadjReasons", "1"), QStringLiteral("reason 1"));
        EXPECT_EQ(description(f.product, "ERAMOAREMARKS", "300"), QStringLiteral("remark 300"));
    } else {
        // Both tables are checked, because in SecondFileMissing the first file is perfectly good
        // and must still not be taken. The missing code 300 shows that no rows were added beside
        // the old one.
        EXPECT_EQ(description(f.product, "ERAadjReasons", "1"), QStringLiteral("old"));
        EXPECT_EQ(description(f.product, "ERAMOAREMARKS", "1"), QStringLiteral("old"));
        EXPECT_EQ(description(f.product, "ERAadjReasons", "300"), QStringLiteral("(none)"));
    }
    // Checked in the failing cases too, so a failure cannot come from an update that never asked.
    // For "/files/" the request is "GET /files/data/ERAadjReasons.sqlite", which means the update
    // itself adds "data/" to the configured path.
    EXPECT_TRUE(server.requests().contains(QByteArray("GET ") + c.path + "data/ERAadjReasons.sqlite"));
}

// The failing cases break the update at three different points: the server's answer, the transfer,
// and the content of a file that arrived. Each expects words of its own, so one failure cannot
// pass for another.
const UpdateCase UpdateCases[] = {
    {"GoodFiles", "/files/", false, false, true, "The ERA support data was updated."},
    {"SecondFileMissing", "/files/", true, false, false, "HTTP status 404"},
    {"FileCutShortInTransfer", "/short/", false, false, false, "The ERA support data was not updated: Error downloading"},
    {"TruncatedTableFile", "/files/", false, true, false, "ERAadjReasons.sqlite from the update server is not usable"},
};

// The prefix makes the suite's name Server/EraSupportUpdate, apart from the plain EraSupportUpdate
// tests below. The case names become part of the test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Server, EraSupportUpdate, ::testing::ValuesIn(UpdateCases),
                         [](const ::testing::TestParamInfo<UpdateCase> &info) { return std::string(info.param.name); });

TEST(EraSupportUpdate, AnUnreachableServerLeavesTheTables)
{
    SupportFolders f;
    // No server is started in this test, so nothing answers on the free port chosen below.
    // UpdatePath keeps its default because no request gets that far.
    UpdateServer where;
    where.UpdateHost = QStringLiteral("127.0.0.1");
    where.UpdatePort = testsupport::freePort();
    where.UpdateSecure = false;
    const erasupport::UpdateResult result = erasupport::update(where, f.product);
    EXPECT_FALSE(result.updated);
    EXPECT_TRUE(result.message.endsWith(QStringLiteral("The tables in use were kept."))) << result.message.toStdString();
    EXPECT_EQ(description(f.product, "ERAadjReasons", "1"), QStringLiteral("old"));
}

TEST(EraSupportShipped, ANewInstallationGetsTheShippedTablesALaterStartKeepsItsOwn)
{
    testsupport::TempDir program;
    writeTableFile(program.path() + "ERAadjReasons.sqlite", "ERAadjReasons", "shipped ", 3);
    // ERAMOAREMARKS is not shipped: passed over.
    platform::db::Connection product;
    testsupport::TempDir folder;
    product.openFolder(folder.path());

    // With true as the last argument only tables the product lacks are copied, and the names of
    // those copied are returned.
    EXPECT_EQ(erasupport::copyShipped(program.path(), product, true), QStringList{QStringLiteral("ERAadjReasons")});
    EXPECT_EQ(description(product, "ERAadjReasons", "2"), QStringLiteral("shipped 2"));
    EXPECT_FALSE(product.tableExists(QStringLiteral("ERAMOAREMARKS")));

    writeTableFile(program.path() + "ERAMOAREMARKS.sqlite", "ERAMOAREMARKS", "remark ", 3);
    // Stands for a table changed since the first copy. The next start finds it present and must
    // leave it alone, while the table file that has appeared meanwhile is copied.
    product.execute(QStringLiteral(R"(UPDATE "ERAadjReasons" SET "DESCRIPTION" = 'refreshed' WHERE "Code" = '2')"));
    EXPECT_EQ(erasupport::copyShipped(program.path(), product, true), QStringList{QStringLiteral("ERAMOAREMARKS")});
    EXPECT_EQ(description(product, "ERAadjReasons", "2"), QStringLiteral("refreshed"));

    // With false the tables already present are replaced too, so both are reported and the
    // 'refreshed' text gives way to the shipped one.
    EXPECT_EQ(erasupport::copyShipped(program.path(), product, false).size(), 2);
    EXPECT_EQ(description(product, "ERAadjReasons", "2"), QStringLiteral("shipped 2"));
}

}  // namespace

namespace {

TEST(EraSupportShipped, TheBuildShipsBothTablesBesideTheProgram)
{
    platform::db::Connection product;
    testsupport::TempDir folder;
    product.openFolder(folder.path());
    // Reads the real output folder of the build, not files made by the test, so it fails when the
    // build has not put both table files there.
    const QString programFolder = testsupport::binDir() + QStringLiteral("/");
    EXPECT_EQ(erasupport::copyShipped(programFolder, product, true),
              (QStringList{QStringLiteral("ERAadjReasons"), QStringLiteral("ERAMOAREMARKS")}));
    EXPECT_TRUE(description(product, "ERAadjReasons", "45").contains(QStringLiteral("fee schedule")));
    EXPECT_TRUE(description(product, "ERAMOAREMARKS", "N130").startsWith(QStringLiteral("Consult the plan")));
}

}  // namespace

namespace {

// The update server is reached over HTTPS unless its settings allow a plain one.
TEST(EraSupportUpdate, ComesOverHttpsByDefault)
{
    testsupport::HttpServer server;
    ASSERT_TRUE(server.start(true)) << server.error().toStdString();
    writeTableFile(server.files() + "ERAadjReasons.sqlite", "ERAadjReasons", "reason ", 3);
    writeTableFile(server.files() + "ERAMOAREMARKS.sqlite", "ERAMOAREMARKS", "remark ", 3);
    SupportFolders f;
    UpdateServer where;
    where.UpdateHost = QStringLiteral("127.0.0.1");
    where.UpdatePort = server.port();
    where.UpdatePath = QStringLiteral("/files/");
    // UpdateSecure was deliberately not set, so the https address comes from the default value of
    // UpdateServer.
    EXPECT_TRUE(erasupport::address(where, erasupport::Tables[0]).startsWith(QStringLiteral("https://")));
    platform::transfer::HttpClient::Options http;
    // The client is given the local server's own certificate as its CA file, so the connection can
    // be verified without installing anything on the machine.
    http.caFile = server.certificate();
    const erasupport::UpdateResult result = erasupport::update(where, f.product, http);
    EXPECT_TRUE(result.updated) << result.message.toStdString();
    EXPECT_EQ(description(f.product, "ERAMOAREMARKS", "3"), QStringLiteral("remark 3"));
}

}  // namespace
