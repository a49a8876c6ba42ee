// The 835 list's commands: the carrier found through the payer mapping, each remittance's work folder
// built once and reused, checked to hold that remittance, re-stamped when the carrier changes, and
// deleted only as the remittance's own folder.

#include "RemittanceFixture.h"

#include "platform/db/Query.h"
#include "remittance/era/Era835.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "platform/Clock.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "remittance/viewer/RemittanceHandoff.h"
#include "remittance/viewer/RemittanceList.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using fixture835::Set;
using platform::db::Query;

namespace {

// Returns the first column of every row in the order the query gives them. Repeated values are
// kept, so a caller that wants to know that all rows agree has to select DISTINCT.
QStringList column(platform::db::Connection &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Starts each test with one imported file of two sets from the same payer: the first with one paid
// claim, the second with a paid and a denied one. No carrier is chosen yet and no work tables are
// built.
class RemittanceListTest : public ::testing::Test {
protected:
    // The list is given connections that belong to f, so f has to stay declared before list:
    // members are constructed in the order of their declaration.
    RemittanceListTest() : list({f.eobs, f.own, f.product, f.practice}, f.reportsFolder())
    {
        list.open();
        Set denied{QStringLiteral("0002"), QStringLiteral("PAYER1"), QStringLiteral("CHK2")};
        denied.claimStatuses = {QStringLiteral("1"), QStringLiteral("4")};
        const auto out = RemittanceFiler(f.eobs, f.remittanceFolder())
                             .AddFile(f.arrive(QStringLiteral("TWO.835"),
                                               fixture835::interchange(QStringLiteral("1"), {Set{QStringLiteral("0001")}, denied})),
                                      QDate(2024, 3, 20));
        // A fatal ASSERT cannot be used in a constructor. Should the import list fewer than two
        // sets, at() below throws instead of reading past the end.
        EXPECT_TRUE(out.ok());
        first = *list.row(out.ids.at(0));
        second = *list.row(out.ids.at(1));
    }

    RemittanceFolders f;
    RemittanceList list;
    // The rows as they stood right after the import. A test that checks a later change reads the
    // row again through list.row().
    EobRow first, second;
    RemittanceList::Options options;
    // prepareWork() opens this on the tables of the remittance it is given, so one connection
    // moves from folder to folder within a test.
    platform::db::Connection work;
};

TEST_F(RemittanceListTest, APayerMappedOnceGivesItsCarrierToItsLaterRemittances)
{
    // The payer has no mapping yet, so the answer is empty. Choosing a carrier for the first
    // remittance then sets the mapping for PAYER1 and also gives the carrier its options row with
    // default values.
    EXPECT_TRUE(list.findInsurance(first).isEmpty());
    list.chooseInsurance(first, QStringLiteral("ACME"));
    EXPECT_TRUE(InsuranceOptionsTable(f.own).find(QStringLiteral("ACME")).has_value());
    EXPECT_EQ(column(f.own, QStringLiteral(R"(SELECT "WhenAdjustmentCausesCredit" FROM "InsuranceCodes")")),
              QStringList{QStringLiteral("Do Not Apply")});

    // The second remittance was never given a carrier; it shares PAYER1 with the first and gets
    // ACME from the mapping. The lookup also stores the code in the row, which the next line reads
    // back.
    EXPECT_EQ(list.findInsurance(second), QStringLiteral("ACME"));
    EXPECT_EQ(list.row(second.id)->medisoftInsuranceCode, QStringLiteral("ACME"));

    // Another choice for the payer changes its mapping; remittances already mapped keep theirs.
    list.chooseInsurance(second, QStringLiteral("BARE"));
    // A single value shows that the mapping was replaced and no second one added for the payer.
    EXPECT_EQ(column(f.own, QStringLiteral(R"(SELECT "InsuranceCode" FROM "PAYERIDS")")), QStringList{QStringLiteral("BARE")});
    // The code already stored in the row wins over the mapping, which now says BARE.
    EXPECT_EQ(list.findInsurance(first), QStringLiteral("ACME"));
    EXPECT_TRUE(list.carrierExists(QStringLiteral("BARE")));
    EXPECT_FALSE(list.carrierExists(QStringLiteral("NONE")));
}

TEST_F(RemittanceListTest, EachRemittanceGetsItsOwnWorkTablesBuiltOnceAndReused)
{
    list.chooseInsurance(first, QStringLiteral("ACME"));
    list.chooseInsurance(second, QStringLiteral("ACME"));
    // True means the tables were built from the 835 file, false that existing ones were opened.
    EXPECT_TRUE(list.prepareWork(second, options, work));
    EXPECT_EQ(work.path(), f.remittanceFolder() + QString::number(second.id) + QStringLiteral("/tables.sqlite"));
    EXPECT_EQ(column(work, QStringLiteral(R"(SELECT "PatientControl" FROM "ERA2100" ORDER BY "ID2100")")),
              (QStringList{QStringLiteral("CHART001-1"), QStringLiteral("CHART002-2")}));
    // The second claim of this set has status 4, so one of its two claims counts as denied.
    EXPECT_EQ(RemittanceList::claimCount(work, RemittanceList::ClaimFilter::Denied), 1);
    EXPECT_EQ(RemittanceList::claimCount(work, RemittanceList::ClaimFilter::Reversals), 0);

    // A second command reuses the tables with what was written into them.
    work.execute(QStringLiteral(R"(UPDATE "ERA2100" SET "Status" = 'Can be posted')"));
    EXPECT_FALSE(list.prepareWork(second, options, work));
    EXPECT_EQ(column(work, QStringLiteral(R"(SELECT DISTINCT "Status" FROM "ERA2100")")), QStringList{QStringLiteral("Can be posted")});

    // work is still open on the second remittance here; a count of 1 instead of 2 shows that it
    // now reads the first one's tables.
    EXPECT_TRUE(list.prepareWork(first, options, work));
    EXPECT_EQ(RemittanceList::claimCount(work, RemittanceList::ClaimFilter::All), 1);

    // With a chart prefix each prefix has its own tables; a prefix that is not letters and digits is refused.
    options.useChartPrefix = true;
    // The prefix is put in upper case for the folder name, so "ab1" ends in "-AB1".
    options.chartPrefix = QStringLiteral("ab1");
    EXPECT_TRUE(list.prepareWork(first, options, work));
    EXPECT_EQ(work.path(), f.remittanceFolder() + QString::number(first.id) + QStringLiteral("-AB1/tables.sqlite"));
    // The prefix becomes part of a path, so separators and dots must not get through. "Ä1" shows
    // that only the plain letters A to Z count as letters.
    for (const QString &bad : {QStringLiteral("../X"), QStringLiteral("A B"), QStringLiteral("A/B"), QStringLiteral("Ä1")}) {
        options.chartPrefix = bad;
        EXPECT_THROW(list.prepareWork(first, options, work), Era835Error) << bad.toStdString();
    }
}

TEST_F(RemittanceListTest, AFolderHoldingAnotherRemittanceIsNotReused)
{
    list.chooseInsurance(first, QStringLiteral("ACME"));
    ASSERT_TRUE(list.prepareWork(first, options, work));
    // The copy keeps the row's id, and with it the folder name, but has another set control
    // number. Only what the folder's tables hold can tell the two apart.
    EobRow stranger = first;
    stranger.transactionSetControl = QStringLiteral("0002");
    try {
        list.prepareWork(stranger, options, work);
        FAIL() << "another remittance's folder was reused";
    } catch (const Era835Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("another remittance"))) << e.message().toStdString();
    }
    // Deleting makes the same check as reusing, so the first remittance's folder must still be
    // there afterwards.
    EXPECT_THROW(list.workFolder(stranger, options).deleteTables(), Era835Error);
    EXPECT_TRUE(QFileInfo::exists(list.workFolder(first, options).path()));
}

TEST_F(RemittanceListTest, ChangingTheCarrierAfterReadingRestampsEveryRowThatCarriesIt)
{
    list.chooseInsurance(second, QStringLiteral("ACME"));
    ASSERT_TRUE(list.prepareWork(second, options, work));
    // Puts the old carrier on every adjustment row, so that any row the re-stamping misses would
    // show up below as ACME.
    work.execute(QStringLiteral(R"(UPDATE "ADJCODES" SET "InsuranceCode" = 'ACME')"));
    EXPECT_EQ(column(work, QStringLiteral(R"(SELECT "ReasonCode" FROM "ADJCODES" WHERE "ReasonCode" = '45' AND "Apply" = TRUE)")),
              QStringList{QStringLiteral("45")});
    // The new carrier does not write off CO-45: its rule, not the old carrier's, goes into the remittance.
    f.own.execute(QStringLiteral(R"(INSERT INTO "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply", )"
                                 R"("ApplySecondary", "ApplyTertiary", "ApplyZeroPayment", "ApplyReversal") )"
                                 R"(VALUES ('BARE', 'CO', '45', '', FALSE, FALSE, FALSE, FALSE, FALSE))"));
    list.chooseInsurance(second, QStringLiteral("BARE"));
    // False: the tables are kept and changed in place, not read again from the file.
    EXPECT_FALSE(list.prepareWork(second, options, work));
    // DISTINCT giving just BARE proves two things for each table: it has rows, and none of them
    // kept the old code.
    for (const char *table : {"ERA1000", "CAS2110", "LQ", "ADJCODES", "REMCODES"}) {
        EXPECT_EQ(column(work, QStringLiteral(R"(SELECT DISTINCT "InsuranceCode" FROM "%1")").arg(QLatin1String(table))),
                  QStringList{QStringLiteral("BARE")})
            << table;
    }
    EXPECT_EQ(column(work, QStringLiteral(R"(SELECT "ReasonCode" FROM "ADJCODES" WHERE "ReasonCode" = '45' AND "Apply" = FALSE)")),
              QStringList{QStringLiteral("45")});
    // Pairs the new carrier had no rule for get its defaults, as a first read would give them.
    EXPECT_EQ(column(f.own, QStringLiteral(R"(SELECT "ReasonCode" FROM "APADJS" WHERE "InsuranceCode" = 'BARE' ORDER BY "ReasonCode")")),
              (QStringList{QStringLiteral("45"), QStringLiteral("50")}));
    // Both claims carry N130, yet the carrier gets one rule for it. Likewise reason 50, from the
    // denied claim, was added above beside the rule for 45 inserted by this test.
    EXPECT_EQ(column(f.own, QStringLiteral(R"(SELECT "RemarkCode" FROM "APREMS" WHERE "InsuranceCode" = 'BARE')")),
              QStringList{QStringLiteral("N130")});
}

TEST_F(RemittanceListTest, DeletingWorkingTablesRemovesOnlyTheRemittancesOwnFolder)
{
    list.chooseInsurance(first, QStringLiteral("ACME"));
    // Asking for the folder builds nothing, so there are no tables to delete yet.
    EobWorkFolder folder = list.workFolder(first, options);
    EXPECT_EQ(folder.deleteTables(), EobWorkFolder::Deletion::NoTables);

    ASSERT_TRUE(list.prepareWork(first, options, work));
    // The connection has to let go of tables.sqlite before the file is deleted.
    work.close();
    EXPECT_EQ(folder.deleteTables(), EobWorkFolder::Deletion::Deleted);
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
    // The stored 835 lies beside the work folder, not in it, so it survives and the tables can be
    // built again from it.
    EXPECT_TRUE(QFileInfo::exists(f.remittanceFolder() + first.fileName));

    // The next command reads the file again; a folder that holds anything else is kept with it.
    ASSERT_TRUE(list.prepareWork(first, options, work));
    work.close();
    testsupport::writeFile(folder.path() + QStringLiteral("notes.txt"), "mine");
    EXPECT_EQ(folder.deleteTables(), EobWorkFolder::Deletion::FolderKept);
    EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("notes.txt")));

    // A link in the folder's place is never followed.
    QDir(folder.path()).removeRecursively();
    const QString elsewhere = f.dir.path() + QStringLiteral("elsewhere/");
    QDir().mkpath(elsewhere);
    testsupport::writeFile(elsewhere + QStringLiteral("keep.txt"), "keep");
    // Both paths end in a slash, which is cut off because the link itself has to be named, not
    // something inside it.
    ASSERT_TRUE(QFile::link(elsewhere.chopped(1), folder.path().chopped(1)));
    EXPECT_THROW(folder.deleteTables(), Era835Error);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("keep.txt")));
}

TEST_F(RemittanceListTest, FlagsKeptByAnEarlierVersionFindTheirRows)
{
    const platform::FixedClock clock(QDateTime(QDate(2024, 3, 21), QTime(9, 0)));
    const RemittanceListHooks hooks = remittanceListHooks(f.remittanceFolder(), clock);
    RemittanceListHooks::LegacyStatus status;
    status.printed = status.applied = true;
    // A row is found by these four values together. Both sets share interchange number, amount and
    // date, so only the set control number keeps the second row from being flagged too.
    status.interchangeControl = first.interchangeControl;
    status.transactionSetControl = first.transactionSetControl;
    status.paymentAmount = first.paymentAmount;
    status.paymentDate = first.paymentDate;
    EXPECT_EQ(hooks.updateStatus(status), 1);
    // One cent more, 100.01 for 100.00, and no row matches.
    status.paymentAmount += platform::Money::fromCents(1);
    EXPECT_EQ(hooks.updateStatus(status), 0);
    const EobRow changed = *list.row(first.id);
    EXPECT_TRUE(changed.printed && changed.applied);
    // Flags that were not set in the status stay as they were.
    EXPECT_FALSE(changed.recorded || changed.archived || list.row(second.id)->printed);
}

TEST_F(RemittanceListTest, WithoutAReportsFolderTheListDoesNotOpen)
{
    for (const QString &folder : {QString(), QStringLiteral("relative/")}) {
        // Constructing the list with such a folder is allowed; it is open() that refuses it.
        RemittanceList nowhere({f.eobs, f.own, f.product, f.practice}, folder);
        EXPECT_THROW(nowhere.open(), platform::db::Error) << folder.toStdString();
    }
    // With an empty folder name the 835 folder would be a relative path, so one could have
    // appeared in the current directory.
    EXPECT_FALSE(QDir(QStringLiteral("835")).exists());
}

TEST_F(RemittanceListTest, ExportAndCopyNeverReplaceAFile)
{
    const QString target = f.dir.path() + QStringLiteral("export/");
    // exportFile() reports a failure by its text and does not create the target folder itself; an
    // empty text means it has nothing to report.
    EXPECT_EQ(list.exportFile(first, target), QStringLiteral("Directory does not exists, ") + target);
    QDir().mkpath(target);
    testsupport::writeFile(target + first.fileName, "older");
    EXPECT_TRUE(list.exportFile(first, target).isEmpty());
    EXPECT_EQ(testsupport::readFile(target + first.fileName), QByteArray("older"));
    QString error;
    // copyFile() is given a full file name and refuses one that is taken, whereas the export above
    // reports no error and leaves the older file as it is.
    EXPECT_FALSE(list.copyFile(first, target + first.fileName, &error));
    EXPECT_TRUE(list.copyFile(first, target + QStringLiteral("copy.835"), &error)) << error.toStdString();
    // A row whose file is no longer in the 835 folder: the message names the full path that was
    // looked for.
    EobRow gone = first;
    gone.fileName = QStringLiteral("GONE.835");
    EXPECT_EQ(list.exportFile(gone, target), QStringLiteral("Could not find ") + f.remittanceFolder() + QStringLiteral("GONE.835"));
}

}  // namespace
