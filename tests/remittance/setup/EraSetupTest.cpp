/*
 * Tests the settings behind remittance setup: the options kept per carrier, the setup options in
 * the ini file, and the adjustment list through which rules and carrier codes are edited.
 * SetupFolders puts a practice, the default rules in `own` and one remittance in `work` under a
 * single temporary folder. The list's load returns a copy that a test edits freely; finishReview
 * writes it back and also resets marks in the working tables. Tests read the result through a
 * second list or by direct queries, so they see what was stored and not what was held in memory.
 */
#include "platform/IniFile.h"
#include "platform/db/Query.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/setup/EraAdjustmentList.h"
#include "remittance/setup/EraSetupOptions.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "tests/support/PracticeFixture.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::db::Query;

namespace {

// A practice with carrier ACME and a few codes, the own table folder with ACME's defaults, and one
// remittance whose rules name CO-45 and a remark.
struct SetupFolders {
    SetupFolders() : practice(dir.path())
    {
        practice.insert("MWINS", {{"Code", "ACME"}, {"Name", "Acme Health"}, {"Default Payment Code", "INSPAY"}});
        // Columns are code, type, description and inactive flag, where "1" becomes true below.
        // OLDWO is the one inactive code; it shares type T with WO, so only the flag can keep it
        // out of a list.
        const char *codes[][4] = {{"INSPAY", "I", "PAYMENT", "0"}, {"WO", "T", "WRITE-OFF", "0"}, {"OLDWO", "T", "OLD", "1"},
                                  {"DED", "P", "DEDUCTIBLE", "0"}, {"TB", "V", "TAKEBACK", "0"}, {"99213", "A", "VISIT", "0"}};
        for (const auto &c : codes)
            practice.insert("MWPRO", {{"Code 1", c[0]}, {"Type", c[1]}, {"Description", c[2]}, {"Inactive", c[3][0] == '1'}});
        own.openFolder(dir.path() + QStringLiteral("own/"));
        work.openFolder(dir.path() + QStringLiteral("835/1/"));
        EraRuleTables(own).createMissing();
        // The pairs CO-45 and HE-N130 go into `own` as ACME's defaults and again into `work` as
        // the remittance's rules, so load finds a default beside each rule.
        EraCodePlan plan;
        plan.newAdjustmentRules.push_back({"ACME", "CO", "45", "WO", true, false, false});
        plan.newRemarkRules.push_back({"ACME", "HE", "N130"});
        EraRuleTables(own).add(plan);
        eraworkschema::create(work);
        work.execute(QStringLiteral(R"(INSERT INTO "ADJCODES" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply", "Description") )"
                                    R"(VALUES ('ACME', 'CO', '45', 'WO', TRUE, 'Fee schedule'))"));
        work.execute(QStringLiteral(R"(INSERT INTO "REMCODES" ("InsuranceCode", "Qualifier", "RemarkCode", "ApplyZeroPayment") )"
                                    R"(VALUES ('ACME', 'HE', 'N130', FALSE))"));
        // Both lines start with Apply set and a reason, but one pays 0 and the other 10, so a
        // reset that depends on the payment treats them differently.
        work.execute(QStringLiteral(R"(INSERT INTO "ERA2110" ("ID2100", "ID2110", "PaymentAmount", "Apply", "PostingReason") )"
                                    R"(VALUES (1, 1, 0, TRUE, 'x'), (1, 2, 10, TRUE, 'Charge ID found by query'))"));
        // This adjustment belongs to the paid line, which shows that its mark is reset even though
        // the line keeps its own.
        work.execute(QStringLiteral(R"(INSERT INTO "CAS2110" ("ID2100", "ID2110", "Apply", "PostingReason") VALUES (1, 2, TRUE, 'Similar adjustment exists'))"));
    }

    // Each call builds a new list on the same connections, so loading through a second one reads
    // the stored state.
    EraAdjustmentList list() { return EraAdjustmentList({work, own, practice.db}, QStringLiteral("ACME")); }

    testsupport::TempDir dir;
    testsupport::PracticeFixture practice;
    platform::db::Connection own, work;
};

}  // namespace

TEST(InsuranceOptionsTable, NewCarrierStartsWithEverythingOffAndRoundTrips)
{
    testsupport::TempDir dir;
    platform::db::Connection own;
    own.openFolder(dir.path());
    InsuranceOptionsTable table(own);
    table.createMissing();
    // The table is still empty here, so ensure has to add the carrier's row; the find below then
    // succeeds on it.
    const InsuranceOptions fresh = table.ensure(QStringLiteral("ACME"));
    EXPECT_EQ(fresh.whenAdjustmentCausesCredit, QStringLiteral("Do Not Apply"));
    EXPECT_FALSE(fresh.apply1CentCharges || fresh.useAlternativeLookup || fresh.modifyCrossOverStatus || fresh.applyReversals);
    EXPECT_TRUE(table.find(QStringLiteral("ACME"))->paymentTakebackCode.isEmpty());

    // Every setting differs from the fresh row, so one that save or find left out would come back
    // with its old value.
    InsuranceOptions all{"ACME", "TB", true, true, "Over Apply", true, true};
    table.save(all);
    const InsuranceOptions back = *table.find(QStringLiteral("ACME"));
    EXPECT_EQ(back.paymentTakebackCode, QStringLiteral("TB"));
    EXPECT_TRUE(back.apply1CentCharges && back.useAlternativeLookup && back.modifyCrossOverStatus && back.applyReversals);
    EXPECT_EQ(back.whenAdjustmentCausesCredit, QStringLiteral("Over Apply"));
    EXPECT_EQ(back.forPosting().whenAdjustmentCausesCredit, QStringLiteral("Over Apply"));
    // Still one row: save replaced the one that ensure had added and did not append a second.
    EXPECT_EQ(table.all().size(), 1u);
}

TEST(InsuranceOptionsTable, OpeningTheListStoresAKnownCreditChoice)
{
    testsupport::TempDir dir;
    platform::db::Connection own;
    own.openFolder(dir.path());
    InsuranceOptionsTable table(own);
    table.createMissing();
    // The credit choice is stored empty and ApplyReversals is left out, giving a row that lacks
    // usable values for both.
    own.execute(QStringLiteral(R"(INSERT INTO "InsuranceCodes" ("InsuranceCode", "WhenAdjustmentCausesCredit") VALUES ('ACME', ''))"));
    EXPECT_EQ(table.normalised(QStringLiteral("ACME")).whenAdjustmentCausesCredit, QStringLiteral("Do Not Apply"));
    // Reads the table directly, because the value returned above could have been corrected in
    // memory alone. The row itself must now hold the choice and a non-null flag.
    Query q(own, QStringLiteral(R"(SELECT "WhenAdjustmentCausesCredit", "ApplyReversals" FROM "InsuranceCodes")"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("WhenAdjustmentCausesCredit")), QStringLiteral("Do Not Apply"));
    EXPECT_FALSE(q.isNull(QStringLiteral("ApplyReversals")));
}

TEST(EraSetupOptions, StoredUnderTheKeysOfEarlierVersions)
{
    EraSetupOptions o;
    o.defaultDateIsPaymentDate = true;
    o.recordAdjustments = true;
    o.useChartPrefix = true;
    o.chartPrefix = "AB";
    o.updateClaimStatusDenied = true;
    // Set to false because this option is on by default; true would not show that the value is
    // stored.
    o.showAdjustments = false;
    o.legacyCoAdjustments = "CO45";
    o.legacyPrAdjustments = "PR1";
    o.legacyPiAdjustments = "PI2";
    o.legacyOaAdjustments = "OA23";
    // Compares the changed options with the exact section, key and text expected for each. Flags
    // are written as "1" or "0", and the four legacy adjustment lists belong to the section
    // frm835, not frm835Setup. Renaming a key here would mean that settings already saved under it
    // are no longer found.
    testsupport::expectStoredForm(EraSetupOptions::table(), EraSetupOptions{}, o, {
        {0, "frm835Setup", "cbDefDate", "1"},
        {0, "frm835Setup", "cbRecordAdj", "1"},
        {0, "frm835Setup", "cbUsePrefix", "1"},
        {0, "frm835Setup", "edtPrefix", "AB"},
        {0, "frm835Setup", "cbUpdateClaimStatusDenied", "1"},
        {0, "frm835Setup", "cbShowAdjustments", "0"},
        {0, "frm835", "edtCOAdj", "CO45", false},
        {0, "frm835", "edtPRAdj", "PR1", false},
        {0, "frm835", "edtPIAdj", "PI2", false},
        {0, "frm835", "edtOAAdj", "OA23", false},
    });
    // A first start: everything off but the adjustment list.
    testsupport::TempDir dir;
    // Nothing has written RCV.ini in this new folder, so load must fall back to the defaults when
    // the file is absent.
    const EraSetupOptions first = EraSetupOptions::load(dir.file("RCV.ini"));
    EXPECT_EQ(first, EraSetupOptions{});
    EXPECT_TRUE(first.showAdjustments);
}

// Every field the list edits is stored by "Continue", and the review marks are cleared for the next review.
TEST(EraAdjustmentList, ContinueStoresEveryChangeAndClearsTheReviewMarks)
{
    SetupFolders f;
    EraAdjustmentList list = f.list();
    EraAdjustmentList::Contents c = list.load();
    EXPECT_EQ(c.carrier.name, QStringLiteral("Acme Health"));
    ASSERT_EQ(c.adjustments.size(), 1u);
    // Asserted, not merely expected, because the optional is dereferenced further down.
    ASSERT_TRUE(c.adjustmentDefaults[0].has_value());
    ASSERT_EQ(c.remarks.size(), 1u);
    ASSERT_TRUE(c.remarkDefaults[0].has_value());

    c.carrier.payment = QStringLiteral("INSPAY");
    c.carrier.writeOff = QStringLiteral("WO");
    c.carrier.takeBack = QStringLiteral("TB");
    c.carrier.deductible = QStringLiteral("DED");
    c.carrier.withhold = QStringLiteral("WO");
    c.options.paymentTakebackCode = QStringLiteral("TB");
    c.options.applyReversals = true;
    c.options.whenAdjustmentCausesCredit = QStringLiteral("Partially Apply");
    // Turns Apply off and the other four flags on, the reverse of a rule that only applies. The
    // default next to it gets another code, another note and Apply on, so storing one in place of
    // the other would be noticed.
    c.adjustments[0] = {"ACME", "CO", "45", "DED", false, true, true, true, true, "remit note", "Fee schedule"};
    *c.adjustmentDefaults[0] = {"ACME", "CO", "45", "TB", true, true, true, true, true, "default note", ""};
    c.remarks[0].applyZeroPayment = true;
    c.remarks[0].statementNote = QStringLiteral("remark note");
    c.remarkDefaults[0]->applyZeroPayment = true;
    c.remarkDefaults[0]->statementNote = QStringLiteral("default remark");
    // Stores the carrier's codes, its options, the remittance's rules and the defaults, and then
    // resets the marks checked at the end of this test.
    list.finishReview(c);

    // Loaded through a new list, so these values come from the tables and not from the edited copy
    // `c`.
    const EraAdjustmentList::Contents back = f.list().load();
    EXPECT_EQ(back.carrier.takeBack, QStringLiteral("TB"));
    EXPECT_EQ(back.carrier.deductible, QStringLiteral("DED"));
    EXPECT_EQ(back.carrier.withhold, QStringLiteral("WO"));
    EXPECT_EQ(back.options.paymentTakebackCode, QStringLiteral("TB"));
    EXPECT_TRUE(back.options.applyReversals);
    EXPECT_EQ(back.options.whenAdjustmentCausesCredit, QStringLiteral("Partially Apply"));
    const AdjustmentRuleRow &r = back.adjustments[0];
    EXPECT_EQ(r.adjustmentCode, QStringLiteral("DED"));
    EXPECT_TRUE(!r.apply && r.applySecondary && r.applyTertiary && r.applyZeroPayment && r.applyReversal);
    EXPECT_EQ(r.statementNote, QStringLiteral("remit note"));
    EXPECT_EQ(back.adjustmentDefaults[0]->adjustmentCode, QStringLiteral("TB"));
    EXPECT_EQ(back.adjustmentDefaults[0]->statementNote, QStringLiteral("default note"));
    EXPECT_TRUE(back.adjustmentDefaults[0]->applyReversal);
    EXPECT_TRUE(back.remarks[0].applyZeroPayment);
    EXPECT_EQ(back.remarks[0].statementNote, QStringLiteral("remark note"));
    EXPECT_EQ(back.remarkDefaults[0]->statementNote, QStringLiteral("default remark"));

    // Ordered by line number, so the first row is the line paid 0 and the second the line paid 10.
    Query lines(f.work, QStringLiteral(R"(SELECT "ID2110", "Apply", "PostingReason" FROM "ERA2110" ORDER BY "ID2110")"));
    lines.exec();
    ASSERT_TRUE(lines.next());
    EXPECT_FALSE(lines.flag(QStringLiteral("Apply")));   // paid zero: cleared
    EXPECT_TRUE(lines.text(QStringLiteral("PostingReason")).isEmpty());
    ASSERT_TRUE(lines.next());
    EXPECT_TRUE(lines.flag(QStringLiteral("Apply")));    // paid: kept
    Query cas(f.work, QStringLiteral(R"(SELECT "Apply", "PostingReason" FROM "CAS2110")"));
    cas.exec();
    ASSERT_TRUE(cas.next());
    // Cleared although its line was paid: the payment decides only whether the line keeps its
    // mark, not the adjustment.
    EXPECT_FALSE(cas.flag(QStringLiteral("Apply")));
    EXPECT_TRUE(cas.text(QStringLiteral("PostingReason")).isEmpty());
}

TEST(EraAdjustmentList, CancelStoresNothing)
{
    SetupFolders f;
    EraAdjustmentList::Contents c = f.list().load();
    // The stored values are the opposite, reversals off and the rule applied, so either edit
    // reaching the tables would flip a check below.
    c.options.applyReversals = true;
    c.adjustments[0].apply = false;
    // Cancel: the edited copy is dropped.
    const EraAdjustmentList::Contents back = f.list().load();
    EXPECT_FALSE(back.options.applyReversals);
    EXPECT_TRUE(back.adjustments[0].apply);
}

TEST(EraAdjustmentList, CodeListsHoldActiveCodesOfTheirTypes)
{
    SetupFolders f;
    EraAdjustmentList list = f.list();
    QStringList codes;
    for (const CodeChoice &c : list.adjustmentCodes())
        codes << c.code;
    EXPECT_EQ(codes, QStringList({"DED", "TB", "WO"}));
    codes.clear();
    // Here the caller names the type, and INSPAY is the only code of type I.
    for (const CodeChoice &c : list.codes(QStringLiteral("I")))
        codes << c.code;
    EXPECT_EQ(codes, QStringList({"INSPAY"}));
}
