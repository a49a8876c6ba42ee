#include "transmission/billing/ClaimBillingMarker.h"

#include "platform/ProgressReporter.h"
#include "core/data/VerificationTables.h"
#include "platform/db/Query.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using testsupport::PracticeFixture;

using platform::db::Query;
using Carrier = BillingPlan::Carrier;

namespace {

const QDate Today(2024, 3, 5);

class RecordingProgress final : public ProgressReporter {
public:
    void beginJob(int itemCount) override { events << QStringLiteral("begin %1").arg(itemCount); }
    void nextItem(const QString &text) override { events << text; }
    void itemProgress(qint64, qint64) override {}
    void endJob() override { events << QStringLiteral("end"); }
    QStringList events;
};

// A practice in production with billing notes on (code "BILL", a procedure of type "H"), and the
// verification tables of the last build; claims are added to both.
class BillingFixture : public ::testing::Test {
protected:
    BillingFixture()
    {
        practice.setDataVersion(28);
        practice.db.execute(QStringLiteral(R"(UPDATE "MWOPT" SET "Create Billing Notes" = TRUE, "Billing Note Code" = 'BILL')"));
        practice.insert("MWPRO", {{"Code 1", "BILL"}, {"Type", "H"}, {"Description", "BILLING NOTE"}});
        practice.addReceiver(QStringLiteral("EDI01"), QStringLiteral("GATEWAYEDI"));
        dm.connDatapath.openPractice(practice.dictionaryPath);
        const QString own = practice.dataFolder + QStringLiteral("Tessaline/");
        QDir().mkpath(own);
        dm.connCorvessa.openFolder(own);
        verificationtables::recreate(dm.connCorvessa);
    }

    // A claim of the last file: its MWCLA row (case = claim number) and its CVVerify row.
    void addClaim(int claim, const QString &chart, const QVariantMap &columns = {}, bool medigap = false,
                  const QString &insurance = QStringLiteral("MCR01"))
    {
        QVariantMap row{{"Claim Number", claim}, {"Chart Number", chart}, {"Case Number", claim}, {"Provider", "DR1"},
                        {"Claim Status 1", "1"}, {"Claim Status 2", "1"}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            row.insert(it.key(), it.value());
        practice.insert("MWCLA", row);
        dm.verify.AddCVVerify({"EDI01", "0001", QString::number(claim), "11", "Y", "Y", chart, "", "", "", "A", insurance, "DR1"});
        if (medigap)
            dm.verify.updtMedigap(claim);
    }

    // A charge (type "A") of the claim; returns its entry number.
    int addCharge(int claim, const QString &chart, const QVariantMap &columns = {})
    {
        static int entry = 0;
        QVariantMap row{{"Entry Number", ++entry}, {"Claim Number", claim}, {"Chart Number", chart}, {"Case Number", claim},
                        {"Transaction Type", "A"}, {"Date From", QDate(2024, 2, 1)},
                        {"Insurance 1 Responsible", true}, {"Insurance 1 Paid", false}, {"Billed To Insured 1", false},
                        {"Insurance 2 Responsible", true}, {"Insurance 2 Paid", false}, {"Billed To Insured 2", false}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            row.insert(it.key(), it.value());
        practice.insert("MWTRN", row);
        return entry;
    }

    QVariant claimValue(int claim, const QString &column)
    {
        Query q(practice.db, QStringLiteral("SELECT %1 FROM \"MWCLA\" WHERE \"Claim Number\" = :c").arg(platform::db::quoteIdentifier(column)));
        q.bind(":c", claim).exec();
        return q.next() ? q.value(0) : QVariant();
    }

    bool billed(int entry, int carrier)
    {
        Query q(practice.db, QStringLiteral("SELECT \"Billed To Insured %1\" FROM \"MWTRN\" WHERE \"Entry Number\" = :e").arg(carrier));
        q.bind(":e", entry).exec();
        return q.next() && q.flag(QStringLiteral("Billed To Insured %1").arg(carrier));
    }

    // The note rows written: claim, description, document number, in the order written.
    QStringList notes()
    {
        Query q(practice.db, QStringLiteral(R"(SELECT * FROM "MWTRN" WHERE "Procedure Code" = 'BILL' ORDER BY "Entry Number")"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3").arg(q.integer("Claim Number")).arg(q.text("Description"), q.text("Document Number"));
        return out;
    }

    ClaimBillingMarker marker() { return ClaimBillingMarker(dm, clock); }

    testsupport::TempDir dir;
    PracticeFixture practice{dir.path()};
    platform::FixedClock clock{QDateTime(Today, QTime(14, 7, 9))};
    TdmQuery dm{clock};
};

TEST_F(BillingFixture, PrimaryFileMarksEachClaimWithOneBatchAndBillsMedigapCrossoverToo)
{
    practice.insert("MWCLA", {{"Claim Number", 90}, {"Chart Number", "OLD00001"}, {"Batch Number 1", 7}});
    // Claim 1: a Medigap crossover, never billed, with two document numbers (the later dated one is taken).
    addClaim(1, "MEDIGAP1", {}, true);
    const int charge1 = addCharge(1, "MEDIGAP1", {{"Document Number", "DOC-B"}, {"Date From", QDate(2024, 2, 9)}});
    addCharge(1, "MEDIGAP1", {{"Document Number", "DOC-A"}, {"Date From", QDate(2024, 2, 2)}});
    // Claim 2: billed once before; one charge already paid by insurance 1, one not its responsibility,
    // one a payment (type beyond "D"); no document numbers.
    addClaim(2, "PATIENT2", {{"Initial Billing Date 1", QDate(2024, 1, 10)}, {"Primary Submission Count", 1}},
             false, QStringLiteral("BCB01"));
    const int charge2 = addCharge(2, "PATIENT2");
    const int paid = addCharge(2, "PATIENT2", {{"Insurance 1 Paid", true}});
    const int notOwed = addCharge(2, "PATIENT2", {{"Insurance 1 Responsible", false}});
    const int payment = addCharge(2, "PATIENT2", {{"Transaction Type", "I"}});

    RecordingProgress progress;
    const auto result = marker().SetBillStatus1(QStringLiteral("EDI01"), false, &progress);

    EXPECT_EQ(result, (ClaimBillingMarker::Result{2, 3}));
    EXPECT_EQ(progress.events, QStringList({"begin 2", "Marking claim status.", "Marking claim status.", "end"}));
    for (int claim : {1, 2}) {
        SCOPED_TRACE(claim);
        EXPECT_EQ(claimValue(claim, "Claim Status 1").toString(), "2");
        EXPECT_EQ(claimValue(claim, "Batch Number 1").toInt(), 8);
        EXPECT_EQ(claimValue(claim, "Primary Billing Date").toDate(), Today);
    }
    EXPECT_EQ(claimValue(1, "Initial Billing Date 1").toDate(), Today);
    EXPECT_EQ(claimValue(2, "Initial Billing Date 1").toDate(), QDate(2024, 1, 10));
    EXPECT_EQ(claimValue(1, "Primary Submission Count").toInt(), 1);
    EXPECT_EQ(claimValue(2, "Primary Submission Count").toInt(), 2);
    // The crossover is billed to the secondary carrier in the same run; the other claim is not.
    EXPECT_EQ(claimValue(1, "Claim Status 2").toString(), "2");
    EXPECT_EQ(claimValue(1, "Batch Number 2").toInt(), 1);
    EXPECT_EQ(claimValue(1, "Initial Billing Date 2").toDate(), Today);
    EXPECT_EQ(claimValue(1, "Secondary Submission Cnt").toInt(), 1);
    EXPECT_EQ(claimValue(2, "Claim Status 2").toString(), "1");
    EXPECT_TRUE(claimValue(2, "Batch Number 2").isNull());
    EXPECT_TRUE(billed(charge1, 1) && billed(charge1, 2));
    EXPECT_TRUE(billed(charge2, 1));
    EXPECT_FALSE(billed(charge2, 2));
    EXPECT_FALSE(billed(paid, 1));
    EXPECT_FALSE(billed(notOwed, 1));
    EXPECT_FALSE(billed(payment, 1));
    EXPECT_EQ(notes(), QStringList({"1|MCR01 Was Billed|DOC-B", "1|2nd Ins Billed as Medigap|DOC-B",
                                    "2|BCB01 Was Billed|2403050000"}));

    {  // The note row as a whole (the query ends before the next run writes).
        Query note(practice.db, QStringLiteral(R"(SELECT * FROM "MWTRN" WHERE "Procedure Code" = 'BILL' AND "Claim Number" = 2)"));
        ASSERT_TRUE(note.exec().next());
        EXPECT_EQ(note.text("Chart Number"), "PATIENT2");
        EXPECT_EQ(note.integer("Case Number"), 2);
        EXPECT_EQ(note.text("Transaction Type"), "H");
        EXPECT_EQ(note.text("Attending Provider"), "DR1");
        EXPECT_EQ(note.date("Date From"), Today);
        EXPECT_EQ(note.date("Date Created"), Today);
        EXPECT_EQ(note.value("Date Modified").toDateTime(), QDateTime(Today, QTime(14, 7, 9)));
        EXPECT_TRUE(note.flag("Billed To Insured 1") && note.flag("Insurance 1 Paid"));
        EXPECT_FALSE(note.flag("Insurance 1 Responsible"));
    }

    // A second run takes the next batch and counts the submission again.
    marker().SetBillStatus1(QStringLiteral("EDI01"), false);
    EXPECT_EQ(claimValue(1, "Batch Number 1").toInt(), 9);
    EXPECT_EQ(claimValue(2, "Primary Submission Count").toInt(), 3);
    EXPECT_EQ(claimValue(1, "Initial Billing Date 1").toDate(), Today);
}

TEST_F(BillingFixture, SecondaryFileMarksOnlyTheSecondaryCarrier)
{
    practice.insert("MWCLA", {{"Claim Number", 90}, {"Chart Number", "OLD00001"}, {"Batch Number 2", 41}});
    addClaim(3, "SECOND01", {{"Claim Status 1", "6"}, {"Batch Number 1", 5}}, true, QStringLiteral("MGP01"));
    const int charge = addCharge(3, "SECOND01", {{"Insurance 1 Paid", true}, {"Billed To Insured 1", true}});

    const BillingPlan plan = marker().plan(Carrier::Secondary, QStringLiteral("EDI01"), false);
    ASSERT_EQ(plan.claims.size(), 1);
    EXPECT_FALSE(plan.claims[0].medigap);  // the crossover flag belongs to primary files
    EXPECT_EQ(plan.batch2, 42);
    EXPECT_EQ(marker().apply(plan), (ClaimBillingMarker::Result{1, 1}));

    EXPECT_EQ(claimValue(3, "Claim Status 2").toString(), "2");
    EXPECT_EQ(claimValue(3, "Batch Number 2").toInt(), 42);
    EXPECT_EQ(claimValue(3, "Secondary Billing Date").toDate(), Today);
    EXPECT_EQ(claimValue(3, "Initial Billing Date 2").toDate(), Today);
    EXPECT_EQ(claimValue(3, "Secondary Submission Cnt").toInt(), 1);
    EXPECT_EQ(claimValue(3, "Claim Status 1").toString(), "6");
    EXPECT_EQ(claimValue(3, "Batch Number 1").toInt(), 5);
    EXPECT_TRUE(claimValue(3, "Primary Billing Date").isNull());
    EXPECT_TRUE(claimValue(3, "Primary Submission Count").isNull());
    EXPECT_TRUE(billed(charge, 2));
    EXPECT_EQ(notes(), QStringList({"3|MGP01 Was Billed|2403050000"}));
}

struct ModeCase {
    const char *name;
    QVariant mode;
    bool assumeProduction;
    bool marked;
};

class ProductionTest : public BillingFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ProductionTest, OnlyProductionReceiversMarkButNullCountsAlwaysBecomeZero)
{
    const ModeCase &c = GetParam();
    practice.db.execute(QStringLiteral(R"(UPDATE "MWECR" SET "Transmission Mode" = NULL)"));
    Query(practice.db, QStringLiteral(R"(UPDATE "MWECR" SET "Transmission Mode" = :m)")).bind(":m", c.mode).exec();
    addClaim(1, "PATIENT1");
    practice.insert("MWCLA", {{"Claim Number", 50}, {"Chart Number", "OTHER001"}});

    const auto result = marker().SetBillStatus1(QStringLiteral("EDI01"), c.assumeProduction);

    EXPECT_EQ(result.claimsMarked, c.marked ? 1 : 0);
    EXPECT_EQ(claimValue(1, "Claim Status 1").toString(), c.marked ? "2" : "1");
    EXPECT_EQ(notes().size(), c.marked ? 1 : 0);
    EXPECT_EQ(claimValue(50, "Primary Submission Count"), QVariant(0));
    EXPECT_TRUE(claimValue(50, "Secondary Submission Cnt").isNull());
}

INSTANTIATE_TEST_SUITE_P(Modes, ProductionTest,
                         ::testing::Values(ModeCase{"Production", "Production", false, true},
                                           ModeCase{"Active", "Active", false, true},
                                           ModeCase{"Test", "Test", false, false},
                                           ModeCase{"Empty", "", false, false},
                                           ModeCase{"Null", QVariant(), false, false},
                                           ModeCase{"LowerCase", "production", false, false},
                                           ModeCase{"TestAssumed", "Test", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BillingFixture, UnknownReceiverMarksNothing)
{
    addClaim(1, "PATIENT1");
    EXPECT_EQ(marker().SetBillStatus1(QStringLiteral("NOSUCH"), false).claimsMarked, 0);
    EXPECT_EQ(claimValue(1, "Claim Status 1").toString(), "1");
}

TEST_F(BillingFixture, NotesAreWrittenOnlyWhenOnAndTheirCodeIsAProcedure)
{
    addClaim(1, "PATIENT1", {}, true);
    struct Case {
        const char *options;
        int notes;
    };
    for (const Case &c : {Case{R"(UPDATE "MWOPT" SET "Billing Note Code" = 'NOPROC')", 0},
                          Case{R"(UPDATE "MWOPT" SET "Billing Note Code" = '')", 0},
                          Case{R"(UPDATE "MWOPT" SET "Create Billing Notes" = FALSE)", 0},
                          Case{R"(UPDATE "MWOPT" SET "Create Billing Notes" = NULL)", 0},
                          Case{R"(DELETE FROM "MWOPT")", 0},
                          Case{R"(UPDATE "MWOPT" SET "Billing Note Code" = 'BILL')", 2}}) {
        SCOPED_TRACE(c.options);
        practice.setDataVersion(28);
        practice.db.execute(QStringLiteral(R"(UPDATE "MWOPT" SET "Create Billing Notes" = TRUE, "Billing Note Code" = 'BILL')"));
        practice.db.execute(QString::fromLatin1(c.options));
        const BillingPlan plan = marker().plan(Carrier::Primary, QStringLiteral("EDI01"), false);
        ASSERT_EQ(plan.claims.size(), 1);
        EXPECT_EQ(int(plan.claims[0].note.has_value()) + int(plan.claims[0].medigapNote.has_value()), c.notes);
    }
    // Without notes the claim is still marked.
    practice.db.execute(QStringLiteral(R"(UPDATE "MWOPT" SET "Billing Note Code" = 'NOPROC')"));
    EXPECT_EQ(marker().SetBillStatus1(QStringLiteral("EDI01"), false), (ClaimBillingMarker::Result{1, 0}));
    EXPECT_EQ(claimValue(1, "Claim Status 1").toString(), "2");
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(BillingFixture, ClaimGoneFromThePracticeIsLeftAloneAndReported)
{
    addClaim(1, "PATIENT1");
    dm.verify.AddCVVerify({"EDI01", "0001", "77", "11", "Y", "Y", "GONE0001", "", "", "", "A", "MCR01", "DR1"});
    const BillingPlan plan = marker().plan(Carrier::Primary, QStringLiteral("EDI01"), false);
    EXPECT_EQ(plan.claimsNotFound, QList<int>({77}));
    EXPECT_EQ(marker().apply(plan), (ClaimBillingMarker::Result{1, 1}));
    EXPECT_EQ(notes(), QStringList({"1|MCR01 Was Billed|2403050000"}));
}

TEST_F(BillingFixture, FailureHalfWayLeavesThePracticeAsItWas)
{
    practice.insert("MWCLA", {{"Claim Number", 50}, {"Chart Number", "OTHER001"}});
    addClaim(1, "PATIENT1", {}, true);
    const int charge = addCharge(1, "PATIENT1");
    addClaim(2, "PATIENT2");
    // A locked row stands for any database error on the second claim: a trigger in SQLite, a
    // check on the server.
    const bool server = practice.db.engine() == platform::db::Connection::Engine::Postgres;
    practice.db.execute(server ? QStringLiteral(R"(ALTER TABLE "MWCLA" ADD CONSTRAINT "locked" )"
                                                R"(CHECK ("Claim Number" <> 2 OR "Claim Status 1" = '1'))")
                               : QStringLiteral(R"(CREATE TRIGGER "locked" BEFORE UPDATE OF "Claim Status 1" ON "MWCLA" )"
                                                R"(WHEN NEW."Claim Number" = 2 BEGIN SELECT RAISE(ABORT, 'record locked'); END)"));

    EXPECT_THROW(marker().SetBillStatus1(QStringLiteral("EDI01"), false), platform::db::Error);

    EXPECT_TRUE(claimValue(50, "Primary Submission Count").isNull());
    EXPECT_EQ(claimValue(1, "Claim Status 1").toString(), "1");
    EXPECT_EQ(claimValue(1, "Claim Status 2").toString(), "1");
    EXPECT_TRUE(claimValue(1, "Batch Number 1").isNull());
    EXPECT_TRUE(claimValue(1, "Initial Billing Date 1").isNull());
    EXPECT_FALSE(billed(charge, 1));
    EXPECT_TRUE(notes().isEmpty());

    // Once the lock is gone the same run goes through.
    practice.db.execute(server ? QStringLiteral(R"(ALTER TABLE "MWCLA" DROP CONSTRAINT "locked")")
                               : QStringLiteral(R"(DROP TRIGGER "locked")"));
    EXPECT_EQ(marker().SetBillStatus1(QStringLiteral("EDI01"), false).claimsMarked, 2);
}

}  // namespace
