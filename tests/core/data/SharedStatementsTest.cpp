#include "tests/support/PracticeFixture.h"

#include "core/data/BillingStatements.h"
#include "core/data/ClaimLookups.h"
#include "core/data/ReceiverQueries.h"
#include "core/data/VerificationTables.h"
#include "core/data/VerifyTables.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::PracticeFixture;

using platform::Money;
using platform::db::Query;

namespace {

// One claim (10) of patient P1, case 1: two charges billed to insurance 1, one of them purchased,
// a primary insurance payment applied to both, a deductible by the patient, and a second claim (11)
// whose case has no insured.
class SharedStatements : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    PracticeFixture practice{dir.path()};

    void SetUp() override
    {
        practice.insert("MWPAT", {{"Chart Number", "P1"}, {"Last Name", "Doe"}, {"First Name", "Ann"}, {"Sex", "Female"}});
        practice.insert("MWCAS", {{"Chart Number", "P1"}, {"Case Number", 1}, {"Insured #1", "P1"}, {"Insured #2", "NOBODY"}});
        practice.insert("MWCAS", {{"Chart Number", "P1"}, {"Case Number", 2}, {"Insured #1", ""}});
        practice.insert("MWCLA", {{"Claim Number", 10}, {"Chart Number", "P1"}, {"Case Number", 1}, {"Claim Status 1", "1"},
                                  {"Primary Billing Method", "E"}, {"EMC Receiver 1", "R1"}, {"Claim Status 2", "1"},
                                  {"Secondary Billing Method", "E"}, {"EMC Receiver 2", "R1"}, {"Batch Number 1", 4}});
        practice.insert("MWCLA", {{"Claim Number", 11}, {"Chart Number", "P1"}, {"Case Number", 2}, {"Claim Status 1", "1"},
                                  {"Primary Billing Method", "E"}, {"EMC Receiver 1", "R1"}});
        practice.insert("MWPRO", {{"Code 1", "99213"}, {"Purchased Service", false}, {"Cost of Service/Product", 0}});
        practice.insert("MWPRO", {{"Code 1", "LAB1"}, {"Purchased Service", true}, {"Cost of Service/Product", 12.5}});
        charge(1, "99213", QDate(2024, 3, 2), "100.00", "B2", "11");
        charge(2, "LAB1", QDate(2024, 3, 1), "40.00", "B1", "21");
        practice.insert("MWTRN", {{"Entry Number", 3}, {"Claim Number", 10}, {"Chart Number", "P1"}, {"Case Number", 1},
                                  {"Transaction Type", "I"}, {"Date From", QDate(2024, 4, 9)}, {"Amount", -90}});
        practice.insert("MWTRN", {{"Entry Number", 4}, {"Claim Number", 10}, {"Chart Number", "P1"}, {"Case Number", 1},
                                  {"Transaction Type", "I"}, {"Date From", QDate(2024, 4, 2)}, {"Amount", -30}});
        practice.insert("MWTRN", {{"Entry Number", 5}, {"Claim Number", 10}, {"Transaction Type", "E"}, {"Date From", QDate(2024, 4, 20)}});
        apply(1, 3, "-60.25", "1");
        apply(2, 4, "-30", "1");
        apply(1, 5, "-5", "0");
    }

    void charge(int entry, const char *code, QDate from, const char *amount, const char *document, const char *place)
    {
        practice.insert("MWTRN", {{"Entry Number", entry}, {"Claim Number", 10}, {"Chart Number", "P1"}, {"Case Number", 1},
                                  {"Transaction Type", "A"}, {"Procedure Code", code}, {"Date From", from}, {"Date To", from},
                                  {"Amount", amount}, {"Allowed Amount", amount}, {"Units", 2}, {"Document Number", document},
                                  {"Place of Service", place}, {"Insurance 1 Responsible", true}, {"Insurance 1 Paid", false},
                                  {"Insurance 2 Responsible", entry == 2}, {"Insurance 2 Paid", false}});
    }
    void apply(int charge, int payment, const char *amount, const char *whoPaid)
    {
        practice.insert("MWPAX", {{"Charge Reference", charge}, {"Payment Reference", payment}, {"Payment Amount", amount},
                                  {"Who Paid", whoPaid}});
    }
    static int count(Query q)
    {
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }
};

TEST_F(SharedStatements, ClaimTotalsAndPayments)
{
    ClaimLookups claims(practice.db);
    Query total = claims.qryClaimTotal(10);
    ASSERT_TRUE(total.next());
    EXPECT_EQ(total.money("totalamt"), Money::fromCents(14000));

    Query dates = claims.qryStatementDates(10);
    ASSERT_TRUE(dates.next());
    EXPECT_EQ(dates.date("FromDate"), QDate(2024, 3, 1));
    EXPECT_EQ(dates.date("ToDate"), QDate(2024, 3, 2));

    Query paid = claims.qryPaytotal(10);   // the patient's application (who paid "0") is left out
    ASSERT_TRUE(paid.next());
    EXPECT_EQ(paid.money("total"), Money::fromCents(-9025));

    Query adjudicated = claims.qryAdjDate(10);
    QList<QDate> order;
    while (adjudicated.next())
        order << adjudicated.date("Date From");
    EXPECT_EQ(order, (QList<QDate>{QDate(2024, 4, 2), QDate(2024, 4, 9)}));

    Query charge = claims.qryPrimPayDetail(1);
    ASSERT_TRUE(charge.next());
    EXPECT_EQ(charge.money("Total"), Money::fromCents(-6025));
    EXPECT_EQ(charge.date("DateFrom"), QDate(2024, 4, 9));

    Query noPayments = claims.qryPaytotal(11);
    ASSERT_TRUE(noPayments.next());
    EXPECT_TRUE(noPayments.isNull("total"));

    Query purchased = claims.qryTotalPurchasedAmt(10);
    ASSERT_TRUE(purchased.next());
    EXPECT_EQ(purchased.money("tpsa"), Money::fromCents(2500));
}

TEST_F(SharedStatements, ClaimLinesAndDocuments)
{
    ClaimLookups claims(practice.db);
    EXPECT_EQ(count(claims.qryDetail(10)), 2);

    Query places = claims.qryPlaceOfService(10);
    ASSERT_TRUE(places.next());
    EXPECT_EQ(places.text("Place of Service"), QStringLiteral("11"));

    Query documents = claims.qryFirstDocument(10);   // first dated first
    QStringList docs;
    while (documents.next())
        docs << documents.text("Document Number");
    EXPECT_EQ(docs, (QStringList{"B1", "B2"}));
}

TEST_F(SharedStatements, LookupsByCode)
{
    ClaimLookups claims(practice.db);
    practice.insert("MWRPH", {{"Code", "R1"}});
    practice.insert("MWADD", {{"Code", "F1"}});
    practice.insert("MWPHY", {{"Code", "D1"}});
    practice.insert("MWINS", {{"Code", "I1"}});
    practice.insert("MWCCD", {{"Case Number", 1}});
    practice.insert("MWUBF", {{"Chart Number", "P1"}, {"Case Number", 1}});
    practice.insert("MWPINS", {{"Provider Code", "D1"}, {"Insurance Code", "I1"}, {"Type", "P"}});
    practice.insert("MWPINS", {{"Provider Code", "D1"}, {"Insurance Code", "I1"}, {"Type", "G"}});
    practice.insert("MWDIA", {{"Code 1", "B"}});
    practice.insert("MWDIA", {{"Code 1", "A"}});
    practice.insert("MWERT", {{"Entry Number", 1}, {"Chart Number", "P1"}, {"Claim Number", 10}, {"Amount 1", 2}, {"Amount 6", 1}});
    practice.insert("MWERT", {{"Entry Number", 1}, {"Chart Number", "P1"}, {"Claim Number", 10}, {"Amount 1", 3}});

    EXPECT_EQ(count(claims.qryRefProv("R1")), 1);
    EXPECT_EQ(count(claims.qryFacility("F1")), 1);
    EXPECT_EQ(count(claims.qryProvider2("D1")), 1);
    EXPECT_EQ(count(claims.qryPrimInsurance("I1")), 1);
    EXPECT_EQ(count(claims.qryPrimInsurance("none")), 0);
    EXPECT_EQ(count(claims.qryCustomData(1)), 1);
    EXPECT_EQ(count(claims.qryUBF("P1", 1)), 1);
    EXPECT_EQ(count(claims.qryPins("D1", "I1")), 1);
    EXPECT_EQ(count(claims.qryMWERT(1, "P1", 10)), 2);
    Query subscriber = claims.qrySubscriberI("P1");
    ASSERT_TRUE(subscriber.next());
    EXPECT_EQ(subscriber.text("Last Name"), QStringLiteral("Doe"));
    Query diagnosis = claims.qryDiagnosis();
    ASSERT_TRUE(diagnosis.next());
    EXPECT_EQ(diagnosis.text("Code 1"), QStringLiteral("A"));
    Query cas = claims.qrySumCASAmount(1, "P1");
    ASSERT_TRUE(cas.next());
    EXPECT_EQ(cas.money("Total1"), Money::fromCents(500));
    EXPECT_EQ(cas.money("Total6"), Money::fromCents(100));
}

TEST_F(SharedStatements, BadInsuredOfClaimsReadyToSend)
{
    ClaimLookups claims(practice.db);
    Query primary = claims.qryBadInsured1("R1");   // case 2 has an empty insured; case 1's is a patient
    ASSERT_TRUE(primary.next());
    EXPECT_EQ(primary.integer("Case Number"), 2);
    EXPECT_FALSE(primary.next());
    EXPECT_EQ(count(claims.qryBadInsured1("R2")), 0);

    EXPECT_EQ(count(claims.qryBadInsured2("R1")), 0);   // claim 10's primary status is not "6"
    practice.db.execute(R"(UPDATE "MWCLA" SET "Claim Status 1" = '6' WHERE "Claim Number" = 10)");
    Query secondary = claims.qryBadInsured2("R1");
    ASSERT_TRUE(secondary.next());
    EXPECT_EQ(secondary.text("Insured #2"), QStringLiteral("NOBODY"));
    EXPECT_FALSE(secondary.isNull("CaseFound"));
    // A claim whose case row is gone is listed too, with no case found.
    practice.db.execute(R"(DELETE FROM "MWCAS")");
    Query deleted = claims.qryBadInsured2("R1");
    ASSERT_TRUE(deleted.next());
    EXPECT_TRUE(deleted.isNull("CaseFound"));
    EXPECT_FALSE(deleted.next());
}

TEST_F(SharedStatements, ReceiversOptionsAndUtilities)
{
    ReceiverQueries receivers(practice.db);
    practice.addReceiver("R1", "ENS");
    practice.addReceiver("R2", "ENS");
    practice.db.execute(R"(UPDATE "MWECR" SET "Program File" = 'OTHER.EXE' WHERE "Code" = 'R2')");
    practice.insert("MWOPT", {{"Data Version Number", 27}, {"Create Billing Notes", true}, {"Billing Note Code", "NOTE"}});
    practice.insert("MWPRO", {{"Code 1", "NOTE"}, {"Type", "M"}});
    practice.insert("MWINS", {{"Code", "I1"}, {"EMC Sub ID", "KEEP"}});
    practice.insert("MWINS", {{"Code", "I2"}, {"EMC Sub ID", ""}});
    practice.insert("MWINS", {{"Code", "I3"}});

    EXPECT_EQ(count(receivers.qryReceivers("QUILLON.EXE")), 1);
    EXPECT_EQ(count(receivers.qryEDIReceiver("R2")), 1);
    Query billCode = receivers.qryOptionsBillCode();
    ASSERT_TRUE(billCode.next());
    EXPECT_EQ(billCode.text("Type"), QStringLiteral("M"));
    Query lastCharge = receivers.qryLastCharge();
    ASSERT_TRUE(lastCharge.next());
    EXPECT_EQ(lastCharge.date("MaxDateFrom"), QDate(2024, 3, 2));

    EXPECT_EQ(receivers.updtV3("QUILLON3.EXE", "QUILLON.EXE"), 1);
    EXPECT_EQ(count(receivers.qryReceivers("QUILLON3.EXE")), 1);

    EXPECT_EQ(receivers.updtPPN_now(), 2);   // the null and the empty one
    Query carrier(practice.db, R"(SELECT "EMC Sub ID" FROM "MWINS" WHERE "Code" = 'I1')");
    carrier.exec();
    ASSERT_TRUE(carrier.next());
    EXPECT_EQ(carrier.text("EMC Sub ID"), QStringLiteral("KEEP"));
    EXPECT_EQ(receivers.updtPPN_ow(), 3);
}

TEST_F(SharedStatements, RebillByPrimaryBillingDate)
{
    ReceiverQueries receivers(practice.db);
    practice.addReceiver("R1", "ENS");
    practice.db.execute(R"(UPDATE "MWCLA" SET "Claim Status 1" = '2', "Primary Billing Date" = '2024-03-05')");
    EXPECT_EQ(receivers.qryClaimPrimaryBillingDate(QDate(2024, 3, 1), QDate(2024, 3, 5), "QUILLON.EXE"), 1);   // claim 11 has no charge due
    EXPECT_EQ(receivers.qryClaimPrimaryBillingDate(QDate(2024, 3, 6), QDate(2024, 3, 9), "QUILLON.EXE"), 0);
}

TEST_F(SharedStatements, MarkingClaimsBilled)
{
    BillingStatements billing(practice.db);
    Query last = billing.qryLastBatch1();
    ASSERT_TRUE(last.next());
    EXPECT_EQ(last.integer("Batch1"), 4);

    for (auto carrier : {BillingStatements::Carrier::Primary, BillingStatements::Carrier::Secondary})
        EXPECT_EQ(billing.updtClmNull(carrier), 2);
    EXPECT_EQ(billing.updtClaimStatus(10, "2", 5, QDate(2024, 5, 1)), 1);
    EXPECT_EQ(billing.updtClaimStatus(10, "2", 6, QDate(2024, 5, 2)), 1);
    EXPECT_EQ(billing.updtClaimStatus2(10, "2", 7, QDate(2024, 5, 3)), 1);
    EXPECT_EQ(billing.updtInitBillDate1(10, QDate(2024, 5, 1)), 1);
    EXPECT_EQ(billing.updtInitBillDate1(10, QDate(2024, 6, 1)), 0);   // only where still null
    EXPECT_EQ(billing.updtTrnDate1(10), 2);
    EXPECT_EQ(billing.updtTrnDate2(10), 1);   // only the charge insurance 2 owes

    Query claim(practice.db, R"(SELECT * FROM "MWCLA" WHERE "Claim Number" = 10)");
    claim.exec();
    ASSERT_TRUE(claim.next());
    EXPECT_EQ(claim.text("Claim Status 1"), QStringLiteral("2"));
    EXPECT_EQ(claim.integer("Batch Number 1"), 6);
    EXPECT_EQ(claim.integer("Primary Submission Count"), 2);
    EXPECT_EQ(claim.integer("Secondary Submission Cnt"), 1);
    EXPECT_EQ(claim.date("Primary Billing Date"), QDate(2024, 5, 2));
    EXPECT_EQ(claim.date("Initial Billing Date 1"), QDate(2024, 5, 1));

    BillingStatements::BillingNote note;
    note.chart = "P1";
    note.caseNumber = 1;
    note.dateFrom = note.dateTo = note.dateCreated = QDate(2024, 5, 1);
    note.dateModified = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    note.procedureCode = "NOTE";
    note.description = "I1 Was Billed";
    note.transactionType = "M";
    note.claim = 10;
    billing.updtBillNotes(note);
    Query written(practice.db, R"(SELECT * FROM "MWTRN" WHERE "Transaction Type" = 'M')");
    written.exec();
    ASSERT_TRUE(written.next());
    EXPECT_EQ(written.text("Description"), QStringLiteral("I1 Was Billed"));
    EXPECT_TRUE(written.flag("Insurance 1 Paid"));
    EXPECT_FALSE(written.flag("Insurance 1 Responsible"));
    EXPECT_EQ(written.text("Documentation Type"), QStringLiteral("T"));
    EXPECT_EQ(written.text("Price Indicator"), QStringLiteral("A"));
}

TEST_F(SharedStatements, VerificationTablesAndReportRows)
{
    platform::db::Connection own;
    own.openFolder(dir.path() + "own/");
    verificationtables::recreate(own);
    VerifyTables verify(own, practice.db);

    verify.AddCVVerifyRec({"R1", "Receiver", "Production", "000000001"});
    VerifyTables::BatchRow batch;
    batch.receiver = "R1";
    batch.insurance = "I1";
    batch.provider = "D1";
    batch.missingTaxonomy = true;
    verify.AddCVverifyBat(batch);
    for (const char *claim : {"10", "11"}) {
        VerifyTables::ClaimRow row;
        row.receiver = "R1";
        row.insurance = "I1";
        row.provider = "D1";
        row.claim = claim;
        row.chart = "P1";
        verify.AddCVVerify(row);
    }
    EXPECT_EQ(verify.updtMedigap(10), 1);
    EXPECT_EQ(verify.updtCVVerifyNPI(VerifyTables::NpiColumn::Referring, "1234567893", 10), 1);
    EXPECT_EQ(verify.updtCVVerifyNPI(VerifyTables::NpiColumn::Facility, "9876543213", 11), 1);
    EXPECT_EQ(verify.updtCVVerifyNPI(VerifyTables::NpiColumn::Facility, "9876543213", 99), 0);

    EXPECT_EQ(count(verify.qryVerifyClaims()), 2);
    Query status = verify.qryCVVerifyStatus();
    ASSERT_TRUE(status.next());
    EXPECT_EQ(status.integer("Claim"), 10);
    EXPECT_TRUE(status.flag("MediGap"));
    ASSERT_TRUE(status.next());
    EXPECT_FALSE(status.flag("MediGap"));

    EXPECT_EQ(count(verify.tblCVVerifyRec()), 1);
    Query bat = verify.tblCVVerifyBat("R1");
    ASSERT_TRUE(bat.next());
    EXPECT_TRUE(bat.flag("MISSINGTAX"));
    Query claims = verify.tblCVVerify("R1", "I1", "D1");
    ASSERT_TRUE(claims.next());
    EXPECT_EQ(claims.text("REFNPI"), QStringLiteral("1234567893"));
    ASSERT_TRUE(claims.next());
    EXPECT_EQ(claims.text("FACNPI"), QStringLiteral("9876543213"));

    EXPECT_EQ(count(verify.tblVerifyMWTRN(10, false)), 2);   // the payments ("I") are not listed
    EXPECT_EQ(count(verify.tblVerifyMWTRN(10, true)), 1);
    EXPECT_EQ(count(verify.tblVerifyMWCLA(10)), 1);
    EXPECT_EQ(count(verify.tblVerifyMWCas("P1", 1)), 1);
    EXPECT_EQ(count(verify.tblVerifyMWpat("P1")), 1);
    practice.insert("MWRPH", {{"Code", "R1"}, {"Last Name", "Roe"}, {"First Name", "Jim"}});
    Query referring = verify.tblVerifyMWRPH("R1");
    ASSERT_TRUE(referring.next());
    EXPECT_EQ(referring.text("FullName"), QStringLiteral("Roe, Jim"));
}

}  // namespace
