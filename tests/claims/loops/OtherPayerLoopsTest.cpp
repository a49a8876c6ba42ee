#include "ClaimLoopFixture.h"

#include "claims/loops/OtherPayerLoops.h"
#include "claims/loops/ServiceLines.h"

#include <gtest/gtest.h>

TEST(OtherPayerLoops, SecondaryClaim)
{
    const auto remittance = [](QVariantMap values) {
        return [values](ClaimLoopFixture &f) { f.set("MWERC", values, {{"Claim Number", 1}}); };
    };
    runLoopCases({
        {"primary payer's answer",
         remittance({{"Patient Responsible", "20.0000"}, {"Reimbursement Rate", 0.8}, {"Remark Code 1", "MA01"}}),
         {"SBR*P*18*G200*GOLD*C1****CI", "AMT*D*60", "AMT*B6*80", "AMT*F2*20", "DMG*D8*19500102*F", "OI***Y*C**Y",
          "MOA*.8**MA01", "NM1*IL*1*DOE*JANE****MI*222B", "REF*IG*G200", "NM1*PR*2*BAY MUTUAL*****PI*67890"},
         {"AMT*D8", "AMT*T", "REF*2U"}, {}, true},
        {"primary claim number",
         [](ClaimLoopFixture &f) { f.set("MWCAS", {{"PC Claim Number 1", "ICN55"}}, {{"Chart Number", "PAT1"}}); },
         {"REF*2U*ICN55"}, {}, {}, true},
        {"paid amount from the posted payments, written positive",
         remittance({{"Payer Amount Paid", QVariant()}}), {"AMT*D*60"}, {}, {}, true},
        {"paid amount stored negative", remittance({{"Payer Amount Paid", "-45.0000"}}), {"AMT*D*45"}, {}, {}, true},
        {"nothing paid", remittance({{"Payer Amount Paid", "0"}}), {"AMT*D*0"}, {}, {}, true},
        {"group none",
         [](ClaimLoopFixture &f) { f.set("MWCAS", {{"Group Number #1", "none"}}, {{"Chart Number", "PAT1"}}); },
         {"SBR*P*18**GOLD*C1****CI", "REF*IG*NONE"}, {}, {}, true},
        {"other subscriber is the spouse, without birth date",
         [](ClaimLoopFixture &f) {
             f.set("MWCAS", {{"Insured #1", "PAR1"}, {"Insured Relationship #1", "Spouse"}}, {{"Chart Number", "PAT1"}});
             f.set("MWPAT", {{"Date of Birth", QVariant()}, {"Country", "mx"}}, {{"Chart Number", "PAR1"}});
         },
         {"SBR*P*01*G200*GOLD*C1****CI", "NM1*IL*1*DOE*JOHN****MI*222B", "N4*DALLAS*TX*75201*MX"},
         {"DMG*D8*1948"}, {"The Chart Number PAR1 does not have a Date of Birth."}, true},
        {"other payer Medicare", [](ClaimLoopFixture &f) { f.set("MWINS", {{"Type", "Medicare"}}, {{"Code", "INS02"}}); },
         {"SBR*P*18*G200*GOLD*MP****MB"}, {}, {}, true},
        {"other payer without a payer ID",
         [](ClaimLoopFixture &f) { f.set("MWINS", {{"PrimaryClaimsPayerID", QVariant()}}, {{"Code", "INS02"}}); },
         {"NM1*PR*2*BAY MUTUAL*****PI*99999", "SVD*99999*60*HC:99213**1"}, {}, {}, true},
        {"other carrier unknown",
         [](ClaimLoopFixture &f) { f.set("MWCLA", {{"Insurance Carrier 1", "NOPE"}}, {{"Claim Number", 1}}); },
         {}, {"SBR*P", "OI", "AMT*D"}, {}, true},
        {"provider at the other payer below version 27",
         [](ClaimLoopFixture &f) {
             f.options.npiOnly = false;
             f.set("MWPHY", {{"Federal Tax ID Indicator", true}, {"SSN or Fed Tax ID", "75-1234567"}}, {{"Code", "PRV1"}});
         },
         {"NM1*82*1", "REF*EI*751234567"}, {}, {}, true, 26},
        {"provider at the other payer left out with NPI only", [](ClaimLoopFixture &f) {
             f.set("MWPHY", {{"Federal Tax ID Indicator", true}, {"SSN or Fed Tax ID", "75-1234567"}}, {{"Code", "PRV1"}});
         }, {}, {"NM1*82", "REF*EI"}, {}, true, 26},
        {"provider's social security number is no identifier at the other payer",
         [](ClaimLoopFixture &f) {
             f.options.npiOnly = false;
             f.set("MWPHY", {{"SSN or Fed Tax ID", "123-45-6789"}}, {{"Code", "PRV1"}});
         },
         {}, {"NM1*82"}, {}, true, 26},
    });
}

TEST(OtherPayerLoops, CodeTables)
{
    EXPECT_EQ(otherpayerloops::otherRelationshipCode("Spouse"), "01");
    EXPECT_EQ(otherpayerloops::otherRelationshipCode("Child"), "19");
    EXPECT_EQ(otherpayerloops::otherRelationshipCode(""), "21");
    EXPECT_EQ(otherpayerloops::otherFilingIndicator("Tricare/Champus"), "CH");
    EXPECT_EQ(otherpayerloops::otherFilingIndicator("ChampsVA"), "VA");
    EXPECT_EQ(otherpayerloops::otherFilingIndicator("HMO"), "16");
    EXPECT_EQ(otherpayerloops::otherFilingIndicator("PPO"), "12");
    EXPECT_EQ(otherpayerloops::otherFilingIndicator("Champus"), "CI");
}

TEST(LineAdjudication, PaymentsAdjustmentsAndDates)
{
    const QString outOfBalance =
        QStringLiteral("CAS Amounts are out of balance. Review the Primary pay information adjustment amounts to "
                       "correct this issue.PAT1");
    const auto adjustmentOf30 = [](ClaimLoopFixture &f) {
        f.set("MWERT", {{"Amount 1", "10.0000"}}, {{"Group Code", "PR"}});
    };
    runLoopCases({
        {"balanced line", nullptr,
         {"SVD*67890*60*HC:99213**1", "CAS*CO*45*20", "CAS*PR*2*20*1", "DTP*573*D8*20111020"}, {}, {}, true},
        {"out of balance", adjustmentOf30, {"SVD*67890*60*HC:99213**1"}, {}, {outOfBalance}, true},
        {"out of balance, older message", adjustmentOf30, {"SVD*22222*60*HC:99213**1"}, {},
         {"CAS Adjustment Amounts are out of balance with the charge amount. Review the Primary pay information "
          "adjustment amounts to correct this issue. Chart Number: PAT1 Claim Number:1"}, true, 26},
        {"alternate method for a listed payer",
         [adjustmentOf30](ClaimLoopFixture &f) {
             adjustmentOf30(f);
             f.options.overagePayerIds = QStringLiteral(";67890;");
         },
         {"SVD*67890*10*HC:99213**1"}, {}, {}, true},
        {"several reasons in one adjustment row",
         [](ClaimLoopFixture &f) {
             f.set("MWERT", {{"Reason Code 2", "3"}, {"Amount 1", "15.0000"}, {"Amount 2", "5.0000"}}, {{"Group Code", "PR"}});
         },
         {"CAS*PR*2*15*1*3*5"}, {}, {}, true},
        {"adjustment row without a first reason",
         [](ClaimLoopFixture &f) { f.set("MWERT", {{"Reason Code 1", QVariant()}}, {{"Group Code", "PR"}}); },
         {"CAS*CO*45*20"}, {"CAS*PR"}, {}, true},
        {"adjustment group that is no X12 code",
         [](ClaimLoopFixture &f) { f.set("MWERT", {{"Group Code", "XX"}}, {{"Group Code", "PR"}}); },
         {"CAS*XX*2*20*1"}, {},
         {"Claim 1 has a primary payer adjustment whose group code \"XX\" is not CO, CR, OA, PI or PR."}, true},
        {"THIN without adjustment rows",
         [](ClaimLoopFixture &f) {
             f.clearinghouse = QStringLiteral("THIN");
             f.db.execute(QStringLiteral("DELETE FROM \"MWERT\""));
         },
         {"CAS*CO*45*20", "CAS*PR*2*20"}, {}, {outOfBalance}, true},
        {"adjudication date from the last primary payment",
         [](ClaimLoopFixture &f) {
             f.set("MWERC", {{"Adjudication Date", QVariant()}}, {{"Claim Number", 1}});
             f.addPrimaryPayment(1, 102, "0", QDate(2011, 10, 25));
         },
         {"DTP*573*D8*20111025"}, {}, {}, true},
        {"a primary payment on the empty date 12/30/1899 gives no adjudication date",
         [](ClaimLoopFixture &f) {
             f.set("MWERC", {{"Adjudication Date", QVariant()}}, {{"Claim Number", 1}});
             f.set("MWTRN", {{"Date From", QDate(1899, 12, 30)}}, {{"Entry Number", 101}});
         },
         {"SVD*67890*60*HC:99213**1"}, {"DTP*573"},
         {"Claim 1 (chart PAT1), a secondary claim, has neither an adjudication date nor a payment of the primary "
          "payer, so the date of the primary payer's answer is unknown."},
         true},
        {"neither adjudication date nor payment",
         [](ClaimLoopFixture &f) {
             f.set("MWERC", {{"Adjudication Date", QVariant()}}, {{"Claim Number", 1}});
             f.db.execute(QStringLiteral("DELETE FROM \"MWPAX\""));
             f.db.execute(QStringLiteral("DELETE FROM \"MWERT\""));
             f.set("MWTRN", {{"Amount", "0"}}, {{"Entry Number", 1}});
         },
         {"SVD*67890*0*HC:99213**1"}, {"DTP*573"},
         {"Claim 1 (chart PAT1), a secondary claim, has neither an adjudication date nor a payment of the primary payer, so the date of the "
          "primary payer's answer is unknown."},
         true},
        {"no line adjudication in a primary run", nullptr, {}, {"SVD", "CAS", "DTP*573"}, {}},
    });
}

// Where a segment would lack an element the implementation guide requires, the build says what is
// missing instead of sending a file the receiver rejects.
TEST(RequiredElements, MessagesInsteadOfEmptyElements)
{
    const auto crossover = [](ClaimLoopFixture &f) {
        f.set("MWCAS", {{"Policy #2 Crossover Claim", true}}, {{"Chart Number", "PAT1"}});
    };
    runLoopCases({
        {"charge without procedure code",
         [](ClaimLoopFixture &f) { f.set("MWTRN", {{"Procedure Code", ""}}, {{"Entry Number", 1}}); },
         {}, {}, {"Claim PAT1-1 has a charge without a procedure code."}},
        {"charge with a procedure code the list does not hold",
         [](ClaimLoopFixture &f) { f.set("MWTRN", {{"Procedure Code", "NONE"}}, {{"Entry Number", 1}}); },
         {}, {},
         {"Claim 1 (chart PAT1): the procedure code \"NONE\" of a charge is not in the practice's list of procedure "
          "codes, so its service line cannot be written."}},
        {"charge without date of service",
         [](ClaimLoopFixture &f) { f.set("MWTRN", {{"Date From", QVariant()}, {"Date To", QVariant()}}, {{"Entry Number", 1}}); },
         {}, {"DTP*472"}, {"Claim PAT1-1 has a charge without a date of service."}},
        {"crossover without the other insured's policy number",
         [crossover](ClaimLoopFixture &f) {
             crossover(f);
             f.crossoverSubmitterId = QStringLiteral("SUB1");
             f.set("MWCAS", {{"Policy Number #2", QVariant()}}, {{"Chart Number", "PAT1"}});
         },
         {}, {"SBR*S"}, {}},
        {"secondary claim without the primary policy number",
         [](ClaimLoopFixture &f) { f.set("MWCAS", {{"Policy Number #1", QVariant()}}, {{"Chart Number", "PAT1"}}); },
         {"NM1*IL*1*DOE*JANE"}, {}, {"Claim 1 (chart PAT1) does not have the other insured's policy number: the case's Policy Number #1 of the patient is blank."}, true},
        {"other insured without birth date on a crossover",
         [crossover](ClaimLoopFixture &f) {
             crossover(f);
             f.set("MWCAS", {{"Insured #2", "PAR1"}}, {{"Chart Number", "PAT1"}});
             f.set("MWPAT", {{"Date of Birth", QVariant()}}, {{"Chart Number", "PAR1"}});
         },
         {"NM1*IL*1*DOE*JOHN****MI*222B"}, {}, {"The Chart Number PAR1 does not have a Date of Birth."}},
        // Another patient's values are that patient's record: a message names it, not the claim's.
        {"other insured whose state is no code",
         [crossover](ClaimLoopFixture &f) {
             crossover(f);
             f.set("MWCAS", {{"Insured #2", "PAR1"}}, {{"Chart Number", "PAT1"}});
             f.set("MWPAT", {{"State", "ZZ"}}, {{"Chart Number", "PAR1"}});
         },
         {"NM1*IL*1*DOE*JOHN****MI*222B"}, {},
         {"The claim file: the State \"ZZ\" of the other insured PAR1 is not a code the claim file can carry (N402 of "
          "N4*DALLAS): it takes a US state or Canadian province code; correct it in the practice program."}},
        {"patient as other insured without birth date",
         [crossover](ClaimLoopFixture &f) {
             crossover(f);
             f.set("MWPAT", {{"Date of Birth", QVariant()}}, {{"Chart Number", "PAT1"}});
         },
         {"OI***Y*C**Y"}, {"DMG"}, {"The patient PAT1 does not have a Date of Birth."}},
        {"primary payments that cannot be read",
         [](ClaimLoopFixture &f) { f.db.execute(QStringLiteral("DROP TABLE \"MWPAX\"")); },
         {"CAS*CO*45*20"}, {"SVD"}, {"Trouble creating primary payment information in secondary claim. PAT1"}, true},
    });
}
