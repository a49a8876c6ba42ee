// On a server, an upgrade that kept a workstation's 835 list apart keeps the working tables of its
// remittances apart with it, and with them the record of what their postings wrote. The undo of such a
// remittance from the practice's folder finds no posting there: it undoes nothing, says so and where the
// posting is recorded, and the practice keeps every payment.

#include "ListedRemittances.h"

#include "platform/db/FolderSchemas.h"
#include "platform/db/Query.h"
#include "tests/support/GoldenRows.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using platform::db::Connection;
namespace folderschemas = platform::db::folderschemas;

TEST(KeptApartUndo, AnUndoWhosePostingWasKeptApartSaysWhereItIsAndUndoesNothing)
{
    if (!Connection::server().isSet())
        GTEST_SKIP() << "a server practice only";
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    // Posted by the earlier version: the folders' tables sit in schemas named after their paths.
    ASSERT_TRUE(l.post(first).applied());
    const QByteArray posted = l.f.dumpPractice();
    const QString work = QFileInfo(l.work(first).path()).absolutePath() + QLatin1Char('/');
    const QString list = QFileInfo(work.chopped(1)).absolutePath() + QLatin1Char('/');

    // The upgrade: the practice already has another 835 list under the same IDs, so this workstation's
    // list, and the work folders with it, are kept apart.
    const QString root = QFileInfo(list.chopped(1)).absolutePath() + QLatin1Char('/');
    folderschemas::usePracticeFolders(root + QStringLiteral("DATA/"), root);
    const QString earlierList = folderschemas::pathSchemaOf(list), practiceList = folderschemas::schemaOf(list);
    Connection server;
    server.openServer(Connection::server());
    server.execute(QStringLiteral("CREATE SCHEMA %1").arg(platform::db::quoteIdentifier(practiceList)));
    for (const QString &table : {QStringLiteral("EOBS"), QStringLiteral("EOBS_NEXTID")}) {
        const QString from = platform::db::quoteIdentifier(earlierList) + QLatin1Char('.') + platform::db::quoteIdentifier(table);
        const QString into = platform::db::quoteIdentifier(practiceList) + QLatin1Char('.') + platform::db::quoteIdentifier(table);
        server.execute(QStringLiteral("CREATE TABLE %1 (LIKE %2 INCLUDING ALL)").arg(into, from));
        server.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(into, from));
    }
    server.execute(QStringLiteral(R"(UPDATE %1."EOBS" SET "FileName" = 'OTHER.835')").arg(platform::db::quoteIdentifier(practiceList)));
    EXPECT_FALSE(folderschemas::adopt(server, list).isEmpty());
    EXPECT_FALSE(folderschemas::adopt(server, work, list).isEmpty());

    // The same remittance's work folder of the practice, which records no posting.
    Connection shared;
    shared.openFolder(work);
    const posting::UndoResult undone = posting::EraPostingUndo(shared, {}, l.f.practiceDb, &l.f.clock).undo();
    folderschemas::usePracticeFolders({}, {});
    const QString kept = folderschemas::pathSchemaOf(work);
    EXPECT_EQ(undone.unitsUndone, 0);
    EXPECT_EQ(undone.keptApart, QStringList{kept});
    EXPECT_TRUE(undone.messages.join(QLatin1Char('\n')).contains(QStringLiteral("Nothing was undone")))
        << undone.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(undone.messages.join(QLatin1Char('\n')).contains(kept)) << undone.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), posted), "");
}

}  // namespace
